// Probe: the display logo read when the own reply of a byte read answered out of step comes later
// than the looks the link makes while taking the other one, yet before the link's next request:
// the link finds it then, and voids the answer taken. The picture read is what Send writes back.

#include <gtest/gtest.h>

#include <QImage>

#include "base/OpenWindows.h"
#include "devices/families/DisplayLogo.h"
#include "devices/families/EepromOutOfStepPeer.h"
#include "devices/families/LogoBitmap.h"
#include "devices/families/frmLogo.h"
#include "state/AccessFlags.h"

namespace pelm::test {
namespace {

constexpr int32_t kBank0Logo = 0x9C00;

class LogoLateReplyReviewProbe : public EepromOutOfStepFixture {
  protected:
    void SetUp() override {
        EepromOutOfStepFixture::SetUp();
        CurrentInstrument.SwRevision = 4;
        UserLogin = true;
        for (int i = 0; i < 1024; ++i) {
            port.atRegister(0, kBank0Logo + i) = static_cast<uint8_t>((i * 37 + 11) & 0xFF);
        }
        for (int i = 0; i < 256; ++i) {
            port.atRegister(1, 0x8000 + i) = static_cast<uint8_t>((i * 13 + 5) & 0xFF);
        }
        ShowForm(QStringLiteral("frmLogo"), FormShow::Free);
        window = LogoWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        delete LogoWindow();
        UserLogin = false;
        EepromOutOfStepFixture::TearDown();
    }
    [[nodiscard]] LogoBytes deviceLogo() {
        LogoBytes bytes{};
        for (int i = 0; i < kLogoBytes; ++i) {
            bytes[static_cast<size_t>(i)] = i < 1024 ? port.atRegister(0, kBank0Logo + i)
                                                     : port.atRegister(1, 0x8000 + i - 1024);
        }
        return bytes;
    }
    // Whether the link said, in the debug log lines from the one at `from`, that an answer it had
    // taken was proven another request's by bytes found before a request.
    [[nodiscard]] bool linkVoidedAnAnswer(qsizetype from) const {
        return !log.all()
                    .mid(from)
                    .filter(
                        QStringLiteral("the reply taken before them was out of step: it is void"))
                    .isEmpty();
    }

    frmLogo* window = nullptr;
};

// How late the own reply comes, counted in the link's looks at the port after the other reply
// was handed over: from a look inside the answer's hold to a look after the next request went.
constexpr int kLatest = 8;

// The last byte of bank 0 is answered out of step, its own reply coming after the look that ends
// the byte run's pass. When it comes before the next request (the selection of bank 1), the link
// finds it there and says in the debug log that the reply taken was void: the picture must then
// not show the other request's byte. Failed before: with the own reply found at the selection (3, 5 and
// 7 looks here), the read succeeds, nothing is told, and the picture holds the other request's
// byte, which Send writes back, while the debug log says its reply was void.
TEST_F(LogoLateReplyReviewProbe, AByteWhoseReplyIsProvenVoidBeforeTheNextRequestIsNotShown) {
    for (int looks = 1; looks <= kLatest; ++looks) {
        SCOPED_TRACE(looks);
        ForgetLinkState(LinkKind::Serial);
        window->setImgNorm(QImage());
        const QImage before = window->ImgNorm();
        LogoBytes wrong = deviceLogo();
        wrong[1023] ^= port.other;
        port.outOfStepAfterLooks(0, kBank0Logo + 1023, looks);
        const qsizetype logAt = log.all().size();

        const bool read = LeggoDev_Logo();

        if (!linkVoidedAnAnswer(logAt)) {
            prompts.shown.clear();
            continue;
        }
        EXPECT_NE(window->ImgNorm(), DecodeLogo(wrong));
        if (read) {
            EXPECT_EQ(window->ImgNorm(), DecodeLogo(deviceLogo()));
        } else {
            EXPECT_EQ(window->ImgNorm(), before);
            EXPECT_FALSE(prompts.shown.empty());
        }
        prompts.shown.clear();
    }
}

// The last byte of the logo is answered out of step, its own reply coming after the read ended:
// a request of Send finds it, and the link voids the reply taken. Send then must not write back
// the other request's byte. Failed before: Send wrote the picture as read, the other request's byte with
// it, while the debug log says its reply was void (3, 5 and 7 looks here).
TEST_F(LogoLateReplyReviewProbe, ALastByteProvenVoidAtSendIsNotWrittenBack) {
    for (int looks = 1; looks <= kLatest; ++looks) {
        SCOPED_TRACE(looks);
        ForgetLinkState(LinkKind::Serial);
        const LogoBytes held = deviceLogo();
        port.outOfStepAfterLooks(1, 0x8000 + 255, looks);

        if (!LeggoDev_Logo()) {
            prompts.shown.clear();
            continue;
        }
        const qsizetype logAt = log.all().size();
        ScrivoDev_Logo();

        if (!linkVoidedAnAnswer(logAt)) {
            prompts.shown.clear();
            continue;
        }
        EXPECT_EQ(deviceLogo(), held);
        prompts.shown.clear();
    }
}

}  // namespace
}  // namespace pelm::test
