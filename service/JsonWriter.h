#pragma once
// The service's JSON output: written straight into a string, no spaces between tokens, control
// characters and every character outside 7-bit ASCII as \u escapes (so any client reads the
// Portuguese texts whatever byte conversion it applies), "/" written as "\/".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::service {

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);
    JsonWriter& string(std::string_view text);
    JsonWriter& integer(std::int64_t value);
    JsonWriter& boolean(bool value);
    JsonWriter& null();
    // A value written as given (already valid JSON).
    JsonWriter& raw(std::string_view json);

    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }
    void reserve(std::size_t n) { out_.reserve(n); }

    static void appendEscaped(std::string& out, std::string_view utf8);

private:
    void separator();
    std::string out_;
    std::vector<bool> first_; // per open container: no element written yet
    bool afterKey_ = false;
};

} // namespace sorvane::service
