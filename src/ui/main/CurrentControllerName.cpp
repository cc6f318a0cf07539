#include "ui/main/CurrentControllerName.h"

#include <QComboBox>

#include "state/CurrentInstrument.h"
#include "ui/main/frmMain.h"

namespace pelm {

QString CurrentControllerName() {
    if (!MainWindowLoaded()) {
        return {};
    }
    // Entry i of the list is slot i + 1; a slot the list does not hold has no name.
    return MainWindow().InstList()->itemText(CurrentInstrument.Slot - 1);
}

}  // namespace pelm
