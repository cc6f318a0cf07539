#include "texts/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <memory>

#include "state/CustomSettings.h"

namespace pelm {
namespace {

const QString kConnection = QStringLiteral("pelm_texts");
const QString kPlaceholder = QStringLiteral("PELM");
constexpr int kLanguages = 5;

// The one prepared lookup of the run; it lives while the database is open.
// Not a static object: it must go before Qt's own SQL state at the end of the
// run, which the application's post routine below sees to.
QSqlQuery* lookup = nullptr;
bool postRoutineAdded = false;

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
}

void CloseTextDatabase() {
    delete lookup;
    lookup = nullptr;
    if (QSqlDatabase::contains(kConnection)) {
        QSqlDatabase::database(kConnection, false).close();
        QSqlDatabase::removeDatabase(kConnection);
    }
}

bool OpenTextDatabase(const QString& path) {
    CloseTextDatabase();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open() && db.tables().contains(QStringLiteral("Texts"))) {
            auto query = std::make_unique<QSqlQuery>(db);
            if (query->prepare(QStringLiteral("SELECT * FROM Texts WHERE ID = ?"))) {
                lookup = query.release();
                if (!postRoutineAdded && QCoreApplication::instance() != nullptr) {
                    qAddPostRoutine(CloseTextDatabase);
                    postRoutineAdded = true;
                }
                return true;
            }
        }
    }
    CloseTextDatabase();
    return false;
}

bool OpenTextDatabaseIn(const QString& dataFolder) {
    return OpenTextDatabase(QDir(dataFolder).filePath(QStringLiteral("translations.db")));
}

bool TextDatabaseOpen() {
    return lookup != nullptr;
}

std::optional<QString> LookupText(int id, int language) {
    QSqlQuery* query = lookup;
    if (query == nullptr || language < 1 || language > kLanguages) {
        return std::nullopt;
    }
    query->addBindValue(id);
    if (!query->exec()) {
        return std::nullopt;
    }
    QString text;
    if (query->next() && language < query->record().count()) {
        text = query->value(language).toString();
    }
    query->finish();
    return withDeviceName(text);
}

QString GetText(int id) {
    return LookupText(id, LanguageIndex).value_or(QString());
}

QString GetTextLang(int id, int language) {
    return LookupText(id, language).value_or(QString());
}

}  // namespace pelm
