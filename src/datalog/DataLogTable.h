#pragma once

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "state/LogSettings.h"

namespace pelm {

// The data-log table "DataLog" of the program database (LogDb):
//   ID    INTEGER, auto-numbered key
//   Date  INTEGER, the moment of the sample as UTC milliseconds since 1970 (indexed), so that
//         periods sort and compare correctly across daylight-saving changes
//   Time  TEXT "HH:mm:ss", the local time of day of the same sample
//   Data1 .. DataN  TEXT of at most 16 characters, the formatted value of logged item k
// Records are always read in the order of Date, then Time.

// Pending change of the value fields: bit 0 (1) value fields are missing for added items,
// bit 1 (2) the value fields are to be rebuilt. Cleared by RicreaTabellaLog.
inline uint8_t LogTableChanges = 0;

// Caption of every field position of the table, built once at start by LeggoCaptionLog.
inline QStringList LogCaptions;

// A period of the data log; both limits are included. All selects every record.
// A record belongs to the period when the local date and time it is shown with, to the second,
// lie within the limits' dates and times: a sample at 12:00:00.4 is in a period that ends at
// 12:00:00, and a limit in an hour the clock repeats (when it falls back) stands for both of its
// passes, so that a period within that hour holds the samples of both.
struct DataLogPeriod {
    bool All = false;
    QDateTime From;
    QDateTime To;
};

// Today 00:00:00 to tomorrow 00:00:00, local time (the log window's period when it opens).
[[nodiscard]] DataLogPeriod DefaultDataLogPeriod();

// A window that reads the table; it is closed before the value fields change.
class DataLogReaderWindow {
  public:
    virtual ~DataLogReaderWindow() = default;
    virtual void closeForRebuild() = 0;
};

// The data-log window, as the table upkeep needs it.
class DataLogWindow : public DataLogReaderWindow {
  public:
    // The period shown (All after "View all").
    [[nodiscard]] virtual DataLogPeriod shownPeriod() const = 0;
    virtual void setLogCaption(const QString& caption) = 0;
    // Runs the window's query again and redraws the grid.
    virtual void refreshGrid() = 0;
    // The window's Auto switch: refresh after every sample.
    [[nodiscard]] virtual bool autoRefresh() const { return false; }
    // The log cannot be read now: the operator is told which file and why.
    virtual void cannotRead(const QSqlError& error);
};

// The windows register themselves while they are open (nullptr when closed).
void setDataLogWindow(DataLogWindow* window);
[[nodiscard]] DataLogWindow* dataLogWindow();
void setDataLogGraphWindow(DataLogReaderWindow* window);
[[nodiscard]] DataLogReaderWindow* dataLogGraphWindow();

// --- Layout ------------------------------------------------------------------------------

// "Data" + k, k from 1.
[[nodiscard]] QString DataLogFieldName(int k);
// The CREATE TABLE statement of a data-log table with the value fields 1 to valueFields.
[[nodiscard]] QString DataLogCreateStatement(const QString& table, int valueFields,
                                             bool ifNotExists);
// The index on (Date, Time).
[[nodiscard]] QString DataLogIndexStatement();
// The stored form of a moment, and back (local time).
[[nodiscard]] qint64 DataLogDateValue(const QDateTime& when);
[[nodiscard]] QDateTime DataLogDateTime(qint64 stored);
// Names of the table's fields in order; empty when the table cannot be read.
[[nodiscard]] QStringList DataLogFieldNames();
// Number of fields (ID, Date, Time and the value fields); -1 when the table cannot be read.
[[nodiscard]] int DataLogFieldCount();

// The condition of a period on the stored moments (" WHERE ..."; empty for All), and the
// values it takes, in order.
[[nodiscard]] QString DataLogPeriodCondition(const DataLogPeriod& period);
[[nodiscard]] std::vector<qint64> DataLogPeriodValues(const DataLogPeriod& period);
void BindDataLogPeriod(QSqlQuery& query, const DataLogPeriod& period);
// The first and the last moment that the local date and time of day stand for (the two passes
// of a time the clock repeats; the same moment otherwise). A time the clock skips stands for
// the first time after the gap.
struct LocalMoments {
    QDateTime First;
    QDateTime Last;
};
[[nodiscard]] LocalMoments LocalMomentsOf(const QDate& date, const QTime& time);

// --- Records ----------------------------------------------------------------------------

// Appends one record: Date and Time from when, value field k := values[k - 1] (cut to 16
// characters). False when the table lacks a value field for a value, or on a database error;
// error (when given) then receives the reason.
[[nodiscard]] bool AppendDataLogRecord(const QDateTime& when, const QStringList& values,
                                       QString* error = nullptr);
// Number of records in the period; -1 on a database error, which goes to error (when given).
[[nodiscard]] qint64 CountDataLog(const DataLogPeriod& period, QSqlError* error = nullptr);
// The records of the period, every field, ordered by Date and Time (executed, forward only).
[[nodiscard]] QSqlQuery SelectDataLog(const DataLogPeriod& period);
// For items 1 to items, the field of the stored table that holds item k's values: its value
// field ("Data" + f), or NULL where the table has none for it. While a change of the value
// fields is pending (the database refused it, or the options window has yet to confirm it), an
// item's values still lie where the table as stored keeps them, not in field k.
[[nodiscard]] QStringList DataLogItemColumns(int items);
// The SELECT of the records of the period for the log window's grid, ordered by Date and
// Time: ID, Date, Time, the values of items 1 to items (DataLogItemColumns), then the table's
// further value fields as they are. It takes the values of DataLogPeriodValues.
[[nodiscard]] QString DataLogGridSelect(const DataLogPeriod& period, int items);
// The SELECT of the records of the period as an export reads them (DataLogExportRows), ordered
// by Date and Time: field 0 the stored moment, field 1 the time of day, field 1 + k the value
// of item k for k from 1 to items (DataLogItemColumns). It takes the values of
// DataLogPeriodValues.
[[nodiscard]] QString DataLogExportSelect(const DataLogPeriod& period, int items);
// The time of day a record shows: that of its stored moment on the local clock, so that the
// grid, the exports, the graph and the periods agree whatever zone the clock had when it was
// stored.
[[nodiscard]] QString DataLogTimeText(qint64 stored);
// Deletes the records of the period; false on a database error, told with the file and why.
[[nodiscard]] bool DeleteDataLog(const DataLogPeriod& period);
// Deletes the records with the given keys in one transaction; false on a database error, told
// with the file and why.
[[nodiscard]] bool DeleteDataLogRecords(const std::vector<qint64>& ids);

// --- Records waiting for the database --------------------------------------------------
// A sample the database cannot take at once (another program holds a lock on the file, the
// disk is full) waits in memory, oldest first, and is stored as soon as the database takes it.

// At most this many records wait; beyond it the oldest is dropped.
inline constexpr int MaxWaitingRecords = 10000;
// Puts a record behind those already waiting (in memory: the backlog file follows at
// KeepDataLogBacklogFile, and at any attempt to store that fails); false when the oldest had
// to be dropped for it.
bool KeepDataLogRecord(const QDateTime& when, const QStringList& values);
// As above, for a sample read for the items readFor: one read for another list than the one
// logged now (the list changed while the sample waited to be judged) goes under its own items.
bool KeepDataLogRecord(const QDateTime& when, const QStringList& values,
                       const std::vector<LogItem>& readFor);
// The items logged now, 1 to ItemCount, in order: what a sample taken now is read for.
[[nodiscard]] std::vector<LogItem> LoggedDataLogItems();
// Stores every waiting record, oldest first, in one transaction, adding the value fields they
// lack; while a change of the value fields is owed (the database refused it), the change goes
// through with them. Records taken while an options window holds edits of the item list wait
// for its end (its OK stores them under the new fields, its Cancel under the items confirmed
// before), and so does an owed change meanwhile. True when nothing is left that may go now;
// otherwise every record still waits, the change stays owed and error (when given) receives
// the database's reason.
[[nodiscard]] bool StoreWaitingDataLogRecords(QString* error = nullptr);
[[nodiscard]] int WaitingDataLogRecords();
// At most this many records are copied at each step of an owed rebuild.
inline constexpr int RebuildBatchRows = 10000;
// Goes on with a change of the value fields that is owed (the database refused it whole): each
// call copies the next RebuildBatchRows records into the table to be, in a transaction of its
// own, never waiting for a lock; the last one puts that table in the present one's place and
// stores the records that waited for the change under their items. Meanwhile the samples wait
// (KeepDataLogRecord), and the windows show the table as it is. True when nothing is owed (any
// more); false while the copy goes on (error empty) or the database refuses (error says why).
// A change that copies nothing is made at once.
[[nodiscard]] bool ContinueOwedRebuild(QString* error);
// Forgets the waiting records and the purge's notion of today (a database opened anew).
void ResetDataLogUpkeep();

// --- What the database has yet to take, across the program's end ----------------------
// The waiting records and a change of the value fields the database refused (the settings
// already hold its item list).
// The most items the log keeps, and so the most value fields of its table.
inline constexpr int kMaxDataLogItems = 64;

struct DataLogBacklog {
    // A sample the database has yet to take.
    struct Record {
        QDateTime When;
        QStringList Values;
        // Taken while a change of the value fields was pending: its values are those of Items,
        // in order, and go to the fields of the same items once the change is through.
        bool AfterChange = false;
        std::vector<LogItem> Items;
        // Names the sample once it is kept in the backlog file (0: not kept there): the
        // transaction that stores it marks the id in the database, so that a file outliving
        // the commit (a kill before its update) never stores it twice.
        qint64 Id = 0;
    };
    // A change of the value fields: its flags (0: none), the items it builds the value fields
    // for and, for each of them, the value field of the stored table its values come from.
    struct Change {
        uint8_t Changes = 0;
        std::vector<LogItem> Items;
        std::optional<std::vector<int>> Plan;
        // Names the change the same way: the transaction that makes it marks the id.
        qint64 Id = 0;
    };
    std::vector<Record> Records;
    Change Owed;

    [[nodiscard]] bool empty() const { return Records.empty() && Owed.Changes == 0; }
};
[[nodiscard]] DataLogBacklog CurrentDataLogBacklog();
// Takes a backlog kept by an earlier run: its records wait, its change is owed. Beyond
// MaxWaitingRecords the oldest are dropped, and the debug log says how many.
void RestoreDataLogBacklog(const DataLogBacklog& backlog);
// The file that keeps the backlog across the program's end, a kill included (empty: none). A
// sample is added to it (one line appended) only once the database did not take it at once
// (KeepDataLogBacklogFile); what the database took leaves it (the file is written whole again),
// and it is removed as soon as the database has taken it all. What the database took from it
// is marked in the database in the same transaction, so that a restored file never stores a
// sample or applies a change twice.
void SetDataLogBacklogFile(const QString& path);
// Brings the file up to the backlog in memory: appends the samples it lacks, writes it whole
// when samples or the change left, removes it when nothing waits.
void KeepDataLogBacklogFile();
// Forgets the marks of what the database took from a backlog file (no file is left that may
// hold it); never waits for a lock.
void ForgetTakenDataLogBacklog();

// While it lives, no statement on the program database waits for a lock that another program
// holds: the statement fails at once as busy.
class NoLockWait {
  public:
    NoLockWait();
    ~NoLockWait();
    NoLockWait(const NoLockWait&) = delete;
    NoLockWait& operator=(const NoLockWait&) = delete;

  private:
    int previousMs_ = -1;
};

// --- Logged items (the options window edits the list through these) --------------------
// They keep the list in LogSettings and remember which value field each item's values lie
// in, so that the next rebuild keeps every value of the items that stay.

// Appends an item; false (nothing changed) when 64 items are in use.
[[nodiscard]] bool AddLogItem(int16_t slot, int16_t entry);
// Removes item k (1 to ItemCount); the later items move down by one, and empty items the
// removal leaves last go with it.
void RemoveLogItem(int k);
// Empties the item list.
void ClearLogItems();
// True while an options window holds edits of the item list (AddLogItem, RemoveLogItem,
// ClearLogItems) that neither its OK (ApplyLogTableChanges) nor its Cancel
// (DiscardLogTableChanges) has ended: the logger then changes no value field.
[[nodiscard]] bool LogItemEditsHeld();
// Forgets the pending changes (the options window was cancelled and the settings reread),
// except a change the database refused earlier: the settings already hold it, so it stays
// owed until a rebuild goes through.
void DiscardLogTableChanges();

// --- Upkeep -------------------------------------------------------------------------------

void LeggoCaptionLog();
// Applies LogTableChanges to the value fields in one transaction, with the waiting records
// (those taken before the change into the old fields, those taken since into the new ones).
// False when the database refuses a step: nothing changed, the changes stay pending (owed, see
// DiscardLogTableChanges) and error receives the refused statement's own error.
[[nodiscard]] bool ApplyLogTableChanges(QString* error);
// The same, telling the operator when the database refuses.
void RicreaTabellaLog();
// Deletes every record and rebuilds the value fields for LogSettings.ItemCount.
void SvuotaDataLog();
// Deletes the records dated before midnight at the start of the day `days` days before
// today, in batches of PurgeBatchRows, processing no window events between them: it runs inside
// the logger's pass, where a window's Delete or export must not run nested. While a time source
// keeps the wall clock right (WallClockSync.h), today is the clock's date, however long the
// program was closed. Otherwise today is the clock's date, but never later than the real time
// passed since the first purge of the run (or the last one a time source vouched for) allows,
// nor, at that first purge, more than a day after the newest record, nor later than where the
// last run left it (kept in the database) moved on by what the clock says has passed since: a
// clock set ahead (by a year, say), in this run or an earlier one, never deletes more than the
// setting says. It never waits for a lock another program holds: a purge the database refuses
// is written to the debug log and false; the next one catches up.
[[nodiscard]] bool PurgeDataLog(int16_t days);
// Keeps the purge's today for the next run (at the closing of the database).
void KeepDataLogPurgeDay();
void EliminaLogVecchi(int16_t days);
inline constexpr int PurgeBatchRows = 2000;
// The records that hold values in value fields past the items in use (a log kept as it was when
// the settings were reset, its items gone with them): the next change of the item list leaves
// those fields out. 0 when there are none, a change already planned them, or the table cannot be
// read (the change then fails as well); -1 when the records cannot be counted.
[[nodiscard]] qint64 RecordsWithValuesOfNoItem();
// The question before records go: how many, of which period (every measure's).
[[nodiscard]] QString DataLogDeleteQuestion(const DataLogPeriod& period, qint64 count);
// Asks whether the records the log window shows (all false) or every record (all true) may
// go, and deletes nothing: the period to delete when the operator agreed, or when it holds no
// record (no question then); nullopt when he said No or the records cannot be counted.
[[nodiscard]] std::optional<DataLogPeriod> AskDataLogDeletion(bool all);
// Deletes, after the operator's confirmation, the records the log window shows (all false)
// or every record (all true). True when records were deleted or there was nothing to ask.
bool CancellaLog(bool all);
// Refreshes the log window's caption and grid when it is open.
void AggiornaLog();

}  // namespace pelm
