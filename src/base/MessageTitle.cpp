#include "base/MessageTitle.h"

#include <QCoreApplication>

#include "state/CustomSettings.h"

namespace pelm {

QString MessageBoxTitle(const QString& title) {
    const QString program = QCoreApplication::applicationName();
    if (!title.isEmpty() && title != program) {
        return title;
    }
    for (const QString& name : {CustomSettings.ProNaml, CustomSettings.ProNams}) {
        if (!name.trimmed().isEmpty()) {
            return name.trimmed();
        }
    }
    return program;
}

}  // namespace pelm
