#include "link/UsbProtocol.h"

#include <QByteArray>

#include <algorithm>

#include "base/Clock.h"
#include "base/Cp1252.h"
#include "base/DebugLog.h"
#include "link/UsbDevice.h"

namespace pelm {
namespace {

constexpr int32_t kStatusPauseMs = 100;
// Reports of earlier exchanges that one read drops before it gives up: a few late replies, not a
// stream of them.
constexpr int kMaxStaleReports = 8;

// The number is that of one of the last kMaxStaleReports exchanges before the one expected
// (numbers run 1 to 255, then 1 again).
bool ofAnEarlierExchange(uint8_t seq) {
    if (seq == 0 || UsbExpectedSeq == 0) {
        return false;
    }
    const int behind = (UsbExpectedSeq - seq + 255) % 255;
    return behind >= 1 && behind <= kMaxStaleReports;
}

// Status_USB is pausing between its request and the reply.
bool statusPausing = false;

// Logs and answers true when an adapter exchange is already waiting: a window
// handler that runs meanwhile must not interleave its reports with it.
bool refusedWhileWaiting(const char* procedure) {
    if (!UsbExchangeWaiting()) {
        return false;
    }
    WriteLog(QStringLiteral("[%1] adapter busy").arg(QLatin1String(procedure)));
    return true;
}

void writeWhole(const UsbReport& report) {
    int32_t count = kReportSize;
    WriteReport(count, report);
}

const UsbReport& outputReport(uint8_t count, uint8_t kind, std::span<const uint8_t> data) {
    UsbReport& report = UsbOutReport;
    report.fill(0);
    report[0] = kUsbOutReportId;
    report[1] = count;
    report[2] = kind;
    report[3] = UsbSeq;
    std::copy(data.begin(), data.end(), report.begin() + 4);
    return report;
}

uint32_t bigEndian32(std::span<const uint8_t> bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           uint32_t{bytes[3]};
}

// value / 8 to the nearest whole number, halves to the even one.
int32_t eighthHalfEven(uint32_t value) {
    uint32_t quotient = value / 8;
    const uint32_t rest = value % 8;
    if (rest > 4 || (rest == 4 && (quotient & 1U) != 0)) {
        ++quotient;
    }
    return static_cast<int32_t>(quotient);
}

void decodeStatus(std::span<const uint8_t> data) {
    UsbAdapterStatusRecord& s = UsbAdapterStatus;
    s.Mode = data[0];
    s.LedOk = (s.Mode == 0 || s.Mode == 1 || s.Mode == 5) ? 0 : 1;
    s.Cmd3Value = eighthHalfEven(bigEndian32(data.subspan(1, 4)));
    s.Cmd4Value = eighthHalfEven(bigEndian32(data.subspan(5, 4)));
    s.ModeArg = data[9];
    s.SwRev = data[10];
    s.HwRev = data[11];
}

bool sendValueCommand(uint8_t command, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return Command_USB(command, static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                       static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v));
}

}  // namespace

QString UsbModeName(uint8_t mode) {
    static const char* const names[] = {
        "CHECK_CONNECTION_TX", "CHECK_CONNECTION_RX", "AUTO_REPEAT_TX", "AUTO_REPEAT_RX", "NORMAL",
        "RESET_CONNECTION",    "VIRTUAL_COM"};
    if (mode >= std::size(names)) {
        return {};
    }
    return QLatin1String(names[mode]);
}

void Next_Seq() {
    UsbSeq = UsbSeq == 255 ? 1 : UsbSeq + 1;
    UsbExpectedSeq = UsbSeq;
}

void Send_USB(int16_t length, std::span<const uint8_t> data) {
    if (refusedWhileWaiting("Send_USB")) {
        return;
    }
    if (length < 0 || length > kUsbMaxBlock || static_cast<std::size_t>(length) > data.size()) {
        WriteLog(QStringLiteral("[Send_USB] block refused: %1 bytes").arg(length));
        return;
    }
    const int n = length;
    if (n <= kUsbReportData) {
        Next_Seq();
        writeWhole(outputReport(static_cast<uint8_t>(n), kUsbKindData, data.first(n)));
        return;
    }
    const int parts = (n + kUsbReportData - 1) / kUsbReportData;
    for (int i = 0; i < parts; ++i) {
        Next_Seq();
        const int from = i * kUsbReportData;
        const int size = std::min(kUsbReportData, n - from);
        const bool last = i == parts - 1;
        writeWhole(outputReport(last ? static_cast<uint8_t>(size) : 0, kUsbKindPart,
                                data.subspan(from, size)));
    }
}

bool Command_USB(uint8_t command, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4) {
    if (refusedWhileWaiting("Command_USB")) {
        return false;
    }
    Next_Seq();
    const std::array<uint8_t, 5> args{command, b1, b2, b3, b4};
    writeWhole(outputReport(5, kUsbKindCommand, args));
    return true;
}

void Next_USB() {
    if (UsbSeq == 0) {
        UsbSeq = 1;
    }
    writeWhole(outputReport(0, kUsbKindData, {}));
    UsbExpectedSeq = UsbSeq;
    UsbSeq = UsbSeq == 255 ? 1 : UsbSeq + 1;
}

int16_t Read_USB() {
    return Read_USB(kUsbReplyBufSize);
}

int16_t Read_USB(int maxBytes) {
    if (refusedWhileWaiting("Read_USB")) {
        return 0;
    }
    int offset = 0;
    int stale = 0;
    // A report not taken as this exchange's may be the late reply to a secret request, whose
    // wipe has already run: it goes from both report buffers whichever way it is left.
    const auto dropReport = [] {
        UsbInReport.fill(0);
        UsbReadReport.fill(0);
    };
    for (;;) {
        if (!ReadReport()) {
            return 0;
        }
        const UsbReport& in = UsbInReport;
        if (in[0] != kUsbInReportId) {
            dropReport();
            return 0;
        }
        // A report of one of the last exchanges (a reply that came after its time-out) answers
        // another request: it is dropped, and this exchange's own report is waited for. Any
        // other number is a fault of the adapter's and ends the read at once.
        if (in[3] != UsbExpectedSeq) {
            if (!ofAnEarlierExchange(in[3]) || ++stale > kMaxStaleReports) {
                dropReport();
                return 0;
            }
            WriteLog(QStringLiteral("[Read_USB] report %1 of an earlier exchange dropped")
                         .arg(static_cast<int>(in[3])));
            dropReport();
            continue;
        }
        const bool more = in[2] != 0;
        const int count = more ? kUsbReportData : in[1];
        if (count > kUsbReportData || offset + count > kUsbReplyBufSize) {
            return 0;
        }
        std::copy_n(in.begin() + 4, count, UsbReplyBuf.begin() + offset);
        offset += count;
        if (!more || offset > maxBytes) {
            return static_cast<int16_t>(offset);
        }
        Next_USB();
    }
}

bool SetTimeout_USB(int32_t value) {
    return sendValueCommand(kUsbCmdTimeout, value);
}

bool SetParam4_USB(int32_t value) {
    return sendValueCommand(kUsbCmdParam4, value);
}

bool Reset_USB() {
    WriteLog(QStringLiteral("[Reset_USB]"));
    return Command_USB(kUsbCmdReset, 0, 0, 0, 0);
}

bool Status_USB() {
    if (refusedWhileWaiting("Status_USB")) {
        return false;
    }
    bool ok = false;
    if (Command_USB(kUsbCmdStatus, 0, 0, 0, 0)) {
        statusPausing = true;
        Pausa_ms(kStatusPauseMs);
        statusPausing = false;
        // A reply shorter than the status would leave fields from an older one.
        ok = Read_USB() >= kUsbStatusSize;
    }
    if (ok) {
        decodeStatus(std::span<const uint8_t>(UsbReplyBuf).first(kUsbStatusSize));
    }
    WriteLog(QStringLiteral("[Status_USB]= ") +
             (ok ? QStringLiteral("True") : QStringLiteral("False")));
    return ok;
}

void Send_Text_USB(const QString& text) {
    const QByteArray bytes = toCp1252(text);
    const auto* first = reinterpret_cast<const uint8_t*>(bytes.constData());
    Send_USB(static_cast<int16_t>(std::min<qsizetype>(bytes.size(), kUsbMaxBlock + 1)),
             std::span<const uint8_t>(first, static_cast<std::size_t>(bytes.size())));
}

void Pausa_ms(int32_t ms) {
    const auto limit = static_cast<uint32_t>(std::max(ms, 0));
    const uint32_t t0 = TickCount();
    for (;;) {
        const uint32_t elapsed = TickCount() - t0;
        if (elapsed > limit) {
            return;
        }
        clock().sleepMs(static_cast<qint64>(limit - elapsed) + 1);
    }
}

uint32_t TickCount() {
    return static_cast<uint32_t>(clock().monotonicMs());
}

void Copy_Bytes(std::span<const uint8_t> source, std::span<uint8_t> destination, int count,
                int sourceOffset, int destinationOffset) {
    if (count <= 0 || sourceOffset < 0 || destinationOffset < 0 ||
        static_cast<std::size_t>(sourceOffset) + count > source.size() ||
        static_cast<std::size_t>(destinationOffset) + count > destination.size()) {
        return;
    }
    std::copy_n(source.begin() + sourceOffset, count, destination.begin() + destinationOffset);
}

bool UsbExchangeWaiting() {
    return HidReadInProgress() || statusPausing;
}

}  // namespace pelm
