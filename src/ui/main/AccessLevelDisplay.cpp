#include "ui/main/AccessLevelDisplay.h"

#include <QLabel>
#include <QStatusBar>
#include <QWidget>

#include "base/LoginLevelFollowers.h"
#include "base/OpenWindows.h"
#include "state/AccessFlags.h"
#include "ui/main/AccessTables.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

void updateAccessLevel() {
    AccessLevel = AdvancedLogin ? 1 : 0;
}

}  // namespace

QString UserLevelText() {
    if (!UserLogin) {
        return QStringLiteral("---");
    }
    return AccessLevel == 1 ? QStringLiteral("ADVANCED") : QStringLiteral("USER");
}

void MostraLivelloUtente(QWidget& window) {
    updateAccessLevel();
    if (auto* bar = window.findChild<QStatusBar*>()) {
        if (auto* panel = bar->findChild<QLabel*>(QStringLiteral("UserLevel"))) {
            panel->setText(UserLevelText());
        }
    }
    AbilitaMenu(window);
    // After the tables, which may raise the user login for a Pelm.
    if (auto* main = qobject_cast<frmMain*>(&window)) {
        main->applyStepLogin();
    }
    // The windows left open that lay themselves out by the login follow it too.
    TellLoginLevel();
}

void MostraLivelloUtente() {
    if (QWidget* main = FindForm(QStringLiteral("frmMain"))) {
        MostraLivelloUtente(*main);
        return;
    }
    updateAccessLevel();
    TellLoginLevel();
}

}  // namespace pelm
