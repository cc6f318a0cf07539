#pragma once

#include <QSqlDatabase>

namespace pelm {

// The program database "pelm.db" in the per-user folder: the data-log table
// "DataLog" and the phone book "Dial". It is opened once at start-up and stays
// open for the whole run under one connection (LogDb).

inline constexpr const char* ProgramDbConnection = "pelm";

// The open program connection (invalid before the database is opened).
[[nodiscard]] QSqlDatabase LogDb();

}  // namespace pelm
