#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace pelm {

// The information page of a Tarv controller (firmware revision 3 or more): 8 lines of 20
// characters in its EEPROM, one character code a byte, from address 8448 on (bank 1).

inline constexpr int kPageInfoLines = 8;
inline constexpr int kPageInfoColumns = 20;

// The EEPROM address of line 0 to 7, column 1 to 20.
[[nodiscard]] constexpr int32_t PageInfoAddress(int line, int column) {
    return 8447 + kPageInfoColumns * line + column;
}

// A line as the device stores it: its first 20 characters padded with blanks.
[[nodiscard]] QString PageInfoStoredLine(const QString& text);

// The byte that holds the character on the page, the character's Windows-1252 code; nothing for
// a character the page cannot hold (outside the code page, a control character).
[[nodiscard]] std::optional<uint8_t> PageInfoByte(QChar c);

// Characters a box of the page refuses as they are typed or pasted: control characters, which
// the page cannot hold although Windows-1252 gives them codes, and the one whose byte is that of
// an erased position.
[[nodiscard]] QString PageInfoRefusedCharacters();

// The character shown for a stored code: a blank for an erased byte (0xFF), so that an erased
// line shows empty; "?" for a code that is no printable character.
[[nodiscard]] QChar PageInfoShownChar(int32_t code);

// Writing the page needs what the window's menu item needs: a Tarv on line and the user login.
[[nodiscard]] bool PageInfoWriteAllowed();

// Enables the write, read and demonstration buttons of the page window, in that order of
// arguments; writing also needs the login of the window's menu item.
void EnablePageInfoButtons(bool transmit, bool read, bool demo);

// Reads the page into the window's eight boxes, and the window notes the controller read from;
// a byte that cannot be read shows as "?", as does one whose answer proved another request's
// twice (it is read again once the link is quiet). A refused bank selection stops the read before
// any byte and is reported; the boxes keep their texts then. Nothing for another family or firmware
// below revision 3.
void LeggoDev_PageInfo();

// Writes the lines the operator edited in the visible window to the page, each as
// PageInfoStoredLine gives it, every character as its Windows-1252 byte, and shows the stored
// texts; a line left as it was read is not written, so the controller keeps it byte for byte; in
// an edited line, a "?" left where the read showed it (a byte it could not show) is not written
// either. A character the page cannot hold (PageInfoByte) is not written: the controller keeps
// its byte there, the box keeps showing the character, its line stays unsent, and the operator
// is told its line and column. A page read from another controller is
// refused with a message, before any request. A refused bank selection stops the write before
// any byte; bytes the device did not accept are counted and reported. Needs
// PageInfoWriteAllowed() as well.
void ScrivoDev_PageInfo();

}  // namespace pelm
