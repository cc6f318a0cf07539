// Probe: the read of a Tarv's display logo. The picture read is the one the window's Send writes
// back to the controller, byte for byte, so a byte of another request's answer must not stay in
// it. Here chosen byte reads are answered out of step: the reply taken is another request's, the
// byte's own comes after it.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <vector>

#include "base/OpenWindows.h"
#include "devices/families/DisplayLogo.h"
#include "devices/families/EepromOutOfStepPeer.h"
#include "devices/families/LogoBitmap.h"
#include "devices/families/frmLogo.h"
#include "state/AccessFlags.h"
#include "state/ControllerIdentity.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

constexpr int kNotReadText = 3613;
// The logo's first 1024 bytes end bank 0, the last 256 start bank 1.
constexpr int32_t kBank0Logo = 0x9C00;
constexpr int32_t kBank1Logo = 0x8000;
// A peer that answers a read out of step however often it is asked.
constexpr int kAlways = 1000;

class LogoReadOutOfStepProbe : public EepromOutOfStepFixture {
  protected:
    void SetUp() override {
        EepromOutOfStepFixture::SetUp();
        CurrentInstrument.SwRevision = 4;
        UserLogin = true;
        for (int i = 0; i < kLogoBytes; ++i) {
            logoByte(i) = static_cast<uint8_t>((i * 37 + 11) & 0xFF);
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

    uint8_t& logoByte(int i) {
        return i < 1024 ? port.atRegister(0, kBank0Logo + i)
                        : port.atRegister(1, kBank1Logo + i - 1024);
    }
    [[nodiscard]] LogoBytes deviceLogo() {
        LogoBytes bytes{};
        for (int i = 0; i < kLogoBytes; ++i) {
            bytes[static_cast<size_t>(i)] = logoByte(i);
        }
        return bytes;
    }

    frmLogo* window = nullptr;
};

struct OutOfStep {
    int bank;
    int32_t reg;
};

// Read once more when the link is quiet, the byte is the controller's own: the picture shown is
// the controller's logo, and Send writes back the very bytes the controller holds.
TEST_F(LogoReadOutOfStepProbe, AByteOfAReplyFollowedByAnotherIsReadAgain) {
    const std::vector<OutOfStep> cases[] = {
        {{0, kBank0Logo + 5}},
        {{1, kBank1Logo + 3}},
        {{0, kBank0Logo}, {0, kBank0Logo + 1023}, {1, kBank1Logo + 255}},
    };
    for (const auto& outOfStep : cases) {
        SCOPED_TRACE(outOfStep.front().reg);
        for (const OutOfStep& o : outOfStep) {
            port.outOfStep(o.bank, o.reg, 1);
        }
        const LogoBytes held = deviceLogo();
        std::vector<int> readsBefore;
        for (const OutOfStep& o : outOfStep) {
            readsBefore.push_back(port.readsOf(o.bank, o.reg));
        }

        EXPECT_TRUE(LeggoDev_Logo());

        EXPECT_TRUE(toldOutOfStep()) << log.all().join(QLatin1Char('\n')).toStdString();
        for (std::size_t k = 0; k < outOfStep.size(); ++k) {
            EXPECT_EQ(port.readsOf(outOfStep[k].bank, outOfStep[k].reg) - readsBefore[k], 2);
        }
        // Before: the other request's byte stood in the picture and went back to the controller.
        EXPECT_EQ(window->ImgNorm(), DecodeLogo(held));
        ScrivoDev_Logo();
        EXPECT_EQ(deviceLogo(), held);
        EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        prompts.shown.clear();
    }
}

// Out of step again (and whenever the link asks again itself): the read fails as one with a byte
// unread does, and the picture stays as it was; nothing of the read is written back.
TEST_F(LogoReadOutOfStepProbe, AByteAlwaysOutOfStepLeavesThePictureAsItWas) {
    port.outOfStep(0, kBank0Logo + 700, kAlways);
    const QImage before = window->ImgNorm();

    EXPECT_FALSE(LeggoDev_Logo());

    EXPECT_EQ(window->ImgNorm(), before);
    EXPECT_FALSE(window->readFrom().Known());
    ASSERT_EQ(prompts.shown.size(), 1U);
    EXPECT_EQ(prompts.shown.front().text, GetText(kNotReadText) + QStringLiteral(" 1"));
}

// Before the logo's bytes are written over, a logo on show is hidden (its first flag cleared), so
// that a write that breaks off never leaves half a logo on show. The flags read that decides it is
// answered out of step (the other request's answer says no stored logo is shown): read again, the
// logo on show is hidden before the first byte goes.
TEST_F(LogoReadOutOfStepProbe, AFlagOfAReplyFollowedByAnotherDoesNotSkipTheHiding) {
    constexpr int32_t kFirstFlag = 0x8012;
    port.atRegister(0, kFirstFlag) = 170;
    port.atRegister(0, kFirstFlag + 1) = 0;
    window->setImgNorm(DecodeLogo(deviceLogo()));
    window->setReadFrom(CurrentController());
    port.outOfStep(0, kFirstFlag, 1);

    ScrivoDev_Logo();

    EXPECT_TRUE(toldOutOfStep()) << log.all().join(QLatin1Char('\n')).toStdString();
    // Before: no hiding; the first byte was written over the logo on show.
    // On the wire, a register's number less one.
    const QByteArray hide = withCrc(bytesOf({1, 6, 0x80, 0x11, 0, 0}));
    const QByteArray firstByte = bytesOf({1, 6, 0x9B, 0xFF});
    const auto hiding = std::find(port.requests.begin(), port.requests.end(), hide);
    const auto writing = std::find_if(port.requests.begin(), port.requests.end(),
                                      [&](const QByteArray& r) { return r.startsWith(firstByte); });
    ASSERT_NE(writing, port.requests.end());
    EXPECT_LT(hiding, writing);
    // The write ended whole: the stored logo is shown again.
    EXPECT_EQ(port.atRegister(0, kFirstFlag), 170);
}

// The control: in step, each byte is read once.
TEST_F(LogoReadOutOfStepProbe, ALogoInStepIsReadOnce) {
    EXPECT_TRUE(LeggoDev_Logo());
    EXPECT_FALSE(toldOutOfStep());
    EXPECT_EQ(window->ImgNorm(), DecodeLogo(deviceLogo()));
    EXPECT_EQ(port.readsOf(0, kBank0Logo + 5), 1);
    EXPECT_TRUE(prompts.shown.empty());
}

}  // namespace
}  // namespace pelm::test
