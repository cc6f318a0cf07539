#include "datalog/DataLogBacklogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLockFile>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "base/DebugLog.h"
#include "base/LockFile.h"
#include "base/Prompts.h"
#include "base/RegularFile.h"
#include "base/TextFile.h"
#include "datalog/DataLogger.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

constexpr int KeptText = 8156;
constexpr int LostText = 8157;
constexpr int UnreadableText = 8158;

// What a backlog can hold: the samples the logger keeps waiting, each with at most one value
// per item of the log, and so a file far below this cap. A bigger one is no backlog of ours.
constexpr qint64 kMaxBacklogBytes = qint64{32} * 1024 * 1024;
// The forms of the file. 2: one JSON object, the samples in its "records" (every sample names
// the items it was taken with), still read. 3: one JSON object a line, the first the owed
// change, then one line per sample, so that a new sample is appended rather than the whole
// file written again; each sample and the change carry the id the database marks them with
// once it took them. A file of another form is not read (the first form was never given out).
constexpr int kWholeFormat = 2;
constexpr int kFormat = 3;
// The ids are whole numbers a JSON number holds exactly.
constexpr double kLargestId = 9007199254740991.0;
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
    QJsonObject object{{QStringLiteral("when"), record.When.toMSecsSinceEpoch()},
                       {QStringLiteral("values"), values},
                       {QStringLiteral("afterChange"), record.AfterChange},
                       {QStringLiteral("items"), toJson(record.Items)}};
    if (record.Id != 0) {
        object.insert(QStringLiteral("id"), record.Id);
    }
    return object;
}

// An id as the file keeps it: absent (0, the second form), or a whole number from 1.
std::optional<qint64> idFrom(const QJsonValue& value) {
    if (value.isUndefined()) {
        return 0;
    }
    const double id = value.toDouble(-1.0);
    if (!value.isDouble() || !(id >= 1.0) || !(id <= kLargestId) || id != std::floor(id)) {
        return std::nullopt;
    }
    return static_cast<qint64>(id);
}

QByteArray line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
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
    const std::optional<qint64> id = idFrom(object.value(QStringLiteral("id")));
    if (!id) {
        return std::nullopt;
    }
    record.Id = *id;
    return record;
}

// The owed change the object describes (the whole file of the second form, the first line of
// the third); false with the reason.
[[nodiscard]] bool changeFrom(const QJsonObject& object, DataLogBacklog::Change* change,
                              QString* error) {
    // Flags beyond the two a change has, or no whole number, come from no writer of ours: read
    // by a mask they could leave a change owed unmade, or make one never owed.
    const QJsonValue changes = object.value(QStringLiteral("changes"));
    const int flags = changes.isUndefined() ? 0 : changes.toInt(-1);
    if (flags < 0 || flags > 3) {
        *error = QStringLiteral("change flags that cannot be read");
        return false;
    }
    change->Changes = static_cast<uint8_t>(flags);
    std::optional<std::vector<LogItem>> items = itemsFrom(object.value(QStringLiteral("items")));
    if (!items) {
        *error = QStringLiteral("an item list that cannot be read");
        return false;
    }
    change->Items = std::move(*items);
    const std::optional<qint64> id = idFrom(object.value(QStringLiteral("change")));
    if (!id) {
        *error = QStringLiteral("a change id out of range");
        return false;
    }
    change->Id = *id;
    if (const QJsonValue plan = object.value(QStringLiteral("plan")); plan.isArray()) {
        // Each field of the new table names a field of the old one (0: none).
        std::vector<int> sources;
        for (const QJsonValue& source : plan.toArray()) {
            const int field = source.toInt(-1);
            if (field < 0 || field > kMaxDataLogItems || std::ssize(sources) >= kMaxDataLogItems) {
                *error = QStringLiteral("a field plan out of range");
                return false;
            }
            sources.push_back(field);
        }
        change->Plan = std::move(sources);
    }
    return true;
}

// The first line of the third form: the form and the owed change.
QJsonObject headerOf(const DataLogBacklog::Change& owed) {
    QJsonObject object{{QStringLiteral("format"), kFormat},
                       {QStringLiteral("changes"), owed.Changes},
                       {QStringLiteral("items"), toJson(owed.Items)}};
    if (owed.Id != 0) {
        object.insert(QStringLiteral("change"), owed.Id);
    }
    if (owed.Plan) {
        object.insert(QStringLiteral("plan"), toJson(*owed.Plan));
    }
    return object;
}

// The second form: one object, its samples in "records".
std::optional<DataLogBacklog> wholeFormFrom(const QByteArray& bytes, QString* error) {
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    const QJsonObject object = document.object();
    if (parse.error != QJsonParseError::NoError ||
        !object.value(QStringLiteral("records")).isArray()) {
        *error = parse.error != QJsonParseError::NoError ? parse.errorString()
                                                         : QStringLiteral("no records");
        return std::nullopt;
    }
    if (object.value(QStringLiteral("format")).toInt() != kWholeFormat) {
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
    if (!changeFrom(object, &backlog.Owed, error)) {
        return std::nullopt;
    }
    return backlog;
}

// The third form: the header line, then a sample a line. A last line without its end is a
// sample whose appending a kill cut short: it is not taken.
std::optional<DataLogBacklog> lineFormFrom(const QByteArray& bytes, QString* error) {
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();  // after the last end of line: empty, or a line cut short
    DataLogBacklog backlog;
    if (!changeFrom(QJsonDocument::fromJson(lines.front()).object(), &backlog.Owed, error)) {
        return std::nullopt;
    }
    for (qsizetype n = 1; n < lines.size(); ++n) {
        QJsonParseError parse{};
        const QJsonDocument document = QJsonDocument::fromJson(lines[n], &parse);
        std::optional<DataLogBacklog::Record> record =
            parse.error == QJsonParseError::NoError && document.isObject()
                ? recordFrom(document.object())
                : std::nullopt;
        if (!record) {
            *error = QStringLiteral("a record cannot be read");
            return std::nullopt;
        }
        backlog.Records.push_back(std::move(*record));
    }
    return backlog;
}

// A kept backlog that cannot be read is put aside for the operator to look at: never read
// twice, nor overwritten; he is told where it went.
void putAside(const QString& path, const QString& error) {
    // ".unreadable", then ".unreadable.2" and on: the samples another run kept stay.
    const QString aside = UnusedNameFrom(path + QStringLiteral(".unreadable"));
    const bool moved = QFile::rename(path, aside);
    WriteLog(QStringLiteral("[ApriDatabase] ") + path + QStringLiteral(" cannot be read (") +
             error + QStringLiteral("); ") +
             (moved ? QStringLiteral("kept as ") + aside : QStringLiteral("left as it is")));
    prompts().message(GetText(UnreadableText).arg(path, error, moved ? aside : path), GetText(104),
                      PromptIcon::Warning);
}

// The lock on the backlog file, while this program keeps the file; and the file it locks.
std::unique_ptr<QLockFile> backlogLock;
QString lockedPath;

}  // namespace

QString DataLogBacklogPath(const QString& databasePath) {
    return QFileInfo(databasePath).dir().filePath(QStringLiteral("DataLogWaiting.json"));
}

bool HoldDataLogBacklogFile(const QString& path, QString* why) {
    if (backlogLock && lockedPath == path) {
        return true;
    }
    ReleaseDataLogBacklogFile();
    // Never taken over from a program that still runs, however long it has held it (one that
    // ended without letting go, a kill, leaves a lock that is taken over, and so does a power
    // loss that left it empty).
    LockFileClaim claim = TakeLockFile(path + QStringLiteral(".lock"));
    if (claim.outcome != LockFileClaim::Outcome::Taken) {
        if (why != nullptr) {
            *why = claim.outcome == LockFileClaim::Outcome::HeldByAnother
                       ? QStringLiteral("another program that uses the same database keeps it")
                       : path + QStringLiteral(".lock: ") + claim.why;
        }
        return false;
    }
    backlogLock = std::move(claim.lock);
    lockedPath = path;
    return true;
}

bool HoldOwnDataLogBacklogFile(const QString& path, QString* why) {
    if (HoldsDataLogBacklogFile(path)) {
        return true;
    }
    // Something else than a file in its place is neither this program's nor another's file.
    if (const QString standing = NotRegularAt(path); !standing.isEmpty()) {
        if (why != nullptr) {
            *why = standing;
        }
        return false;
    }
    if (!HoldDataLogBacklogFile(path, why)) {
        return false;
    }
    if (!QFileInfo::exists(path)) {
        return true;
    }
    ReleaseDataLogBacklogFile();
    static bool told = false;  // the debug log has said so, once
    if (!told) {
        WriteLog(QStringLiteral("[DataLog] ") + path +
                 QStringLiteral(" was left by another program that used the same database: it "
                                "is taken at the next start"));
    }
    told = true;
    if (why != nullptr) {
        *why = QStringLiteral("it keeps what another program that used the same database left");
    }
    return false;
}

bool HoldsDataLogBacklogFile(const QString& path) {
    return backlogLock && lockedPath == path;
}

void ReleaseDataLogBacklogFile() {
    backlogLock.reset();
    lockedPath.clear();
}

bool SaveDataLogBacklog(const QString& path, const DataLogBacklog& backlog, QString* error) {
    QByteArray bytes = line(headerOf(backlog.Owed));
    for (const DataLogBacklog::Record& record : backlog.Records) {
        bytes += line(toJson(record));
    }
    // Replaced whole or not at all, a short write included.
    return writeOwnFile(path, bytes, error);
}

bool AppendDataLogBacklog(const QString& path, const std::vector<DataLogBacklog::Record>& records,
                          QString* error) {
    // Only to the file written before: never through a link, nor to something else in its
    // place.
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink()) {
        *error = QStringLiteral("the file is not the one written before");
        return false;
    }
    QByteArray bytes;
    for (const DataLogBacklog::Record& record : records) {
        bytes += line(toJson(record));
    }
    QFile file;
    if (!OpenToAppend(file, path, kNewFilePermissions, error)) {
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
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
    const qsizetype end = bytes->indexOf('\n');
    QJsonParseError parse{};
    const QJsonDocument first = QJsonDocument::fromJson(bytes->left(end), &parse);
    if (end >= 0 && parse.error == QJsonParseError::NoError &&
        first.object().value(QStringLiteral("format")).toInt() == kFormat) {
        return lineFormFrom(*bytes, error);
    }
    return wholeFormFrom(*bytes, error);
}

void OpenDataLogBacklog(const QString& databasePath) {
    openDatabasePath = databasePath;
    const QString path = DataLogBacklogPath(databasePath);
    SetDataLogBacklogFile(path);
    if (!QFile::exists(path)) {
        // Under the lock, so that no program writes a file meanwhile whose marks this drops.
        if (HoldDataLogBacklogFile(path) && !QFileInfo::exists(path)) {
            ForgetTakenDataLogBacklog();
        }
        ReleaseDataLogBacklogFile();
        return;
    }
    if (QString why; !HoldDataLogBacklogFile(path, &why)) {
        WriteLog(QStringLiteral("[ApriDatabase] ") + path + QStringLiteral(" is not read: ") + why);
        return;
    }
    QString error;
    const std::optional<DataLogBacklog> backlog = LoadDataLogBacklog(path, &error);
    if (!backlog) {
        putAside(path, error);
        ReleaseDataLogBacklogFile();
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
    KeepHeldDataLogSamples();
    QString error;
    const bool stored = StoreWaitingDataLogRecords(&error);
    const DataLogBacklog backlog = CurrentDataLogBacklog();
    const QString path = DataLogBacklogPath(database);
    QString notWritten = QStringLiteral("no program database was open");
    const bool kept = !stored && !database.isEmpty() &&
                      HoldOwnDataLogBacklogFile(path, &notWritten) &&
                      SaveDataLogBacklog(path, backlog, &notWritten);
    // The lock goes with the program's end, once the file is as it leaves it.
    ReleaseDataLogBacklogFile();
    if (stored) {
        return;
    }
    if (!kept) {
        WriteLog(QStringLiteral("[ApriDatabase] ") + QString::number(backlog.Records.size()) +
                 QStringLiteral(" data-log samples not stored (") + error +
                 QStringLiteral(") nor kept in ") + path + QStringLiteral(": ") + notWritten);
        prompts().message(
            GetText(LostText).arg(database, error, path, QString::number(backlog.Records.size()),
                                  notWritten),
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
