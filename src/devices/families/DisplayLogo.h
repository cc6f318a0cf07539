#pragma once

#include <QString>

namespace pelm {

// The display logo of a Tarv controller (firmware revision 4 or more): its transfers between the
// device's EEPROM and the logo window, the logo flags, and the window's file actions.

// The file last loaded, saved or read back after editing.
inline QString LogoFileName;

// The paint program last chosen or read from PaintPath.ini.
inline QString EditorPath;

// The device's logo writes and the service buttons need what the window's menu item needs: a
// Tarv on line and the user login.
[[nodiscard]] bool LogoWriteAllowed();

// Reads the 1280 logo bytes into the visible logo window, which notes the controller read from.
// True only when every byte was read and drawn; otherwise the picture stays as it was and the
// failure is reported (a failed bank selection stops the read at once). A byte whose answer
// proved another request's is read again once the link is quiet; out of step again, it counts
// as not read. Nothing for another family, firmware below revision 4 or a hidden window.
[[nodiscard]] bool LeggoDev_Logo();

// Writes the logo window's picture to the device, then sets the flags of a stored logo. The
// flags are set only when every byte was written; failures are reported, and a failed bank
// selection stops the write. A logo the controller shows is hidden first (its first flag
// cleared: the default logo), so that a write that fails part-way, or whose first flag is then
// refused, leaves no half-written logo on show and the operator hears that the default logo is
// shown; a refused hide writes nothing. A
// logo read from another controller is refused with a message, before any request (one loaded
// from a file goes to any). Needs LogoWriteAllowed() as well.
void ScrivoDev_Logo();

// Writes the two logo flags in bank 0: 170 or 0 for the first (use the stored logo), 0 or 170
// for the second (show a logo). False below firmware revision 4, when the bank selection or the
// first flag was refused (the second is then left alone), or for the second flag's refusal.
[[nodiscard]] bool ScrivoDev_LogoFlags(bool useStored, bool showLogo);

// The window's flag buttons: writes the two flags as ScrivoDev_LogoFlags does and tells the
// operator a refusal (the flags then stay as they were, each write being one flag) or the
// controller's silence.
void WriteLogoFlagsTold(bool useStored, bool showLogo);

// The window's file actions: load a bitmap (a file that is no bitmap is reported and changes
// nothing), save the picture as a bitmap (the dialog proposes the logo's file name in the
// per-user folder), edit it in the paint program, choose that program.
void LoadLogoFile();
void SaveLogoFile();
void EditLogo();
void ChooseLogoEditor();

}  // namespace pelm
