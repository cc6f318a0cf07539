#pragma once

// A Tarv or Nesk controller on line in slot 1 over a serial peer that answers from its own
// parameter window (menu 0x5000, submenu 0x5001, parameter 0x5002, value 0x5004): each read of the
// value moves the window on to the next parameter, as the controller does. Chosen value reads are
// answered out of step: the reply the link takes is another request's, of the same form, and the
// read's own reply comes right after it, on the next round of events, while the link still holds
// the first; the window has moved on all the same. Registers outside the window answer from a map
// (0 when unset). The peer answers by what it is asked, not by a script in the order asked, so a
// read asked again alone gets the next parameter's value, as from the controller.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "link/SerialPort.h"
#include "sim/SimParameterWindow.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"
#include "ui/main/frmMain.h"

namespace pelm::test {

class WindowOutOfStepPort final : public SerialPort {
  public:
    static constexpr int32_t kMenu = 0x5000;
    static constexpr int32_t kSubmenu = 0x5001;
    static constexpr int32_t kParameter = 0x5002;
    static constexpr int32_t kValue = 0x5004;

    using Key = std::tuple<int, int, int>;

    explicit WindowOutOfStepPort(sim::ParameterNumbering numbering) : window(numbering) {
        setSerialPort(this);
    }
    ~WindowOutOfStepPort() override { setSerialPort(nullptr); }
    WindowOutOfStepPort(const WindowOutOfStepPort&) = delete;
    WindowOutOfStepPort& operator=(const WindowOutOfStepPort&) = delete;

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
    bool mayHaveInput() override { return true; }

    bool write(const QByteArray& request) override {
        requests.push_back(request);
        if (request.size() < 8) {
            return open_;
        }
        const int function = static_cast<uint8_t>(request[1]);
        // The wire carries the register number as the program counts it, less one.
        const int32_t reg = word(request, 2) + 1;
        const int value = word(request, 4);
        if (function == 6) {
            take(reg, value);
            deliver({request});
        } else if (function == 4) {
            answerRead(reg, value);
        }
        return open_;
    }

    // The next times the value of (menu, submenu, parameter) is read, it is answered out of step.
    void outOfStep(int menu, int submenu, int parameter, int times) {
        outOfStep_[{menu, submenu, parameter}] = times;
    }

    // How many times the value of (menu, submenu, parameter) was read.
    [[nodiscard]] int readsOf(int menu, int submenu, int parameter) const {
        const auto found = reads_.find({menu, submenu, parameter});
        return found == reads_.end() ? 0 : found->second;
    }

    sim::ParameterWindow window;
    // Registers outside the window.
    std::map<int32_t, uint16_t> plain;
    std::vector<QByteArray> requests;
    uint16_t other = 0x5A5A;

  private:
    static int32_t word(const QByteArray& frame, int at) {
        return (static_cast<uint8_t>(frame[at]) << 8) | static_cast<uint8_t>(frame[at + 1]);
    }

    void take(int32_t reg, int value) {
        switch (reg) {
            case kMenu:
                window.selectMenu(value);
                return;
            case kSubmenu:
                window.selectSubmenu(value);
                return;
            case kParameter:
                window.selectParameter(value);
                return;
            default:
                plain[reg] = static_cast<uint16_t>(value);
        }
    }

    static QByteArray readReply(const std::vector<uint16_t>& words, uint16_t mask) {
        QByteArray frame = bytesOf({1, 4, static_cast<int>(2 * words.size())});
        for (const uint16_t w : words) {
            const auto masked = static_cast<uint16_t>(w ^ mask);
            frame.append(static_cast<char>(masked >> 8));
            frame.append(static_cast<char>(masked & 0xFF));
        }
        return withCrc(frame);
    }

    void answerRead(int32_t reg, int count) {
        if (reg != kValue) {
            std::vector<uint16_t> words;
            for (int i = 0; i < count; ++i) {
                words.push_back(plain[reg + i]);
            }
            deliver({readReply(words, 0)});
            return;
        }
        const Key key{window.menu(), window.submenu(), window.parameter()};
        ++reads_[key];
        const QList<quint16> read = window.readValue(count);
        const std::vector<uint16_t> words(read.begin(), read.end());
        int& left = outOfStep_[key];
        if (left <= 0) {
            deliver({readReply(words, 0)});
            return;
        }
        --left;
        deliver({readReply(words, other), readReply(words, 0)});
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
    std::map<Key, int> outOfStep_;
    std::map<Key, int> reads_;
    QObject pending_;  // pieces not delivered yet go with the peer
};

// The controller (3 a Tarv, 4 a Nesk) in slot 1, on line over that peer.
class WindowOutOfStepFixture : public ::testing::Test {
  protected:
    explicit WindowOutOfStepFixture(uint8_t deviceType = 3)
        : port(deviceType == 4 ? sim::ParameterNumbering::Flat : sim::ParameterNumbering::Tree),
          deviceType_(deviceType) {}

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

    [[nodiscard]] QString logText() const { return log.all().join(QLatin1Char('\n')); }

    InstallationRecords installation;
    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    WindowOutOfStepPort port;

  private:
    uint8_t deviceType_;
};

}  // namespace pelm::test
