#pragma once
// A secret (a password) kept in a file, read the same way by every program of the product.
//
// The secret is the file's first line without its line end (LF, CR LF or a lone CR) and
// without a UTF-8 byte-order mark in front (editors on Windows write one); spaces are part
// of the secret, and whatever follows the first line is ignored. A file that cannot be
// read, or whose first line is empty, raises SecretFileError: a Portuguese message naming
// the file and the cause. The message never holds any byte of the file.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace sorvane {

class SecretFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string readSecretFile(const std::filesystem::path& file);

} // namespace sorvane
