// Probe: the information page read whole and in step, then the poll goes on for some passes; the
// last pass's answer is another request's and its own reply comes late. What the page carries was
// read in step, and the page is written.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "base/OpenWindows.h"
#include "devices/families/EepromOutOfStepPeer.h"
#include "devices/families/PageInfo.h"
#include "devices/families/frmPageInfo.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "state/AccessFlags.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

constexpr int kLastLine = kPageInfoLines - 1;
constexpr int kPollPasses = 6;
constexpr int32_t kPollRegister = 0x1100;

class PageInfoHeldWriteReviewProbe : public EepromOutOfStepFixture {
  protected:
    void SetUp() override {
        EepromOutOfStepFixture::SetUp();
        CurrentInstrument.SwRevision = 3;
        UserLogin = true;
        ShowForm(QStringLiteral("frmPageInfo"), FormShow::Free);
        window = PageInfoWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        delete PageInfoWindow();
        UserLogin = false;
        EepromOutOfStepFixture::TearDown();
    }

    // The poll: passes of one read each; the last one's own reply comes after looks looks.
    void poll(int looks) {
        for (int pass = 0; pass < kPollPasses; ++pass) {
            const int32_t reg = kPollRegister + pass;
            if (pass == kPollPasses - 1) {
                port.outOfStepAfterLooks(port.bank, reg, looks);
            }
            LivePass live(QStringLiteral("[poll probe]"));
            if (ModBusQuery(1, 4, reg, 1)) {
                TookFromLastAnswer(u"poll", [] {});
            }
            static_cast<void>(live.commit());
        }
    }

    frmPageInfo* window = nullptr;
};

// The page was read in step; the poll's last reply is late by 1 to 8 of the link's looks: it lands
// in that poll pass, at its end, or in the page's first writes. Each time the page is written
// whole (its line as edited) and the operator is told nothing. FOUND: when the late reply lands
// after the echo of the bank selection (the controller heard it), the write is judged out of step
// and the page is not written; the operator is told "The device stopped answering" (looks 4 and
// 6) or that the device did not accept the bank selection (looks 3), though it answered every
// request; landing after a character's echo, "Characters not written: 1" (looks 8).
TEST_F(PageInfoHeldWriteReviewProbe, APollsLateReplyNeverStopsThePageWrite) {
    for (int looks = 1; looks <= 8; ++looks) {
        SCOPED_TRACE(looks);
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        LeggoDev_PageInfo();
        poll(looks);
        window->txtLine(kLastLine)->setText(QStringLiteral("LINE %1").arg(looks));
        prompts.shown.clear();
        ScrivoDev_PageInfo();
        QStringList told;
        for (const RecordingPrompts::Shown& shown : prompts.shown) {
            told << shown.text;
        }
        EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(port.atRegister(1, 0x8000 + PageInfoAddress(kLastLine, 2) % 8192), 'I');
        EXPECT_EQ(port.atRegister(1, 0x8000 + PageInfoAddress(kLastLine, 6) % 8192), '0' + looks);
    }
}

}  // namespace
}  // namespace pelm::test
