#include "setup/pages/SetupBase.h"

#include <QGuiApplication>

#include <array>
#include <optional>

#include "base/NumberText.h"
#include "base/OwnRequests.h"
#include "base/Prompts.h"
#include "base/WaitPointer.h"
#include "devices/main/Nominali.h"
#include "setup/pages/SetupPage.h"
#include "setup/pages/SetupTransfer.h"
#include "setup/pages/frmSetup.h"
#include "state/ControllerIdentity.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "state/PendingRequests.h"
#include "state/SetupJobs.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {

namespace {

// Phase pairs of the voltage and overload displays by connection type 0 to 4.
struct PhaseLabels {
    const char* voltage;
    const char* overload;
};
constexpr std::array<PhaseLabels, 5> kVariantLabels{{
    {"L2-L3", "L2-L3"},
    {"L1-N", "L1-N"},
    {"L1-L2", "L1-L2"},
    {"L1-L3", "L1-L3"},
    {"L2-L3", "L1-L3"},
}};
constexpr std::array<PhaseLabels, 5> kStandardLabels{{
    {"L1-L2", "L1-L2"},
    {"L1-N", "L1-N"},
    {"L1-L2", "L1-L2"},
    {"L1-L3", "L1-L3"},
    {"L1-L2", "L1-L3"},
}};

void labelPhases(int16_t slot) {
    const std::optional<int16_t> known = InstrumentTable[static_cast<size_t>(slot)].ConnectionType;
    if (!MainWindowLoaded()) {
        return;
    }
    frmMain& w = MainWindow();
    // No phases are named by a connection type no read brought.
    if (!known) {
        w.labVolt(0)->setToolTip(QString());
        w.labOvrl(0)->setToolTip(QString());
        return;
    }
    const int16_t type = *known;
    if (type < 0 || type > 4) {
        return;
    }
    const auto& table = CustomSettings.CustCod == 1 ? kVariantLabels : kStandardLabels;
    const PhaseLabels& labels = table[static_cast<size_t>(type)];
    w.labVolt(0)->setToolTip(QString::fromLatin1(labels.voltage));
    w.labOvrl(0)->setToolTip(QString::fromLatin1(labels.overload));
}

int normalSteps() {
    return std::min<int>(CurrentInstrument.NormalSteps, 13);
}

constexpr int kBaseStepRow = 2;
constexpr int kFirstMultiplierRow = 6;

// The nominal power of each normal step from the base page's rows that the last read brought:
// a row it did not reach (a lost reply, a register the controller refused) leaves the power of
// its step unknown, whatever the record held before. The outputs beyond the normal steps have
// no nominal power (0).
void stepPowers(int rowsRead) {
    StepKvar = {};
    for (int i = normalSteps(); i < static_cast<int>(StepKvar.size()); ++i) {
        StepKvar[static_cast<size_t>(i)] = 0;
    }
    if (rowsRead < kBaseStepRow) {
        return;
    }
    const double base = SetupPage.Value[kBaseStepRow];
    for (int i = 0; i < normalSteps() && kFirstMultiplierRow + i <= rowsRead; ++i) {
        qint64 m = RoundHalfEven(SetupPage.Value[kFirstMultiplierRow + i]);
        if (i >= CurrentInstrument.StepCount - 2) {
            m -= 3;
        }
        StepKvar[static_cast<size_t>(i)] =
            RoundHalfEvenTo<int32_t>(static_cast<double>(m) * base / 10.0);
    }
}

// Without the base page the nominal powers are not known, rather than powers worked out from
// whatever page the record held before.
void unknownStepPowers() {
    stepPowers(0);
}

// The page kept with its edits was read from the controller now current: the same slot is not
// enough, since another controller may answer there now (another link, a rescan).
bool keptPageIsThisControllers(int16_t slot) {
    const frmSetup* form = FindSetupForm();
    return SetupPage.Slot == slot && form != nullptr && form->ValuesRead() &&
           form->ReadFrom() == CurrentController();
}

void readBasePage() {
    const OwnRequests own;
    if (!BuildSetup(QStringLiteral("B"))) {
        unknownStepPowers();
        return;
    }
    // A failed read leaves the rows it did not reach as they were; the powers follow them.
    static_cast<void>(ReadSetup(false, false));
    own.dropOwn(SetupJobs.ReadPage);
    stepPowers(SetupPage.Kind == QLatin1String("B") ? SetupPage.RowsRead : 0);
}

}  // namespace

void LeggoDev_SetupBase(int16_t slot) {
    const uint8_t family = InstrumentTable[static_cast<size_t>(CurrentInstrument.Slot)].DeviceType;
    if (family != 1 && family != 2) {
        return;
    }
    const WaitPointer busy;
    // A page shown with unsent edits stays when the operator wants it (its Transmit sends it only
    // to the controller it was read from). The nominal powers of this instrument then stand as
    // last read: only that page could have changed them, and it was not sent; those of another
    // controller, at this slot or another, are not known.
    if (MayDropSetupEdits()) {
        readBasePage();
    } else if (!keptPageIsThisControllers(slot)) {
        unknownStepPowers();
    }
    PostFor(nullptr, PendingRequests.StepPower, true);
    labelPhases(slot);
    ScalaTensione(slot);
}

int32_t TabellaCT(int16_t index) {
    static constexpr std::array<int32_t, 8> kExtra{125, 160, 175, 180, 225, 240, 360, 630};
    if (index >= 0 && index <= 16) {
        return 5 * index;
    }
    if (index >= 17 && index <= 22) {
        return 90 + 10 * (index - 17);
    }
    if (index >= 23 && index <= 59) {
        return 150 + 50 * (index - 23);
    }
    if (index >= 60 && index <= 89) {
        return 2000 + 100 * (index - 60);
    }
    if (index >= 90 && index <= 100) {
        return 5000 + 500 * (index - 90);
    }
    if (index >= 101 && index <= 108) {
        return kExtra[static_cast<size_t>(index - 101)];
    }
    prompts().message(QStringLiteral("cttab error"), QString(), PromptIcon::None);
    return 0;
}

}  // namespace pelm
