/*
 * Picks message box titles from the caller's title, the edition's names in CustomSettings or the
 * application name, and widens boxes to fit their caption.
 */
#include "base/MessageTitle.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "base/WindowPlacement.h"
#include "state/CustomSettings.h"

namespace pelm {

QString MessageBoxTitle(const QString& title) {
    const QString program = QCoreApplication::applicationName();
    if (!title.isEmpty() && title != program) {
        return title;
    }
    // ProNaml is tried before ProNams; a name of only blanks is skipped, and the trimmed text is
    // what shows.
    for (const QString& name : {CustomSettings.ProNaml, CustomSettings.ProNams}) {
        if (!name.trimmed().isEmpty()) {
            return name.trimmed();
        }
    }
    return program;
}

void FitMessageBoxToTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    grid->addItem(new QSpacerItem(CaptionWidth(box), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace pelm
