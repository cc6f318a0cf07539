/*
 * Hands out the program database's one named connection.
 */
#include "base/ProgramDb.h"

#include <QLatin1String>

namespace pelm {

QSqlDatabase LogDb() {
    // False: looked up as it is, never opened here.
    return QSqlDatabase::database(QLatin1String(ProgramDbConnection), false);
}

}  // namespace pelm
