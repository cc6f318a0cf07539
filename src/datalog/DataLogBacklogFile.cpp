#include "datalog/DataLogBacklogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>

#include "base/DebugLog.h"
#include "base/Prompts.h"
#include "base/RegularFile.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

constexpr int KeptText = 8156;
constexpr int LostText = 8157;

// What a backlog can hold: the samples the logger keeps waiting, each with at most one value
// per item of the log, and so a file far below this cap. A bigger one is no backlog of ours.
constexpr qint64 kMaxBacklogBytes = qint64{32} * 1024 * 1024;
constexpr int kMaxItems = 64;

// The file of the database open now (empty while none is).
QString openDatabasePath;

QJsonArray toJson(const std::vector<int>& numbers) {
    QJsonArray array;
    for (const int n : numbers) {
        array.append(n);
    }
    return array;
}

QJsonObject toJson(const DataLogBacklog::Record& record) {
    QJsonArray values;
    for (const QString& value : record.Values) {
        values.append(value);
    }
    return {{QStringLiteral("when"), record.When.toMSecsSinceEpoch()},
            {QStringLiteral("values"), values},
            {QStringLiteral("afterChange"), record.AfterChange}};
}

std::optional<DataLogBacklog::Record> recordFrom(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const QJsonValue when = object.value(QStringLiteral("when"));
    const QJsonValue values = object.value(QStringLiteral("values"));
    if (!when.isDouble() || !values.isArray()) {
        return std::nullopt;
    }
    DataLogBacklog::Record record;
    record.When = DataLogDateTime(static_cast<qint64>(when.toDouble()));
    if (values.toArray().size() > kMaxItems) {
        return std::nullopt;
    }
    for (const QJsonValue& text : values.toArray()) {
        if (!text.isString()) {
            return std::nullopt;
        }
        record.Values << text.toString();
    }
    record.AfterChange = object.value(QStringLiteral("afterChange")).toBool();
    return record;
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
    QJsonObject object{{QStringLiteral("records"), records},
                       {QStringLiteral("changes"), backlog.Changes},
                       {QStringLiteral("items"), backlog.Items}};
    if (backlog.Plan) {
        object.insert(QStringLiteral("plan"), toJson(*backlog.Plan));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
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
    DataLogBacklog backlog;
    for (const QJsonValue& value : object.value(QStringLiteral("records")).toArray()) {
        std::optional<DataLogBacklog::Record> record = recordFrom(value);
        if (!record) {
            *error = QStringLiteral("a record cannot be read");
            return std::nullopt;
        }
        backlog.Records.push_back(std::move(*record));
    }
    backlog.Changes = static_cast<uint8_t>(object.value(QStringLiteral("changes")).toInt() & 3);
    backlog.Items = object.value(QStringLiteral("items")).toInt();
    if (backlog.Items < 0 || backlog.Items > kMaxItems) {
        *error = QStringLiteral("an item count out of range");
        return std::nullopt;
    }
    if (const QJsonValue plan = object.value(QStringLiteral("plan")); plan.isArray()) {
        // Each field of the new table names a field of the old one (0: none).
        std::vector<int> sources;
        for (const QJsonValue& source : plan.toArray()) {
            const int field = source.toInt(-1);
            if (field < 0 || field > kMaxItems || std::ssize(sources) >= kMaxItems) {
                *error = QStringLiteral("a field plan out of range");
                return std::nullopt;
            }
            sources.push_back(field);
        }
        backlog.Plan = std::move(sources);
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
        // Put aside for the operator to look at: never read twice, nor overwritten.
        const QString aside = path + QStringLiteral(".unreadable");
        QFile::remove(aside);
        const bool moved = QFile::rename(path, aside);
        WriteLog(QStringLiteral("[ApriDatabase] ") + path + QStringLiteral(" cannot be read (") +
                 error + QStringLiteral("); ") +
                 (moved ? QStringLiteral("kept as ") + aside : QStringLiteral("left as it is")));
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
    WriteLog(
        QStringLiteral("[ApriDatabase] ") + QString::number(backlog.Records.size()) +
        QStringLiteral(" data-log samples") +
        (backlog.Changes != 0 ? QStringLiteral(" and a change of the value fields") : QString()) +
        QStringLiteral(" kept in ") + path + QStringLiteral(" for the next start: ") + error);
    prompts().message(GetText(KeptText).arg(database, error, path), GetText(104),
                      PromptIcon::Warning);
}

}  // namespace pelm
