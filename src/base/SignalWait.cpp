#include "base/SignalWait.h"

#include <QTimer>

#include <chrono>

#include "base/NestedWait.h"

namespace pelm {

void SignalWait::sleep(qint64 ms) {
    if (ms <= 0) {
        return;
    }
    const NestedWait wait(WaitKind::Work);
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop_, &QEventLoop::quit);
    timer.start(std::chrono::milliseconds(ms));
    loop_.exec();
}

}  // namespace pelm
