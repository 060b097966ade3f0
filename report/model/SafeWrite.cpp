/*
 * Writes a whole file in such a way that a failed write leaves the former target in place.
 * writeWholeFile fills a new temporary file beside the target, syncs and closes it, and only then
 * renames it over the target. TemporaryFile owns the descriptor and the file, and its destructor
 * cleans up when a step throws before the commit. Failures are thrown as ExportError with a text
 * for the user, mostly composed by writeFailureMessage.
 */
#include "report/model/SafeWrite.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace sorvane::report {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& message) {
    throw ExportError(message);
}

fs::path toPath(std::string_view utf8) {
    // Goes through char8_t because a path made from plain char would be read in the system's code
    // page on Windows.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string toUtf8(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

std::string inQuotes(std::string_view path) {
    return "\"" + nativePath(path) + "\"";
}

bool isBlank(std::string_view s) {
    return s.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

// The low-level file calls, which differ only in name between the C libraries.
#ifdef _WIN32
int openNew(const fs::path& p, int mode) {
    return ::_wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, mode);
}
long writeSome(int fd, const char* data, std::size_t n) {
    // _write takes an unsigned count and returns an int, so one call is capped at 1 GiB; the loop
    // in writeWholeFile sends the rest.
    return ::_write(fd, data, unsigned(n > 0x40000000 ? 0x40000000 : n));
}
int syncFile(int fd) {
    return ::_commit(fd);
}
int closeFile(int fd) {
    return ::_close(fd);
}
constexpr int kNewFileMode = _S_IREAD | _S_IWRITE;
#else
int openNew(const fs::path& p, int mode) {
    // O_EXCL makes the call fail with EEXIST when the name is taken, so a file that already exists
    // is never opened or overwritten.
    return ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}
long writeSome(int fd, const char* data, std::size_t n) {
    return long(::write(fd, data, n));
}
int syncFile(int fd) {
    return ::fsync(fd);
}
int closeFile(int fd) {
    return ::close(fd);
}
constexpr int kNewFileMode = 0666; // less the process's umask, as any new file
#endif

std::string temporaryNameFor(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    // The counter gives two calls within the same clock tick different seeds.
    std::mt19937 random(unsigned(std::chrono::steady_clock::now().time_since_epoch().count()) +
                        counter.fetch_add(1));
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix = ".";
    for (int i = 0; i < 6; ++i)
        suffix += kLetters[random() % (sizeof kLetters - 1)];
    // Appending to the full path keeps the temporary file in the target's folder, and so on the
    // same file system, which the final rename depends on.
    return toUtf8(target) + suffix;
}

// The temporary file, removed again unless committed.
class TemporaryFile {
public:
    explicit TemporaryFile(const fs::path& target) {
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            path_ = toPath(temporaryNameFor(target));
            fd_ = openNew(path_, kNewFileMode);
            // Only a taken name is worth another try; any other error would come back with the
            // next name too.
            if (fd_ < 0 && errno != EEXIST) break;
        }
        error_ = fd_ < 0 ? errno : 0;
    }
    ~TemporaryFile() {
        // Closed before the removal, since Windows does not delete a file that is still open this
        // way.
        if (fd_ >= 0) closeFile(fd_);
        // Without a successful creation, path_ may name somebody else's file, which must stay.
        if (!committed_ && created()) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return error_ == 0; }
    int error() const { return error_; }
    int fd() const { return fd_; }
    const fs::path& path() const { return path_; }
    // Closes the file; the system's error when that fails.
    int close() {
        const int rc = closeFile(fd_);
        // Cleared even when closing failed, so the destructor does not close the descriptor a
        // second time.
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }
    void committed() { committed_ = true; }

private:
    fs::path path_;
    int fd_ = -1;
    int error_ = 0;
    bool committed_ = false;
};

} // namespace

std::string nativePath(std::string_view path) {
    std::string out(path);
#ifdef _WIN32
    for (char& c : out)
        if (c == '/') c = '\\';
#endif
    return out;
}

void checkTarget(const std::string& path) {
    if (isBlank(path)) fail("Nenhum nome de arquivo foi informado.");
    std::error_code ec;
    const fs::path target = toPath(path);
    if (fs::is_directory(target, ec)) fail(inQuotes(path) + " é uma pasta; escolha um nome de arquivo.");
    // Made absolute first, because a bare name such as "a.pdf" has an empty parent path.
    const fs::path folder = fs::absolute(target, ec).parent_path();
    if (!fs::is_directory(folder, ec)) fail("A pasta " + inQuotes(toUtf8(folder)) + " não existe.");
}

std::string writeFailureMessage(const std::string& path, int errorNumber, bool opening,
                                std::string_view detail) {
    if (errorNumber == ENOSPC
#ifdef EDQUOT
        || errorNumber == EDQUOT
#endif
    )
        return "Não foi possível gravar " + inQuotes(path) + ": espaço insuficiente no disco.";
    if (opening) {
        std::error_code ec;
        const fs::path folder = fs::absolute(toPath(path), ec).parent_path();
        const bool denied = errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS;
#ifdef _WIN32
        const bool folderWritable = true;
#else
        // Creating the temporary file needs write permission on the folder, not on the target, so
        // the folder is asked about.
        const bool folderWritable = ::access(folder.c_str(), W_OK) == 0;
#endif
        if (denied || !folderWritable) return "Sem permissão para gravar em " + inQuotes(path) + ".";
    }
    return "Não foi possível gravar " + inQuotes(path) + " (" + std::string(detail) + ").";
}

void writeWholeFile(const std::string& path, std::string_view bytes) {
    checkTarget(path);
    std::error_code ec;
    fs::path target = toPath(path);
    // A link is followed: the file it points to is replaced, the link stays.
    if (fs::is_symlink(target, ec)) {
        // Resolved before the temporary file is named, so that file lies beside the real one and
        // the rename does not replace the link.
        const fs::path resolved = fs::canonical(target, ec);
        if (!ec) target = resolved;
    }
    const auto failWith = [&](int error, bool opening) {
        fail(writeFailureMessage(path, error, opening, error ? std::strerror(error) : "gravação incompleta"));
    };

    TemporaryFile file(target);
    if (!file.created()) failWith(file.error(), true);
    const fs::file_status existing = fs::status(target, ec);
    // The rename brings the temporary file's permissions along, so the former file's are copied
    // first. A failure here does not stop the write.
    if (!ec && fs::is_regular_file(existing)) fs::permissions(file.path(), existing.permissions(), ec);

    // Unbuffered and in a loop, so a write cut short (a full disk) shows on the next call,
    // which reports the system's reason.
    for (std::size_t done = 0; done < bytes.size();) {
        // Reset so that a call returning 0 without an error is not reported with an old one;
        // failWith then says the write was incomplete.
        errno = 0;
        const long n = writeSome(file.fd(), bytes.data() + done, bytes.size() - done);
        if (n <= 0) failWith(errno, false);
        done += std::size_t(n);
    }
    // Synced before the rename, so the target's name does not pass to data the system has yet to
    // store. Closing can still report a write error and is checked as well.
    if (syncFile(file.fd()) != 0) failWith(errno, false);
    if (const int error = file.close()) failWith(error, false);
    fs::rename(file.path(), target, ec);
    if (ec) failWith(ec.value(), false);
    // Reached only after the rename; any earlier throw leaves the file uncommitted and the
    // destructor removes it.
    file.committed();
}

} // namespace sorvane::report
