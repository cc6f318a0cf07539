// The data log's kept backlog "DataLogWaiting.json": what the program database still owed when
// an earlier run ended, read at the next start.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdlib>

#include "FuzzTargets.h"
#include "base/Files.h"
#include "datalog/DataLogBacklogFile.h"
#include "support/FuzzSupport.h"
#include "texts/Texts.h"

namespace pelm::fuzz {
namespace {

bool sameItems(const std::vector<LogItem>& a, const std::vector<LogItem>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const LogItem& x, const LogItem& y) { return x.Slot == y.Slot && x.Entry == y.Entry; });
}

bool sameBacklog(const DataLogBacklog& a, const DataLogBacklog& b) {
    const auto sameRecord = [](const DataLogBacklog::Record& x, const DataLogBacklog::Record& y) {
        return x.When.toMSecsSinceEpoch() == y.When.toMSecsSinceEpoch() && x.Values == y.Values &&
               x.AfterChange == y.AfterChange && sameItems(x.Items, y.Items) && x.Id == y.Id;
    };
    return std::equal(a.Records.begin(), a.Records.end(), b.Records.begin(), b.Records.end(),
                      sameRecord) &&
           a.Owed.Changes == b.Owed.Changes && sameItems(a.Owed.Items, b.Owed.Items) &&
           a.Owed.Plan == b.Owed.Plan && a.Owed.Id == b.Owed.Id;
}

// The items of a JSON list of [slot, entry] pairs, as the file writes them.
bool itemsAre(const QJsonValue& value, const std::vector<LogItem>& items) {
    const QJsonArray pairs = value.toArray();
    if (pairs.size() != std::ssize(items)) {
        return false;
    }
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const QJsonArray pair = pairs[i].toArray();
        const LogItem& item = items[static_cast<std::size_t>(i)];
        if (pair.size() != 2 || pair[0].toDouble() != item.Slot ||
            pair[1].toDouble() != item.Entry) {
            return false;
        }
    }
    return true;
}

// The file's JSON as its form lays it out: the object that names the owed change, and the
// records. The second form is one object that holds the records; the third has the change on
// its first line and a record on each further line that ends (a last one cut short is none).
struct FileJson {
    QJsonObject Change;
    QJsonArray Records;
};

FileJson fileJson(const QByteArray& bytes) {
    const qsizetype end = bytes.indexOf('\n');
    const QJsonObject first = QJsonDocument::fromJson(bytes.left(end)).object();
    if (end < 0 || first.value(QStringLiteral("format")).toInt() != 3) {
        const QJsonObject whole = QJsonDocument::fromJson(bytes).object();
        return {whole, whole.value(QStringLiteral("records")).toArray()};
    }
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    FileJson file{first, {}};
    for (qsizetype n = 1; n < lines.size(); ++n) {
        file.Records.append(QJsonDocument::fromJson(lines[n]).object());
    }
    return file;
}

// Every record, item, id and field of the plan taken is the one the file's JSON holds, in its
// order: nothing added, dropped or altered on the way.
bool takenAsTheFileSays(const QByteArray& bytes, const DataLogBacklog& backlog) {
    const FileJson json = fileJson(bytes);
    const QJsonObject& file = json.Change;
    const QJsonArray& records = json.Records;
    // The flags of the owed change: absent is none, else the whole number the file gives.
    const QJsonValue changes = file.value(QStringLiteral("changes"));
    if (static_cast<qint64>(file.value(QStringLiteral("change")).toDouble()) != backlog.Owed.Id ||
        (changes.isUndefined() ? 0.0 : changes.toDouble(-1.0)) != backlog.Owed.Changes) {
        return false;
    }
    if (records.size() != std::ssize(backlog.Records) ||
        !itemsAre(file.value(QStringLiteral("items")), backlog.Owed.Items)) {
        return false;
    }
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QJsonObject said = records[i].toObject();
        const DataLogBacklog::Record& taken = backlog.Records[static_cast<std::size_t>(i)];
        QStringList values;
        for (const QJsonValue& value : said.value(QStringLiteral("values")).toArray()) {
            values << value.toString();
        }
        if (taken.When.toMSecsSinceEpoch() !=
                static_cast<qint64>(said.value(QStringLiteral("when")).toDouble()) ||
            taken.Values != values ||
            taken.AfterChange != said.value(QStringLiteral("afterChange")).toBool() ||
            taken.Id != static_cast<qint64>(said.value(QStringLiteral("id")).toDouble()) ||
            !itemsAre(said.value(QStringLiteral("items")), taken.Items)) {
            return false;
        }
    }
    const QJsonValue plan = file.value(QStringLiteral("plan"));
    if (!plan.isArray()) {
        return !backlog.Owed.Plan;
    }
    std::vector<int> fields;
    for (const QJsonValue& field : plan.toArray()) {
        fields.push_back(field.toInt());
    }
    return backlog.Owed.Plan == fields;
}

}  // namespace

// A backlog that is read holds what the file says, and what pelm's writer makes of it reads
// back the same. A file that is refused is not changed: at the start it is put aside under
// another name, byte for byte, and nothing of it is taken.
int DataLogBacklogFile(const uint8_t* data, std::size_t size) {
    Prepare();
    // The message about a file put aside is a text of the program.
    static const bool texts = OpenTextDatabaseIn(DataPath());
    static_cast<void>(texts);
    const QByteArray bytes = Bytes(data, size);
    const QString path = WriteScratchFile(QStringLiteral("DataLogWaiting.json"), bytes);
    QString error;
    const std::optional<DataLogBacklog> backlog = LoadDataLogBacklog(path, &error);
    if (backlog) {
        if (!takenAsTheFileSays(bytes, *backlog)) {
            std::abort();
        }
        const QString again = QDir(ScratchFolder()).filePath(QStringLiteral("backlog-again.json"));
        QString unwritten;
        const std::optional<DataLogBacklog> back = SaveDataLogBacklog(again, *backlog, &unwritten)
                                                       ? LoadDataLogBacklog(again, &error)
                                                       : std::nullopt;
        if (!back || !sameBacklog(*backlog, *back)) {
            std::abort();
        }
        return 0;
    }
    if (error.isEmpty() || FileBytes(path) != bytes) {
        std::abort();
    }
    const QString aside = path + QStringLiteral(".unreadable");
    QFile::remove(aside);
    OpenDataLogBacklog(QDir(ScratchFolder()).filePath(QStringLiteral("pelm.db")));
    CloseDataLogBacklog();
    SetDataLogBacklogFile({});
    if (QFile::exists(path) || FileBytes(aside) != bytes) {
        std::abort();
    }
    QFile::remove(aside);  // the next refused file is put aside under the same name
    return 0;
}

}  // namespace pelm::fuzz
