#include "datalog/DataLogBacklogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdint>
#include <utility>

#include "base/DebugLog.h"
#include "base/Prompts.h"
#include "base/RegularFile.h"
#include "base/TextFile.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

constexpr int KeptText = 8156;
constexpr int LostText = 8157;
constexpr int UnreadableText = 8158;

// What a backlog can hold: the samples the logger keeps waiting, each with at most one value
// per item of the log, and so a file far below this cap. A bigger one is no backlog of ours.
constexpr qint64 kMaxBacklogBytes = qint64{32} * 1024 * 1024;
// The form of the file: 2 since every sample names the items it was taken with. A file of
// another form is not read (the first form was never given out).
constexpr int kFormat = 2;
// A sample's moment lies between 1970 and the end of 9999 (UTC milliseconds).
constexpr double kLatestWhen = 253402300799999.0;

// The file of the database open now (empty while none is).
QString openDatabasePath;

QJsonArray toJson(const std::vector<int>& numbers) {
    QJsonArray array;
    for (const int n : numbers) {
        array.append(n);
    }
    return array;
}

// Each item as [slot, entry].
QJsonArray toJson(const std::vector<LogItem>& items) {
    QJsonArray array;
    for (const LogItem& item : items) {
        array.append(QJsonArray{item.Slot, item.Entry});
    }
    return array;
}

std::optional<std::vector<LogItem>> itemsFrom(const QJsonValue& value) {
    if (!value.isArray() || value.toArray().size() > kMaxDataLogItems) {
        return std::nullopt;
    }
    std::vector<LogItem> items;
    for (const QJsonValue& pair : value.toArray()) {
        const QJsonArray numbers = pair.toArray();
        if (numbers.size() != 2) {
            return std::nullopt;
        }
        const int slot = numbers[0].toInt(-1);
        const int entry = numbers[1].toInt(-1);
        if (slot < 0 || slot > INT16_MAX || entry < 0 || entry > INT16_MAX) {
            return std::nullopt;
        }
        items.push_back({static_cast<int16_t>(slot), static_cast<int16_t>(entry)});
    }
    return items;
}

QJsonObject toJson(const DataLogBacklog::Record& record) {
    QJsonArray values;
    for (const QString& value : record.Values) {
        values.append(value);
    }
    return {{QStringLiteral("when"), record.When.toMSecsSinceEpoch()},
            {QStringLiteral("values"), values},
            {QStringLiteral("afterChange"), record.AfterChange},
            {QStringLiteral("items"), toJson(record.Items)}};
}

std::optional<DataLogBacklog::Record> recordFrom(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const QJsonValue when = object.value(QStringLiteral("when"));
    const QJsonValue values = object.value(QStringLiteral("values"));
    std::optional<std::vector<LogItem>> items = itemsFrom(object.value(QStringLiteral("items")));
    // No more values than the items they belong to, and a moment a sample can have.
    if (!when.isDouble() || !values.isArray() || !items ||
        values.toArray().size() > std::ssize(*items) || !(when.toDouble() >= 0.0) ||
        !(when.toDouble() <= kLatestWhen)) {
        return std::nullopt;
    }
    DataLogBacklog::Record record;
    record.When = DataLogDateTime(static_cast<qint64>(when.toDouble()));
    record.Items = std::move(*items);
    for (const QJsonValue& text : values.toArray()) {
        if (!text.isString()) {
            return std::nullopt;
        }
        record.Values << text.toString();
    }
    record.AfterChange = object.value(QStringLiteral("afterChange")).toBool();
    return record;
}

// A name beside path that no file has yet: ".unreadable", then ".unreadable.2" and on, so
// that the samples another run kept are never overwritten.
QString asideName(const QString& path) {
    const QString first = path + QStringLiteral(".unreadable");
    QString aside = first;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n) {
        aside = first + QLatin1Char('.') + QString::number(n);
    }
    return aside;
}

// A kept backlog that cannot be read is put aside for the operator to look at: never read
// twice, nor overwritten; he is told where it went.
void putAside(const QString& path, const QString& error) {
    const QString aside = asideName(path);
    const bool moved = QFile::rename(path, aside);
    WriteLog(QStringLiteral("[ApriDatabase] ") + path + QStringLiteral(" cannot be read (") +
             error + QStringLiteral("); ") +
             (moved ? QStringLiteral("kept as ") + aside : QStringLiteral("left as it is")));
    prompts().message(GetText(UnreadableText).arg(path, error, moved ? aside : path), GetText(104),
                      PromptIcon::Warning);
}

}  // namespace

QString DataLogBacklogPath(const QString& databasePath) {
    return QFileInfo(databasePath).dir().filePath(QStringLiteral("DataLogWaiting.json"));
}

bool SaveDataLogBacklog(const QString& path, const DataLogBacklog& backlog, QString* error) {
    QJsonArray records;
    for (const DataLogBacklog::Record& record : backlog.Records) {
        records.append(toJson(record));
    }
    QJsonObject object{{QStringLiteral("format"), kFormat},
                       {QStringLiteral("records"), records},
                       {QStringLiteral("changes"), backlog.Owed.Changes},
                       {QStringLiteral("items"), toJson(backlog.Owed.Items)}};
    if (backlog.Owed.Plan) {
        object.insert(QStringLiteral("plan"), toJson(*backlog.Owed.Plan));
    }
    // Replaced whole or not at all, a short write included.
    return writeWholeFile(path, QJsonDocument(object).toJson(QJsonDocument::Compact), error);
}

std::optional<DataLogBacklog> LoadDataLogBacklog(const QString& path, QString* error) {
    // Like every reader: a FIFO in the file's place would hang the start.
    const std::optional<QByteArray> bytes = ReadRegularFile(path, kMaxBacklogBytes, error);
    if (!bytes) {
        return std::nullopt;
    }
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parse);
    const QJsonObject object = document.object();
    if (parse.error != QJsonParseError::NoError ||
        !object.value(QStringLiteral("records")).isArray()) {
        *error = parse.error != QJsonParseError::NoError ? parse.errorString()
                                                         : QStringLiteral("no records");
        return std::nullopt;
    }
    if (object.value(QStringLiteral("format")).toInt() != kFormat) {
        *error = QStringLiteral("a form of the file this program does not read");
        return std::nullopt;
    }
    DataLogBacklog backlog;
    for (const QJsonValue& value : object.value(QStringLiteral("records")).toArray()) {
        std::optional<DataLogBacklog::Record> record = recordFrom(value);
        if (!record) {
            *error = QStringLiteral("a record cannot be read");
            return std::nullopt;
        }
        backlog.Records.push_back(std::move(*record));
    }
    backlog.Owed.Changes =
        static_cast<uint8_t>(object.value(QStringLiteral("changes")).toInt() & 3);
    std::optional<std::vector<LogItem>> items = itemsFrom(object.value(QStringLiteral("items")));
    if (!items) {
        *error = QStringLiteral("an item list that cannot be read");
        return std::nullopt;
    }
    backlog.Owed.Items = std::move(*items);
    if (const QJsonValue plan = object.value(QStringLiteral("plan")); plan.isArray()) {
        // Each field of the new table names a field of the old one (0: none).
        std::vector<int> sources;
        for (const QJsonValue& source : plan.toArray()) {
            const int field = source.toInt(-1);
            if (field < 0 || field > kMaxDataLogItems || std::ssize(sources) >= kMaxDataLogItems) {
                *error = QStringLiteral("a field plan out of range");
                return std::nullopt;
            }
            sources.push_back(field);
        }
        backlog.Owed.Plan = std::move(sources);
    }
    return backlog;
}

void OpenDataLogBacklog(const QString& databasePath) {
    openDatabasePath = databasePath;
    const QString path = DataLogBacklogPath(databasePath);
    SetDataLogBacklogFile(path);
    if (!QFile::exists(path)) {
        return;
    }
    QString error;
    const std::optional<DataLogBacklog> backlog = LoadDataLogBacklog(path, &error);
    if (!backlog) {
        putAside(path, error);
        return;
    }
    RestoreDataLogBacklog(*backlog);
    if (!StoreWaitingDataLogRecords(&error)) {
        WriteLog(
            QStringLiteral("[ApriDatabase] ") + QString::number(WaitingDataLogRecords()) +
            QStringLiteral(" data-log samples kept from the last run wait for the database: ") +
            error);
        return;
    }
    WriteLog(
        QStringLiteral("[ApriDatabase] the data-log samples kept from the last run are stored"));
}

void CloseDataLogBacklog() {
    const QString database = openDatabasePath;
    openDatabasePath.clear();
    KeepDataLogPurgeDay();
    QString error;
    if (StoreWaitingDataLogRecords(&error)) {
        return;
    }
    const DataLogBacklog backlog = CurrentDataLogBacklog();
    const QString path = DataLogBacklogPath(database);
    QString notWritten;
    if (database.isEmpty() || !SaveDataLogBacklog(path, backlog, &notWritten)) {
        WriteLog(QStringLiteral("[ApriDatabase] ") + QString::number(backlog.Records.size()) +
                 QStringLiteral(" data-log samples not stored (") + error +
                 QStringLiteral(") nor kept in ") + path + QStringLiteral(": ") + notWritten);
        prompts().message(
            GetText(LostText).arg(database, error, path, QString::number(backlog.Records.size())),
            GetText(104), PromptIcon::Critical);
        return;
    }
    WriteLog(QStringLiteral("[ApriDatabase] ") + QString::number(backlog.Records.size()) +
             QStringLiteral(" data-log samples") +
             (backlog.Owed.Changes != 0 ? QStringLiteral(" and a change of the value fields")
                                        : QString()) +
             QStringLiteral(" kept in ") + path + QStringLiteral(" for the next start: ") + error);
    prompts().message(GetText(KeptText).arg(database, error, path), GetText(104),
                      PromptIcon::Warning);
}

}  // namespace pelm
