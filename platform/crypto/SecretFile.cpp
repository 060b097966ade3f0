/*
 * Reads a password from the first line of a file and returns it, or throws an error whose message
 * holds the path and a fixed cause. The checks run in order, kind of path, opening, reading, then
 * emptiness, so that each failure is reported with its own cause.
 */
#include "platform/crypto/SecretFile.h"

#include <fstream>
#include <string_view>
#include <system_error>

namespace sorvane {

namespace {

std::string displayPath(const std::filesystem::path& file) {
    const std::u8string text = file.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

[[noreturn]] void refuse(const std::filesystem::path& file, std::string_view cause) {
    throw SecretFileError("Não foi possível ler o arquivo de senha \"" + displayPath(file) +
                          "\": " + std::string(cause) + ".");
}

} // namespace

std::string readSecretFile(const std::filesystem::path& file) {
    std::error_code ec;
    // With the error_code overload a failed query does not throw; it falls through to the open
    // below, which then decides.
    const auto status = std::filesystem::status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) refuse(file, "o arquivo não existe");
    if (status.type() == std::filesystem::file_type::directory) refuse(file, "é uma pasta, não um arquivo");

    std::ifstream in(file, std::ios::binary);
    if (!in) refuse(file, "sem permissão de leitura");
    // Only the first line is read: a secret never spans lines, and the rest of the file may
    // be large or hold other data.
    std::string line;
    bool ended = false;
    for (char c; in.get(c);) {
        if (c == '\n' || c == '\r') {
            ended = true;
            break;
        }
        line += c;
    }
    // A last line without a line end stops at end of file, which sets failbit but not badbit, so
    // it is still accepted.
    if (!ended && in.bad()) refuse(file, "erro de leitura");
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (line.starts_with(bom)) line.erase(0, bom.size());
    if (line.empty())
        refuse(file,
               ended ? "a primeira linha, que deve conter a senha, está vazia" : "o arquivo está vazio");
    return line;
}

} // namespace sorvane
