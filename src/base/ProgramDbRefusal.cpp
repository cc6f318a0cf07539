#include "base/ProgramDbRefusal.h"

#include <QFileInfo>

#include "base/DebugLog.h"
#include "base/LowerTexts.h"
#include "base/ProgramDb.h"
#include "base/Prompts.h"

namespace pelm {
namespace {

constexpr int kErrorTitleText = 104;
constexpr int kHeldByAnotherText = 9113;
constexpr int kDiskFullText = 9114;
constexpr int kCannotBeWrittenText = 9115;
constexpr int kDamagedText = 9116;
constexpr int kDatabaseWordsText = 9117;

// SQLite's primary result codes (the low byte of an extended one).
enum SqliteCode {
    Perm = 3,
    Busy = 5,
    Locked = 6,
    ReadOnly = 8,
    Corrupt = 11,
    Full = 13,
    NotADb = 26
};

// The primary result code of the refusal; when the error carries none (a reason handed on as
// words only), the code SQLite's fixed words for it stand for.
int primaryCode(const QSqlError& error) {
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number);
    if (number) {
        return code & 0xff;
    }
    const QString words = error.text();
    const auto has = [&](const char* phrase) {
        return words.contains(QLatin1String(phrase), Qt::CaseInsensitive);
    };
    if (has("database is locked")) {
        return Busy;
    }
    if (has("table is locked")) {
        return Locked;
    }
    if (has("database or disk is full")) {
        return Full;
    }
    if (has("readonly database")) {
        return ReadOnly;
    }
    if (has("disk image is malformed")) {
        return Corrupt;
    }
    if (has("file is not a database")) {
        return NotADb;
    }
    return 0;
}

// The file the program connection has open, else the name it has in the user folder.
QString programDbFile() {
    const QString name = LogDb().databaseName();
    return name.isEmpty() ? QStringLiteral("pelm.db") : QFileInfo(name).absoluteFilePath();
}

}  // namespace

QString ProgramDbRefusalReason(const QSqlError& error) {
    switch (primaryCode(error)) {
        case Busy:
        case Locked:
            return LowerText(kHeldByAnotherText, "another program is using the file");
        case Full:
            return LowerText(kDiskFullText, "the disk is full");
        case Perm:
        case ReadOnly:
            return LowerText(kCannotBeWrittenText, "the file cannot be written");
        case Corrupt:
        case NotADb:
            return LowerText(kDamagedText, "the file is damaged");
        default:
            break;
    }
    const QString words = error.text().trimmed();
    return LowerText(kDatabaseWordsText, "the database refuses it: %1")
        .arg(words.isEmpty() ? QStringLiteral("?") : words);
}

void TellProgramDbRefusal(const RefusalLead& lead, const QString& tag, const QSqlError& error) {
    if (!tag.isEmpty()) {
        WriteLog(QStringLiteral("[") + tag + QStringLiteral("] ") + error.text());
    }
    prompts().message(
        LowerText(lead.id, lead.english).arg(programDbFile(), ProgramDbRefusalReason(error)),
        LowerText(kErrorTitleText, "Error"), PromptIcon::Critical);
}

}  // namespace pelm
