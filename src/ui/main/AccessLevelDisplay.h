#pragma once

#include <QString>

class QWidget;

namespace pelm {

// The status-bar text of the access level: "ADVANCED" when somebody is logged
// in and AccessLevel is 1, "USER" when logged in at level 0, "---" when nobody
// is logged in.
[[nodiscard]] QString UserLevelText();

// Sets AccessLevel from AdvancedLogin, shows the level in the status-bar panel
// "UserLevel" of the window and applies the menu and toolbar tables to it; the
// windows that follow the login (FollowLoginLevel) lay themselves out afresh.
void MostraLivelloUtente(QWidget& window);

// The same on the main window; while it is not loaded, AccessLevel and the windows
// that follow the login.
void MostraLivelloUtente();

}  // namespace pelm
