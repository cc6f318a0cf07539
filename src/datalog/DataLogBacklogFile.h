#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "datalog/DataLogTable.h"

namespace pelm {

// What the data log still owes the program database while another program holds the file
// (waiting samples, a change of the value fields the database refused) is kept in
// "DataLogWaiting.json" beside it as it waits, so that neither the program's end nor a kill
// loses it, and the next start stores it.

[[nodiscard]] QString DataLogBacklogPath(const QString& databasePath);
// Writes the backlog to the file (replaced whole or not at all); false with the reason.
[[nodiscard]] bool SaveDataLogBacklog(const QString& path, const DataLogBacklog& backlog,
                                      QString* error);
// Appends samples to a file SaveDataLogBacklog wrote, so that a new sample costs its own line,
// not the whole backlog again; false with the reason (the file may then end in a line cut
// short, which no reader takes: write it whole again).
[[nodiscard]] bool AppendDataLogBacklog(const QString& path,
                                        const std::vector<DataLogBacklog::Record>& records,
                                        QString* error);
// The backlog the file keeps; nullopt with the reason when it cannot be read.
[[nodiscard]] std::optional<DataLogBacklog> LoadDataLogBacklog(const QString& path, QString* error);

// Only one program keeps the backlog file of a database: the one that holds the lock file
// beside it ("DataLogWaiting.json.lock"), taken when it has a backlog to keep or to restore and
// let go once the file is removed (or at the program's end). Another one started on the same
// database meanwhile neither reads, writes nor removes the file: its own samples that wait do
// so in memory only, and the debug log says so.
// Takes the lock of the file at path, never waiting; true when this program holds it, else false
// with the reason in why when given (another program holds it, or what stands at the lock's name
// and why it is no lock).
[[nodiscard]] bool HoldDataLogBacklogFile(const QString& path, QString* why = nullptr);
// Like HoldDataLogBacklogFile, but newly taken only while no file is there: one found when the
// lock comes free was left by a program that ended meanwhile, and is taken at the next start,
// never removed nor written over by a program that did not write it. Something else than a file
// at path (a folder, a FIFO, a link) is nobody's file: false, and why says what stands there.
[[nodiscard]] bool HoldOwnDataLogBacklogFile(const QString& path, QString* why = nullptr);
// Whether this program holds the lock of the file at path now.
[[nodiscard]] bool HoldsDataLogBacklogFile(const QString& path);
void ReleaseDataLogBacklogFile();

// At the opening of the program database: takes the backlog an earlier run kept and stores
// it, waiting for a lock no longer than the connection's busy time-out; what the database does
// not take yet waits in memory (and in the file) for a later pass of the logger. A file another
// program holds is left to it.
void OpenDataLogBacklog(const QString& databasePath);
// At its closing: stores what waits, with the owed change, waiting for a lock no longer than
// the connection's busy time-out; what the database does not take is kept in the file for the
// next start, and the operator is told.
void CloseDataLogBacklog();

}  // namespace pelm
