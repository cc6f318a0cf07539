// Probe: the read of a Tarv's modem parameter pages. What it reads goes back to the controller
// with the window's Transmit, every byte of the three pages, so a byte of another request's
// answer must not stay in them. Here chosen block reads are answered out of step: the reply taken
// is another request's, the block's own comes after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "devices/families/EepromOutOfStepPeer.h"
#include "devices/families/EepromWindow.h"
#include "modem/TarvModemPages.h"
#include "state/AccessFlags.h"
#include "state/ModemState.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

constexpr int kPagesBank = 1;
// A peer that answers a read out of step however often it is asked.
constexpr int kAlways = 1000;
constexpr int kReadErrorText = 98;
// The third block of page 1: 45 bytes from offset 81. The last block of page 3: 32 bytes from
// offset 208.
constexpr int32_t kBlock = 0x8251;
constexpr int kBlockOffset = 81;
constexpr int kBlockCount = 45;
constexpr int32_t kLastBlock = 0x84D0;

class TarvModemPagesOutOfStepProbe : public EepromOutOfStepFixture {
  protected:
    void SetUp() override {
        EepromOutOfStepFixture::SetUp();
        UserLogin = true;
        for (int page = 1; page <= 3; ++page) {
            for (int k = 0; k < kTarvPageSizes[page]; ++k) {
                deviceByte(page, k) = static_cast<uint8_t>(0x20 + (page * 31 + k * 7) % 90);
            }
        }
    }
    void TearDown() override {
        ClearTarvModemPages();
        UserLogin = false;
        EepromOutOfStepFixture::TearDown();
    }

    uint8_t& deviceByte(int page, int k) {
        return port.atRegister(kPagesBank, kTarvPageRegisters[page] + k);
    }
    [[nodiscard]] static uint8_t pageByte(int page, int k) {
        return ModemState.TarvMdmPages[static_cast<size_t>(page)][static_cast<size_t>(k)];
    }
    [[nodiscard]] std::vector<uint8_t> devicePages() {
        std::vector<uint8_t> bytes;
        for (int page = 1; page <= 3; ++page) {
            for (int k = 0; k < kTarvPageSizes[page]; ++k) {
                bytes.push_back(deviceByte(page, k));
            }
        }
        return bytes;
    }
    [[nodiscard]] static std::vector<uint8_t> pagesRead() {
        std::vector<uint8_t> bytes;
        for (int page = 1; page <= 3; ++page) {
            for (int k = 0; k < kTarvPageSizes[page]; ++k) {
                bytes.push_back(pageByte(page, k));
            }
        }
        return bytes;
    }
    [[nodiscard]] int pageWrites() const {
        return static_cast<int>(std::count_if(
            port.requests.begin(), port.requests.end(), [](const QByteArray& request) {
                const int reg =
                    (static_cast<uint8_t>(request[2]) << 8) | static_cast<uint8_t>(request[3]);
                return request[1] == 6 && reg >= 0x8200 && reg < 0x84F0;
            }));
    }
};

// Read once more when the link is quiet, the block is the controller's own: the pages hold what
// the controller holds, and Transmit writes back the very bytes it holds.
TEST_F(TarvModemPagesOutOfStepProbe, ABlockOfAReplyFollowedByAnotherIsReadAgain) {
    port.outOfStep(kPagesBank, kBlock, 1);
    port.outOfStep(kPagesBank, kLastBlock, 1);
    const std::vector<uint8_t> held = devicePages();

    RxParamModemDrun();

    EXPECT_TRUE(toldOutOfStep()) << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(port.readsOf(kPagesBank, kBlock), 2);
    EXPECT_EQ(port.readsOf(kPagesBank, kLastBlock), 2);
    // Before: the block held the other request's bytes, and went back to the controller.
    EXPECT_EQ(pagesRead(), held);
    EXPECT_TRUE(TarvPagesReadFrom().Known());
    EXPECT_TRUE(prompts.shown.empty());

    ASSERT_TRUE(SelectEepromBank(kPagesBank));
    EXPECT_TRUE(ScrivoDev_ParamModemDrun());
    EXPECT_EQ(devicePages(), held);
}

// Out of step again (and whenever the link asks again itself): the read fails as one with a block
// refused does; the block keeps what it held, the pages count as not read, and Transmit sends
// nothing.
TEST_F(TarvModemPagesOutOfStepProbe, ABlockAlwaysOutOfStepIsNotKeptAndNotSent) {
    port.outOfStep(kPagesBank, kBlock, kAlways);

    RxParamModemDrun();

    for (int k = kBlockOffset; k < kBlockOffset + kBlockCount; ++k) {
        EXPECT_EQ(pageByte(1, k), 0) << k;
    }
    EXPECT_FALSE(TarvPagesReadFrom().Known());
    ASSERT_EQ(prompts.shown.size(), 1U);
    EXPECT_EQ(prompts.shown.front().text, GetText(kReadErrorText) + QStringLiteral(" [Err]"));

    TxParamModemDrun();
    EXPECT_EQ(pageWrites(), 0);
}

// The control: in step, each block is read once.
TEST_F(TarvModemPagesOutOfStepProbe, PagesInStepAreReadOnce) {
    const std::vector<uint8_t> held = devicePages();
    RxParamModemDrun();
    EXPECT_FALSE(toldOutOfStep());
    EXPECT_EQ(port.readsOf(kPagesBank, kBlock), 1);
    EXPECT_EQ(pagesRead(), held);
    EXPECT_TRUE(TarvPagesReadFrom().Known());
}

}  // namespace
}  // namespace pelm::test
