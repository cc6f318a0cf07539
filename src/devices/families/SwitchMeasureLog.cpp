#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

#include "base/DebugLog.h"
#include "base/EventPump.h"
#include "devices/families/FamilyLink.h"
#include "devices/families/FamilySteps.h"
#include "devices/families/FamilyTurns.h"
#include "link/LivePass.h"
#include "link/ReadAgain.h"
#include "state/GaugeSelection.h"

namespace pelm {
namespace {

constexpr int32_t kSwitchMeasures = 0x1A0A;
constexpr int kValues = 7;
constexpr int kLoggedPass = 3;
// What a failed reading records in place of the device's values.
constexpr std::array<int32_t, kValues> kFailedReading{0, 0, 0, 1, 0, 0, 0};
const QString kPassName = QStringLiteral("[RegistraMisureStep_Tarv]");

// One reading of the switching measures: whether the read succeeded, and its values.
struct Reading {
    bool ok = false;
    std::array<int32_t, kValues> values = kFailedReading;
};

// Reads the switching measures into reading; a failed read leaves it a failed reading.
[[nodiscard]] bool readMeasures(Reading& reading) {
    reading = {};
    if (!FamilyQuery(kReadInput, kSwitchMeasures, 2 * kValues)) {
        return false;
    }
    reading.ok = true;
    for (int k = 0; k < kValues; ++k) {
        reading.values[static_cast<size_t>(k)] = ReplySigned32(k);
    }
    return true;
}

// The same in a pass of the caller's: should the answer prove another request's by the pass's
// end, the reading becomes a failed one and voided() is called.
[[nodiscard]] bool readMeasuresNoted(Reading& reading, const std::function<void()>& voided) {
    if (!readMeasures(reading)) {
        return false;
    }
    TookFromLastAnswer(u"the switching measures", [&reading, voided] {
        reading = {};
        voided();
    });
    return true;
}

// The reading that goes to the measure log is read in a pass of its own and, its answer proven
// another request's, read again once the link is quiet: the log never holds the values of
// another request. Proven out of step again, it is logged as a failed reading.
Reading loggedReading() {
    Reading reading;
    bool voided = false;
    {
        LivePass pass(kPassName);
        static_cast<void>(readMeasuresNoted(reading, [&voided] { voided = true; }));
    }
    if (!voided) {
        return reading;
    }
    static_cast<void>(ReadAgainOnce(kPassName, std::vector<int>{0},
                                    [&reading](int, const std::function<void()>& again) {
                                        return readMeasuresNoted(reading, again);
                                    }));
    return reading;
}

QString readingLine(int step) {
    ++TarvTurns.SwitchLogPass;
    Reading reading;
    if (TarvTurns.SwitchLogPass == kLoggedPass) {
        reading = loggedReading();
    } else {
        // The readings before the logged one go nowhere: nothing to judge.
        static_cast<void>(readMeasures(reading));
    }
    QStringList fields{reading.ok ? QStringLiteral("True") : QStringLiteral("False"),
                       QLatin1Char('#') + QString::number(step + 1),
                       QString::number(TarvTurns.SwitchLogPass)};
    for (const int32_t value : reading.values) {
        fields << QString::number(value);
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
