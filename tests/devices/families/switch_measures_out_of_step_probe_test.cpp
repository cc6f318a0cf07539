// Probe (fresh eyes on replies proven another request's afterwards): the measures a Tarv takes
// after a step was switched in (RegistraMisureStep_Tarv, a step of the Tarv poll cycle). On their
// third reading they are written to the measure log at once, inside the pass, from the reply as
// taken; the reading notes nothing of the answer it took. Here that reply is followed by another
// frame after the link handed it over: the reply taken was another request's, and the reading's
// own came after it. The line of another request's values stays in the measure log. Since the
// pass noted nothing, its end does not even look at the link: the proof waits for the next
// request (a look made by hand after the pass shows it). Scripted serial peer, each piece of a
// reply on a round of events of its own; no time passes.

#include <gtest/gtest.h>

#include "base/LoopOperations.h"
#include "core/MainLoop.h"
#include "devices/families/FamilyLink.h"
#include "devices/families/FamilyMeasures.h"
#include "devices/families/FamilySteps.h"
#include "devices/families/FamilyTurns.h"
#include "link/LinkReply.h"
#include "link/ModBusQuery.h"
#include "link/ReplyLedger.h"
#include "state/FamilyData.h"
#include "state/GaugeSelection.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"

namespace pelm::test {
namespace {

using O = LoopOperations;

class SwitchMeasuresOutOfStepProbe : public ::testing::Test {
  protected:
    void SetUp() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        TarvTurns = {};
        StepSwitchMarks = {};
        StepInMarks = {};
        saved_ = loopOps();
        // Every step of the cycle but the switching measures' asks nothing.
        for (const auto step :
             {&O::LeggoDev_ImpostazioneFasi_Tarv, &O::LeggoDev_StatoAllarmi_Tarv,
              &O::MostraAllarme_Tarv, &O::LeggoDev_StepStato_Tarv, &O::LeggoDev_StepInfo_Tarv,
              &O::MostraStep_Tarv, &O::LeggoDev_MisureBase_Tarv, &O::MostraMisure_Tarv,
              &O::LeggoDev_Status_Tarv, &O::LeggoDev_PesoStep_Tarv, &O::LeggoDev_Armoniche_Tarv,
              &O::AggiornaProtArmoniche, &O::RegistraLog}) {
            loopOps().*step = [] {};
        }
        loopOps().RegistraMisureStep_Tarv = &RegistraMisureStep_Tarv;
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
        StepSwitchMarks = {};
        StepInMarks = {};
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

// Step 3 was switched in; its third reading is this pass's. The reply taken carries 1..7, the
// reading's own reply (230, -12, 5000, 0, 7, -1, 99) follows it.
TEST_F(SwitchMeasuresOutOfStepProbe, DISABLED_AReadingOfAReplyFollowedByAnotherIsNotLogged) {
    StepInMarks[2] = StepSwitchMarks[2] = true;
    TarvTurns.SwitchLogPass = 2;
    const QByteArray taken = rtu({1, 4, 28, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4,
                                  0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7});
    const QByteArray own = rtu({1, 4, 28, 0, 0, 0, 230, 0xFF, 0xFF, 0xFF, 0xF4, 0, 0, 0x13, 0x88,
                                0, 0, 0, 0, 0, 0, 0, 7, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 99});
    script.push(ScriptedReply{{taken}, {}, {own}});

    CicloLettura_Tarv();
    ASSERT_EQ(script.requests.size(), 1U);
    // The line was written from the reply taken.
    const QStringList measures = log.measures();
    // The link proves the reply taken another request's at its next look.
    LookAfterReplies();
    ASSERT_FALSE(log.all().filter(QStringLiteral("out of step")).isEmpty())
        << log.all().join(QLatin1Char('\n')).toStdString();
    // Fails today: "True;#3;3;1;2;3;4;5;6;7;" stands in the measure log.
    EXPECT_FALSE(measures.contains(QStringLiteral("True;#3;3;1;2;3;4;5;6;7;")))
        << measures.join(QLatin1Char('\n')).toStdString();
}

// Pinned (held): a pass that took nothing does not look at the link at its end. A reply of the
// pass before that comes after that pass's look (here: after a pass that read nothing) is still
// not taken by the next read: it waits before that read's request, is dropped, and the read takes
// its own reply. Line-to-line voltages: 4000 read in the first pass, a late frame of 5000 after
// the second (which reads nothing), 3990 the third pass's own reply.
TEST_F(SwitchMeasuresOutOfStepProbe, ALateFrameAfterAPassThatTookNothingIsNotTheNextReadsValue) {
    const auto voltages = [](int v) {
        return rtu({1, 4, 12, 0, 0, v >> 8, v & 0xFF, 0, 0, v >> 8, v & 0xFF, 0, 0, v >> 8,
                    v & 0xFF});
    };
    loopOps().LeggoDev_MisureBase_Tarv = &LeggoDev_MisureBase_Tarv;
    TarvTurns.MeasureTurn = 1;
    script.push(voltages(4000));
    CicloLettura_Tarv();
    ASSERT_TRUE(MeasureRead(TarvData, FamilyMeasure::VoltageLL));
    const double scale = TarvData.VoltageLL[0] / 4000.0;
    ASSERT_GT(scale, 0.0);

    // A pass that reads nothing: it takes nothing, and its end does not look.
    loopOps().LeggoDev_MisureBase_Tarv = [] {};
    CicloLettura_Tarv();
    port.arrive(voltages(5000));

    loopOps().LeggoDev_MisureBase_Tarv = &LeggoDev_MisureBase_Tarv;
    TarvTurns.MeasureTurn = 1;
    script.push(voltages(3990));
    CicloLettura_Tarv();

    ASSERT_EQ(script.requests.size(), 2U);
    EXPECT_TRUE(MeasureRead(TarvData, FamilyMeasure::VoltageLL));
    EXPECT_NEAR(TarvData.VoltageLL[0], 3990.0 * scale, 1e-3);
    EXPECT_FALSE(log.all().filter(QStringLiteral("waited before the request")).isEmpty());
}

}  // namespace
}  // namespace pelm::test
