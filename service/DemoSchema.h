#pragma once
// The service's SQLite schema and its version.
namespace sorvane::service {
class Connection;
}

namespace sorvane::service::demo {

inline constexpr int kSchemaVersion = 2;

// Creates the tables and indexes that are missing.
void createSchema(Connection& db);

} // namespace sorvane::service::demo
