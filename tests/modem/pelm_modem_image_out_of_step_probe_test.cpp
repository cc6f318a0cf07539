// Probe: the reads of a Pelm's modem parameter image, and of the caller at an incoming call. The
// image read is what the modem window's Transmit writes back, block by block, and the caller's name
// and phone are shown at an incoming call and kept with it; no byte of another request's answer may
// stand in them. Here chosen reads are answered out of step: the reply taken is another request's,
// the read's own comes after it.

#include <gtest/gtest.h>

#include <vector>

#include "devices/families/EepromOutOfStepPeer.h"
#include "modem/AnswerMode.h"
#include "modem/PelmModemImage.h"
#include "state/DeviceStatus.h"
#include "state/ModemState.h"

namespace pelm::test {
namespace {

constexpr int32_t kImage = 0x1100;
constexpr int kImageBytes = 240;
constexpr int kWrittenBytes = 230;
constexpr int kBlockRegisters = 30;
// A peer that answers a read out of step however often it is asked.
constexpr int kAlways = 1000;

class PelmModemImageOutOfStepProbe : public EepromOutOfStepFixture {
  protected:
    PelmModemImageOutOfStepProbe() : EepromOutOfStepFixture(1) {}

    void SetUp() override {
        EepromOutOfStepFixture::SetUp();
        for (int k = 0; k < kImageBytes; ++k) {
            port.plain[kImage + k] = static_cast<uint8_t>(0x20 + (k * 13) % 90);
        }
    }
    void TearDown() override {
        ClearPelmModemImage();
        ModemState.CallerId.clear();
        ModemState.CallerPhone.clear();
        EepromOutOfStepFixture::TearDown();
    }

    [[nodiscard]] std::vector<uint8_t> device(int bytes) {
        std::vector<uint8_t> out;
        for (int k = 0; k < bytes; ++k) {
            out.push_back(port.plain[kImage + k]);
        }
        return out;
    }
    [[nodiscard]] static std::vector<uint8_t> image(int bytes) {
        return {ModemState.PelmMdmImage.begin(), ModemState.PelmMdmImage.begin() + bytes};
    }
    [[nodiscard]] static QString text(const std::vector<uint8_t>& bytes, int offset, int width) {
        QString out;
        for (int k = offset; k < offset + width; ++k) {
            out += QChar(bytes.at(static_cast<size_t>(k)));
        }
        return out.trimmed();
    }
};

// Read once more when the link is quiet, the block is the controller's own: the image holds what
// the controller holds, and a write of it gives the controller back its very bytes.
TEST_F(PelmModemImageOutOfStepProbe, ABlockOfAReplyFollowedByAnotherIsReadAgain) {
    port.outOfStep(0, kImage + 2 * kBlockRegisters, 1);
    port.outOfStep(0, kImage + 7 * kBlockRegisters, 1);
    const std::vector<uint8_t> held = device(kImageBytes);

    EXPECT_TRUE(ReadPelmModemImage());

    EXPECT_TRUE(toldOutOfStep()) << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(port.readsOf(0, kImage + 2 * kBlockRegisters), 2);
    // Before: the block held the other request's bytes, and went back with a write.
    EXPECT_EQ(image(kImageBytes), held);
    EXPECT_TRUE(PelmImageReadFrom().Known());
    EXPECT_EQ(WritePelmModemImage(), 23);
    EXPECT_EQ(device(kWrittenBytes),
              std::vector<uint8_t>(held.begin(), held.begin() + kWrittenBytes));
}

// Out of step again (and whenever the link asks again itself): the read fails; the block keeps what
// it held, and the image counts as not read, so that nothing of it goes back.
TEST_F(PelmModemImageOutOfStepProbe, ABlockAlwaysOutOfStepIsNotKept) {
    port.outOfStep(0, kImage + 2 * kBlockRegisters, kAlways);

    EXPECT_FALSE(ReadPelmModemImage());

    for (int k = 2 * kBlockRegisters; k < 3 * kBlockRegisters; ++k) {
        EXPECT_EQ(ModemState.PelmMdmImage.at(static_cast<size_t>(k)), 0) << k;
    }
    EXPECT_FALSE(PelmImageReadFrom().Known());
}

// The caller's name and phone, read alone at an incoming call: its own, or none.
TEST_F(PelmModemImageOutOfStepProbe, TheCallerOfAReplyFollowedByAnotherIsReadAgainOrNotTaken) {
    const std::vector<uint8_t> held = device(kImageBytes);
    const QString name = text(held, 0, 30);
    const QString phone = text(held, 140, 15);
    port.outOfStep(0, kImage, 1);
    port.outOfStep(0, kImage + 140, 1);

    EXPECT_TRUE(ReadCallerIdentity());
    EXPECT_TRUE(toldOutOfStep());
    EXPECT_EQ(ModemState.CallerId, name);
    EXPECT_EQ(ModemState.CallerPhone, phone);

    ModemState.CallerId.clear();
    ModemState.CallerPhone.clear();
    port.outOfStep(0, kImage + 140, kAlways);
    EXPECT_FALSE(ReadCallerIdentity());
    EXPECT_TRUE(ModemState.CallerId.isEmpty());
    EXPECT_TRUE(ModemState.CallerPhone.isEmpty());
}

// The caller's alarm word, logged with the call as its cause: its own, or none.
TEST_F(PelmModemImageOutOfStepProbe,
       TheCallersAlarmWordOfAReplyFollowedByAnotherIsReadAgainOrNone) {
    constexpr int32_t kAlarmWord = 0x16;
    // Two registers read from it; the word is the second one's.
    port.plain[kAlarmWord + 1] = 0x05;
    port.outOfStep(0, kAlarmWord, 1);

    EXPECT_TRUE(ReadIncomingCaller());
    EXPECT_TRUE(toldOutOfStep());
    // Before: the other request's word (0xA0) was the call's cause.
    EXPECT_EQ(DeviceStatus.AlarmWord, 0x05);
    EXPECT_EQ(port.readsOf(0, kAlarmWord), 2);

    port.outOfStep(0, kAlarmWord, kAlways);
    EXPECT_FALSE(ReadIncomingCaller());
    EXPECT_EQ(DeviceStatus.AlarmWord, 0);
    EXPECT_TRUE(DeviceStatus.AlarmBits.isEmpty());
}

}  // namespace
}  // namespace pelm::test
