#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace pelm {

// The VU41 adapter's message layer over its 64-byte reports: blocks cut into
// numbered output reports, replies of up to 8001 bytes put together from the
// input reports that echo the number, the adapter's own commands and status.

constexpr int kUsbReplyBufSize = 8001;
constexpr int kUsbReportData = 60;  // data bytes in one report
constexpr int kUsbMaxBlock = 255 * kUsbReportData;

// Report ids and kinds (bytes 0 and 2 of a report).
constexpr uint8_t kUsbOutReportId = 0x01;
constexpr uint8_t kUsbInReportId = 0x07;
constexpr uint8_t kUsbKindData = 0;
constexpr uint8_t kUsbKindPart = 1;
constexpr uint8_t kUsbKindCommand = 2;

// Adapter commands.
constexpr uint8_t kUsbCmdPrepare = 1;
constexpr uint8_t kUsbCmdMode = 2;
constexpr uint8_t kUsbCmdTimeout = 3;
constexpr uint8_t kUsbCmdParam4 = 4;
constexpr uint8_t kUsbCmdReset = 6;
constexpr uint8_t kUsbCmdStatus = 7;
constexpr int kUsbStatusSize = 12;

// Adapter modes.
enum class UsbAdapterMode : uint8_t {
    CHECK_CONNECTION_TX = 0,
    CHECK_CONNECTION_RX = 1,
    AUTO_REPEAT_TX = 2,
    AUTO_REPEAT_RX = 3,
    NORMAL = 4,
    RESET_CONNECTION = 5,
    VIRTUAL_COM = 6,
};

// The name the firmware loader shows for a mode; empty for an unknown one.
[[nodiscard]] QString UsbModeName(uint8_t mode);

struct UsbAdapterStatusRecord {
    uint8_t LedOk = 0;  // 0 for modes 0, 1 and 5, else 1 (green lamp)
    uint8_t Mode = 0;
    uint8_t ModeArg = 0;
    int32_t Cmd3Value = 0;  // the time-out set by command 3
    int32_t Cmd4Value = 0;  // the value set by command 4
    uint8_t SwRev = 0;      // adapter firmware revision
    uint8_t HwRev = 0;      // adapter hardware revision
};

// The adapter's last decoded status.
inline UsbAdapterStatusRecord UsbAdapterStatus;

// Sequence number of the last output report (never 0 after the first one),
// and the number the next input report must echo.
inline uint8_t UsbSeq = 0;
inline uint8_t UsbExpectedSeq = 0;

// The data of the last reply, from index 0.
inline std::array<uint8_t, kUsbReplyBufSize> UsbReplyBuf{};

// Sends the first length bytes of data as one block; nothing is waited for.
// A block longer than 255 reports is refused (logged, nothing sent).
void Send_USB(int16_t length, std::span<const uint8_t> data);

// Sends one adapter command. False when it was refused because an adapter
// exchange is waiting.
bool Command_USB(uint8_t command, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4);

// Receives one reply into UsbReplyBuf: its length (1 to 8001), or 0 when no
// valid reply came (a valid reply without data also answers 0).
[[nodiscard]] int16_t Read_USB();

// The same, but asks for no further part once more than maxBytes have come: the answer is
// then above maxBytes (at most maxBytes + 60), and the rest of the reply is left unread.
[[nodiscard]] int16_t Read_USB(int maxBytes);

// Asks for the next part of a reply; only Read_USB sends it.
void Next_USB();

bool SetTimeout_USB(int32_t value);
bool SetParam4_USB(int32_t value);
bool Reset_USB();

// Asks for the adapter's status and decodes it into UsbAdapterStatus. False
// (status unchanged) when no reply, or one shorter than the 12 status bytes, came.
[[nodiscard]] bool Status_USB();

// Sends the text's Windows-1252 codes as one block (1 to 101 characters).
void Send_Text_USB(const QString& text);

// Waits until more than ms milliseconds have passed; window events keep running.
void Pausa_ms(int32_t ms);

// The millisecond tick count, 32 bits (it wraps).
[[nodiscard]] uint32_t TickCount();

// Advances UsbSeq (255 is followed by 1) and expects the new number back.
void Next_Seq();

// destination[destinationOffset + i] = source[sourceOffset + i] for i < count;
// copies nothing when either range falls outside its array.
void Copy_Bytes(std::span<const uint8_t> source, std::span<uint8_t> destination, int count,
                int sourceOffset, int destinationOffset);

// An adapter exchange is waiting for input; window handlers that run meanwhile
// must not start another one.
[[nodiscard]] bool UsbExchangeWaiting();

}  // namespace pelm
