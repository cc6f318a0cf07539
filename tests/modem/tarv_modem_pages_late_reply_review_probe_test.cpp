// Probe: the read of a Tarv's modem parameter pages when the own reply of the last block, answered
// out of step, comes later than every look the link makes while the read goes on, yet before the
// next request: the link finds it there, says in the debug log that the answer taken was void,
// and so knows the last block holds another request's bytes. Transmit writes every byte of the
// pages back to the controller.

#include <gtest/gtest.h>

#include <vector>

#include "devices/families/EepromOutOfStepPeer.h"
#include "modem/TarvModemPages.h"
#include "state/AccessFlags.h"
#include "state/ModemState.h"

namespace pelm::test {
namespace {

constexpr int kPagesBank = 1;
// The last block of page 3.
constexpr int32_t kLastBlock = 0x84D0;
// How late the own reply comes, counted in the link's looks at the port after the other reply
// was handed over.
constexpr int kLatest = 8;

class TarvModemPagesLateReplyReviewProbe : public EepromOutOfStepFixture {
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
    [[nodiscard]] std::vector<uint8_t> devicePages() {
        std::vector<uint8_t> bytes;
        for (int page = 1; page <= 3; ++page) {
            for (int k = 0; k < kTarvPageSizes[page]; ++k) {
                bytes.push_back(deviceByte(page, k));
            }
        }
        return bytes;
    }
    [[nodiscard]] bool linkVoidedAnAnswer(qsizetype from) const {
        return !log.all()
                    .mid(from)
                    .filter(
                        QStringLiteral("the reply taken before them was out of step: it is void"))
                    .isEmpty();
    }
};

// Failed before: for the rows where the link voids the last block's answer at Transmit's first requests
// (3, 5 and 7 looks here), Transmit writes the other request's bytes into the controller's page 3.
TEST_F(TarvModemPagesLateReplyReviewProbe, ALastBlockProvenVoidAtTransmitIsNotSent) {
    int proven = 0;
    for (int looks = 1; looks <= kLatest; ++looks) {
        SCOPED_TRACE(looks);
        ForgetLinkState(LinkKind::Serial);
        const std::vector<uint8_t> held = devicePages();
        port.outOfStepAfterLooks(kPagesBank, kLastBlock, looks);
        const qsizetype readAt = log.all().size();

        RxParamModemDrun();

        if (!TarvPagesReadFrom().Known() || linkVoidedAnAnswer(readAt)) {
            prompts.shown.clear();
            continue;
        }
        const qsizetype sendAt = log.all().size();
        TxParamModemDrun();
        if (!linkVoidedAnAnswer(sendAt)) {
            prompts.shown.clear();
            continue;
        }
        ++proven;
        EXPECT_EQ(devicePages(), held);
        prompts.shown.clear();
    }
    EXPECT_GT(proven, 0);
}

}  // namespace
}  // namespace pelm::test
