/*
 * Builds small SQLite translation databases for tests. writeTextDatabase creates the Texts table,
 * an ID followed by five language columns, and fills it from TextRow values in one transaction,
 * returning false if any step fails. taggedRow makes a row whose every text begins with its own
 * column's code, so a test can tell from the string alone which language it was given.
 */
#include "support/TextDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace pelm::test {

bool writeTextDatabase(const QString& path, const std::vector<TextRow>& rows) {
    const QString connection = QStringLiteral("pelm_test_texts_writer");
    bool ok = false;
    {
        // The connection has a fixed name, so it must be removed before the next call adds it
        // again.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        ok = ok && query.exec(QStringLiteral(
                       "CREATE TABLE Texts (ID INTEGER PRIMARY KEY, ENG TEXT, ITA TEXT, FRA TEXT, "
                       "DEU TEXT, ESP TEXT)"));
        // One transaction for every row: a commit of its own per row waits for the disk each
        // time, seconds for the thousands of rows a window's captions take.
        ok = ok && db.transaction();
        ok = ok && query.prepare(QStringLiteral("INSERT INTO Texts VALUES (?, ?, ?, ?, ?, ?)"));
        for (const TextRow& row : rows) {
            query.addBindValue(row.id);
            for (const auto& text : row.texts) {
                // A nullopt text is bound as a null QVariant, so that column stores SQL NULL
                // rather than an empty string.
                query.addBindValue(text ? QVariant(*text) : QVariant());
            }
            // Once ok is false the exec calls are skipped, but the values are still bound for each
            // row.
            ok = ok && query.exec();
        }
        ok = ok && db.commit();
        db.close();
    }
    // This runs after the block so that db and query are destroyed first, since Qt warns when a
    // connection is removed while still in use.
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

TextRow taggedRow(int id, const QString& word) {
    // The order is that of the columns after ID, and index i of row.texts fills column i.
    static const std::array<const char*, 5> codes = {"ENG", "ITA", "FRA", "DEU", "ESP"};
    TextRow row{id, {}};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        row.texts[i] = QString::fromLatin1(codes[i]) + QLatin1Char(' ') + word;
    }
    return row;
}

}  // namespace pelm::test
