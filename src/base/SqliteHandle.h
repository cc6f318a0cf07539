#pragma once

class QSqlDatabase;
struct sqlite3;

namespace pelm {

// The SQLite connection under a Qt database's driver, for the few reads that go straight to
// SQLite (rows converted once, no variants); nullptr when the driver is no SQLite one.
[[nodiscard]] sqlite3* SqliteConnectionOf(const QSqlDatabase& db);

}  // namespace pelm
