#pragma once

#include <QString>

#include "base/ProgramDb.h"

namespace pelm {

// The program database "pelm.db" in the per-user folder (ProgramDb.h): opened
// once at start-up, created from the schema when missing.

// userDataDir + "/pelm.db".
[[nodiscard]] QString ProgramDatabasePath(const QString& userDataDir);

// A compaction pays when free pages are a large part of the file: at least a
// quarter of its pages, and not just a handful.
[[nodiscard]] bool CompactionPays(qint64 pageCount, qint64 freePages);

// Compacts the database in place (VACUUM) when that pays, so start-up does not
// grow with the data log; true when it compacted. A missing file is left
// missing; a failure is logged and leaves the file as it was, so the program
// never loses its database to a compaction.
[[nodiscard]] bool CompactProgramDatabase(const QString& path);

// Opens the database as the program connection, creating the file and every
// missing table from the schema (one transaction). False (with the reason in
// errorText) when the file cannot be opened or the schema cannot be made.
[[nodiscard]] bool OpenProgramDatabase(const QString& path, QString* errorText = nullptr);

// Closes and forgets the program connection (tests, end of run).
void CloseProgramDatabase();

}  // namespace pelm
