// A Tarv poll cycle against a controller whose reply to a measure read is followed by another
// frame after the link handed it over: the reply taken was another request's, and the request's
// own came after it. The look at the cycle's end finds it: the measure is unknown for this cycle
// and the main window shows no value of another read. Scripted serial peer, each piece of a reply
// on a round of events of its own; no time passes. Only the measure reader and its view run of
// the cycle's steps, so that the script holds the replies of one read.

#include <gtest/gtest.h>

#include "base/LoopOperations.h"
#include "core/MainLoop.h"
#include "devices/families/FamilyTurns.h"
#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "state/FamilyData.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

using O = LoopOperations;

class FamilyVoidAfterwards : public ::testing::Test {
  protected:
    void SetUp() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        TarvTurns = {};
        saved_ = loopOps();
        // The steps of the cycle that would ask the controller for more than the script holds.
        for (const auto step :
             {&O::LeggoDev_ImpostazioneFasi_Tarv, &O::LeggoDev_StatoAllarmi_Tarv,
              &O::MostraAllarme_Tarv, &O::LeggoDev_StepStato_Tarv, &O::LeggoDev_StepInfo_Tarv,
              &O::MostraStep_Tarv, &O::LeggoDev_Status_Tarv, &O::RegistraMisureStep_Tarv,
              &O::LeggoDev_PesoStep_Tarv, &O::LeggoDev_Armoniche_Tarv, &O::AggiornaProtArmoniche,
              &O::RegistraLog}) {
            loopOps().*step = [] {};
        }
        QString error;
        ASSERT_TRUE(port.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
        InstallationRecords::enable(1);
        InstrumentRecord& slot = InstrumentTable[1];
        slot.Present = 1;
        slot.DeviceType = 3;
        slot.ModelSteps = 8;
        slot.StepsInUse = 8;
        CurrentInstrument.Slot = 1;
        CurrentInstrument.Online = true;
        static_cast<void>(MainWindow());
    }
    void TearDown() override {
        loopOps() = saved_;
        TarvTurns = {};
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    InstallationRecords installation;
    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    ReplyScript script{&clock};
    ScriptedSerialPort port{script};

  private:
    LoopOperations saved_;
};

// The line-to-line voltages (the second measure of the turn) come in a reply followed by another
// frame: they stay unknown, and the voltage labels show no value.
TEST_F(FamilyVoidAfterwards, TarvVoltagesOfAReplyFollowedByAnotherShowNoValue) {
    TarvTurns.MeasureTurn = 1;
    const QByteArray taken = rtu({1, 4, 12, 0, 0, 0x0F, 0xA0, 0, 0, 0x0F, 0xA0, 0, 0, 0x0F, 0xA0});
    const QByteArray own = rtu({1, 4, 12, 0, 0, 0x0F, 0x96, 0, 0, 0x0F, 0x96, 0, 0, 0x0F, 0x96});
    script.push(ScriptedReply{{taken}, {}, {own}});

    CicloLettura_Tarv();

    ASSERT_EQ(script.requests.size(), 1U);
    EXPECT_FALSE(MeasureRead(TarvData, FamilyMeasure::VoltageLL));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(MainWindow().labVolt(i)->text(), QStringLiteral("---")) << i;
    }
    EXPECT_FALSE(log.lines(QStringLiteral("[CicloLettura_Tarv]"))
                     .filter(QStringLiteral("out of step"))
                     .isEmpty());
}

}  // namespace
}  // namespace pelm::test
