/*
 * Stores a report as its JSON text and reads it back. openReport checks existence, opening and
 * size, in that order, before it loads the bytes, and leaves the parsing to Report::fromJson.
 */
#include "report/model/PreparedReport.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "report/model/SafeWrite.h"

namespace sorvane::report {

namespace {

constexpr std::uintmax_t kMaxPreparedReportSize = 16 * 1024 * 1024;

} // namespace

void saveReport(const Report& report, const std::string& path) {
    writeWholeFile(path, report.toJson());
}

Report openReport(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file(std::u8string(path.begin(), path.end()));
    const std::string shown = "\"" + nativePath(path) + "\"";
    std::error_code ec;
    if (!fs::exists(file, ec)) throw ReportError("O arquivo " + shown + " não existe.");
    // Cleared so that the message below does not show an error left by an earlier call. A
    // directory that opens without setting errno is reported as EISDIR.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in || fs::is_directory(file, ec)) {
        const int error = errno ? errno : EISDIR;
        throw ReportError("Não foi possível abrir " + shown + " (" + std::strerror(error) + ").");
    }
    const std::uintmax_t size = fs::file_size(file, ec);
    // Checked before reading, because the whole file goes into memory.
    if (ec || size > kMaxPreparedReportSize)
        throw ReportError("O arquivo " + shown + " não é um relatório do Balancete.");
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Report::fromJson(bytes);
}

} // namespace sorvane::report
