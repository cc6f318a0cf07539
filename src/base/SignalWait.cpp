#include "base/SignalWait.h"

#include <QAbstractEventDispatcher>

#include <chrono>

#include "base/NestedWait.h"

namespace pelm {

// The loop runs its rounds until a watched signal or its timer marks it woken. Ending it with
// QEventLoop::quit would wake the event dispatcher once more for nothing: the signal comes from
// inside the loop's own round, which returns by itself once it has dispatched it.
bool SignalWait::sleep(qint64 ms) {
    if (ms <= 0 || QAbstractEventDispatcher::instance() == nullptr) {
        return false;
    }
    const NestedWait wait(WaitKind::Work);
    loop_.woken = false;
    loop_.timedOut = false;
    loop_.timer = loop_.startTimer(std::chrono::milliseconds(ms), Qt::PreciseTimer);
    if (loop_.timer == 0) {
        return false;
    }
    while (!loop_.woken) {
        loop_.processEvents(QEventLoop::WaitForMoreEvents);
    }
    loop_.killTimer(loop_.timer);
    loop_.timer = 0;
    return !loop_.timedOut;
}

}  // namespace pelm
