// The carrier watch runs from a timer, and a timer fires inside any job's waits (a poll cycle, a
// setup write, the connect steps of going on line). A carrier lost there takes the program off
// line as that job ends, not under it: the job does not go on with the program off line, and
// going on line cannot then show a controller on line that is not. Nor is it handled inside a
// question the job asks: the job's requests that the line can no longer carry fail at once, and
// the loss is handled after the job.

#include <gtest/gtest.h>

#include <QTimer>

#include "base/DeviceJob.h"
#include "base/NestedWait.h"
#include "base/Pause.h"
#include "base/Prompts.h"
#include "devices/main/PelmCommands.h"
#include "link/ModBusQuery.h"
#include "link/QueryResult.h"
#include "modem/ModemEngine.h"
#include "modem/ModemFixture.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/ModemState.h"
#include "state/QueryOk.h"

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
    ASSERT_TRUE(callAnswered());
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

// Questions wait for the operator, as a message box does; the test acts while one is open.
class OperatorAtTheQuestion final : public Prompts {
  public:
    OperatorAtTheQuestion() { setPrompts(this); }
    ~OperatorAtTheQuestion() override { setPrompts(nullptr); }
    OperatorAtTheQuestion(const OperatorAtTheQuestion&) = delete;
    OperatorAtTheQuestion& operator=(const OperatorAtTheQuestion&) = delete;

    void message(const QString& text, const QString& /*title*/, PromptIcon /*icon*/) override {
        messages << text;
    }
    bool question(const QString& /*text*/, const QString& /*title*/) override {
        const NestedWait wait(WaitKind::User);
        return whileAsked();
    }
    PromptAnswer questionWithCancel(const QString& text, const QString& title) override {
        return question(text, title) ? PromptAnswer::Yes : PromptAnswer::No;
    }
    bool okCancel(const QString& text, const QString& title, PromptIcon /*icon*/) override {
        return question(text, title);
    }
    void beep() override {}

    std::function<bool()> whileAsked;
    QStringList messages;
};

// The keypad lock asks its confirmation inside its job; the carrier is lost while the question
// is open, and the watch fires there. The loss is handled once the job has ended, not under the
// question; the write that the operator then confirms is not sent down the line that has gone.
TEST_F(CarrierLossDuringAJob, LostWhileTheJobAsksTheOperatorIsHandledAfterTheJob) {
    ASSERT_TRUE(callAnswered());
    pelmCaller(1, QStringLiteral("Plant North"), QStringLiteral("0444 55"));
    InstrumentTable[1].DeviceType = 1;
    CurrentInstrument.Slot = 1;
    CurrentInstrument.Online = true;
    WatchModemCarrier(true);
    QTimer* watch = CarrierWatch();
    ASSERT_NE(watch, nullptr);
    engine.clearRequests();

    OperatorAtTheQuestion operatorHand;
    QStringList callsUnderQuestion;
    bool connectedUnderQuestion = false;
    operatorHand.whileAsked = [&] {
        modem.dropCarrier();
        EXPECT_TRUE(QMetaObject::invokeMethod(watch, "timeout"));
        callsUnderQuestion = calls;
        connectedUnderQuestion = ModemState.Connected;
        // A loss handled under the question is the fault looked for; the write is then not
        // confirmed: this fixture's clock moves only with the modem's own waits, so a request
        // down a line that carries nothing would wait for ever.
        return callsUnderQuestion.isEmpty();
    };
    QStringList callsInJob;
    bool written = true;
    int16_t result = 0;
    {
        const DeviceJob job;
        Comando_Lock(true);
        written = QueryOk;
        result = LastQueryResult();
        callsInJob = calls;
    }
    EXPECT_TRUE(callsUnderQuestion.isEmpty()) << callsUnderQuestion.join(' ').toStdString();
    EXPECT_TRUE(connectedUnderQuestion);
    EXPECT_TRUE(callsInJob.isEmpty()) << callsInJob.join(' ').toStdString();
    EXPECT_FALSE(written);
    EXPECT_EQ(result, QueryResult::NotOpen);
    EXPECT_EQ(deviceTraces(), QStringList());
    EXPECT_EQ(calls, QStringList({"GoOffline"}));
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_FALSE(ModemState.Connected);
    WatchModemCarrier(false);
    InstrumentTable = {};
    CurrentInstrument = {};
}

}  // namespace
}  // namespace pelm::test
