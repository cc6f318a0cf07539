#pragma once

#include <QString>

#include "base/ProgramDb.h"

namespace pelm {

// The program database "pelm.db" in the per-user folder (ProgramDb.h): opened
// once at start-up, created from the schema when missing.

// userDataDir + "/pelm.db".
[[nodiscard]] QString ProgramDatabasePath(const QString& userDataDir);

// Compacts the database in place (VACUUM). A missing file is left missing; a
// failure is logged and leaves the file as it was, so the program never loses
// its database to a compaction.
[[nodiscard]] bool CompactProgramDatabase(const QString& path);

// Opens the database as the program connection, creating the file and every
// missing table from the schema (one transaction). False (with the reason in
// errorText) when the file cannot be opened or the schema cannot be made.
[[nodiscard]] bool OpenProgramDatabase(const QString& path, QString* errorText = nullptr);

// Closes and forgets the program connection (tests, end of run).
void CloseProgramDatabase();

}  // namespace pelm
