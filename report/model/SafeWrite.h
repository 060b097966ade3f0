#pragma once
// Writing a whole file safely: the bytes go to a temporary file next to the target, reach the
// disk, and only then replace the target, so a failure (a full disk, a cut write, no
// permission) never leaves a half-written file under the chosen name. Paths are UTF-8.
#include <stdexcept>
#include <string>
#include <string_view>

namespace sorvane::report {

// A failed export or print; the message is Portuguese and meant for the user.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The path as the system shows it (backslashes on Windows).
std::string nativePath(std::string_view path);

// The target's folder must exist and the target must not be a folder; throws ExportError
// saying why otherwise (also for an empty name).
void checkTarget(const std::string& path);

// The user's message for a target that could not be written. errorNumber is the system's
// error (errno) or 0; opening tells whether the file could not even be created.
std::string writeFailureMessage(const std::string& path, int errorNumber, bool opening,
                                std::string_view detail);

// Writes bytes to path through a temporary file in its folder; throws ExportError. An
// existing target keeps its permissions and is replaced only by the complete file.
void writeWholeFile(const std::string& path, std::string_view bytes);

} // namespace sorvane::report
