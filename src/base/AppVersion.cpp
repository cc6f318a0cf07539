/*
 * Builds the version text from the three build-time numbers, joined by points as
 * major.minor.patch.
 */
#include "base/AppVersion.h"

namespace pelm {

QString AppVersion() {
    return QStringLiteral("%1.%2.%3")
        .arg(PELM_VERSION_MAJOR)
        .arg(PELM_VERSION_MINOR)
        .arg(PELM_VERSION_PATCH);
}

}  // namespace pelm
