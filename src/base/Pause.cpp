#include "base/Pause.h"

#include <QString>

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/DebugLog.h"
#include "base/EventPump.h"
#include "base/NestedWait.h"
#include "state/CommandLineOptions.h"

namespace pelm {

double TimerSec() {
    return static_cast<double>(clock().monotonicMs()) / 1000.0;
}

void Pausa(double seconds) {
    WriteLog(QStringLiteral("[Pausa] ") + QString::number(seconds, 'g', 15));
    // A pause lets the window events in, whatever the clock does and also with the debug log
    // off (its line is no round of events then).
    if (!CommandLineOptions.DebugLog) {
        eventPump().processEvents();
    }
    // Whole milliseconds, rounded up so that the pause is never shorter than asked;
    // the small allowance keeps 0.015 s at 15 ms despite its binary form.
    const NestedWait wait(WaitKind::Work);
    const double ms = std::ceil(seconds * 1000.0 - 1e-6);
    clock().sleepMs(ms > 0 ? static_cast<qint64>(std::min(ms, 9.0e15)) : 0);
}

void CalibrateTick() {
    clock().sleepMs(1);
}

}  // namespace pelm
