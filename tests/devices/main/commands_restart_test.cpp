// The reboot and the recalculation: the write, the pause, going off line, the rescan and
// going on line again, also when the controller does not answer; and the simulated
// controller's silence while it restarts.

#include "devices/main/CommandsFixture.h"
#include "state/QueryOk.h"
#include "ui/main/Label.h"

namespace pelm {
namespace {

class Restart : public test::CommandsFixture {
  protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        ClearRecords();
        // What had happened when the program went off line.
        rec_.ops.GoOffline = [this] {
            rec_.record(QStringLiteral("GoOffline"));
            CurrentInstrument.Online = false;
            statusWhenOffline_ = MainWindow().statusPanel(QStringLiteral("Online"))->text();
            sleepsWhenOffline_ = clock_.sleeps;
            requestsWhenOffline_ = Requests();
        };
    }

    QString statusWhenOffline_;
    std::vector<qint64> sleepsWhenOffline_;
    QStringList requestsWhenOffline_;
};

TEST_F(Restart, RebootWritesPausesAndConnectsAgainToTheRescannedController) {
    MainWindow().statusPanel(QStringLiteral("Online"))->setText(QStringLiteral("ON-LINE"));
    Comando_Reboot();
    EXPECT_EQ(requestsWhenOffline_, QStringList{"1.6.12289.1"});
    EXPECT_EQ(sleepsWhenOffline_, std::vector<qint64>{1000});
    EXPECT_EQ(statusWhenOffline_, QStringLiteral("REBOOTING.."));
    EXPECT_EQ(rec_.operations(), (QStringList{"GoOffline", "ScanDevice(false)", "GoOnline"}));
    EXPECT_TRUE(CurrentInstrument.Online);
    EXPECT_EQ(pelm_->reboots(), 1);
    // The controller is back by the time the program is on line again.
    EXPECT_TRUE(ModBusQuery(kPelm, 7, 0, 0));
}

TEST_F(Restart, ARebootThatIsNotAnsweredStillGoesOffAndOnLine) {
    pelm_->setSilent(true);
    LetTimeOutsPass();
    Comando_Reboot();
    EXPECT_FALSE(QueryOk);
    EXPECT_EQ(rec_.operations(), (QStringList{"GoOffline", "ScanDevice(false)", "GoOnline"}));
    EXPECT_EQ(pelm_->reboots(), 0);
}

// The rescan after the restart leaves answers of its own behind: the restart's own answer is
// the one the reboot ends with, so that a caller can tell a restart the controller refused.
TEST_F(Restart, RebootEndsWithTheAnswerToItsCommand) {
    rec_.ops.ScanDevice = [this](bool) {
        rec_.record(QStringLiteral("ScanDevice(false)"));
        QueryOk = true;  // the controller answered its identification
    };
    pelm_->addFault(sim::Fault::exception(4).onFunction(6).onRegister(0x3001).forTimes(1));
    Comando_Reboot();
    EXPECT_TRUE(rec_.called(QStringLiteral("ScanDevice(false)")));
    EXPECT_FALSE(QueryOk);
    EXPECT_EQ(pelm_->reboots(), 0);

    Comando_Reboot();
    EXPECT_TRUE(QueryOk);
    EXPECT_EQ(pelm_->reboots(), 1);
}

TEST_F(Restart, RecalculationGoesOffAndOnLineWithoutARescan) {
    Comando_Recalc();
    EXPECT_EQ(requestsWhenOffline_, QStringList{"1.6.12297.11"});
    EXPECT_TRUE(sleepsWhenOffline_.empty());
    EXPECT_EQ(rec_.operations(), (QStringList{"GoOffline", "GoOnline"}));
    EXPECT_EQ(clock_.sleeps, std::vector<qint64>{500});
    EXPECT_TRUE(CurrentInstrument.Online);
}

TEST_F(Restart, AutosetWritesItsValueUnchanged) {
    Comando_Autoset(128);
    EXPECT_EQ(Writes(), QStringList{"1:3009=128"});
    EXPECT_TRUE(rec_.operations().isEmpty());
}

TEST_F(Restart, TheSimulatedControllerIsSilentWhileItRestarts) {
    const QByteArray status = sim::encodeRequest(kPelm, 7);
    ASSERT_TRUE(ModBusQuery(kPelm, 6, 0x3001, 1));
    EXPECT_TRUE(engine_.reply(status).isEmpty());
    clock_.advance(sim::kRebootSilenceMs - 1);
    EXPECT_TRUE(engine_.reply(status).isEmpty());
    clock_.advance(1);
    EXPECT_FALSE(engine_.reply(status).isEmpty());
    // Another controller on the line answers all along.
    EXPECT_EQ(pelm_->reboots(), 1);
    EXPECT_EQ(tarv_->reboots(), 0);
}

}  // namespace
}  // namespace pelm
