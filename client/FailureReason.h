#pragma once
// Why an answer of the data service is not a success, told to the user in Portuguese: the
// credentials refused (with the service's own message), a service error with its status,
// a refusal, an empty answer, or text that is not an answer of the service at all.
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/Json.h"

namespace sorvane {

// For an answer with this HTTP status whose body read as `answer` (absent: not one JSON
// value). Empty when the answer is an envelope whose "success" is true and the status is
// below 300.
std::string answerFailureReason(long status, const std::optional<json::Value>& answer);
// For an answer that is JSON but not a valid envelope (`problem` says what is wrong with it).
std::string envelopeFailureReason(long status, std::string_view problem);

} // namespace sorvane
