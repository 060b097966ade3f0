/*
 * Runs a velmora-service child on a free loopback port, follows its output and ends it. The
 * constructor makes a private folder; start() puts a password and usually a copy of the cached
 * demo database there, forks the child and waits for the line that names its port. Two reader
 * threads turn the child's output into a port, log lines and requests under Impl's mutex and
 * signal each change, which start() and the waiting methods sleep on. stop() waits for the child
 * first and joins the threads after it. Test programs share the database cache through a file
 * lock.
 */
#include "tests/support/ServiceProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "platform/crypto/Crypto.h"
#include "tests/support/LoopbackPorts.h"

#ifndef SORVANE_BIN_DIR_DEFAULT
#define SORVANE_BIN_DIR_DEFAULT ""
#endif

namespace sorvane::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// An advisory lock on a file, held for the object's life.
class FileLock {
public:
    FileLock(const fs::path& file, int operation) {
        // O_CLOEXEC matters for the lock: flock holds as long as a copy of the descriptor is open,
        // so a program started meanwhile must not inherit one.
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) throw std::runtime_error("não foi possível abrir " + file.string());
        while (::flock(fd_, operation) != 0)
            if (errno != EINTR) throw std::runtime_error("não foi possível travar " + file.string());
    }
    ~FileLock() { ::close(fd_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

int runAndWait(const std::vector<std::string>& args, std::string& output);

// Cache folders of build folders that are gone (a removed clone, say) would each keep a
// database forever: remove those whose program no longer exists. A folder's `program` file
// names its program; a folder without one is removed once it has not been used for a day.
void removeCachesOfRemovedBuilds(const fs::path& root, const fs::path& own) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root, ec)) {
        if (e.path() == own || !e.is_directory(ec)) continue;
        std::ifstream in(e.path() / "program");
        std::string program;
        // A folder goes only when the check itself worked: an error in ec, from exists or
        // last_write_time, keeps it.
        const bool gone = std::getline(in, program)
                              ? !fs::exists(program, ec)
                              : fs::file_time_type::clock::now() - fs::last_write_time(e.path(), ec) >
                                    std::chrono::hours(24);
        if (gone && !ec) fs::remove_all(e.path(), ec);
    }
}

// One cache folder per velmora-service program (per build folder): builds elsewhere, which
// other test programs may be using at the same time, keep their own.
fs::path cacheDir() {
    const std::string program = ServiceProcess::executable().string();
    // The user id in the name gives each user a separate root, and the hash of the program's path
    // gives each build folder its own place below it.
    const fs::path root = fs::temp_directory_path() / ("sorvane-service-cache-" + std::to_string(::getuid()));
    const fs::path dir = root / md5Hex(program).substr(0, 12);
    fs::create_directories(dir);
    if (!fs::exists(dir / "program")) std::ofstream(dir / "program") << program << '\n';
    static std::once_flag pruned;
    // Once per process is enough. The own folder is passed along so that it is skipped whatever
    // its age or contents.
    std::call_once(pruned, [&] { removeCachesOfRemovedBuilds(root, dir); });
    return dir;
}

// The cached database belongs to one build of the service and one month.
std::string cacheName() {
    struct stat st {};
    const fs::path exe = ServiceProcess::executable();
    if (::stat(exe.c_str(), &st) != 0)
        throw std::runtime_error("velmora-service não encontrado: " + exe.string());
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Size and modification time change when the service is built again, and the month is a number
    // such as 202503 for March 2025 ((125 + 1900) * 100 + 2 + 1). A change in any of them gives
    // another file name, and so a new database.
    const std::string key = std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + ":" +
                            std::to_string(st.st_mtim.tv_nsec) + ":" +
                            std::to_string((local.tm_year + 1900) * 100 + local.tm_mon + 1);
    return "demo-" + md5Hex(key).substr(0, 16) + ".sqlite";
}

// Makes sure the cached database exists; with `copyTo`, copies it there while no other
// program can replace it.
fs::path cachedDatabase(const fs::path* copyTo) {
    const fs::path dir = cacheDir();
    const fs::path file = dir / cacheName();
    {
        // The usual case: many programs can copy at once under the shared lock. The block ends
        // before the exclusive lock is asked for, because flock treats two opens of one file as
        // rivals even within a process, and this one would wait for itself.
        FileLock shared(dir / "lock", LOCK_SH);
        if (fs::exists(file)) {
            if (copyTo) fs::copy_file(file, *copyTo);
            return file;
        }
    }
    FileLock exclusive(dir / "lock", LOCK_EX);
    // Looked up again, since another program may have generated the file between the two locks.
    if (!fs::exists(file)) {
        // Databases of earlier builds of this program are of no further use.
        for (const auto& e : fs::directory_iterator(dir)) {
            const auto name = e.path().filename().string();
            if (name.rfind("demo-", 0) == 0 && e.path() != file) fs::remove(e.path());
        }
        // Generated under another name and renamed when complete: a run that is cut short leaves
        // nothing under the final name, which the check above would take for a finished database.
        // Same folder, so the rename stays within one file system.
        const fs::path tmp = dir / ("generating-" + std::to_string(::getpid()) + ".sqlite");
        fs::remove(tmp);
        std::string output;
        if (runAndWait({ServiceProcess::executable().string(), "--db", tmp.string(), "--generate-only"},
                       output) != 0)
            throw std::runtime_error("velmora-service não gerou o banco de demonstração: " + output);
        fs::rename(tmp, file);
    }
    if (copyTo) fs::copy_file(file, *copyTo);
    return file;
}

} // namespace

namespace {
// Runs a program to its end and appends its stdout and stderr, mixed, to output. Returns the exit
// code, 127 when the program could not be executed, or -1 when a signal ended it. args[0] must be
// a path, as execv does not search PATH.
int runAndWait(const std::vector<std::string>& args, std::string& output) {
    int pipeFd[2];
    if (::pipe2(pipeFd, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // The array is finished before the fork: in a program with several threads the child should
    // not allocate memory before exec.
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFd[1], 1);
        ::dup2(pipeFd[1], 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFd[1]);
    char buf[4096];
    // Read to the end before waiting: a child that fills the pipe blocks until somebody reads, so
    // waiting first could hang both. The end arrives only because this process has closed its own
    // write end.
    for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        output.append(buf, std::size_t(n));
    }
    ::close(pipeFd[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The service's lines are read by hand: std::regex's backtracking matcher allocates as it
// goes and once threw std::bad_alloc on the log reader's thread, ending the benchmark.
bool isWord(std::string_view s) {
    return !s.empty() && std::none_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

bool isNumber(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The port of the line "listening on https://127.0.0.1:PORT".
std::optional<int> listeningPort(std::string_view line) {
    constexpr std::string_view prefix = "listening on https://127.0.0.1:";
    if (!line.starts_with(prefix)) return std::nullopt;
    const std::string_view port = line.substr(prefix.size());
    // Five digits at most keep stoi within the range of int; a longer number makes the line no
    // match.
    if (!isNumber(port) || port.size() > 5) return std::nullopt;
    return std::stoi(std::string(port));
}

// A request line of the service's log: "METHOD TARGET STATUS MILLISECONDSms".
std::optional<LoggedRequest> loggedRequest(std::string_view line) {
    std::string_view words[4];
    for (std::size_t i = 0; i < 4; ++i) {
        // The fourth word takes all that is left, so a line with a fifth field has a space in it
        // and fails isWord. Two spaces in a row give an empty word and fail too.
        const std::size_t space = i < 3 ? line.find(' ') : std::string_view::npos;
        if (i < 3 && space == std::string_view::npos) return std::nullopt;
        words[i] = line.substr(0, space);
        if (!isWord(words[i])) return std::nullopt;
        if (i < 3) line.remove_prefix(space + 1);
    }
    const std::string_view status = words[2], took = words[3];
    if (status.size() != 3 || !isNumber(status) || !took.ends_with("ms") ||
        !isNumber(took.substr(0, took.size() - 2)))
        return std::nullopt;
    return LoggedRequest{std::string(words[0]), std::string(words[1]), std::stoi(std::string(status))};
}

} // namespace

fs::path ServiceProcess::executable() {
    const char* env = std::getenv("SORVANE_BIN_DIR");
    // An empty variable counts as unset. The path found here also picks the cache folder and the
    // database name, so two build folders do not mix.
    const fs::path dir = env && *env ? fs::path(env) : fs::path(SORVANE_BIN_DIR_DEFAULT);
    return dir / "velmora-service";
}

fs::path ServiceProcess::cachedDemoDatabase() {
    return cachedDatabase(nullptr);
}

// State shared with the threads. The mutex guards `released` and what the readers write; whoever
// changes one of these notifies `changed`. pid, exited and exitStatus are used without the mutex,
// so they belong to the thread that starts and stops the service.
struct ServiceProcess::Impl {
    pid_t pid = -1;
    int exitStatus = 0;
    // Set by stop() once it is done waiting, so that a second stop() does not signal a process id
    // the system may have given to another process.
    bool exited = false;
    std::thread keeper, outReader, errReader;
    bool released = false; // the keeper thread may end
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<std::string> errLines;
    std::vector<LoggedRequest> requests;
    std::string outText;
    std::chrono::steady_clock::time_point lastRequest = std::chrono::steady_clock::now();
    int port = 0;
    bool outClosed = false;
    std::optional<V6PortHold> v6Hold; // the service's port on ::1, kept from other programs
    std::ofstream logCopy;            // ServiceOptions::logFile

    // Body of both reader threads: splits the stream into lines, calls onLine for each and closes
    // fd at the end. A read can stop inside a line, so "GE" followed by "T /\n" is put together in
    // pending as "GET /".
    void readLines(int fd, const std::function<void(const std::string&)>& onLine, bool isOut) {
        std::string pending;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            pending.append(buf, std::size_t(n));
            for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
                onLine(pending.substr(0, nl));
                pending.erase(0, nl + 1);
            }
        }
        // The last line may lack its newline, for example when the service dies while writing.
        if (!pending.empty()) onLine(pending);
        ::close(fd);
        if (isOut) {
            std::lock_guard lock(mutex);
            // Wakes start() when the service ends before it has named a port, instead of letting
            // it wait out its limit.
            outClosed = true;
            changed.notify_all();
        }
    }

    void onOut(const std::string& line) {
        std::lock_guard lock(mutex);
        outText += line + "\n";
        if (const auto listening = listeningPort(line)) port = *listening;
        changed.notify_all();
    }

    void onErr(const std::string& line) {
        std::lock_guard lock(mutex);
        errLines.push_back(line);
        if (logCopy.is_open()) logCopy << line << std::endl; // readers see each line at once
        if (auto request = loggedRequest(line)) {
            requests.push_back(std::move(*request));
            lastRequest = std::chrono::steady_clock::now();
        }
        changed.notify_all();
    }
};

namespace {

// Folders of launchers whose test program ended without cleaning up (killed on a time-out,
// for instance) each hold a database copy: remove them.
void removeAbandonedFolders() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec)) {
        const std::string name = e.path().filename().string();
        // The cache folders begin with the same prefix but are shared and have their own clean-up.
        if (name.rfind("sorvane-service-", 0) != 0 || name.rfind("sorvane-service-cache-", 0) == 0) continue;
        std::ifstream in(e.path() / "owner");
        long pid = 0;
        bool abandoned = false;
        if (in >> pid) {
            // Signal 0 only asks whether the process exists. ESRCH alone means it is gone; EPERM
            // means it runs under another user, and the folder stays.
            abandoned = pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        } else {
            // A folder without a readable owner may belong to a launcher that is between mkdtemp
            // and writing the file, so it gets ten minutes.
            const auto age = fs::file_time_type::clock::now() - fs::last_write_time(e.path(), ec);
            abandoned = !ec && age > std::chrono::minutes(10);
        }
        if (abandoned) fs::remove_all(e.path(), ec);
    }
}

} // namespace

ServiceProcess::ServiceProcess(ServiceOptions options) : impl_(std::make_unique<Impl>()) {
    removeAbandonedFolders();
    const fs::path base = fs::temp_directory_path() / "sorvane-service-XXXXXX";
    std::string pattern = base.string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    dir_ = pattern;
    // Tells other test programs that this folder is in use; removeAbandonedFolders reads the
    // process id from here.
    std::ofstream(dir_ / "owner") << ::getpid() << "\n";
    try {
        // The service listens on 127.0.0.1 only; clients that reach it as "localhost" may try
        // ::1 first, so the same port is held there, or the service starts on another port.
        for (int attempt = 0;; ++attempt) {
            start(options);
            if (auto hold = V6PortHold::take(port_)) {
                // The hold lives as long as Impl, so the port on ::1 stays bound after stop() too.
                impl_->v6Hold = std::move(hold);
                break;
            }
            stop();
            if (attempt == 4) throw std::runtime_error("velmora-service: nenhuma porta livre também em ::1");
            impl_ = std::make_unique<Impl>();
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the folder is
        // removed here. The error code keeps a failed removal from replacing the exception on its
        // way.
        std::error_code ec;
        fs::remove_all(dir_, ec);
        throw;
    }
}

// Starts the child and returns once port_ is known. It throws when the pipes or the fork fail, or
// when the service does not get ready; in that last case stop() has already run.
void ServiceProcess::start(const ServiceOptions& options) {
    user_ = options.user;
    if (!options.logFile.empty()) impl_->logCopy.open(options.logFile, std::ios::app);
    password_ = randomHex(16);
    passwordFile_ = dir_ / "password";
    {
        std::ofstream out(passwordFile_);
        out << password_ << "\n";
    }
    fs::permissions(passwordFile_, fs::perms::owner_read | fs::perms::owner_write);
    dbFile_ = dir_ / "demo.sqlite";
    // Each service works on its own copy, so what it writes does not reach the cache. With
    // freshDatabase the service is given the path without a copy being put there.
    if (!options.freshDatabase) cachedDatabase(&dbFile_);
    caFile_ = dir_ / "certs" / "ca.pem";

    // Port 0 lets the system pick a free port, which is why the number has to be read back from
    // the "listening on" line.
    std::vector<std::string> args = {executable().string(),
                                     "--listen",
                                     "127.0.0.1:0",
                                     "--db",
                                     dbFile_.string(),
                                     "--user",
                                     user_,
                                     "--password-file",
                                     passwordFile_.string(),
                                     "--make-certs",
                                     (dir_ / "certs").string()};
    if (options.delayMs > 0) {
        args.push_back("--delay-ms");
        args.push_back(std::to_string(options.delayMs));
    }
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
    // These pointers lead into the strings of args, so args must not change from here until the
    // child has been forked.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int outPipe[2], errPipe[2];
    // O_CLOEXEC keeps the pipe ends out of other programs started at the same time, which would
    // hold the pipes open. The copies dup2 makes in the child do not carry the flag.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    // The child is forked by a keeper thread that lives until stop(): the parent-death signal
    // follows the thread that forked, so the service ends with the test program, also when
    // the object was made on a short-lived thread (benchmark threads, for instance).
    std::promise<pid_t> forked;
    auto forkedPid = forked.get_future();
    impl_->keeper = std::thread([this, &forked, &argv, outW = outPipe[1], errW = errPipe[1]] {
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            // If the test program ended between the fork and prctl, the signal would not come any
            // more; a changed parent id shows that case.
            if (::getppid() != parent) ::_exit(1);
            ::dup2(outW, 1);
            ::dup2(errW, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        forked.set_value(child);
        std::unique_lock lock(impl_->mutex);
        // The thread has no more work but must stay: its end would send the service SIGTERM.
        impl_->changed.wait(lock, [this] { return impl_->released; });
    });
    // Waiting here also keeps forked and argv, which the thread uses by reference, alive until the
    // child has its copy.
    const pid_t pid = forkedPid.get();
    if (pid < 0) {
        {
            // pid is still -1 here and stop() would return at once, so the keeper has to be let go
            // and joined by hand.
            std::lock_guard lock(impl_->mutex);
            impl_->released = true;
        }
        impl_->changed.notify_all();
        impl_->keeper.join();
        throw std::runtime_error("fork");
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    impl_->pid = pid;
    Impl* impl = impl_.get();
    // The readers end when no write end of their pipe is open, hence the two closes above;
    // otherwise the joins in stop() would not return.
    impl_->outReader = std::thread([impl, fd = outPipe[0]] {
        impl->readLines(
            fd, [impl](const std::string& l) { impl->onOut(l); }, true);
    });
    impl_->errReader = std::thread([impl, fd = errPipe[0]] {
        impl->readLines(
            fd, [impl](const std::string& l) { impl->onErr(l); }, false);
    });

    std::unique_lock lock(impl_->mutex);
    // The wait ends with a port, with the end of stdout or after 120 seconds. Only a port counts
    // as success, so the other two fall into the branch below.
    const bool ready =
        impl_->changed.wait_for(lock, 120s, [&] { return impl_->port != 0 || impl_->outClosed; });
    if (!ready || impl_->port == 0) {
        std::string log;
        for (const auto& l : impl_->errLines)
            log += l + "\n";
        // stop() takes this mutex and joins readers that need it as well, so holding the lock here
        // would block for good.
        lock.unlock();
        stop();
        throw std::runtime_error("velmora-service não ficou pronto:\n" + log);
    }
    port_ = impl_->port;
}

ServiceProcess::~ServiceProcess() {
    // The service must be gone before its folder is, or it could still write there; the threads
    // must also be joined before Impl is destroyed.
    stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

std::string ServiceProcess::origin() const {
    return "https://127.0.0.1:" + std::to_string(port_);
}
std::string ServiceProcess::baseUrl() const {
    return origin() + "/velmora/v2/ovedra";
}

std::size_t ServiceProcess::requestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests.size();
}

// Returns the count at the end of the wait: at least n on success, fewer on a time-out, so the
// caller has to compare.
std::size_t ServiceProcess::waitForRequestCount(std::size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->mutex);
    impl_->changed.wait_for(lock, timeout, [&] { return impl_->requests.size() >= n; });
    return impl_->requests.size();
}

// Waits until no request has been logged for `quiet`, or until `timeout` is over, and returns the
// count. With quiet 200 ms, timeout 1000 ms and one request after 150 ms, the first wait would end
// at 200, the request moves that to 350, and the call returns then.
std::size_t ServiceProcess::settledRequestCount(std::chrono::milliseconds quiet,
                                                std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(impl_->mutex);
    // The quiet time starts no earlier than this call, however long ago the last request was: one
    // that is on its way still has the full span to show up.
    auto quietSince = std::max(impl_->lastRequest, std::chrono::steady_clock::now());
    for (;;) {
        const auto until = std::min(deadline, quietSince + quiet);
        const std::size_t before = impl_->requests.size();
        impl_->changed.wait_until(lock, until, [&] { return impl_->requests.size() != before; });
        if (impl_->requests.size() == before) return before;
        quietSince = std::chrono::steady_clock::now();
        if (quietSince >= deadline) return impl_->requests.size();
    }
}

std::vector<LoggedRequest> ServiceProcess::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

std::vector<std::string> ServiceProcess::logLines() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->errLines;
}

bool ServiceProcess::running() const {
    return impl_ && impl_->pid > 0 && !impl_->exited;
}

// Asks the service to end with SIGTERM, looks every 10 ms and uses SIGKILL after 15 seconds.
// Returns its exit code, or the negative signal number, such as -9 after SIGKILL; 0 when nothing
// was started. Further calls return the stored value.
int ServiceProcess::stop() {
    if (!impl_ || impl_->pid <= 0) return 0;
    if (!impl_->exited) {
        ::kill(impl_->pid, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        for (;;) {
            const pid_t r = ::waitpid(impl_->pid, &status, WNOHANG);
            if (r == impl_->pid) break;
            if (r < 0 && errno != EINTR) break;
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(impl_->pid, SIGKILL);
                ::waitpid(impl_->pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        impl_->exited = true;
        impl_->exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    {
        // Released only after the wait, since the keeper's end would itself signal a service that
        // is still running.
        std::lock_guard lock(impl_->mutex);
        impl_->released = true;
    }
    impl_->changed.notify_all();
    if (impl_->keeper.joinable()) impl_->keeper.join();
    // The readers drain their pipes before they end, so after stop() requests() and logLines()
    // include the last lines the service wrote.
    if (impl_->outReader.joinable()) impl_->outReader.join();
    if (impl_->errReader.joinable()) impl_->errReader.join();
    return impl_->exitStatus;
}

} // namespace sorvane::test
