// A Tarv poll cycle against a controller whose reply to a measure read is followed by another
// frame after the link handed it over: the reply taken was another request's, and the request's
// own came after it. The look at the cycle's end finds it: the measure is unknown for this cycle
// and the main window shows no value of another read. Scripted serial peer, each piece of a reply
// on a round of events of its own; no time passes. Only the measure reader and its view run of
// the cycle's steps, so that the script holds the replies of one read.

#include <gtest/gtest.h>

#include "base/LoopOperations.h"
#include "core/MainLoop.h"
#include "devices/families/FamilyLink.h"
#include "devices/families/FamilySteps.h"
#include "devices/families/FamilyTurns.h"
#include "devices/families/TarvScriptedCycle.h"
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

class FamilyVoidAfterwards : public TarvScriptedCycle {
  protected:
    // The steps of the cycle that would ask the controller for more than the script holds.
    FamilyVoidAfterwards()
        : TarvScriptedCycle({&O::LeggoDev_ImpostazioneFasi_Tarv, &O::LeggoDev_StatoAllarmi_Tarv,
                             &O::MostraAllarme_Tarv, &O::LeggoDev_StepStato_Tarv,
                             &O::LeggoDev_StepInfo_Tarv, &O::MostraStep_Tarv,
                             &O::LeggoDev_Status_Tarv, &O::RegistraMisureStep_Tarv,
                             &O::LeggoDev_PesoStep_Tarv, &O::LeggoDev_Armoniche_Tarv,
                             &O::AggiornaProtArmoniche, &O::RegistraLog}) {}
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

// The echo of a write of value to the register asked for (sent one below it, as on the wire).
QByteArray echo(int32_t reg, int value) {
    const int wire = reg - 1;
    return rtu({1, 6, wire >> 8, wire & 0xFF, value >> 8, value & 0xFF});
}

// The weight of the last step of a round comes in a reply followed by another frame: the weight
// takes back what it held, and the round it closed gives no total; the base power's own answer
// stands.
TEST_F(FamilyVoidAfterwards, TarvStepWeightOfAReplyFollowedByAnotherClosesNoRound) {
    loopOps().LeggoDev_MisureBase_Tarv = [] {};
    loopOps().LeggoDev_PesoStep_Tarv = &LeggoDev_PesoStep_Tarv;
    TarvTurns.WeightTurn = 31;
    TarvData.BasePower = 100;
    StepRecord& last = TarvData.Steps[31];
    last.Weight = 3;
    last.Available = true;
    TarvData.TotalKvar = 7.0F;
    TarvData.TotalKvarKnown = false;
    TarvData.WeightRoundWhole = true;
    script.push(echo(kWindowMenu, 2));
    script.push(echo(kWindowParameter, 7));
    script.push(rtu({1, 4, 4, 0, 0, 0, 200}));
    script.push(echo(kWindowMenu, 3));
    script.push(echo(kWindowSubmenu, 32));
    script.push(echo(kWindowParameter, 1));
    script.push(ScriptedReply{{rtu({1, 4, 2, 0, 9})}, {}, {rtu({1, 4, 2, 0, 5})}});

    CicloLettura_Tarv();

    ASSERT_EQ(script.requests.size(), 7U) << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TarvData.BasePower, 200U);
    EXPECT_EQ(last.Weight, 3);
    EXPECT_FALSE(TarvData.TotalKvarKnown);
    EXPECT_FLOAT_EQ(TarvData.TotalKvar, 7.0F);
    EXPECT_FALSE(log.lines(QStringLiteral("[CicloLettura_Tarv]"))
                     .filter(QStringLiteral("the step weight"))
                     .isEmpty());
}

}  // namespace
}  // namespace pelm::test
