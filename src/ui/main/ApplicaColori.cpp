/*
 * Paints the main window's name labels, its separator line and its background with colours taken
 * from the customisation settings, each converted by fromVbColor.
 */
#include "ui/main/ApplicaColori.h"

#include "state/CustomSettings.h"
#include "ui/main/Label.h"
#include "ui/main/LineShape.h"
#include "ui/main/VbColor.h"
#include "ui/main/frmMain.h"

namespace pelm {

void ApplicaColori(frmMain& window) {
    const QColor title = fromVbColor(CustomSettings.ColTito);
    const QColor shadow = fromVbColor(CustomSettings.ColOtit);
    window.lblDeviceName()->setForeColor(title);
    window.lblDeviceName2()->setForeColor(shadow);
    window.lblDeviceUserName()->setForeColor(title);
    window.lblDeviceUserName2()->setForeColor(shadow);
    window.DeviceLine(0)->setColor(fromVbColor(CustomSettings.ColLino));
    window.setBackColor(fromVbColor(CustomSettings.ColSfon));
}

void ApplicaColori() {
    ApplicaColori(MainWindow());
}

}  // namespace pelm
