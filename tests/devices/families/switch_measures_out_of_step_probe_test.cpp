// Probe (fresh eyes on replies proven another request's afterwards): the measures a Tarv takes
// after a step was switched in (RegistraMisureStep_Tarv, a step of the Tarv poll cycle). Their
// third reading is written to the measure log inside the pass. Here that reply is followed by
// another frame after the link handed it over: the reply taken was another request's, and the
// reading's own came after it. Scripted serial peer, each piece of a reply on a round of events of
// its own; no time passes.

#include <gtest/gtest.h>

#include "base/LoopOperations.h"
#include "core/MainLoop.h"
#include "devices/families/FamilyLink.h"
#include "devices/families/FamilyMeasures.h"
#include "devices/families/FamilySteps.h"
#include "devices/families/FamilyTurns.h"
#include "devices/families/TarvScriptedCycle.h"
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

class SwitchMeasuresOutOfStepProbe : public TarvScriptedCycle {
  protected:
    // Every step of the cycle but the switching measures' asks nothing.
    SwitchMeasuresOutOfStepProbe()
        : TarvScriptedCycle(
              {&O::LeggoDev_ImpostazioneFasi_Tarv, &O::LeggoDev_StatoAllarmi_Tarv,
               &O::MostraAllarme_Tarv, &O::LeggoDev_StepStato_Tarv, &O::LeggoDev_StepInfo_Tarv,
               &O::MostraStep_Tarv, &O::LeggoDev_MisureBase_Tarv, &O::MostraMisure_Tarv,
               &O::LeggoDev_Status_Tarv, &O::LeggoDev_PesoStep_Tarv, &O::LeggoDev_Armoniche_Tarv,
               &O::AggiornaProtArmoniche, &O::RegistraLog}) {}
    void SetUp() override {
        TarvScriptedCycle::SetUp();
        StepSwitchMarks = {};
        StepInMarks = {};
    }
    void TearDown() override {
        StepSwitchMarks = {};
        StepInMarks = {};
        TarvScriptedCycle::TearDown();
    }
};

// The measures of a reading: 1..7 in the reply taken first, 230, -12, 5000, 0, 7, -1, 99 in the
// reading's own.
QByteArray takenReply() {
    return rtu({1, 4, 28, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0,
                0, 0, 4,  0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7});
}
QByteArray ownReply() {
    return rtu({1, 4, 28, 0, 0, 0, 230, 0xFF, 0xFF, 0xFF, 0xF4, 0, 0, 0x13, 0x88, 0,
                0, 0, 0,  0, 0, 0, 7,   0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,    99});
}

// Step 3 was switched in; its third reading is this pass's. The reply taken is followed by the
// reading's own: the reading is read again when the link is quiet and logged from that read; a
// read again proven out of step once more is logged as a failed reading. No line ever holds the
// values of another request.
struct AgainCase {
    const char* name;
    ScriptedReply again;  // the reply to the reading read again
    bool againOutOfStep;  // that reply is followed by another frame too
    QString line;         // the measure log's line
};

TEST_F(SwitchMeasuresOutOfStepProbe, AReadingOfAReplyFollowedByAnotherIsNotLogged) {
    const AgainCase cases[] = {
        {"own reply read again",
         {{ownReply(), 0}},
         false,
         QStringLiteral("True;#3;3;230;-12;5000;0;7;-1;99;")},
        {"read again and out of step again",
         {{takenReply(), 0}, {{}, 0}, {ownReply(), 0}},
         true,
         QStringLiteral("False;#3;3;0;0;0;1;0;0;0;")},
    };
    for (const AgainCase& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        const QStringList measuresBefore = log.measures();
        const qsizetype outOfStepBefore = log.all().filter(QStringLiteral("out of step")).size();
        StepInMarks[2] = StepSwitchMarks[2] = true;
        TarvTurns.SwitchLogPass = 2;
        const std::size_t before = script.requests.size();
        script.push(ScriptedReply{{takenReply()}, {}, {ownReply()}});
        script.push(c.again);
        if (c.againOutOfStep) {
            // A peer seen out of step is held longer: the link may catch the copy itself and ask
            // once more. That request is left unanswered, and time passes.
            script.push(ScriptedReply{{{}, 5000}});
        }

        CicloLettura_Tarv();

        EXPECT_GE(script.requests.size() - before, 2U);
        EXPECT_GT(log.all().filter(QStringLiteral("out of step")).size(), outOfStepBefore)
            << log.all().join(QLatin1Char('\n')).toStdString();
        const QStringList measures = log.measures().mid(measuresBefore.size());
        // Before: "True;#3;3;1;2;3;4;5;6;7;" stood in the measure log.
        EXPECT_EQ(measures, QStringList{c.line}) << measures.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(StepSwitchMarks[2]);
        EXPECT_EQ(TarvTurns.SwitchLogPass, 0);
    }
}

// Pinned (held): a pass that took nothing does not look at the link at its end. A reply of the
// pass before that comes after that pass's look (here: after a pass that read nothing) is still
// not taken by the next read: it waits before that read's request, is dropped, and the read takes
// its own reply. Line-to-line voltages: 4000 read in the first pass, a late frame of 5000 after
// the second (which reads nothing), 3990 the third pass's own reply.
TEST_F(SwitchMeasuresOutOfStepProbe, ALateFrameAfterAPassThatTookNothingIsNotTheNextReadsValue) {
    const auto voltages = [](int v) {
        return rtu(
            {1, 4, 12, 0, 0, v >> 8, v & 0xFF, 0, 0, v >> 8, v & 0xFF, 0, 0, v >> 8, v & 0xFF});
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
