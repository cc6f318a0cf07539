#include "datalog/DataLogTable.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLocale>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <optional>
#include <vector>

#include "base/Clock.h"
#include "base/DebugLog.h"
#include "base/EventPump.h"
#include "base/ProgramDb.h"
#include "base/Prompts.h"
#include "base/WaitPointer.h"
#include "datalog/PeriodText.h"
#include "state/LogSettings.h"
#include "texts/AskConfirm.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

constexpr int FixedFields = 3;  // ID, Date, Time
constexpr int MaxItems = 64;
constexpr int ValueWidth = 16;

DataLogWindow* openLogWindow = nullptr;
DataLogReaderWindow* openGraphWindow = nullptr;

// For each value field of the next rebuild, the value field of the present table its
// values come from (0: none). Unset while the item list has not been edited.
std::optional<std::vector<int>> columnPlan;

// The definition of value field k in a CREATE or ALTER TABLE statement.
QString valueFieldDefinition(int k) {
    return DataLogFieldName(k) + QStringLiteral(" VARCHAR(16)");
}

QString timeText(const QDateTime& when) {
    return when.toLocalTime().time().toString(QStringLiteral("HH:mm:ss"));
}

void reportDatabaseError(const QString& where, const QString& error) {
    WriteLog(QStringLiteral("[") + where + QStringLiteral("] ") + error);
    prompts().message(error, GetText(104), PromptIcon::Critical);
}
void reportDatabaseError(const QString& where, const QSqlError& error) {
    reportDatabaseError(where, error.text());
}

// The WHERE clause of a period, with its two bound values.
QString periodCondition(const DataLogPeriod& period) {
    return period.All ? QString() : QStringLiteral(" WHERE Date >= ? AND Date <= ?");
}

void bindPeriod(QSqlQuery& query, const DataLogPeriod& period) {
    if (period.All) {
        return;
    }
    query.addBindValue(DataLogDateValue(period.From));
    query.addBindValue(DataLogDateValue(period.To));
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

// Runs a statement of the rebuild; on a failure the statement's own error goes to error.
[[nodiscard]] bool exec(QSqlQuery& query, const QString& statement, QString* error) {
    if (query.exec(statement)) {
        return true;
    }
    *error = query.lastError().text();
    WriteLog(QStringLiteral("[RicreaTabellaLog] ") + statement + QStringLiteral(": ") + *error);
    return false;
}

// The error of a step of the connection itself (begin, commit), or what failed when the
// connection names nothing.
QString connectionError(const QSqlDatabase& db, const char* step) {
    const QSqlError error = db.lastError();
    return error.isValid() ? error.text() : QString::fromLatin1(step);
}

// Builds the table again with value fields 1 to sources.size(); value field k takes the
// values of the present field sources[k - 1] (none when 0 or missing). ID, Date, Time and
// the key sequence stay.
[[nodiscard]] bool rebuildValueFields(QSqlDatabase& db, const std::vector<int>& sources,
                                      int presentValueFields, QString* error) {
    const auto n = static_cast<int>(sources.size());
    QString targets = QStringLiteral("ID, Date, Time");
    QString selected = QStringLiteral("ID, Date, Time");
    for (int k = 1; k <= n; ++k) {
        const int source = sources[static_cast<size_t>(k - 1)];
        targets += QStringLiteral(", ") + DataLogFieldName(k);
        selected += QStringLiteral(", ") + (source >= 1 && source <= presentValueFields
                                                ? DataLogFieldName(source)
                                                : QStringLiteral("NULL"));
    }
    QSqlQuery query(db);
    qint64 sequence = -1;
    if (query.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'DataLog'")) &&
        query.next()) {
        sequence = query.value(0).toLongLong();
    }
    query.finish();
    const bool ok =
        exec(query, QStringLiteral("DROP TABLE IF EXISTS DataLog_rebuild"), error) &&
        exec(query, DataLogCreateStatement(QStringLiteral("DataLog_rebuild"), n, false), error) &&
        exec(query,
             QStringLiteral("INSERT INTO DataLog_rebuild (") + targets +
                 QStringLiteral(") SELECT ") + selected + QStringLiteral(" FROM DataLog"),
             error) &&
        exec(query, QStringLiteral("DROP TABLE DataLog"), error) &&
        exec(query, QStringLiteral("ALTER TABLE DataLog_rebuild RENAME TO DataLog"), error) &&
        exec(query, DataLogIndexStatement(), error);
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

qint64 CountDataLog(const DataLogPeriod& period, QString* error) {
    QSqlQuery query(LogDb());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM DataLog") + periodCondition(period));
    bindPeriod(query, period);
    if (!query.exec() || !query.next()) {
        if (error != nullptr) {
            *error = query.lastError().text();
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

QString DataLogExportSelect(const DataLogPeriod& period, int items) {
    const int valueFields = DataLogFieldCount() - FixedFields;
    QString columns = QStringLiteral("Date, Time");
    for (int k = 1; k <= items; ++k) {
        columns += QStringLiteral(", ") +
                   (k <= valueFields ? DataLogFieldName(k) : QStringLiteral("NULL"));
    }
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM DataLog") +
           periodCondition(period) + QStringLiteral(" ORDER BY Date, Time");
}

bool DeleteDataLog(const DataLogPeriod& period) {
    QSqlQuery query(LogDb());
    query.prepare(QStringLiteral("DELETE FROM DataLog") + periodCondition(period));
    bindPeriod(query, period);
    if (!query.exec()) {
        reportDatabaseError(QStringLiteral("CancellaLog"), query.lastError());
        return false;
    }
    return true;
}

bool DeleteDataLogRecords(const std::vector<qint64>& ids) {
    QSqlDatabase db = LogDb();
    if (!db.transaction()) {
        reportDatabaseError(QStringLiteral("CancellaLog"), db.lastError());
        return false;
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM DataLog WHERE ID = ?"));
    for (const qint64 id : ids) {
        query.addBindValue(id);
        if (!query.exec()) {
            const QSqlError error = query.lastError();
            db.rollback();
            reportDatabaseError(QStringLiteral("CancellaLog"), error);
            return false;
        }
    }
    return db.commit();
}

bool AddLogItem(int16_t slot, int16_t entry) {
    if (LogSettings.ItemCount >= MaxItems) {
        return false;
    }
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
    std::vector<int>& sources = plan();
    if (k <= static_cast<int>(sources.size())) {
        sources.erase(sources.begin() + (k - 1));
    }
    for (int i = k; i < MaxItems; ++i) {
        LogSettings.Items[static_cast<size_t>(i)] = LogSettings.Items[static_cast<size_t>(i + 1)];
    }
    LogSettings.Items[MaxItems] = {};
    LogSettings.ItemCount = static_cast<int16_t>(count - 1);
    LogTableChanges |= 2;
}

void ClearLogItems() {
    columnPlan = std::vector<int>{};
    LogSettings.ItemCount = 0;
    LogSettings.Items.fill({});
    LogTableChanges |= 2;
}

void DiscardLogTableChanges() {
    columnPlan.reset();
    LogTableChanges = 0;
}

void LeggoCaptionLog() {
    // Our tables carry no caption texts of their own: every field is captioned by its name.
    LogCaptions = DataLogFieldNames();
}

bool ApplyLogTableChanges(QString* error) {
    if (LogTableChanges == 0) {
        return true;
    }
    // No query of another window may hold the table while its fields change.
    if (openLogWindow != nullptr) {
        openLogWindow->closeForRebuild();
        openLogWindow = nullptr;
    }
    if (openGraphWindow != nullptr) {
        openGraphWindow->closeForRebuild();
        openGraphWindow = nullptr;
    }
    QSqlDatabase db = LogDb();
    const int presentValueFields = DataLogFieldCount() - FixedFields;
    const int n = std::clamp<int>(LogSettings.ItemCount, 0, MaxItems);
    if (presentValueFields < 0) {
        *error = connectionError(db, "the table DataLog cannot be read");
        return false;
    }
    if (!db.transaction()) {
        *error = connectionError(db, "no transaction can be started");
        return false;
    }
    const WaitPointer wait;
    bool ok = true;
    if (columnPlan || (LogTableChanges & 2) != 0) {
        std::vector<int> sources(static_cast<size_t>(n), 0);
        if (columnPlan) {
            for (int k = 1; k <= n && k <= static_cast<int>(columnPlan->size()); ++k) {
                sources[static_cast<size_t>(k - 1)] = (*columnPlan)[static_cast<size_t>(k - 1)];
            }
        }
        ok = rebuildValueFields(db, sources, presentValueFields, error);
    } else {
        ok = appendValueFields(db, presentValueFields + 1, n, error);
    }
    if (ok && !db.commit()) {
        *error = connectionError(db, "the transaction cannot be committed");
        ok = false;
    }
    if (!ok) {
        db.rollback();
        return false;
    }
    DiscardLogTableChanges();
    return true;
}

void RicreaTabellaLog() {
    QString error;
    if (!ApplyLogTableChanges(&error)) {
        reportDatabaseError(QStringLiteral("RicreaTabellaLog"), error);
    }
}

void SvuotaDataLog() {
    QSqlQuery query(LogDb());
    if (!query.exec(QStringLiteral("DELETE FROM DataLog"))) {
        reportDatabaseError(QStringLiteral("SvuotaDataLog"), query.lastError());
        return;
    }
    query.finish();
    columnPlan.reset();
    LogTableChanges = 2;
    RicreaTabellaLog();
}

void EliminaLogVecchi(int16_t days) {
    const QDate today = clock().now().toLocalTime().date();
    const QDateTime limit = LocalMoment(today.addDays(-days), QTime(0, 0));
    QSqlQuery query(LogDb());
    query.prepare(
        QStringLiteral("DELETE FROM DataLog WHERE ID IN "
                       "(SELECT ID FROM DataLog WHERE Date < ? ORDER BY Date LIMIT ?)"));
    for (;;) {
        query.addBindValue(DataLogDateValue(limit));
        query.addBindValue(PurgeBatchRows);
        if (!query.exec()) {
            reportDatabaseError(QStringLiteral("EliminaLogVecchi"), query.lastError());
            return;
        }
        if (query.numRowsAffected() < PurgeBatchRows) {
            break;
        }
        eventPump().processEvents();
    }
    AggiornaLog();
}

bool CancellaLog(bool all) {
    DataLogPeriod period{true, {}, {}};
    if (!all) {
        period = openLogWindow != nullptr ? openLogWindow->shownPeriod() : DefaultDataLogPeriod();
    }
    // The question names the records that will go, whatever the window shows.
    QString error;
    const qint64 count = CountDataLog(period, &error);
    if (count < 0) {
        reportDatabaseError(QStringLiteral("CancellaLog"), error);
        return false;
    }
    QString question = GetText(11);
    if (!question.isEmpty() && !question.endsWith(QLatin1Char(' '))) {
        question += QLatin1Char(' ');
    }
    question += QString::number(count) + QLatin1Char(' ') + GetText(210);
    if (count > 0 && !AskConfirm(question, false)) {
        return false;
    }
    const bool deleted = DeleteDataLog(period);
    AggiornaLog();
    return deleted;
}

void AggiornaLog() {
    if (openLogWindow == nullptr) {
        return;
    }
    openLogWindow->setLogCaption(GetText(18));
    const qint64 count = CountDataLog(openLogWindow->shownPeriod());
    if (count < 0) {
        prompts().beep();
        return;
    }
    openLogWindow->setLogCaption(GetText(18) + QStringLiteral(" - (") + recordCountText(count) +
                                 QLatin1Char(' ') + GetText(210) + QLatin1Char(')'));
    openLogWindow->refreshGrid();
}

}  // namespace pelm
