#include "devices/main/PelmSteps.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "base/NumberText.h"
#include "link/JobSilence.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "link/ReplyDecoders.h"
#include "state/CommandLineOptions.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/InstrumentTable.h"
#include "state/MeasuredStepKvar.h"
#include "state/QueryOk.h"
#include "state/SetupJobs.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/StepRowText.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr int kReadInput = 4;
constexpr int kPelmSteps = 12;
constexpr int kBlockSteps = 6;  // steps per read of 12 registers
constexpr int32_t kCountersRegister = 0x100;
constexpr int32_t kTimesRegister = 0x200;
constexpr int32_t kPowersRegister = 0x300;
constexpr int32_t kBlockOffset = 0x0C;  // second block of six steps
constexpr int32_t kDiagnosticsRegister = 0x202A;
constexpr int32_t kStepValuesRegister = 0x1E00;

const QColor kLowPower{0xFF, 0x00, 0x00};
const QColor kMidPower{0xFF, 0xFF, 0x00};
const QColor kFullPower{0x00, 0x00, 0xFF};

// Reads the two blocks of six unsigned 32-bit step values from reg and reg + 0x0C and hands
// each value of a block that answered to show (step index, value). The blocks are one table: a
// block the controller left unanswered ends the reading, which then answers false and the reader
// asks nothing more of the controller in this pass (a refused block is an answer). Should a
// block's answer prove another request's by the pass's end, its steps go to forget (step index):
// unknown for that pass.
[[nodiscard]] bool readStepBlocks(int32_t reg, const std::function<void(int, uint32_t)>& show,
                                  const std::function<void(int)>& forget) {
    const JobSilence silence(1);
    for (int block = 0; block < 2; ++block) {
        QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput, reg + block * kBlockOffset,
                              2 * kBlockSteps);
        if (silence.stop()) {
            return false;
        }
        if (!QueryOk) {
            continue;
        }
        TookFromLastAnswer(QStringLiteral("a block of step figures"),
                           [forget, first = block * kBlockSteps] {
                               for (int i = 0; i < kBlockSteps; ++i) {
                                   forget(first + i);
                               }
                           });
        for (int i = 0; i < kBlockSteps; ++i) {
            show(block * kBlockSteps + i, static_cast<uint32_t>(RxValore(3 + 4 * i, 2)));
        }
    }
    return true;
}

// A step row shows its value only on the panels of the controller's steps.
void showStepRow(Label* (frmMain::*row)(int) const, int step, const QString& text) {
    frmMain& w = MainWindow();
    Label* caption = w.labStep(step);
    const bool present = caption->isEnabledTo(caption->parentWidget());
    (w.*row)(step)->setText(present ? text : QStringLiteral("---"));
}

// A step row without a power to show: "---", its bar empty.
void showNoPower(frmMain& w, int step) {
    w.labStepKvar(step)->setText(QStringLiteral("---"));
    Panel3D* bar = w.panStepPerc(step);
    bar->setFloodPercent(0);
    bar->setFloodShowPercent(false);
}

}  // namespace

void LeggoDev_StepContatori() {
    if (!IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    const bool heard = readStepBlocks(
        kCountersRegister,
        [](int step, uint32_t count) {
            showStepRow(&frmMain::labStepCount, step,
                        FormatNumber(count, QStringLiteral("#00000")));
        },
        [](int step) { showStepRow(&frmMain::labStepCount, step, kStepFigureUnknown); });
    if (!heard || !CommandLineOptions.DebugMode) {
        return;
    }
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput, kDiagnosticsRegister, 2);
    if (QueryOk) {
        TookFromLastAnswer(QStringLiteral("the step diagnostics"), [] {
            MainWindow().labOnStep()->setText(QStringLiteral(" ---"));
            MainWindow().labSloErr()->setText(QStringLiteral(" ---"));
        });
        frmMain& w = MainWindow();
        w.labOnStep()->setText(QLatin1Char(' ') + QString::number(RxWord(3)));
        w.labSloErr()->setText(QLatin1Char(' ') + QString::number(RxWord(5)));
    }
}

void LeggoDev_StepTempi() {
    if (!IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    static_cast<void>(readStepBlocks(
        kTimesRegister,
        [](int step, uint32_t minutes) {
            const QString text = FormatNumber(minutes / 60, QStringLiteral("##00")) +
                                 QLatin1Char(':') +
                                 FormatNumber(minutes % 60, QStringLiteral("00"));
            showStepRow(&frmMain::labStepTime, step, text);
        },
        [](int step) { showStepRow(&frmMain::labStepTime, step, kStepFigureUnknown); }));
}

void LeggoDev_StepKvar() {
    if (!IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    // The powers this pass knows: a measured power of a block not read, and a nominal power that
    // the base page's read did not bring, are unknown.
    std::array<std::optional<double>, kPelmSteps> powers{};
    bool heard = true;
    if (DeviceStatus.StepPowerMeasured || TestState != 0) {
        heard = readStepBlocks(
            kPowersRegister,
            [&powers](int step, uint32_t hundredthsKvar) {
                const float kvar = static_cast<float>(hundredthsKvar) / 10;
                MeasuredStepKvar[static_cast<size_t>(step)] = kvar;
                powers[static_cast<size_t>(step)] = kvar;
            },
            [](int step) {
                MeasuredStepKvar[static_cast<size_t>(step)] = 0.0F;
                if (CurrentInstrument.ShowStepPower) {
                    showNoPower(MainWindow(), step);
                }
            });
    } else {
        std::transform(StepKvar.cbegin(), StepKvar.cbegin() + kPelmSteps, MeasuredStepKvar.begin(),
                       [](const std::optional<int32_t>& kvar) {
                           return static_cast<float>(kvar.value_or(0));
                       });
        std::copy(StepKvar.cbegin(), StepKvar.cbegin() + kPelmSteps, powers.begin());
    }

    frmMain& w = MainWindow();
    const bool anyStep = CommandLineOptions.DebugMode;
    for (int i = 0; i < kPelmSteps; ++i) {
        const auto index = static_cast<size_t>(i);
        const std::optional<double> nominal = StepKvar[index];
        const std::optional<double> shown =
            CurrentInstrument.ShowStepPower ? powers[index] : nominal;
        Panel3D* bar = w.panStepPerc(i);
        const bool ordinary = i < CurrentInstrument.NormalSteps && DeviceStatus.AutosetState == 1;
        if (!ordinary && !anyStep) {
            showNoPower(w, i);
            continue;
        }
        // Unknown is shown as unknown, never as a power of 0; a bar compares known powers only.
        if (!shown) {
            showNoPower(w, i);
            continue;
        }
        w.labStepKvar(i)->setText(FormatNumber(*shown / 10, QStringLiteral("#0.0")));
        if (!nominal) {
            bar->setFloodPercent(0);
            bar->setFloodShowPercent(false);
            continue;
        }
        if (*nominal <= 0) {
            continue;
        }
        const int percent = std::clamp(RoundHalfEvenTo<int>(*shown * 100 / *nominal), 0, 100);
        bar->setFloodShowPercent(true);
        bar->setFloodPercent(percent);
        bar->setFloodColor(percent < 50 ? kLowPower : (percent < 75 ? kMidPower : kFullPower));
    }

    if (!heard) {
        return;
    }
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput, kStepValuesRegister, kPelmSteps);
    if (!QueryOk) {
        return;
    }
    TookFromLastAnswer(QStringLiteral("the step values"), [] {
        for (int i = 0; i < kPelmSteps; ++i) {
            MainWindow().labStepKvar(i)->setToolTip(QString());
        }
    });
    for (int i = 0; i < kPelmSteps; ++i) {
        w.labStepKvar(i)->setToolTip(QString::number(RxWord(3 + 2 * i)));
    }
}

}  // namespace pelm
