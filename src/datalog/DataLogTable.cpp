#include "datalog/DataLogTable.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "base/Clock.h"
#include "base/DbTransaction.h"
#include "base/DebugLog.h"
#include "base/ProgramDb.h"
#include "base/ProgramDbRefusal.h"
#include "base/Prompts.h"
#include "base/WaitPointer.h"
#include "base/WallClockSync.h"
#include "datalog/DataLogBacklogFile.h"
#include "datalog/PeriodText.h"
#include "state/LogSettings.h"
#include "texts/AskConfirm.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

constexpr int FixedFields = 3;  // ID, Date, Time
constexpr int MaxItems = kMaxDataLogItems;
constexpr int ValueWidth = 16;

DataLogWindow* openLogWindow = nullptr;
DataLogReaderWindow* openGraphWindow = nullptr;

// For each value field of the next rebuild, the value field of the present table its
// values come from (0: none). Unset while the item list has not been edited.
std::optional<std::vector<int>> columnPlan;

// A change of the value fields that the settings already hold but the database refused: it is
// owed until a rebuild goes through, whatever an options window discards later (its Cancel
// forgets only its own edits, never the layout the stored values need). Its items are the list
// the settings hold, whose fields it builds.
std::optional<DataLogBacklog::Change> owedChange;

// The file that keeps the backlog across the program's end (see SetDataLogBacklogFile).
QString backlogFile;

// How far the file follows the backlog in memory; unset when it is to be written whole (or
// removed). It holds the Records oldest waiting records, in order, after Dropped older ones
// that left the memory for newer samples since (a restore drops them again: only the newest
// MaxWaitingRecords wait).
struct BacklogFileState {
    qsizetype Records = 0;
    qsizetype Dropped = 0;
};
std::optional<BacklogFileState> fileState;
// Beyond this many dropped records the file is written whole again: its size stays bounded,
// and so does the cost per sample.
constexpr qsizetype kMostDroppedInFile = MaxWaitingRecords / 4;

// Samples the database has yet to take, oldest first. One taken while a change of the value
// fields is pending holds the values of the item list of that moment (Items): it goes in after
// the rebuild, not before, each value under the field of its own item, whatever further edits
// of the list came in between.
using WaitingRecord = DataLogBacklog::Record;
std::deque<WaitingRecord> waitingRecords;

// Edits of the item list that an options window holds, neither confirmed by its OK nor
// forgotten by its Cancel: the items confirmed before them, and how many of the newest waiting
// samples were taken with the edited list. Those samples wait for the window's end: only then
// is it known which fields their items get.
struct HeldEdits {
    std::vector<LogItem> Confirmed;
    qsizetype Samples = 0;
};
std::optional<HeldEdits> heldEdits;

// The owed change's copy of the records into DataLog_rebuild, made in batches across the
// logger's passes: the highest key copied so far; unset while no copy is under way. A deletion
// of records meanwhile makes it start again, so that no deleted record comes back.
std::optional<qint64> rebuildCopiedUpTo;
// Whether the table a batched rebuild replaced (DataLog_old) is still in the file; unset until
// the file is asked.
std::optional<bool> oldTableLeft;

// The waiting records the database may take now: all but those taken with held edits.
qsizetype storableRecords() {
    return std::ssize(waitingRecords) - (heldEdits ? heldEdits->Samples : 0);
}

// The stored records leave the queue; those taken with held edits stay.
void storableRecordsStored() {
    waitingRecords.erase(waitingRecords.begin(), waitingRecords.begin() + storableRecords());
    fileState.reset();
}

// A new id for what the backlog file keeps: a random whole number from 1 that a JSON number
// holds exactly, so that no two runs give the same.
qint64 newBacklogId() {
    constexpr quint64 kIdMask = (quint64{1} << 53) - 1;
    quint64 id = 0;
    while (id == 0) {
        id = QRandomGenerator::system()->generate64() & kIdMask;
    }
    return static_cast<qint64>(id);
}

// The marks of what the database took from the backlog file, each made in the transaction that
// stored it.
constexpr const char* kTakenTable = "DataLogTaken";
// The backlog file was removed: the marks name nothing a file may still hold, and the next
// transaction that marks anything while this program holds the file's lock forgets them first
// (a kill before it leaves them, which harms nothing: the ids are never given again). Without
// the lock another program may keep a file whose marks they are.
bool takenMarksObsolete = false;

[[nodiscard]] bool markTaken(qint64 id, QString* error) {
    QSqlQuery query(LogDb());
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + QLatin1String(kTakenTable) +
                    QStringLiteral(" (ID INTEGER PRIMARY KEY)"))) {
        *error = query.lastError().text();
        return false;
    }
    if (takenMarksObsolete && HoldsDataLogBacklogFile(backlogFile)) {
        if (!query.exec(QStringLiteral("DELETE FROM ") + QLatin1String(kTakenTable))) {
            *error = query.lastError().text();
            return false;
        }
        takenMarksObsolete = false;
    }
    query.prepare(QStringLiteral("INSERT OR IGNORE INTO ") + QLatin1String(kTakenTable) +
                  QStringLiteral(" (ID) VALUES (?)"));
    query.addBindValue(id);
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

// Whether the database took what the id names already (false for 0); nullopt when it cannot be
// asked (another program holds a lock that keeps even reads out).
std::optional<bool> taken(qint64 id, QString* error) {
    if (id == 0) {
        return false;
    }
    QSqlQuery query(LogDb());
    query.prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"));
    query.addBindValue(QLatin1String(kTakenTable));
    if (!query.exec()) {
        *error = query.lastError().text();
        return std::nullopt;
    }
    if (!query.next()) {
        return false;
    }
    query.finish();
    query.prepare(QStringLiteral("SELECT 1 FROM ") + QLatin1String(kTakenTable) +
                  QStringLiteral(" WHERE ID = ?"));
    query.addBindValue(id);
    if (!query.exec()) {
        *error = query.lastError().text();
        return std::nullopt;
    }
    return query.next();
}

// The purge's notion of today: a moment that moves on with the real time passed since the
// first purge of the run (the monotonic clock), however the wall clock jumps.
std::optional<QDateTime> purgeBase;
qint64 purgeBaseMonotonic = 0;

// The items the settings log now, 1 to ItemCount.
std::vector<LogItem> loggedItems() {
    const int count = std::clamp<int>(LogSettings.ItemCount, 0, MaxItems);
    return {LogSettings.Items.begin() + 1, LogSettings.Items.begin() + 1 + count};
}

// The item list as last confirmed: the settings' list, but the one before the edits an options
// window holds.
std::vector<LogItem> confirmedItems() {
    return heldEdits ? heldEdits->Confirmed : loggedItems();
}

// An options window begins to edit the item list.
void holdEdits() {
    if (!heldEdits) {
        heldEdits = HeldEdits{loggedItems(), 0};
    }
}

bool sameItem(const LogItem& a, const LogItem& b) {
    return a.Slot == b.Slot && a.Entry == b.Entry;
}

// The values of a sample taken with the item list taken, for the fields of items: each item's
// own value; none for an item the sample did not log (the empty text, after the last item it
// logged nothing). An item logged twice keeps its occurrences in order.
QStringList valuesUnder(const std::vector<LogItem>& taken, const QStringList& values,
                        const std::vector<LogItem>& items) {
    std::vector<bool> used(taken.size(), false);
    QStringList placed;
    qsizetype last = 0;
    for (const LogItem& item : items) {
        QString value;
        for (size_t i = 0; i < taken.size(); ++i) {
            if (!used[i] && sameItem(taken[i], item)) {
                used[i] = true;
                value =
                    std::cmp_less(i, values.size()) ? values[static_cast<qsizetype>(i)] : QString();
                last = placed.size() + 1;
                break;
            }
        }
        placed << value;
    }
    placed.resize(last);
    return placed;
}

// The definition of value field k in a CREATE or ALTER TABLE statement.
QString valueFieldDefinition(int k) {
    return DataLogFieldName(k) + QStringLiteral(" VARCHAR(16)");
}

QString timeText(const QDateTime& when) {
    return when.toLocalTime().time().toString(QStringLiteral("HH:mm:ss"));
}

// A reason handed on as the database's words only, as a refusal told the one way.
QSqlError refusalOfWords(const QString& words) {
    return QSqlError(QString(), words);
}

QString periodCondition(const DataLogPeriod& period) {
    return DataLogPeriodCondition(period);
}

void bindPeriod(QSqlQuery& query, const DataLogPeriod& period) {
    BindDataLogPeriod(query, period);
}

// The UTC offset in seconds that the local clock has at a stored moment.
int localOffsetAt(qint64 stored) {
    return QDateTime::fromMSecsSinceEpoch(stored, Qt::LocalTime).offsetFromUtc();
}

// The moment within [first, last] at which the local clock's offset changes (the clock falls
// back there): the second pass of the repeated hour begins at it.
qint64 offsetChangeBetween(qint64 first, qint64 last) {
    const int before = localOffsetAt(first);
    while (last - first > 1) {
        const qint64 middle = first + (last - first) / 2;
        if (localOffsetAt(middle) == before) {
            first = middle;
        } else {
            last = middle;
        }
    }
    return last;
}

// The stored moments of a period: [from, to) less the parts of a repeated hour that show a time
// before the start or after the end.
struct PeriodRanges {
    qint64 From = 0;
    qint64 To = 0;
    qint64 SkipFrom[2] = {0, 0};
    qint64 SkipTo[2] = {0, 0};
};

constexpr qint64 kSecondMs = 1000;

PeriodRanges periodRanges(const DataLogPeriod& period) {
    const QDateTime from = period.From.toLocalTime();
    const QDateTime to = period.To.toLocalTime();
    const LocalMoments start = LocalMomentsOf(from.date(), from.time());
    const LocalMoments end = LocalMomentsOf(to.date(), to.time());
    PeriodRanges r;
    r.From = DataLogDateValue(start.First);
    // The whole second the end is shown with.
    r.To = DataLogDateValue(end.Last) + kSecondMs;
    if (start.First != start.Last) {
        // The second pass of the start's hour, up to the start: shown before it.
        const qint64 second = DataLogDateValue(start.Last);
        r.SkipFrom[0] = offsetChangeBetween(r.From, second);
        r.SkipFrom[1] = second;
    }
    if (end.First != end.Last) {
        // The first pass of the end's hour, after the end: shown after it.
        const qint64 first = DataLogDateValue(end.First) + kSecondMs;
        r.SkipTo[0] = first;
        r.SkipTo[1] = offsetChangeBetween(DataLogDateValue(end.First), DataLogDateValue(end.Last));
    }
    return r;
}

// The plan starts from the fields of the items in use: item k's values lie in field k.
std::vector<int>& plan() {
    if (!columnPlan) {
        const int fields = DataLogFieldCount() - FixedFields;
        const int inUse = std::max(0, std::min<int>(fields, LogSettings.ItemCount));
        std::vector<int> identity;
        for (int k = 1; k <= inUse; ++k) {
            identity.push_back(k);
        }
        columnPlan = identity;
    }
    return *columnPlan;
}

// For each item 1 to items, the present value field that holds its values (0: none): the plan
// of the pending change where there is one; none at all when every value field is to be built
// anew; otherwise item k's own field.
std::vector<int> itemSources(int items, int presentValueFields) {
    std::vector<int> sources(static_cast<size_t>(std::max(0, items)), 0);
    for (int k = 1; k <= items; ++k) {
        int source = k;
        if (columnPlan) {
            source = k <= static_cast<int>(columnPlan->size())
                         ? (*columnPlan)[static_cast<size_t>(k - 1)]
                         : 0;
        } else if ((LogTableChanges & 2) != 0) {
            source = 0;
        }
        sources[static_cast<size_t>(k - 1)] =
            source >= 1 && source <= presentValueFields ? source : 0;
    }
    return sources;
}

// Runs a statement of the rebuild; on a failure the statement's own error goes to error.
[[nodiscard]] bool exec(QSqlQuery& query, const QString& statement, QString* error) {
    if (query.exec(statement)) {
        return true;
    }
    *error = query.lastError().text();
    WriteLog(QStringLiteral("[RicreaTabellaLog] ") + statement + QStringLiteral(": ") + *error);
    return false;
}

// No query of another window may hold the table while its fields change: the windows that read
// it close first.
void closeReaderWindows() {
    if (openLogWindow != nullptr) {
        openLogWindow->closeForRebuild();
        openLogWindow = nullptr;
    }
    if (openGraphWindow != nullptr) {
        openGraphWindow->closeForRebuild();
        openGraphWindow = nullptr;
    }
}

// The error of a step of the connection itself (begin, commit), or what failed when the
// connection names nothing.
QString connectionError(const QSqlDatabase& db, const char* step) {
    const QSqlError error = db.lastError();
    return error.isValid() ? error.text() : QString::fromLatin1(step);
}

// The fields of the table to be, and what each takes from the present table: value field k
// takes the values of the present field sources[k - 1] (none when 0 or missing).
struct RebuildColumns {
    QString Targets = QStringLiteral("ID, Date, Time");
    QString Selected = QStringLiteral("ID, Date, Time");
};

RebuildColumns rebuildColumns(const std::vector<int>& sources, int presentValueFields) {
    RebuildColumns columns;
    for (int k = 1; k <= std::ssize(sources); ++k) {
        const int source = sources[static_cast<size_t>(k - 1)];
        columns.Targets += QStringLiteral(", ") + DataLogFieldName(k);
        columns.Selected += QStringLiteral(", ") + (source >= 1 && source <= presentValueFields
                                                        ? DataLogFieldName(source)
                                                        : QStringLiteral("NULL"));
    }
    return columns;
}

// Whether the change must copy the records: not when every present field stays where it is
// and new fields only follow them, which adding the fields does alone.
bool copyNeeded(const std::vector<int>& sources, int presentValueFields) {
    if (std::ssize(sources) < presentValueFields) {
        return true;
    }
    for (int k = 1; k <= std::ssize(sources); ++k) {
        const int source = sources[static_cast<size_t>(k - 1)];
        if (source != (k <= presentValueFields ? k : 0)) {
            return true;
        }
    }
    return false;
}

// The table built in DataLog_rebuild takes the place of DataLog. ID, Date, Time and the key
// sequence stay. Built in batches, it has its own index, and the table it replaces is kept as
// DataLog_old, to be emptied a batch at a time (dropped whole, a big one would hold the pass as
// long as a copy in one go); built in one go, its index is made here, and the old table goes,
// with what an earlier batched rebuild left.
[[nodiscard]] bool swapRebuiltTable(QSqlQuery& query, bool batched, QString* error) {
    qint64 sequence = -1;
    if (query.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'DataLog'")) &&
        query.next()) {
        sequence = query.value(0).toLongLong();
    }
    query.finish();
    oldTableLeft.reset();
    const bool ok =
        (batched ? exec(query, QStringLiteral("ALTER TABLE DataLog RENAME TO DataLog_old"), error)
                 : exec(query, QStringLiteral("DROP TABLE IF EXISTS DataLog_old"), error) &&
                       exec(query, QStringLiteral("DROP TABLE DataLog"), error)) &&
        exec(query, QStringLiteral("ALTER TABLE DataLog_rebuild RENAME TO DataLog"), error) &&
        (batched || exec(query, DataLogIndexStatement(), error));
    if (!ok || sequence < 0) {
        return ok;
    }
    // Keep numbering after the highest key ever given, as before the rebuild.
    if (!exec(query, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'DataLog'"), error)) {
        return false;
    }
    query.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('DataLog', ?)"));
    query.addBindValue(sequence);
    if (query.exec()) {
        return true;
    }
    *error = query.lastError().text();
    return false;
}

// Builds the table again with value fields 1 to sources.size() in one go.
[[nodiscard]] bool rebuildValueFields(QSqlDatabase& db, const std::vector<int>& sources,
                                      int presentValueFields, QString* error) {
    const RebuildColumns columns = rebuildColumns(sources, presentValueFields);
    QSqlQuery query(db);
    return exec(query, QStringLiteral("DROP TABLE IF EXISTS DataLog_rebuild"), error) &&
           exec(query,
                DataLogCreateStatement(QStringLiteral("DataLog_rebuild"),
                                       static_cast<int>(sources.size()), false),
                error) &&
           exec(query,
                QStringLiteral("INSERT INTO DataLog_rebuild (") + columns.Targets +
                    QStringLiteral(") SELECT ") + columns.Selected +
                    QStringLiteral(" FROM DataLog"),
                error) &&
           swapRebuiltTable(query, false, error);
}

[[nodiscard]] bool appendValueFields(QSqlDatabase& db, int from, int to, QString* error) {
    QSqlQuery query(db);
    for (int k = from; k <= to; ++k) {
        if (!exec(query,
                  QStringLiteral("ALTER TABLE DataLog ADD COLUMN ") + valueFieldDefinition(k),
                  error)) {
            return false;
        }
    }
    return true;
}

// The values of a waiting record for the table as it is: one taken before the change as it
// was taken (the table's fields then were those of today), one taken after under the fields of
// its own items, items being those the table's fields are now built for.
QStringList waitingValues(const WaitingRecord& record, const std::vector<LogItem>& items) {
    return record.AfterChange ? valuesUnder(record.Items, record.Values, items) : record.Values;
}

// Inserts the waiting records taken before (afterChange false) or after the pending change of
// the value fields, oldest first, into the table as it is (its value fields built for items),
// with the value fields they lack; the caller's transaction makes it all or nothing.
[[nodiscard]] bool insertWaiting(QSqlDatabase& db, QString* error, bool afterChange,
                                 const std::vector<LogItem>& items) {
    qsizetype needed = 0;
    bool any = false;
    const auto storable = waitingRecords.begin() + storableRecords();
    for (auto record = waitingRecords.begin(); record != storable; ++record) {
        if (record->AfterChange == afterChange) {
            any = true;
            needed = std::max(needed, waitingValues(*record, items).size());
        }
    }
    if (!any) {
        return true;
    }
    const int present = DataLogFieldCount() - FixedFields;
    if (present < 0) {
        *error = connectionError(db, "the table DataLog cannot be read");
        return false;
    }
    if (present < needed && !appendValueFields(db, present + 1, static_cast<int>(needed), error)) {
        return false;
    }
    for (auto record = waitingRecords.begin(); record != storable; ++record) {
        if (record->AfterChange != afterChange) {
            continue;
        }
        // One the database took already, from a backlog file that outlived the commit.
        const std::optional<bool> stored = taken(record->Id, error);
        if (!stored) {
            return false;
        }
        if (*stored) {
            continue;
        }
        if (!AppendDataLogRecord(record->When, waitingValues(*record, items), error) ||
            (record->Id != 0 && !markTaken(record->Id, error))) {
            return false;
        }
    }
    return true;
}

// The moment of the newest record; nullopt on a database error, an invalid moment for an
// empty table.
std::optional<QDateTime> newestRecordMoment(QString* error) {
    QSqlQuery query(LogDb());
    if (!query.exec(QStringLiteral("SELECT MAX(Date) FROM DataLog")) || !query.next()) {
        *error = query.lastError().text();
        return std::nullopt;
    }
    if (query.value(0).isNull()) {
        return QDateTime();
    }
    return DataLogDateTime(query.value(0).toLongLong());
}

// Where the purge's notion of today stood when the wall clock last read a given moment, kept in
// the database across runs: a run whose clock jumped ahead stamped its last samples with that
// clock, and the next run must not count its today from them.
struct PurgeClock {
    qint64 Base = 0;   // the purge's today (stored form)
    qint64 Clock = 0;  // the wall clock then (stored form)
};

std::optional<PurgeClock> keptPurgeClock() {
    QSqlQuery query(LogDb());
    if (!query.exec(QStringLiteral("SELECT Base, Clock FROM DataLogPurge WHERE ID = 1")) ||
        !query.next()) {
        return std::nullopt;
    }
    return PurgeClock{query.value(0).toLongLong(), query.value(1).toLongLong()};
}

// The purge's today moved on with the real time passed, and the wall clock of now.
void keepPurgeClock() {
    if (!purgeBase) {
        return;
    }
    const qint64 monotonic = clock().monotonicMs();
    *purgeBase = purgeBase->addMSecs(std::max<qint64>(0, monotonic - purgeBaseMonotonic));
    purgeBaseMonotonic = monotonic;
    QSqlQuery query(LogDb());
    bool ok = query.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS DataLogPurge (ID INTEGER PRIMARY KEY CHECK "
                       "(ID = 1), Base INTEGER NOT NULL, Clock INTEGER NOT NULL)"));
    if (ok) {
        query.prepare(QStringLiteral(
            "INSERT OR REPLACE INTO DataLogPurge (ID, Base, Clock) VALUES (1, ?, ?)"));
        query.addBindValue(DataLogDateValue(*purgeBase));
        query.addBindValue(DataLogDateValue(clock().now()));
        ok = query.exec();
    }
    static bool failed = false;  // the debug log has said so, once
    if (!ok && !failed) {
        WriteLog(QStringLiteral("[EliminaLogVecchi] the purge's day is not kept: ") +
                 query.lastError().text());
    }
    failed = !ok;
}

// Today as the purge counts it (see PurgeDataLog); nullopt on a database error.
std::optional<QDate> purgeToday(QString* error) {
    const QDateTime now = clock().now();
    if (WallClockSynchronized()) {
        // A clock a time source keeps is the real date, however long the program was closed:
        // the days are counted from it, and from here on if the source is lost.
        purgeBase = now;
        purgeBaseMonotonic = clock().monotonicMs();
    } else if (!purgeBase) {
        const std::optional<QDateTime> newest = newestRecordMoment(error);
        if (!newest) {
            return std::nullopt;
        }
        // A log that ends long before the clock's today: the clock may have been set ahead
        // while the program was not running; the purge counts from the day after its end.
        const QDateTime dayAfter = newest->isValid() ? newest->addDays(1) : now;
        purgeBase = std::min(now, dayAfter);
        // Where the last run left the purge's today, moved on by what the clock says has passed
        // since (nothing when it went back): a clock that jumped ahead in that run, and stamped
        // its last samples, does not move it.
        if (const std::optional<PurgeClock> kept = keptPurgeClock()) {
            const qint64 passed = std::max<qint64>(0, DataLogDateValue(now) - kept->Clock);
            purgeBase = std::min(*purgeBase, DataLogDateTime(kept->Base + passed));
        }
        purgeBaseMonotonic = clock().monotonicMs();
    }
    keepPurgeClock();
    return std::min(now, *purgeBase).toLocalTime().date();
}

QString recordCountText(qint64 count) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(count);
}

}  // namespace

DataLogPeriod DefaultDataLogPeriod() {
    const QDate today = clock().now().toLocalTime().date();
    return {false, LocalMoment(today, QTime(0, 0)), LocalMoment(today.addDays(1), QTime(0, 0))};
}

QString DataLogPeriodCondition(const DataLogPeriod& period) {
    if (period.All) {
        return {};
    }
    return QStringLiteral(
        " WHERE Date >= ? AND Date < ? AND NOT (Date >= ? AND Date < ?)"
        " AND NOT (Date >= ? AND Date < ?)");
}

std::vector<qint64> DataLogPeriodValues(const DataLogPeriod& period) {
    if (period.All) {
        return {};
    }
    const PeriodRanges r = periodRanges(period);
    return {r.From, r.To, r.SkipFrom[0], r.SkipFrom[1], r.SkipTo[0], r.SkipTo[1]};
}

void BindDataLogPeriod(QSqlQuery& query, const DataLogPeriod& period) {
    for (const qint64 value : DataLogPeriodValues(period)) {
        query.addBindValue(value);
    }
}

LocalMoments LocalMomentsOf(const QDate& date, const QTime& time) {
    // Whole seconds: the period boxes and the grid show no fractions.
    const QTime second(time.hour(), time.minute(), time.second());
    const QDateTime asUtc(date, second, Qt::UTC);
    std::optional<QDateTime> first;
    std::optional<QDateTime> last;
    // The moments the wall time stands for lie at one of the offsets the clock has around it.
    for (const int days : {-1, 0, 1}) {
        const int offset = localOffsetAt(asUtc.addDays(days).toMSecsSinceEpoch());
        const QDateTime candidate = asUtc.addSecs(-offset).toLocalTime();
        if (candidate.date() != date || candidate.time() != second) {
            continue;
        }
        if (!first || candidate < *first) {
            first = candidate;
        }
        if (!last || candidate > *last) {
            last = candidate;
        }
    }
    if (!first) {
        const QDateTime moment = LocalMoment(date, second);
        return {moment, moment};
    }
    return {*first, *last};
}

void setDataLogWindow(DataLogWindow* window) {
    openLogWindow = window;
}
DataLogWindow* dataLogWindow() {
    return openLogWindow;
}
void setDataLogGraphWindow(DataLogReaderWindow* window) {
    openGraphWindow = window;
}
DataLogReaderWindow* dataLogGraphWindow() {
    return openGraphWindow;
}

QString DataLogFieldName(int k) {
    return QStringLiteral("Data") + QString::number(k);
}

QString DataLogCreateStatement(const QString& table, int valueFields, bool ifNotExists) {
    QString statement = QStringLiteral("CREATE TABLE ") +
                        (ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString()) + table +
                        QStringLiteral(
                            " (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "Date INTEGER NOT NULL, Time TEXT NOT NULL");
    for (int k = 1; k <= valueFields; ++k) {
        statement += QStringLiteral(", ") + valueFieldDefinition(k);
    }
    return statement + QLatin1Char(')');
}

QString DataLogIndexStatement() {
    return QStringLiteral("CREATE INDEX IF NOT EXISTS DataLog_Date ON DataLog (Date, Time)");
}

qint64 DataLogDateValue(const QDateTime& when) {
    return when.toMSecsSinceEpoch();
}

QDateTime DataLogDateTime(qint64 stored) {
    return QDateTime::fromMSecsSinceEpoch(stored, Qt::UTC).toLocalTime();
}

QStringList DataLogFieldNames() {
    QSqlDatabase db = LogDb();
    const QSqlRecord record = db.record(QStringLiteral("DataLog"));
    QStringList names;
    for (int p = 0; p < record.count(); ++p) {
        names << record.fieldName(p);
    }
    return names;
}

int DataLogFieldCount() {
    const QStringList names = DataLogFieldNames();
    return names.isEmpty() ? -1 : static_cast<int>(names.size());
}

bool AppendDataLogRecord(const QDateTime& when, const QStringList& values, QString* error) {
    const int valueFields = DataLogFieldCount() - FixedFields;
    if (valueFields < values.size()) {
        if (error != nullptr) {
            *error = valueFields < 0 ? LogDb().lastError().text()
                                     : QStringLiteral("the table has %1 value fields for %2 values")
                                           .arg(valueFields)
                                           .arg(values.size());
        }
        return false;
    }
    QString fields = QStringLiteral("Date, Time");
    QString marks = QStringLiteral("?, ?");
    for (int k = 1; k <= values.size(); ++k) {
        fields += QStringLiteral(", ") + DataLogFieldName(k);
        marks += QStringLiteral(", ?");
    }
    QSqlQuery query(LogDb());
    query.prepare(QStringLiteral("INSERT INTO DataLog (") + fields + QStringLiteral(") VALUES (") +
                  marks + QLatin1Char(')'));
    query.addBindValue(DataLogDateValue(when));
    query.addBindValue(timeText(when));
    for (const QString& value : values) {
        // An absent instrument's value is the empty text, not a missing value.
        query.addBindValue(value.isNull() ? QStringLiteral("") : value.left(ValueWidth));
    }
    if (query.exec()) {
        return true;
    }
    if (error != nullptr) {
        *error = query.lastError().text();
    }
    return false;
}

qint64 CountDataLog(const DataLogPeriod& period, QSqlError* error) {
    QSqlQuery query(LogDb());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM DataLog") + periodCondition(period));
    bindPeriod(query, period);
    if (!query.exec() || !query.next()) {
        if (error != nullptr) {
            *error = query.lastError();
        }
        return -1;
    }
    return query.value(0).toLongLong();
}

QSqlQuery SelectDataLog(const DataLogPeriod& period) {
    QSqlQuery query(LogDb());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT * FROM DataLog") + periodCondition(period) +
                  QStringLiteral(" ORDER BY Date, Time"));
    bindPeriod(query, period);
    if (!query.exec()) {
        WriteLog(QStringLiteral("[DataLog] ") + query.lastError().text());
    }
    return query;
}

QStringList DataLogItemColumns(int items) {
    QStringList columns;
    for (const int source : itemSources(items, DataLogFieldCount() - FixedFields)) {
        columns << (source > 0 ? DataLogFieldName(source) : QStringLiteral("NULL"));
    }
    return columns;
}

QString DataLogGridSelect(const DataLogPeriod& period, int items) {
    QStringList columns{QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Time")};
    columns << DataLogItemColumns(items);
    // Value fields beyond the items (left by a removal, before the rebuild): hidden columns.
    for (int k = items + 1; k <= DataLogFieldCount() - FixedFields; ++k) {
        columns << DataLogFieldName(k);
    }
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM DataLog") + periodCondition(period) +
           QStringLiteral(" ORDER BY Date, Time");
}

QString DataLogExportSelect(const DataLogPeriod& period, int items) {
    QStringList columns{QStringLiteral("Date"), QStringLiteral("Time")};
    columns << DataLogItemColumns(items);
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM DataLog") + periodCondition(period) +
           QStringLiteral(" ORDER BY Date, Time");
}

QString DataLogTimeText(qint64 stored) {
    return timeText(DataLogDateTime(stored));
}

bool DeleteDataLog(const DataLogPeriod& period) {
    rebuildCopiedUpTo.reset();
    QSqlQuery query(LogDb());
    query.prepare(QStringLiteral("DELETE FROM DataLog") + periodCondition(period));
    bindPeriod(query, period);
    if (!query.exec()) {
        TellProgramDbRefusal(kDataLogNotChanged, QStringLiteral("CancellaLog"), query.lastError());
        return false;
    }
    return true;
}

bool DeleteDataLogRecords(const std::vector<qint64>& ids) {
    rebuildCopiedUpTo.reset();
    DbTransaction transaction(LogDb(), QStringLiteral("CancellaLog"));
    if (!transaction.begin(DbTransaction::Lock::Deferred)) {
        TellProgramDbRefusal(kDataLogNotChanged, {}, transaction.refusal());
        return false;
    }
    QSqlQuery query(LogDb());
    query.prepare(QStringLiteral("DELETE FROM DataLog WHERE ID = ?"));
    for (const qint64 id : ids) {
        query.addBindValue(id);
        if (!query.exec()) {
            const QSqlError refused = query.lastError();
            query.finish();
            transaction.rollback();
            TellProgramDbRefusal(kDataLogNotChanged, QStringLiteral("CancellaLog"), refused);
            return false;
        }
    }
    query.finish();
    if (!transaction.commit()) {
        TellProgramDbRefusal(kDataLogNotChanged, {}, transaction.refusal());
        return false;
    }
    return true;
}

qint64 RecordsWithValuesOfNoItem() {
    if (columnPlan || LogTableChanges != 0) {
        return 0;
    }
    // A table that cannot be read holds nothing a change could drop: the change itself fails.
    const QStringList names = DataLogFieldNames();
    const int firstOfNoItem = FixedFields + std::max<int>(0, LogSettings.ItemCount);
    QStringList held;
    for (int p = firstOfNoItem; p < names.size(); ++p) {
        held << QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(names[p]);
    }
    if (held.isEmpty()) {
        return 0;
    }
    QSqlQuery query(LogDb());
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM DataLog WHERE ") +
                    held.join(QStringLiteral(" OR "))) ||
        !query.next()) {
        WriteLog(QStringLiteral("[RecordsWithValuesOfNoItem] ") + query.lastError().text());
        return -1;
    }
    return query.value(0).toLongLong();
}

bool AddLogItem(int16_t slot, int16_t entry) {
    if (LogSettings.ItemCount >= MaxItems) {
        return false;
    }
    holdEdits();
    plan().push_back(0);
    LogSettings.ItemCount += 1;
    LogSettings.Items[static_cast<size_t>(LogSettings.ItemCount)] = {slot, entry};
    LogTableChanges |= 1;
    return true;
}

void RemoveLogItem(int k) {
    const int count = LogSettings.ItemCount;
    if (k < 1 || k > count) {
        return;
    }
    holdEdits();
    std::vector<int>& sources = plan();
    if (k <= static_cast<int>(sources.size())) {
        sources.erase(sources.begin() + (k - 1));
    }
    for (int i = k; i < MaxItems; ++i) {
        LogSettings.Items[static_cast<size_t>(i)] = LogSettings.Items[static_cast<size_t>(i + 1)];
    }
    LogSettings.Items[MaxItems] = {};
    // Empty items (a damaged settings line leaves one in its place) the removal leaves last go
    // too: the settings file counts the items to the last that names a slot, so the items in
    // use, and the value fields planned for them, are what the file reads back.
    int inUse = count - 1;
    while (inUse > 0 && LogSettings.Items[static_cast<size_t>(inUse)].Slot < 1) {
        LogSettings.Items[static_cast<size_t>(inUse)] = {};
        --inUse;
    }
    if (static_cast<int>(sources.size()) > inUse) {
        sources.resize(static_cast<size_t>(inUse));
    }
    LogSettings.ItemCount = static_cast<int16_t>(inUse);
    LogTableChanges |= 2;
}

void ClearLogItems() {
    holdEdits();
    columnPlan = std::vector<int>{};
    LogSettings.ItemCount = 0;
    LogSettings.Items.fill({});
    LogTableChanges |= 2;
}

void DiscardLogTableChanges() {
    heldEdits.reset();
    if (owedChange) {
        columnPlan = owedChange->Plan;
        LogTableChanges = owedChange->Changes;
        return;
    }
    columnPlan.reset();
    LogTableChanges = 0;
}

void LeggoCaptionLog() {
    // Our tables carry no caption texts of their own: every field is captioned by its name.
    LogCaptions = DataLogFieldNames();
}

namespace {

// changeId: the owed change's id, marked in the same transaction (0: a change of the options
// window's OK, kept nowhere yet).
[[nodiscard]] bool applyPendingChanges(const std::vector<LogItem>& items, qint64 changeId,
                                       QString* error);

// A copy under way was made for the owed change: a change applied or replaced drops it, and the
// next copy starts from a table built for the change it serves.
void dropCopyUnderWay() {
    rebuildCopiedUpTo.reset();
}

// Nothing is owed any more: the waiting records all went in with the change.
void changeApplied() {
    dropCopyUnderWay();
    if (owedChange) {
        fileState.reset();
    }
    owedChange.reset();
    DiscardLogTableChanges();
}

// Whether the database made the owed change already (a run killed before its backlog file
// followed): then nothing is owed any more. nullopt when the database cannot be asked.
std::optional<bool> owedChangeMadeAlready(QString* error) {
    const std::optional<bool> made = taken(owedChange->Id, error);
    if (made && *made) {
        changeApplied();
    }
    return made;
}

// Applies the owed change (the one the settings hold, not an options window's unconfirmed
// edits) with the waiting records.
[[nodiscard]] bool completeOwedChange(QString* error) {
    const std::optional<bool> made = owedChangeMadeAlready(error);
    if (!made || *made) {
        return made.has_value();
    }
    const std::optional<std::vector<int>> edited = columnPlan;
    const uint8_t editedChanges = LogTableChanges;
    columnPlan = owedChange->Plan;
    LogTableChanges = owedChange->Changes;
    if (!applyPendingChanges(owedChange->Items, owedChange->Id, error)) {
        columnPlan = edited;
        LogTableChanges = editedChanges;
        return false;
    }
    changeApplied();
    return true;
}

// The file keeps what the database has yet to take as it changes, so that a program killed
// meanwhile loses none of it: a new sample is appended, the file is written whole when samples
// or the change left it, and removed once all is taken.
void keepBacklogFile() {
    static bool failed = false;  // the debug log has said so, once
    if (backlogFile.isEmpty()) {
        return;
    }
    static bool leftToAnother = false;  // the debug log has said so, once
    if (waitingRecords.empty() && !owedChange) {
        fileState.reset();
        leftToAnother = false;
        if (!QFile::exists(backlogFile)) {
            ReleaseDataLogBacklogFile();
            return;
        }
        // Another program's file is not this one's to remove.
        if (!HoldOwnDataLogBacklogFile(backlogFile)) {
            return;
        }
        if (!QFile::remove(backlogFile)) {
            WriteLog(QStringLiteral("[DataLog] cannot remove ") + backlogFile);
            return;
        }
        ReleaseDataLogBacklogFile();
        // No file is left that may hold what the marks name.
        takenMarksObsolete = true;
        return;
    }
    if (QString why; !HoldOwnDataLogBacklogFile(backlogFile, &why)) {
        fileState.reset();
        if (!leftToAnother) {
            WriteLog(QStringLiteral("[DataLog] ") + backlogFile + QStringLiteral(" is not kept (") +
                     why +
                     QStringLiteral("): the samples this one cannot store wait in memory only"));
        }
        leftToAnother = true;
        return;
    }
    leftToAnother = false;
    if (fileState && fileState->Dropped > kMostDroppedInFile) {
        fileState.reset();
    }
    const qsizetype from = fileState ? fileState->Records : 0;
    if (fileState && from == std::ssize(waitingRecords)) {
        return;
    }
    // What the file keeps is named, for the marks of the transaction that stores it.
    for (auto record = waitingRecords.begin() + from; record != waitingRecords.end(); ++record) {
        if (record->Id == 0) {
            record->Id = newBacklogId();
        }
    }
    QString error;
    bool ok = false;
    if (fileState) {
        ok = AppendDataLogBacklog(
            backlogFile,
            std::vector<WaitingRecord>(waitingRecords.begin() + from, waitingRecords.end()),
            &error);
    } else {
        ok = SaveDataLogBacklog(backlogFile, CurrentDataLogBacklog(), &error);
    }
    if (ok) {
        fileState =
            BacklogFileState{std::ssize(waitingRecords), fileState ? fileState->Dropped : 0};
        failed = false;
        return;
    }
    // Written whole at the next attempt (an append may have left a line cut short).
    fileState.reset();
    if (!failed) {
        WriteLog(QStringLiteral("[DataLog] the waiting samples cannot be kept in ") + backlogFile +
                 QStringLiteral(": ") + error);
    }
    failed = true;
}

}  // namespace

bool ApplyLogTableChanges(QString* error) {
    // The options window's OK: its edits are confirmed, what comes of the rebuild.
    heldEdits.reset();
    if (LogTableChanges == 0) {
        return true;
    }
    const std::vector<LogItem> items = loggedItems();
    if (!applyPendingChanges(items, 0, error)) {
        owedChange = DataLogBacklog::Change{LogTableChanges, items, columnPlan, newBacklogId()};
        fileState.reset();
        dropCopyUnderWay();
        keepBacklogFile();
        return false;
    }
    changeApplied();
    keepBacklogFile();
    return true;
}

namespace {

bool applyPendingChanges(const std::vector<LogItem>& items, qint64 changeId, QString* error) {
    const int n = static_cast<int>(items.size());
    QSqlDatabase db = LogDb();
    if (DataLogFieldCount() < 0) {
        *error = connectionError(db, "the table DataLog cannot be read");
        return false;
    }
    // The whole file first: while another program holds a lock on it, the windows stay open,
    // showing the table as it is stored, and nothing is tried.
    // Untagged: the callers tell or log the reason they are given.
    DbTransaction transaction(db, QString());
    if (!transaction.begin(DbTransaction::Lock::Exclusive, error)) {
        return false;
    }
    closeReaderWindows();
    const WaitPointer wait;
    // Records that wait since before the change were taken with the value fields as they are:
    // they go in first; those taken since, with the new item list, once the fields follow it.
    if (!insertWaiting(db, error, false, items)) {
        return false;
    }
    const int presentValueFields = DataLogFieldCount() - FixedFields;
    const std::vector<int> sources = itemSources(n, presentValueFields);
    // A copy begun in batches is made again, whole, for this change.
    rebuildCopiedUpTo.reset();
    bool ok = true;
    if (copyNeeded(sources, presentValueFields)) {
        ok = rebuildValueFields(db, sources, presentValueFields, error);
    } else {
        ok = appendValueFields(db, presentValueFields + 1, n, error);
    }
    ok = ok && insertWaiting(db, error, true, items) &&
         (changeId == 0 || markTaken(changeId, error)) && transaction.commit(error);
    if (!ok) {
        return false;
    }
    storableRecordsStored();
    return true;
}

}  // namespace

namespace {

// One step of emptying the table a batched rebuild replaced, never waiting for a lock; true when
// none is left. False while batches are left, or when the database refuses a step: error then
// says why (another program holds the file), for the samples wait for that, not for the rebuild.
bool drainOldTable(QString* error) {
    QSqlQuery query(LogDb());
    if (!oldTableLeft) {
        if (!query.exec(QStringLiteral(
                "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'DataLog_old'"))) {
            *error = query.lastError().text();
            return false;
        }
        oldTableLeft = query.next();
        query.finish();
    }
    if (!*oldTableLeft) {
        return true;
    }
    query.prepare(
        QStringLiteral("DELETE FROM DataLog_old WHERE ID IN (SELECT ID FROM DataLog_old LIMIT ?)"));
    query.addBindValue(RebuildBatchRows);
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    if (query.numRowsAffected() >= RebuildBatchRows) {
        return false;
    }
    if (query.exec(QStringLiteral("DROP TABLE DataLog_old"))) {
        oldTableLeft = false;
    }
    return !*oldTableLeft;
}

// An index name on (Date, Time) that the present table does not use: index names are the
// file's, not the table's, and the table to be needs its own while both exist.
QString freeIndexName() {
    QSqlQuery query(LogDb());
    const QString usual = QStringLiteral("DataLog_Date");
    query.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"));
    query.addBindValue(usual);
    return query.exec() && query.next() ? usual + QStringLiteral("B") : usual;
}

// The first batch of a copy: the records that wait since before the change go in as the table
// is now, and the table to be is made with its own index, which grows with each batch so that
// the swap need not build one over every record.
[[nodiscard]] bool beginCopy(QSqlDatabase& db, const std::vector<LogItem>& items, int valueFields,
                             QString* error) {
    QSqlQuery query(db);
    if (!insertWaiting(db, error, false, items) ||
        !exec(query, QStringLiteral("DROP TABLE IF EXISTS DataLog_rebuild"), error) ||
        !exec(query, DataLogCreateStatement(QStringLiteral("DataLog_rebuild"), valueFields, false),
              error)) {
        return false;
    }
    return exec(query,
                QStringLiteral("CREATE INDEX ") + freeIndexName() +
                    QStringLiteral(" ON DataLog_rebuild (Date, Time)"),
                error);
}

// The waiting records taken since before the change went in with the first batch.
void recordsBeforeTheChangeStored() {
    const auto storable = waitingRecords.begin() + storableRecords();
    const auto stored = std::stable_partition(
        waitingRecords.begin(), storable, [](const WaitingRecord& r) { return !r.AfterChange; });
    waitingRecords.erase(waitingRecords.begin(), stored);
    fileState.reset();
}

}  // namespace

namespace {

[[nodiscard]] bool continueOwedRebuild(QString* error) {
    error->clear();
    QString refused;
    const bool drained = drainOldTable(&refused);
    if (!owedChange) {
        return true;
    }
    // The change goes on once an options window's edits are settled (the samples wait too), and
    // once the table the last batched rebuild replaced is gone.
    if (heldEdits) {
        return false;
    }
    if (!drained) {
        *error = refused;
        return false;
    }
    const std::optional<bool> made = owedChangeMadeAlready(error);
    if (!made || *made) {
        return made.has_value();
    }
    QSqlDatabase db = LogDb();
    const int present = DataLogFieldCount() - FixedFields;
    if (present < 0) {
        *error = connectionError(db, "the table DataLog cannot be read");
        return false;
    }
    const std::vector<LogItem> items = owedChange->Items;
    const std::vector<int> sources = itemSources(static_cast<int>(items.size()), present);
    if (!copyNeeded(sources, present)) {
        return completeOwedChange(error);
    }
    // The write lock first, never waited for: while another program holds the file, nothing is
    // tried (and the debug log has its one line from the logger).
    DbTransaction transaction(db, QString());
    if (!transaction.begin(DbTransaction::Lock::Immediate, error)) {
        return false;
    }
    QSqlQuery query(db);
    const bool first = !rebuildCopiedUpTo;
    bool ok = !first || beginCopy(db, items, static_cast<int>(sources.size()), error);
    // The records that went in first may have added fields to the present table.
    const int fields = DataLogFieldCount() - FixedFields;
    const RebuildColumns columns =
        rebuildColumns(itemSources(static_cast<int>(items.size()), fields), fields);
    int copied = 0;
    if (ok) {
        query.prepare(QStringLiteral("INSERT INTO DataLog_rebuild (") + columns.Targets +
                      QStringLiteral(") SELECT ") + columns.Selected +
                      QStringLiteral(" FROM DataLog WHERE ID > ? ORDER BY ID LIMIT ?"));
        query.addBindValue(rebuildCopiedUpTo.value_or(-1));
        query.addBindValue(RebuildBatchRows);
        ok = query.exec();
        if (!ok) {
            *error = query.lastError().text();
        }
        copied = query.numRowsAffected();
    }
    qint64 upTo = rebuildCopiedUpTo.value_or(-1);
    if (ok && query.exec(QStringLiteral("SELECT MAX(ID) FROM DataLog_rebuild")) && query.next() &&
        !query.value(0).isNull()) {
        upTo = query.value(0).toLongLong();
    }
    query.finish();
    // The last batch: the table to be takes the place of the present one, and the records taken
    // since the change go in under their items.
    const bool last = ok && copied < RebuildBatchRows;
    if (last) {
        closeReaderWindows();
        ok = swapRebuiltTable(query, true, error) && insertWaiting(db, error, true, items) &&
             markTaken(owedChange->Id, error);
    }
    const bool committing = ok;
    query.finish();
    ok = ok && transaction.commit(error);
    if (!ok) {
        transaction.rollback();
        // Refused at the commit (a reader came in), the batch is tried again and what earlier
        // batches copied stays; a batch that failed while the file was ours cannot succeed on
        // the same half-built table, and the copy starts again from a new one.
        if (!committing) {
            dropCopyUnderWay();
        }
        return false;
    }
    if (first) {
        recordsBeforeTheChangeStored();
    }
    if (!last) {
        rebuildCopiedUpTo = upTo;
        return false;
    }
    rebuildCopiedUpTo.reset();
    storableRecordsStored();
    changeApplied();
    return true;
}

}  // namespace

bool ContinueOwedRebuild(QString* error) {
    const bool owed = owedChange.has_value();
    const bool done = continueOwedRebuild(error);
    // The file follows whatever went in with the change, and keeps what still waits for it
    // (nothing is written for a sample the database may yet take at once).
    if (owed) {
        keepBacklogFile();
    }
    return done;
}

DataLogBacklog CurrentDataLogBacklog() {
    DataLogBacklog backlog;
    backlog.Records.assign(waitingRecords.begin(), waitingRecords.end());
    if (owedChange) {
        backlog.Owed = *owedChange;
    }
    return backlog;
}

void RestoreDataLogBacklog(const DataLogBacklog& backlog) {
    fileState.reset();
    waitingRecords.insert(waitingRecords.end(), backlog.Records.begin(), backlog.Records.end());
    const qsizetype dropped = std::ssize(waitingRecords) - MaxWaitingRecords;
    if (dropped > 0) {
        waitingRecords.erase(waitingRecords.begin(), waitingRecords.begin() + dropped);
        WriteLog(QStringLiteral("[DataLog] ") + QString::number(dropped) +
                 QStringLiteral(" of the oldest kept data-log samples dropped: at most ") +
                 QString::number(MaxWaitingRecords) + QStringLiteral(" wait"));
    }
    if (backlog.Owed.Changes != 0) {
        owedChange = backlog.Owed;
        if (owedChange->Id == 0) {
            owedChange->Id = newBacklogId();
        }
        dropCopyUnderWay();
        if (std::ssize(owedChange->Items) > MaxItems) {
            owedChange->Items.resize(MaxItems);
        }
        DiscardLogTableChanges();
    }
    // Written again before anything is stored: what a file of the second form kept gets the ids
    // the marks need.
    keepBacklogFile();
}

void SetDataLogBacklogFile(const QString& path) {
    backlogFile = path;
    fileState.reset();
}

void KeepDataLogBacklogFile() {
    keepBacklogFile();
}

void ForgetTakenDataLogBacklog() {
    const NoLockWait noWait;
    QSqlQuery query(LogDb());
    static_cast<void>(
        query.exec(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(kTakenTable)));
}

void RicreaTabellaLog() {
    QString error;
    if (!ApplyLogTableChanges(&error)) {
        TellProgramDbRefusal(kDataLogNotChanged, QStringLiteral("RicreaTabellaLog"),
                             refusalOfWords(error));
    }
}

void SvuotaDataLog() {
    rebuildCopiedUpTo.reset();
    QSqlQuery query(LogDb());
    if (!query.exec(QStringLiteral("DELETE FROM DataLog"))) {
        TellProgramDbRefusal(kDataLogNotChanged, QStringLiteral("SvuotaDataLog"),
                             query.lastError());
        return;
    }
    query.finish();
    columnPlan.reset();
    LogTableChanges = 2;
    RicreaTabellaLog();
}

bool PurgeDataLog(int16_t days) {
    {
        const NoLockWait noWait;
        QString error;
        const std::optional<QDate> today = purgeToday(&error);
        if (!today) {
            WriteLog(QStringLiteral("[EliminaLogVecchi] ") + error);
            return false;
        }
        const QDateTime limit = LocalMoment(today->addDays(-days), QTime(0, 0));
        QSqlQuery query(LogDb());
        query.prepare(
            QStringLiteral("DELETE FROM DataLog WHERE ID IN "
                           "(SELECT ID FROM DataLog WHERE Date < ? ORDER BY Date LIMIT ?)"));
        for (;;) {
            query.addBindValue(DataLogDateValue(limit));
            query.addBindValue(PurgeBatchRows);
            if (!query.exec()) {
                WriteLog(QStringLiteral("[EliminaLogVecchi] ") + query.lastError().text());
                return false;
            }
            if (query.numRowsAffected() > 0) {
                rebuildCopiedUpTo.reset();
            }
            // No window events between the batches: the purge runs inside the logger's pass,
            // and a Delete or an export clicked meanwhile would run nested in it.
            if (query.numRowsAffected() < PurgeBatchRows) {
                break;
            }
        }
    }
    AggiornaLog();
    return true;
}

void KeepDataLogPurgeDay() {
    keepPurgeClock();
}

void EliminaLogVecchi(int16_t days) {
    static_cast<void>(PurgeDataLog(days));
}

bool KeepDataLogRecord(const QDateTime& when, const QStringList& values) {
    return KeepDataLogRecord(when, values, loggedItems());
}

std::vector<LogItem> LoggedDataLogItems() {
    return loggedItems();
}

bool KeepDataLogRecord(const QDateTime& when, const QStringList& values,
                       const std::vector<LogItem>& readFor) {
    // Values of another list than the fields are built for are placed by their items, as those
    // of a sample taken while a change of the fields is pending.
    const std::vector<LogItem> now = loggedItems();
    const bool sameList = std::ranges::equal(readFor, now, sameItem);
    waitingRecords.push_back({when, values, LogTableChanges != 0 || !sameList, readFor});
    if (heldEdits) {
        ++heldEdits->Samples;
    }
    const bool kept = std::ssize(waitingRecords) <= MaxWaitingRecords;
    if (!kept) {
        waitingRecords.pop_front();
        if (heldEdits) {
            heldEdits->Samples =
                std::min<qsizetype>(heldEdits->Samples, std::ssize(waitingRecords));
        }
        // The file still holds it: a restore drops it again.
        if (fileState && fileState->Records > 0) {
            --fileState->Records;
            ++fileState->Dropped;
        }
    }
    // The file follows only once the database did not take it at once.
    return kept;
}

namespace {

[[nodiscard]] bool storeWaitingRecords(QString* error) {
    // Records taken since a change the database refused hold the new item list: they go in
    // with the change, never into the fields as they are.
    if (owedChange) {
        // An owed rebuild waits for the end of an options window's edits, which it would
        // otherwise have to be worked into; so do the samples.
        if (heldEdits) {
            return true;
        }
        QString reason;
        if (!completeOwedChange(&reason)) {
            if (error != nullptr) {
                *error = reason;
            }
            return false;
        }
        // A change made already (by a run killed before its file followed) leaves the samples
        // to go in as the table now is.
    }
    if (storableRecords() == 0) {
        return true;
    }
    // The fields as stored follow the items last confirmed.
    const std::vector<LogItem> items = confirmedItems();
    QSqlDatabase db = LogDb();
    QString reason;
    // Untagged: the logger writes its one line for a database that does not take its samples.
    DbTransaction transaction(db, QString());
    if (transaction.begin(DbTransaction::Lock::Deferred, &reason) &&
        insertWaiting(db, &reason, false, items) && insertWaiting(db, &reason, true, items) &&
        transaction.commit(&reason)) {
        storableRecordsStored();
        return true;
    }
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

}  // namespace

bool StoreWaitingDataLogRecords(QString* error) {
    const bool stored = storeWaitingRecords(error);
    // The file follows what went in, and keeps what still waits (records taken with an options
    // window's edits included).
    keepBacklogFile();
    return stored;
}

int WaitingDataLogRecords() {
    return static_cast<int>(waitingRecords.size());
}

bool LogItemEditsHeld() {
    return heldEdits.has_value();
}

void ResetDataLogUpkeep() {
    waitingRecords.clear();
    heldEdits.reset();
    if (owedChange) {
        // The plan was made for the fields of the file that was open.
        owedChange.reset();
        DiscardLogTableChanges();
    }
    backlogFile.clear();
    fileState.reset();
    takenMarksObsolete = false;
    purgeBase.reset();
    purgeBaseMonotonic = 0;
    rebuildCopiedUpTo.reset();
    oldTableLeft.reset();
}

NoLockWait::NoLockWait() {
    QSqlDatabase db = LogDb();
    if (!db.isOpen()) {
        return;
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA busy_timeout")) || !query.next()) {
        return;
    }
    previousMs_ = query.value(0).toInt();
    query.finish();
    if (!query.exec(QStringLiteral("PRAGMA busy_timeout = 0"))) {
        previousMs_ = -1;
    }
}

NoLockWait::~NoLockWait() {
    QSqlDatabase db = LogDb();
    if (previousMs_ < 0 || !db.isOpen()) {
        return;
    }
    QSqlQuery query(db);
    static_cast<void>(
        query.exec(QStringLiteral("PRAGMA busy_timeout = ") + QString::number(previousMs_)));
}

QString DataLogDeleteQuestion(const DataLogPeriod& period, qint64 count) {
    QString question = GetText(11);
    if (!question.isEmpty() && !question.endsWith(QLatin1Char(' '))) {
        question += QLatin1Char(' ');
    }
    question += QString::number(count) + QLatin1Char(' ') + GetText(210) + QLatin1Char(' ');
    if (period.All) {
        return question + GetText(8155);
    }
    const auto shown = [](const QDateTime& when) {
        const QDateTime local = when.toLocalTime();
        return ShortDateText(local.date()) + QLatin1Char(' ') + TimeOfDayText(local.time());
    };
    return question + GetText(8154).arg(shown(period.From), shown(period.To));
}

std::optional<DataLogPeriod> AskDataLogDeletion(bool all) {
    DataLogPeriod period{true, {}, {}};
    if (!all) {
        period = openLogWindow != nullptr ? openLogWindow->shownPeriod() : DefaultDataLogPeriod();
    }
    // The question names the records that will go, whatever the window shows.
    QSqlError error;
    const qint64 count = CountDataLog(period, &error);
    if (count < 0) {
        TellProgramDbRefusal(kDataLogNotRead, QStringLiteral("CancellaLog"), error);
        return std::nullopt;
    }
    if (count > 0 && !AskConfirm(DataLogDeleteQuestion(period, count), false)) {
        return std::nullopt;
    }
    return period;
}

bool CancellaLog(bool all) {
    const std::optional<DataLogPeriod> period = AskDataLogDeletion(all);
    if (!period) {
        return false;
    }
    const bool deleted = DeleteDataLog(*period);
    AggiornaLog();
    return deleted;
}

void DataLogWindow::cannotRead(const QSqlError& error) {
    TellProgramDbRefusal(kDataLogNotRead, QStringLiteral("AggiornaLog"), error);
}

void AggiornaLog() {
    if (openLogWindow == nullptr) {
        return;
    }
    openLogWindow->setLogCaption(GetText(18));
    QSqlError error;
    const qint64 count = CountDataLog(openLogWindow->shownPeriod(), &error);
    if (count < 0) {
        openLogWindow->cannotRead(error);
        return;
    }
    openLogWindow->setLogCaption(GetText(18) + QStringLiteral(" - (") + recordCountText(count) +
                                 QLatin1Char(' ') + GetText(210) + QLatin1Char(')'));
    openLogWindow->refreshGrid();
}

}  // namespace pelm
