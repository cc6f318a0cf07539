/*
 * Takes the raw sqlite3 pointer out of the driver's handle variant, checking its type name first
 * so that a driver of any other kind yields nullptr instead of a misread pointer.
 */
#include "base/SqliteHandle.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

namespace pelm {

sqlite3* SqliteConnectionOf(const QSqlDatabase& db) {
    const QSqlDriver* driver = db.driver();
    const QVariant handle = driver != nullptr ? driver->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        return nullptr;
    }
    return *static_cast<sqlite3* const*>(handle.constData());
}

}  // namespace pelm
