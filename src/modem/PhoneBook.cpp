/*
 * Reads the phone book from table Dial of LogDb through Qt SQL. A failed query writes its error to
 * the debug log and yields an empty list or nullopt.
 */
#include "modem/PhoneBook.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

#include "base/DebugLog.h"
#include "base/ProgramDb.h"

namespace pelm {
namespace {

void logError(const QString& where, const QSqlQuery& query) {
    WriteLog(QStringLiteral("[") + where + QStringLiteral("] ") + query.lastError().text());
}

}  // namespace

QStringList StationNames() {
    QSqlQuery query(LogDb());
    // Desc is quoted because DESC is an SQL keyword; ORDER BY ID keeps the table's own order.
    if (!query.exec(QStringLiteral("SELECT \"Desc\" FROM Dial ORDER BY ID"))) {
        logError(QStringLiteral("StationNames"), query);
        return {};
    }
    QStringList names;
    while (query.next()) {
        names.append(query.value(0).toString());
    }
    return names;
}

std::optional<Station> FindStation(const QString& desc) {
    QSqlQuery query(LogDb());
    // The bound value compares the text as a value, so quotes in it need no escaping; LIMIT 1 with
    // ORDER BY ID picks the lowest ID.
    query.prepare(QStringLiteral(
        "SELECT \"Desc\", Tel, Stat FROM Dial WHERE \"Desc\" = ? ORDER BY ID LIMIT 1"));
    query.addBindValue(desc);
    if (!query.exec()) {
        logError(QStringLiteral("FindStation"), query);
        return std::nullopt;
    }
    if (!query.next()) {
        return std::nullopt;
    }
    Station station;
    station.Desc = query.value(0).toString();
    station.Tel = query.value(1).toString();
    // Stat is clamped into int16_t range: 40000 becomes 32767. A NULL or non-numeric value reads
    // as 0 through toInt.
    station.Stat = static_cast<int16_t>(std::clamp(query.value(2).toInt(), -32768, 32767));
    return station;
}

}  // namespace pelm
