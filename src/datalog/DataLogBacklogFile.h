#pragma once

#include <QString>

#include <optional>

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
// The backlog the file keeps; nullopt with the reason when it cannot be read.
[[nodiscard]] std::optional<DataLogBacklog> LoadDataLogBacklog(const QString& path, QString* error);

// At the opening of the program database: takes the backlog an earlier run kept and stores
// it, waiting for a lock no longer than the connection's busy time-out; what the database does
// not take yet waits in memory (and in the file) for a later pass of the logger.
void OpenDataLogBacklog(const QString& databasePath);
// At its closing: stores what waits, with the owed change, waiting for a lock no longer than
// the connection's busy time-out; what the database does not take is kept in the file for the
// next start, and the operator is told.
void CloseDataLogBacklog();

}  // namespace pelm
