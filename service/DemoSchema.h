#pragma once
// The service's SQLite schema and its version.
namespace sorvane::service {
class Connection;
}

namespace sorvane::service::demo {

inline constexpr int kSchemaVersion = 2;
// Revisions of the demo data within a schema version, applied in place on start (info key
// 'revisao'): 2 = the calculation time of each day; sales of products flagged 40 000 are sold
// as 40 000.
inline constexpr int kDataRevision = 2;

// Creates the tables and indexes that are missing.
void createSchema(Connection& db);

} // namespace sorvane::service::demo
