#pragma once

// A controller on line in slot 1 over a serial peer that answers from its own EEPROM (four banks
// of 8192 bytes behind the register window 0x8000, bank register 0x5050) and from registers
// outside the window (a byte each), and that answers chosen
// reads out of step: the reply the link takes is another request's, of the same form, and the
// read's own reply comes after it, on a later round of events, once the link handed the first
// over. Each piece comes on a round of events of its own; no time passes. The peer answers by
// what it is asked, not by a script in the order asked, so a read asked again (at once or later)
// gets the controller's own bytes.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "link/SerialPort.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"
#include "ui/main/frmMain.h"

namespace pelm::test {

class EepromOutOfStepPort final : public SerialPort {
  public:
    static constexpr int kBankSize = 8192;
    static constexpr int32_t kWindow = 0x8000;
    static constexpr int32_t kBankRegister = 0x5050;

    EepromOutOfStepPort() { setSerialPort(this); }
    ~EepromOutOfStepPort() override { setSerialPort(nullptr); }
    EepromOutOfStepPort(const EepromOutOfStepPort&) = delete;
    EepromOutOfStepPort& operator=(const EepromOutOfStepPort&) = delete;

    bool open(const QString& /*device*/, const SerialSettings& /*settings*/,
              QString* /*error*/) override {
        open_ = true;
        return true;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    QByteArray readAll() override { return std::exchange(input_, {}); }
    void discardInput() override { input_.clear(); }
    bool carrierDetect() const override { return false; }
    bool mayHaveInput() override {
        ++looks;
        if (!late_.isEmpty() && --looksLeft_ <= 0) {
            input_ += std::exchange(late_, {});
        }
        return true;
    }

    bool write(const QByteArray& request) override {
        requests.push_back(request);
        if (request.size() >= 4 && request[1] == 17) {
            // Model letter, firmware, hardware and parameter revisions, two bytes, steps.
            deliver({rtu({1, 17, 7, 'A', 4, 1, 1, 0, 0, 8})});
            return open_;
        }
        if (request.size() < 8) {
            return open_;
        }
        const int function = static_cast<uint8_t>(request[1]);
        // The wire carries the register number as the program counts it, less one.
        const int32_t reg = word(request, 2) + 1;
        const int value = word(request, 4);
        switch (function) {
            case 6:
                take(reg, value);
                deliver({request});
                break;
            case 16:
                for (int i = 0; i < value && 7 + 2 * i + 1 < request.size() - 2; ++i) {
                    take(reg + i, word(request, 7 + 2 * i));
                }
                deliver({withCrc(request.left(6))});
                break;
            case 4:
                answerRead(reg, value);
                break;
            default:
                break;
        }
        return open_;
    }

    // The next times reads of count registers from reg in bank are answered out of step: each
    // such reply taken is another request's (every byte other), the read's own coming after it.
    void outOfStep(int bank, int32_t reg, int times) { outOfStep_[{bank, reg}] = times; }

    // The next read of reg in bank is answered out of step, its own reply coming later than
    // every look the link makes while it takes the other one: it arrives at the link's looks-th
    // look at the port after that (a look: the link asking whether anything may have come).
    void outOfStepAfterLooks(int bank, int32_t reg, int looks) { afterLooks_[{bank, reg}] = looks; }
    // How many times the link has looked at the port.
    int looks = 0;

    // A byte of the EEPROM (bank and offset from the window's start).
    [[nodiscard]] uint8_t& byte(int bank, int offset) {
        return memory.at(static_cast<size_t>(bank * kBankSize + offset));
    }
    [[nodiscard]] uint8_t& atRegister(int bank, int32_t reg) { return byte(bank, reg - kWindow); }

    // How many reads of count registers from reg in bank were asked.
    [[nodiscard]] int readsOf(int bank, int32_t reg) const {
        const auto found = reads_.find({bank, reg});
        return found == reads_.end() ? 0 : found->second;
    }

    std::array<uint8_t, 4 * kBankSize> memory{};
    // Registers outside the window, a byte each.
    std::map<int32_t, uint8_t> plain;
    std::vector<QByteArray> requests;
    int bank = 0;
    uint8_t other = 0xA5;

  private:
    static int32_t word(const QByteArray& frame, int at) {
        return (static_cast<uint8_t>(frame[at]) << 8) | static_cast<uint8_t>(frame[at + 1]);
    }

    void take(int32_t reg, int value) {
        if (reg == kBankRegister) {
            bank = value;
            return;
        }
        if (reg >= kWindow && reg < kWindow + kBankSize) {
            atRegister(bank, reg) = static_cast<uint8_t>(value);
            return;
        }
        plain[reg] = static_cast<uint8_t>(value);
    }

    [[nodiscard]] QByteArray readReply(int32_t reg, int count, bool others) {
        QByteArray frame = bytesOf({1, 4, 2 * count});
        for (int i = 0; i < count; ++i) {
            const int32_t at = reg + i;
            const bool inWindow = at >= kWindow && at < kWindow + kBankSize;
            const uint8_t own = inWindow ? atRegister(bank, at) : plain[at];
            frame.append('\0');
            frame.append(static_cast<char>(others ? static_cast<uint8_t>(own ^ other) : own));
        }
        return withCrc(frame);
    }

    void answerRead(int32_t reg, int count) {
        ++reads_[{bank, reg}];
        const QByteArray own = readReply(reg, count, false);
        if (int& looksAfter = afterLooks_[{bank, reg}]; looksAfter > 0) {
            late_ = own;
            looksLeft_ = std::exchange(looksAfter, 0);
            deliver({readReply(reg, count, true)});
            return;
        }
        int& left = outOfStep_[{bank, reg}];
        if (left <= 0) {
            deliver({own});
            return;
        }
        --left;
        deliver({readReply(reg, count, true), QByteArray(), own});
    }

    // Each piece on a round of events of its own.
    void deliver(std::vector<QByteArray> pieces, std::size_t index = 0) {
        if (index >= pieces.size()) {
            return;
        }
        QTimer::singleShot(0, &pending_, [this, pieces = std::move(pieces), index]() mutable {
            if (!pieces[index].isEmpty()) {
                input_ += pieces[index];
                Q_EMIT readyRead();
            }
            deliver(std::move(pieces), index + 1);
        });
    }

    bool open_ = false;
    QByteArray input_;
    std::map<std::pair<int, int32_t>, int> outOfStep_;
    std::map<std::pair<int, int32_t>, int> reads_;
    std::map<std::pair<int, int32_t>, int> afterLooks_;
    QByteArray late_;
    int looksLeft_ = 0;
    QObject pending_;  // pieces not delivered yet go with the peer
};

// The Tarv in slot 1, on line over that peer.
class EepromOutOfStepFixture : public ::testing::Test {
  protected:
    // 3 a Tarv, 1 a Pelm.
    explicit EepromOutOfStepFixture(uint8_t deviceType = 3) : deviceType_(deviceType) {}

    void SetUp() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        QString error;
        ASSERT_TRUE(port.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
        InstallationRecords::enable(1);
        InstrumentRecord& slot = InstrumentTable[1];
        slot.Present = 1;
        slot.DeviceType = deviceType_;
        slot.ModelSteps = 8;
        slot.StepsInUse = 8;
        CurrentInstrument.Slot = 1;
        CurrentInstrument.Online = true;
        static_cast<void>(MainWindow());
    }
    void TearDown() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    [[nodiscard]] bool toldOutOfStep() const {
        return !log.all().filter(QStringLiteral("out of step")).isEmpty();
    }

    InstallationRecords installation;
    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    EepromOutOfStepPort port;

  private:
    uint8_t deviceType_;
};

}  // namespace pelm::test
