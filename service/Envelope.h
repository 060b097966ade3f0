#pragma once
// The envelope every answer of the service is: success, status, count, message, data.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/json/Json.h"

namespace sorvane::service {

// The envelope's members before the data, written up to the key "data"; the caller writes the
// data value and ends the object. `dataBytes` sizes the writer's buffer once.
json::Writer envelopeHead(bool success, int status, std::size_t count, std::string_view message,
                          std::size_t dataBytes);

// A whole envelope whose data is the empty object (failures, the probe).
std::string envelope(bool success, int status, std::size_t count, std::string_view message);

// A failure envelope: success false, count 0.
inline std::string failureEnvelope(int status, std::string_view message) {
    return envelope(false, status, 0, message);
}

// Printable form of a request text for messages and the log: control and non-ASCII bytes
// escaped as \xHH.
std::string printable(std::string_view s);

} // namespace sorvane::service
