#pragma once

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "ui/main/AccessTables.h"

namespace pelm::test {

// Every action of the window shown and enabled.
inline void ShowAndEnableAll(QWidget& window) {
    const QList<QAction*> actions = window.findChildren<QAction*>();
    for (QAction* a : actions) {
        a->setVisible(true);
        a->setEnabled(true);
    }
}

// A bare window with the object names the access tables and the level display
// address: every menu item of the menu table (flat, in one menu), the 27
// command items, the 44 toolbar buttons and the status-bar panel "UserLevel".
// Everything starts shown and enabled. Named "frmMain", so that the
// operations on the main window find it.
class AccessTestWindow : public QMainWindow {
  public:
    AccessTestWindow() {
        setObjectName(QStringLiteral("frmMain"));
        QMenu* menu = menuBar()->addMenu(QStringLiteral("all"));
        for (const MenuTableRow& row : MenuTable()) {
            for (const QString& name : RowItems(row.items)) {
                if (name != QLatin1String("mnuComandiList")) {
                    menu->addAction(name)->setObjectName(name);
                }
            }
        }
        for (int i = 0; i < 27; ++i) {
            const QString name = QStringLiteral("mnuComandiList(%1)").arg(i);
            menu->addAction(name)->setObjectName(name);
        }
        auto* bar = new QToolBar(this);
        bar->setObjectName(QStringLiteral("Toolbar1"));
        addToolBar(bar);
        for (const ToolbarTableRow& row : ToolbarTable()) {
            QAction* button = row.separator ? bar->addSeparator() : bar->addAction(row.key);
            button->setObjectName(QString::fromLatin1(row.key));
        }
        auto* panel = new QLabel(statusBar());
        panel->setObjectName(QStringLiteral("UserLevel"));
        statusBar()->addPermanentWidget(panel);
    }

    [[nodiscard]] QString level() const {
        return findChild<QLabel*>(QStringLiteral("UserLevel"))->text();
    }
};

}  // namespace pelm::test
