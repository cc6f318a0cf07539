#pragma once

#include <QString>

#include <cstdint>

#include "state/ControllerIdentity.h"

namespace pelm {

// The Tarv device-side modem parameter pages: three pages of EEPROM bank 1 (250, 232 and 240
// bytes), one byte per register from 0x8200, 0x8300 and 0x8400 (ModemState.TarvMdmPages).

inline constexpr int kTarvPageSizes[4] = {0, 250, 232, 240};
inline constexpr int32_t kTarvPageRegisters[4] = {0, 0x8200, 0x8300, 0x8400};
inline constexpr int kTarvPageBytes = 722;

// A text field of a page.
struct PageField {
    int page;
    int offset;
    int width;
};

// Page 1 call flags and numbers.
inline constexpr int kTarvFlagsA = 60;
inline constexpr int kTarvFlagsB = 61;
inline constexpr int kTarvFlagsC = 62;

// What the window does around the transfers while it is loaded.
struct TarvModemWindowHook {
    void (*enableButtons)(bool transmit, bool receive) = nullptr;
    void (*show)() = nullptr;
    void (*collect)() = nullptr;
    void (*readProgress)(int percent) = nullptr;
    void (*writeProgress)(int percent) = nullptr;
    // The controller took every byte: the window holds no edit left to send.
    void (*written)() = nullptr;
};
[[nodiscard]] TarvModemWindowHook& tarvModemWindowHook();

// A page field as shown: empty when erased (every byte 0xFF); otherwise bytes below 32 become
// blanks, and the result is trimmed.
[[nodiscard]] QString PageToText(PageField field);
// Puts a text into a page field: trimmed, padded with blanks and cut to the width.
void TextToPage(PageField field, const QString& text);

// Reads the pages in 19 blocks; shows them in the window after a complete read. False (after
// telling the operator) at the first failed block. A block whose answer proved another request's
// is read again once the link is quiet; out of step again, it gets back what it held and the
// read fails as at a failed block.
bool LeggoDev_ParamModemDrun();

// Collects the window and writes the 722 bytes one by one; false (after telling the operator)
// at the first failed write.
bool ScrivoDev_ParamModemDrun();

// The controller whose pages the last complete read brought (none before a read): only into
// that controller do they go back.
[[nodiscard]] ControllerIdentity TarvPagesReadFrom();
// Forgets the pages (every byte 0) and the controller they came from.
void ClearTarvModemPages();

// Served for the window's receive and transmit requests; transmit goes only, for a logged-in
// user, into the controller the pages were read from (else it is refused with a message).
void RxParamModemDrun();
void TxParamModemDrun();

}  // namespace pelm
