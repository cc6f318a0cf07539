// Probe: a credential of the Tarv modem pages when its block's read is answered out of step: the
// reply taken is another request's, the block's own comes after it (found in the read, or later,
// at the next request). Once the read has ended and the link has taken the late bytes in, none of
// the link's buffers and no debug-log line holds the credential.

#include <gtest/gtest.h>

#include <QByteArray>

#include "devices/families/EepromOutOfStepPeer.h"
#include "link/LinkBuffers.h"
#include "link/ModBusQuery.h"
#include "modem/TarvModemPages.h"
#include "state/AccessFlags.h"
#include "state/ModemState.h"

namespace pelm::test {
namespace {

constexpr int kPagesBank = 1;
// The block that holds page 3's 32-byte credential, from offset 96.
constexpr int32_t kSecretBlock = 0x8460;
constexpr int kSecretOffset = 96;
const QByteArray kSecret = QByteArrayLiteral("Xq7#Secret-Modem-Password-0042!!");

// The credential as it travels: a byte in each register's low byte.
QByteArray asRegisters(const QByteArray& bytes) {
    QByteArray words;
    for (const char b : bytes) {
        words.append('\0');
        words.append(b);
    }
    return words;
}

bool holds(const QByteArray& where) {
    // Any 8 bytes of it in a row, plain or as registers.
    for (int at = 0; at + 8 <= kSecret.size(); ++at) {
        const QByteArray piece = kSecret.mid(at, 8);
        if (where.contains(piece) || where.contains(asRegisters(piece))) {
            return true;
        }
    }
    return false;
}

template <typename Buffer>
QByteArray rawBytes(const Buffer& buffer) {
    return QByteArray(reinterpret_cast<const char*>(buffer.data()),
                      static_cast<qsizetype>(buffer.size()));
}

class TarvModemSecretOutOfStepReviewProbe : public EepromOutOfStepFixture,
                                            public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        EepromOutOfStepFixture::SetUp();
        UserLogin = true;
        for (int k = 0; k < kSecret.size(); ++k) {
            port.atRegister(kPagesBank, kTarvPageRegisters[3] + kSecretOffset + k) =
                static_cast<uint8_t>(kSecret.at(k));
        }
    }
    void TearDown() override {
        ClearTarvModemPages();
        UserLogin = false;
        EepromOutOfStepFixture::TearDown();
    }

    void expectNoCopy(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(holds(LinkReceived));
        EXPECT_FALSE(holds(LinkSent));
        EXPECT_FALSE(holds(rawBytes(RxBuf)));
        EXPECT_FALSE(holds(rawBytes(TxBuf)));
        for (const QString& line : log.all()) {
            EXPECT_FALSE(line.contains(QString::fromLatin1(kSecret.left(8)))) << line.toStdString();
        }
    }
};

// 0: the own reply found within the read; otherwise the number of the link's looks after the
// other reply at which it comes (later than the read's end, for some).
TEST_P(TarvModemSecretOutOfStepReviewProbe, NoBufferOrLogLineHoldsTheCredential) {
    const int looks = GetParam();
    if (looks == 0) {
        port.outOfStep(kPagesBank, kSecretBlock, 1);
    } else {
        port.outOfStepAfterLooks(kPagesBank, kSecretBlock, looks);
    }

    RxParamModemDrun();
    expectNoCopy("after the read");
    // A later request takes in what came meanwhile.
    static_cast<void>(ModBusQuery(1, 4, 0x1000, 1));
    expectNoCopy("after the next request");
}

INSTANTIATE_TEST_SUITE_P(Arrivals, TarvModemSecretOutOfStepReviewProbe,
                         ::testing::Values(0, 1, 2, 3, 4, 5));

}  // namespace
}  // namespace pelm::test
