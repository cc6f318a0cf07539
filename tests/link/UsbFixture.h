/*
 * Each USB test starts with the adapter module's globals zeroed, a simulated adapter with its HID
 * wrapper, a fake clock and a log capture. Teardown closes the USB link, then zeroes the globals
 * again, so no state carries into the next test.
 */
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include <span>

#include "link/UsbDevice.h"
#include "link/UsbProtocol.h"
#include "sim/adapter/SimVu41.h"
#include "sim/adapter/SimVu41Hid.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"

namespace pelm::test {

// A simulated adapter plugged in, the adapter module as at program start, and
// virtual time.
class UsbFixture : public ::testing::Test {
  protected:
    UsbFixture() { resetUsbModule(); }
    // CloseUSB runs before the reset, so it sees the state the test left.
    ~UsbFixture() override {
        CloseUSB();
        resetUsbModule();
    }

    // The texts of the debug log lines written so far.
    [[nodiscard]] QStringList logLines() const { return log_.all(); }

    static void resetUsbModule() {
        UsbSeq = 0;
        UsbExpectedSeq = 0;
        UsbDeviceFound = false;
        UsbAdapterStatus = {};
        UsbReplyBuf.fill(0);
        UsbInReport.fill(0);
    }

    static std::span<const uint8_t> bytes(const QByteArray& a) {
        return {reinterpret_cast<const uint8_t*>(a.constData()),
                static_cast<std::size_t>(a.size())};
    }

    // Values wrap at 251; for example, pattern(3, 250) gives 250, 0, 1.
    static QByteArray pattern(int n, int start = 0) {
        QByteArray a;
        for (int i = 0; i < n; ++i) {
            a.append(static_cast<char>((start + i) % 251));
        }
        return a;
    }

    // Copies the first n bytes of UsbReplyBuf; n must not exceed that buffer's size.
    static QByteArray replyBytes(int n) {
        return QByteArray(reinterpret_cast<const char*>(UsbReplyBuf.data()), n);
    }

    LogCapture log_;
    FakeClock fakeClock;
    sim::SimVu41 adapter;
    // Members are built in declaration order, so adapter must stay declared before hid, which is
    // built from it.
    sim::SimVu41Hid hid{adapter};
};

}  // namespace pelm::test
