// The Pelm pass with the front panel window open, and the step tables, against a controller whose
// reply to a read is followed by another frame after the link handed it over.
// Scripted serial peer, each piece of a reply on a round of events of its own; no time passes.

#include "devices/main/PelmPassFixture.h"

#include "base/OpenWindows.h"
#include "devices/main/PelmSteps.h"
#include "devices/main/frmFrontOrvo.h"
#include "link/LivePass.h"
#include "ui/main/SSDisp.h"

namespace pelm::test {
namespace {

class PelmTablesVoidAfterwards : public PelmPassFixture {};

// The front panel window is open: the pass reads its two displays after the measure block. The
// second display's reply (four digits) is followed by another frame at the pass's end: the
// reply was another read's, the link says it is void, and the window shows those digits dark.
TEST_F(PelmTablesVoidAfterwards, ASecondDisplayOfAReplyFollowedByAnotherIsNotShown) {
    QWidget* const window = Create_frmFrontOrvo();
    window->show();
    auto* front = qobject_cast<frmFrontOrvo*>(FindForm(QStringLiteral("frmFrontOrvo")));
    ASSERT_NE(front, nullptr);
    CurrentInstrument.RefreshAll = false;
    script.push(statusReply(0x00));
    script.push(blockReply(95, 25, 0, 50));
    script.push(rtu({1, 4, 16, 0, 6, 0, 91, 0, 79, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    script.push(followed(rtu({1, 4, 8, 0, 102, 0, 109, 0, 125, 0, 7}),
                         rtu({1, 4, 8, 0, 63, 0, 63, 0, 63, 0, 63})));
    LeggoDev_Ciclo();

    front = qobject_cast<frmFrontOrvo*>(FindForm(QStringLiteral("frmFrontOrvo")));
    ASSERT_NE(front, nullptr);
    // The first display's own reply stood.
    EXPECT_EQ(front->digit(0)->caption(), 6);
    // The link proved the second display's reply another read's at the pass's end.
    EXPECT_FALSE(
        log.lines(QStringLiteral("[Modbus_Seriale]")).filter(QStringLiteral("void")).isEmpty());
    EXPECT_NE(front->digi2(0)->caption(), 102) << "a void answer's digit is shown";
    delete FindForm(QStringLiteral("frmFrontOrvo"));
}

// The step times (read on the minute, or when the main window asks) in two blocks of six steps.
// The first block's reply is followed by another frame, found by the second block's request: the
// link says the first reply was void, and the main window shows none of its times.
TEST_F(PelmTablesVoidAfterwards, StepTimesOfAReplyFollowedByAnotherAreNotShown) {
    static_cast<void>(MainWindow());
    const auto block = [](int firstMinutes) {
        std::vector<int> bytes{1, 4, 24, 0, 0, 0, firstMinutes};
        for (int k = 0; k < 20; ++k) {
            bytes.push_back(0);
        }
        return bytes;
    };
    const auto frame = [](const std::vector<int>& bytes) {
        QByteArray out;
        for (const int b : bytes) {
            out.append(static_cast<char>(b));
        }
        const uint16_t crc = [&out] {
            uint16_t c = 0xFFFF;
            for (const char ch : out) {
                c ^= static_cast<uint8_t>(ch);
                for (int i = 0; i < 8; ++i) {
                    c = (c & 1) != 0 ? static_cast<uint16_t>((c >> 1) ^ 0xA001)
                                     : static_cast<uint16_t>(c >> 1);
                }
            }
            return c;
        }();
        out.append(static_cast<char>(crc & 0xFF));
        out.append(static_cast<char>(crc >> 8));
        return out;
    };
    script.push(followed(frame(block(125)), frame(block(61))));
    script.push(frame(block(0)));
    script.push(frame(block(0)));
    {
        // As in the main window's pass, which the times' read is part of.
        LivePass pass(QStringLiteral("[LeggoDev_Ciclo]"));
        LeggoDev_StepTempi();
        static_cast<void>(pass.commit());
    }

    EXPECT_FALSE(
        log.lines(QStringLiteral("[Modbus_Seriale]")).filter(QStringLiteral("void")).isEmpty());
    QStringList shown;
    for (int i = 0; i < 12; ++i) {
        if (MainWindow().labStepTime(i) != nullptr) {
            shown << MainWindow().labStepTime(i)->text();
        }
    }
    EXPECT_FALSE(shown.contains(QStringLiteral("02:05")))
        << shown.join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace pelm::test
