// A Tarv pass with the harmonic protection window open, against a controller
// whose reply to a read is followed by another frame after the link handed it over. Scripted
// serial peer, each piece of a reply on a round of events of its own; no time passes.

#include <gtest/gtest.h>

#include "base/LoopOperations.h"
#include "core/MainLoop.h"
#include "devices/families/FamilyTurns.h"
#include "devices/families/TarvScriptedCycle.h"
#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "state/FamilyData.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"
#include "ui/main/Label.h"

#include <QLineEdit>
#include "base/OpenWindows.h"
#include "devices/families/frmProtArmoniche.h"
namespace pelm::test {
namespace {

using O = LoopOperations;

class HarmonicsVoidAfterwards : public TarvScriptedCycle {
  protected:
    // The steps of the cycle that would ask the controller for more than the script holds.
    HarmonicsVoidAfterwards()
        : TarvScriptedCycle({&O::LeggoDev_ImpostazioneFasi_Tarv, &O::LeggoDev_StatoAllarmi_Tarv,
                             &O::MostraAllarme_Tarv, &O::LeggoDev_StepStato_Tarv,
                             &O::LeggoDev_StepInfo_Tarv, &O::MostraStep_Tarv,
                             &O::LeggoDev_Status_Tarv, &O::RegistraMisureStep_Tarv,
                             &O::LeggoDev_MisureBase_Tarv, &O::MostraMisure_Tarv,
                             &O::LeggoDev_PesoStep_Tarv, &O::RegistraLog}) {}
};

// The harmonic protection window is open: the pass reads the phase currents, then the harmonic
// block. The currents' reply is followed by another frame, found by the harmonic block's request:
// the link says the currents' reply was void, and the window shows none of its currents.
TEST_F(HarmonicsVoidAfterwards, CurrentsOfAReplyFollowedByAnotherAreNotShown) {
    QWidget* const window = Create_frmProtArmoniche();
    window->show();
    auto* shown = qobject_cast<frmProtArmoniche*>(FindForm(QStringLiteral("frmProtArmoniche")));
    ASSERT_NE(shown, nullptr);
    std::vector<uint8_t> currents{1, 4, 24};
    std::vector<uint8_t> own{1, 4, 24};
    for (int k = 0; k < 6; ++k) {
        for (const uint8_t b : {uint8_t{0}, uint8_t{0}, uint8_t{0x13}, uint8_t{0x88}}) {
            currents.push_back(b);  // 5000 mA
        }
        for (const uint8_t b : {uint8_t{0}, uint8_t{0}, uint8_t{0x07}, uint8_t{0xD0}}) {
            own.push_back(b);  // 2000 mA
        }
    }
    std::vector<uint8_t> harmonics{1, 4, 34};
    for (int k = 0; k < 34; ++k) {
        harmonics.push_back(0);
    }
    const auto frame = [](const std::vector<uint8_t>& bytes) {
        QByteArray out;
        uint16_t c = 0xFFFF;
        for (const uint8_t b : bytes) {
            out.append(static_cast<char>(b));
            c ^= b;
            for (int i = 0; i < 8; ++i) {
                c = (c & 1) != 0 ? static_cast<uint16_t>((c >> 1) ^ 0xA001)
                                 : static_cast<uint16_t>(c >> 1);
            }
        }
        out.append(static_cast<char>(c & 0xFF));
        out.append(static_cast<char>(c >> 8));
        return out;
    };
    script.push(ScriptedReply{{frame(currents)}, {}, {frame(own)}});
    script.push(frame(harmonics));

    CicloLettura_Tarv();

    EXPECT_FALSE(
        log.lines(QStringLiteral("[Modbus_Seriale]")).filter(QStringLiteral("void")).isEmpty());
    shown = qobject_cast<frmProtArmoniche*>(FindForm(QStringLiteral("frmProtArmoniche")));
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->txt_I(0)->text().contains(QStringLiteral("5.00")))
        << shown->txt_I(0)->text().toStdString();
    delete FindForm(QStringLiteral("frmProtArmoniche"));
}

}  // namespace
}  // namespace pelm::test
