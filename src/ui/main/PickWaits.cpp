#include "ui/main/PickWaits.h"

#include <QComboBox>
#include <QStringList>

#include <cstdint>

#include "base/ControllerPick.h"
#include "state/CurrentInstrument.h"
#include "state/SetupJobs.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// Three variants of one text, split at '|': the work under way, the capacitor-bank test holding
// the controller in use, and its restores waiting for going on line.
constexpr int kPickWaitsText = 9031;

enum class Why : uint8_t { JobUnderWay, TestHolds, RestoresWaitForOnLine };

// The controller picked as the list names it.
QString pickedName(int16_t slot) {
    const QComboBox* list = MainWindow().InstList();
    const QString name = list->itemText(slot - 1);
    return name.isEmpty() ? QString::number(slot) : name;
}

QString told(Why why, int16_t slot) {
    const QStringList variants = GetText(kPickWaitsText).split(QLatin1Char('|'));
    const auto at = static_cast<qsizetype>(why);
    const QString text = at < variants.size() ? variants.at(at) : variants.value(0);
    return text.arg(pickedName(slot));
}

}  // namespace

QString PickWaitsText() {
    const CurrentInstrumentRecord& current = CurrentInstrument;
    if (!MainWindowLoaded() || current.RequestedSlot == current.Slot) {
        return {};
    }
    // A held controller keeps the pick past the job under way: it is told as the longer wait.
    if (ControllerHeld()) {
        const bool restoresOnly = TestSlot == 0 && !current.Online;
        return told(restoresOnly ? Why::RestoresWaitForOnLine : Why::TestHolds,
                    current.RequestedSlot);
    }
    return PickWaiting() ? told(Why::JobUnderWay, current.RequestedSlot) : QString();
}

void ShowPickWaiting() {
    if (!MainWindowLoaded()) {
        return;
    }
    Label* panel = MainWindow().lblPickWaits();
    const QString text = PickWaitsText();
    if (panel->text() != text) {
        panel->setText(text);
        // Drawn cut short where the status bar is narrow: the whole sentence is at hand.
        panel->setToolTip(text);
    }
    panel->setVisible(!text.isEmpty());
}

}  // namespace pelm
