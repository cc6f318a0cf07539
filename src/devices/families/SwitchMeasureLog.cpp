#include <QString>
#include <QStringList>

#include <array>

#include "base/DebugLog.h"
#include "base/EventPump.h"
#include "devices/families/FamilyLink.h"
#include "devices/families/FamilySteps.h"
#include "devices/families/FamilyTurns.h"
#include "state/GaugeSelection.h"

namespace pelm {
namespace {

constexpr int32_t kSwitchMeasures = 0x1A0A;
constexpr int kValues = 7;
constexpr int kLoggedPass = 3;
// What a failed reading records in place of the device's values.
constexpr std::array<int32_t, kValues> kFailedReading{0, 0, 0, 1, 0, 0, 0};

QString readingLine(int step) {
    ++TarvTurns.SwitchLogPass;
    const bool ok = FamilyQuery(kReadInput, kSwitchMeasures, 2 * kValues);
    QStringList fields{ok ? QStringLiteral("True") : QStringLiteral("False"),
                       QLatin1Char('#') + QString::number(step + 1),
                       QString::number(TarvTurns.SwitchLogPass)};
    for (int k = 0; k < kValues; ++k) {
        fields << QString::number(ok ? ReplySigned32(k) : kFailedReading[static_cast<size_t>(k)]);
    }
    return fields.join(QLatin1Char(';')) + QLatin1Char(';');
}

}  // namespace

void RegistraMisureStep_Tarv() {
    if (!CurrentFamilyIs(kTarvFamily)) {
        return;
    }
    for (int i = 0; i < 32; ++i) {
        const auto index = static_cast<size_t>(i);
        if (!StepSwitchMarks[index]) {
            continue;
        }
        const QString line = readingLine(i);
        if (TarvTurns.SwitchLogPass == kLoggedPass) {
            WriteMeasure(line);
        }
        if (TarvTurns.SwitchLogPass >= kLoggedPass) {
            StepInMarks[index] = false;
            StepSwitchMarks[index] = false;
            TarvTurns.SwitchLogPass = 0;
        }
    }
    eventPump().processEvents();
}

}  // namespace pelm
