/*
 * Wraps SQLite so that errors in preparing, binding and stepping become DatabaseError and handles
 * are released by destructors. A Connection owns one prepared statement per SQL text and lends it
 * out by reference; the pool lends whole read-only connections and takes them back for reuse.
 */
#include "service/Database.h"

#include <sqlite3.h>

namespace sorvane::service {

namespace {
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "sem conexão"));
}
} // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        fail(db, "SQL inválido");
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int i, std::int64_t v) {
    if (sqlite3_bind_int64(stmt_, i, v) != SQLITE_OK) fail(db_, "bind");
    return *this;
}
Statement& Statement::bind(int i, double v) {
    if (sqlite3_bind_double(stmt_, i, v) != SQLITE_OK) fail(db_, "bind");
    return *this;
}
Statement& Statement::bind(int i, std::string_view t) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before the
    // statement is stepped.
    if (sqlite3_bind_text(stmt_, i, t.data(), int(t.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(db_, "bind");
    return *this;
}
Statement& Statement::bindNull(int i) {
    if (sqlite3_bind_null(stmt_, i) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

// True while there is a row to read, false at the end; anything else, including a busy timeout,
// throws.
bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "consulta");
}

void Statement::run() {
    while (step()) {
    }
    reset();
}

// Clears the bindings as well, so values from one use cannot leak into the next. The result of
// sqlite3_reset is ignored because it only repeats the last step's error.
void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}
int Statement::parameterCount() const {
    return sqlite3_bind_parameter_count(stmt_);
}
bool Statement::isNull(int c) const {
    return sqlite3_column_type(stmt_, c) == SQLITE_NULL;
}
std::int64_t Statement::integer(int c) const {
    return sqlite3_column_int64(stmt_, c);
}
double Statement::real(int c) const {
    return sqlite3_column_double(stmt_, c);
}
// The view points into SQLite's memory and ends with the next step or reset, so copy it to keep
// it. NULL reads as an empty text.
std::string_view Statement::text(int c) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
    return p ? std::string_view(p, std::size_t(sqlite3_column_bytes(stmt_, c))) : std::string_view();
}

Connection::Connection(const std::filesystem::path& file, Mode mode) {
    const int flags =
        mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // NOMUTEX leaves out SQLite's own locking, so a connection may be used by only one thread at a
    // time.
    if (sqlite3_open_v2(file.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. It holds the message, which
        // is copied before the close.
        const std::string msg = db_ ? sqlite3_errmsg(db_) : "sem memória";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("não foi possível abrir " + file.string() + ": " + msg);
    }
    sqlite3_busy_timeout(db_, 10000);
}

Connection::~Connection() {
    // Statements must be finalized first, or sqlite3_close would refuse and leave the connection
    // open.
    cache_.clear();
    sqlite3_close(db_);
}

void Connection::exec(std::string_view sql) {
    char* err = nullptr;
    const std::string s(sql);
    if (sqlite3_exec(db_, s.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "erro";
        sqlite3_free(err);
        throw DatabaseError("SQL: " + msg);
    }
}

// The same text returns the same statement, reset and without bindings, so two uses of one text
// must not overlap.
Statement& Connection::prepared(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) it = cache_.emplace(sql, std::make_unique<Statement>(db_, sql)).first;
    it->second->reset();
    return *it->second;
}

ReadTransaction::ReadTransaction(Connection& db) : db_(db) {
    db_.prepared("BEGIN").run();
}

ReadTransaction::~ReadTransaction() {
    // A destructor must not let an exception out.
    try {
        db_.prepared("COMMIT").run();
    } catch (const DatabaseError&) {
        // Nothing was written: a failed end leaves nothing to undo.
    }
}

ConnectionPool::Lease ConnectionPool::acquire() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(c));
        }
    }
    // Opened outside the lock, so a slow open does not hold up other threads. With no idle
    // connection a new one is made, without an upper limit.
    return Lease(*this, std::make_unique<Connection>(file_, Connection::Mode::ReadOnly));
}

void ConnectionPool::giveBack(std::unique_ptr<Connection> c) {
    if (!c) return;
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
}

} // namespace sorvane::service
