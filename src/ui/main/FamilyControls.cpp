/*
 * Turns a device type into two flags, which set-point control to show and whether the weekly power
 * factor shows, and applies both to the main window.
 */
#include "ui/main/FamilyControls.h"

#include <QScrollBar>

#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/UpDown.h"
#include "ui/main/frmMain.h"

namespace pelm {

void ShowFamilyControls(uint8_t deviceType) {
    if (deviceType < 1 || deviceType > 4) {
        return;
    }
    const bool pelm = deviceType <= 2;
    const bool weekly = deviceType != 3;
    frmMain& window = MainWindow();
    window.barSetPoint()->setVisible(pelm);
    window.udSetPoint()->setVisible(!pelm);
    window.Label9()->setVisible(weekly);
    window.sspWeek()->setVisible(weekly);
}

}  // namespace pelm
