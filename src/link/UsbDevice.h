#pragma once

#include <array>
#include <cstdint>

namespace pelm {

// The VU41 adapter among the machine's HID devices, and its 64-byte reports.

constexpr uint16_t kAdapterVendorId = 0x0483;
constexpr uint16_t kAdapterProductId = 0x5750;
constexpr int kReportSize = 64;
constexpr int kReadReportWaitMs = 5000;

using UsbReport = std::array<uint8_t, kReportSize>;

// The adapter was found and opened. FindTheHid sets it; link switching and the
// firmware loader clear it when they close the adapter.
inline bool UsbDeviceFound = false;

// The last input report, written by ReadReport.
inline UsbReport UsbInReport{};

// The report last put together for the adapter, and the one a read or a drop of waiting reports
// takes in: the link's wipe after a secret reaches them.
inline UsbReport UsbOutReport{};
inline UsbReport UsbReadReport{};

// Looks among the present HID interfaces for the adapter's vendor and product
// ids and opens the first one that opens for writing and reading.
[[nodiscard]] bool FindTheHid();

// Writes the first count bytes of buffer (64 in every call) to the adapter;
// count receives the number of bytes written (0 when the adapter is not open).
void WriteReport(int32_t& count, const UsbReport& buffer);

// Waits up to 5 s for one input report and copies it into UsbInReport. The
// window keeps running during the wait. Answers false at once when the adapter
// is not open or another read is already waiting.
[[nodiscard]] bool ReadReport();

// Throws away the input reports that wait unread, left from an earlier exchange or sent
// unasked, at most maxReports of them; waits for none. Answers how many were dropped.
int DiscardInputReports(int maxReports = 1024);

// Closes the adapter unless a read is waiting. Always answers true.
bool CloseUSB();

// The adapter is open.
[[nodiscard]] bool UsbAdapterOpen();

// A report read is waiting (window handlers run meanwhile).
[[nodiscard]] bool HidReadInProgress();

}  // namespace pelm
