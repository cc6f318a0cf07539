#include "base/SignalWait.h"

#include <QTimer>

#include <chrono>

namespace pelm {

void SignalWait::sleep(qint64 ms) {
    if (ms <= 0) {
        return;
    }
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop_, &QEventLoop::quit);
    timer.start(std::chrono::milliseconds(ms));
    loop_.exec();
}

}  // namespace pelm
