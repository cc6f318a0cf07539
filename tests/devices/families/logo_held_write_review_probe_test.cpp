// Probe (the information page's sibling): the display logo read whole and in step, then the poll
// goes on for some passes; the last pass's answer is another request's and its own reply comes
// late, by 1 to 8 of the link's looks: in that pass, at its end, or in the logo's first writes.
// What Send carries was read in step: the logo is written whole and nothing is told.

#include <gtest/gtest.h>

#include "base/OpenWindows.h"
#include "devices/families/DisplayLogo.h"
#include "devices/families/EepromOutOfStepPeer.h"
#include "devices/families/LogoBitmap.h"
#include "devices/families/frmLogo.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "state/AccessFlags.h"

namespace pelm::test {
namespace {

constexpr int32_t kLogoBank0 = 0x9C00;
constexpr int kPolls = 6;
constexpr int32_t kPolled = 0x1100;

class LogoHeldWriteReviewProbe : public EepromOutOfStepFixture {
  protected:
    void SetUp() override {
        EepromOutOfStepFixture::SetUp();
        CurrentInstrument.SwRevision = 4;
        UserLogin = true;
        ShowForm(QStringLiteral("frmLogo"), FormShow::Free);
        window = LogoWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        delete LogoWindow();
        UserLogin = false;
        EepromOutOfStepFixture::TearDown();
    }
    uint8_t& logoByte(int i) {
        return i < 1024 ? port.atRegister(0, kLogoBank0 + i)
                        : port.atRegister(1, 0x8000 + i - 1024);
    }
    void poll(int looks) {
        for (int pass = 0; pass < kPolls; ++pass) {
            const int32_t reg = kPolled + pass;
            if (pass == kPolls - 1) {
                port.outOfStepAfterLooks(port.bank, reg, looks);
            }
            LivePass live(QStringLiteral("[poll probe]"));
            if (ModBusQuery(1, 4, reg, 1)) {
                TookFromLastAnswer(u"poll", [] {});
            }
            static_cast<void>(live.commit());
        }
    }

    frmLogo* window = nullptr;
};

// FOUND: a late reply of the poll that lands after the echo of the logo's first writes (looks 6
// and 8 here) stops the Send with nothing of the logo written (1275 bytes of 1280 left), and the
// operator is told "The device stopped answering", though the controller answered every request.
TEST_F(LogoHeldWriteReviewProbe, APollsLateReplyNeverStopsTheLogoWrite) {
    for (int looks = 1; looks <= 8; ++looks) {
        SCOPED_TRACE(looks);
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        for (int i = 0; i < kLogoBytes; ++i) {
            logoByte(i) = static_cast<uint8_t>((i * 37 + looks) & 0xFF);
        }
        ASSERT_TRUE(LeggoDev_Logo());
        for (int i = 0; i < kLogoBytes; ++i) {
            logoByte(i) = 0;
        }
        poll(looks);
        prompts.shown.clear();
        ScrivoDev_Logo();
        QStringList told;
        for (const RecordingPrompts::Shown& shown : prompts.shown) {
            told << shown.text;
        }
        int unwritten = 0;
        for (int i = 0; i < kLogoBytes; ++i) {
            unwritten += logoByte(i) != static_cast<uint8_t>((i * 37 + looks) & 0xFF) ? 1 : 0;
        }
        EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(unwritten, 0);
    }
}

}  // namespace
}  // namespace pelm::test
