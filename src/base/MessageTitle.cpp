#include "base/MessageTitle.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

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

void FitMessageBoxToTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    // Title bars draw their text in a bold face, beside the window's icon and buttons.
    QFont titleFont = box.font();
    titleFont.setBold(true);
    constexpr int kTitleBarAllowance = 140;
    const int width =
        QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarAllowance;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace pelm
