// The carrier watch runs from a timer, and a timer fires inside any job's waits (a poll cycle, a
// setup write, the connect steps of going on line). A carrier lost there takes the program off
// line as that job ends, not under it: the job does not go on with the program off line, and
// going on line cannot then show a controller on line that is not.

#include <gtest/gtest.h>

#include <QTimer>

#include "base/DeviceJob.h"
#include "base/Pause.h"
#include "modem/ModemEngine.h"
#include "modem/ModemFixture.h"
#include "state/CurrentInstrument.h"
#include "state/ModemState.h"

namespace pelm::test {
namespace {

using CarrierLossDuringAJob = ModemFixture;

QTimer* CarrierWatch() {
    for (QTimer* timer : modemEvents().findChildren<QTimer*>()) {
        if (timer->isActive() && timer->interval() == 1000) {
            return timer;
        }
    }
    return nullptr;
}

TEST_F(CarrierLossDuringAJob, TakesTheProgramOffLineAsTheJobEnds) {
    ModemState.PendingCmd = QStringLiteral("ATD 1");
    ASSERT_TRUE(SendAtCommand(QStringLiteral("CONNECT"), 5.0));
    ModemState.Connected = true;
    CurrentInstrument.Online = true;
    WatchModemCarrier(true);
    QTimer* watch = CarrierWatch();
    ASSERT_NE(watch, nullptr);

    bool onlineInJob = false;
    QStringList callsInJob;
    {
        const DeviceJob job;
        bool dropped = false;
        clock.onStep = [&] {
            if (std::exchange(dropped, true)) {
                return;
            }
            modem.dropCarrier();
            ASSERT_TRUE(QMetaObject::invokeMethod(watch, "timeout"));
        };
        Pausa(0.5);
        clock.onStep = {};
        onlineInJob = CurrentInstrument.Online;
        callsInJob = calls;
    }
    EXPECT_TRUE(onlineInJob);
    EXPECT_TRUE(callsInJob.isEmpty()) << callsInJob.join(' ').toStdString();
    EXPECT_EQ(calls, QStringList({"GoOffline"}));
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_FALSE(ModemState.Connected);
    WatchModemCarrier(false);
}

}  // namespace
}  // namespace pelm::test
