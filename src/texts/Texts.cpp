#include "texts/Texts.h"

#include <QDir>
#include <QSqlDatabase>
#include <QStringList>

#include <algorithm>
#include <array>
#include <unordered_map>

#include <sqlite3.h>

#include "base/LowerTexts.h"
#include "base/RegularFile.h"
#include "base/SqliteHandle.h"
#include "state/CustomSettings.h"
#include "texts/ToolkitTexts.h"

namespace pelm {
namespace {

const QString kConnection = QStringLiteral("pelm_texts");
const QString kPlaceholder = QStringLiteral("PELM");
constexpr int kLanguages = 5;

using TextRow = std::array<QString, kLanguages>;

// Every text of the translations database, read once when it is opened: a lookup is a hash
// probe, not a query.
std::unordered_map<int, TextRow> texts;
bool loaded = false;

QString columnText(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    if (text == nullptr) {
        return {};
    }
    return QString::fromUtf8(text, sqlite3_column_bytes(row, column));
}

// The rows are read straight from SQLite's statement, each text once from its UTF-8: the driver's
// own rows would turn every field of the table's thousand rows into a variant of UTF-16 first,
// which made this read several times dearer, before the first window.
bool loadTexts(QSqlDatabase& db) {
    sqlite3* connection = SqliteConnectionOf(db);
    if (connection == nullptr) {
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, "SELECT * FROM Texts", -1, &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        return false;
    }
    const int columns = std::min(sqlite3_column_count(statement) - 1, kLanguages);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        TextRow& row = texts[sqlite3_column_int(statement, 0)];
        for (int language = 1; language <= columns; ++language) {
            row[static_cast<size_t>(language - 1)] = columnText(statement, language);
        }
    }
    sqlite3_finalize(statement);
    // A read that stopped short (a damaged or busy file) is no table of texts: half of one would
    // show ids for the rest.
    return step == SQLITE_DONE;
}

QString withDeviceName(QString text) {
    const qsizetype at = text.indexOf(kPlaceholder);
    if (at >= 0) {
        text.replace(at, kPlaceholder.size(), CustomSettings.FamilyName[1]);
    }
    return text;
}

}  // namespace

int16_t NumeroLingua(const QString& code) {
    static const QStringList codes = {QStringLiteral("ENG"), QStringLiteral("ITA"),
                                      QStringLiteral("FRA"), QStringLiteral("DEU"),
                                      QStringLiteral("ESP")};
    const qsizetype at = codes.indexOf(code);
    return at < 0 ? int16_t{1} : static_cast<int16_t>(at + 1);
}

void SetLanguage(const QString& code) {
    LanguageCode = code;
    LanguageIndex = NumeroLingua(code);
    InstallToolkitTexts(LanguageIndex);
}

void CloseTextDatabase() {
    texts.clear();
    loaded = false;
    SetLowerTextLookup(nullptr);
}

bool OpenTextDatabase(const QString& path, QString* why) {
    CloseTextDatabase();
    // A FIFO in the file's place or a companion's would hang SQLite's first read, and start-up
    // with it, before any window. A missing file is left for SQLite to fail on, as before.
    if (!DatabaseFilesRegular(path, why)) {
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        loaded = db.open() && db.tables().contains(QStringLiteral("Texts")) && loadTexts(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnection);
    if (!loaded) {
        texts.clear();
        return false;
    }
    // The floors below compose texts too (why a file was refused): they take them from here.
    SetLowerTextLookup(&GetText);
    return true;
}

bool OpenTextDatabaseIn(const QString& dataFolder, QString* why) {
    return OpenTextDatabase(QDir(dataFolder).filePath(QStringLiteral("translations.db")), why);
}

bool TextDatabaseOpen() {
    return loaded;
}

std::optional<QString> LookupText(int id, int language) {
    if (!loaded || language < 1 || language > kLanguages) {
        return std::nullopt;
    }
    const auto row = texts.find(id);
    if (row == texts.end()) {
        return QString();
    }
    return withDeviceName(row->second[static_cast<size_t>(language - 1)]);
}

QString GetText(int id) {
    return LookupText(id, LanguageIndex).value_or(QString());
}

QString GetTextLang(int id, int language) {
    return LookupText(id, language).value_or(QString());
}

}  // namespace pelm
