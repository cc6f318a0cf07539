#pragma once

// The commands written to a controller's command registers and the set-point write. The
// request dispatcher calls them between two polls for the requests that windows post in
// PendingRequests; each writes with Modbus function 6 to the current slot, once, and keeps
// the answer in QueryOk. A family that a command does not serve gets nothing sent.

#include <QString>

#include <cstdint>
#include <optional>

#include "base/FrontKeyWrite.h"
#include "state/PelmSetpoint.h"

namespace pelm {

// Register numbers as the program counts them (the frame carries them minus 1).
namespace PelmRegister {
inline constexpr int32_t Mode = 0x3000;    // 1 manual, 2 automatic (every family)
inline constexpr int32_t Reboot = 0x3001;  // 1
inline constexpr int32_t TarvSetpoint = 0x3004;
inline constexpr int32_t StepIn = 0x3005;      // step index
inline constexpr int32_t StepOut = 0x3006;     // step index
inline constexpr int32_t StepInTest = 0x3007;  // step index in test mode; also the keypad lock
inline constexpr int32_t KeypadLock = 0x3007;  // 1 lock, 0 unlock
inline constexpr int32_t StepOutTest = 0x3008;
inline constexpr int32_t Autoset = 0x3009;   // 0 autoset, 128 bank test, 11 recalculation
inline constexpr int32_t Reset = 0x300A;     // reset mask
inline constexpr int32_t FrontKey = 0x300B;  // key code, 0 on release
inline constexpr int32_t NeskSetpoint = 0x200C;
inline constexpr int32_t Setpoint = 0x200D;
inline constexpr int32_t CapSetpointBlock = 0x1617;  // read: above 0 blocks capacitive set-points
inline constexpr int32_t SetpointFlags = 0x2013;     // read: bit 1 locks capacitive set-points
}  // namespace PelmRegister

inline constexpr int16_t kRecalcValue = 11;

// Writes 1 (manual) or 2 (automatic) to the mode register of any family, then refreshes the
// mode indicator. True when the write was answered.
bool Comando_Manuale();
bool Comando_Automatico();

// Switches the step with the given index (step number - 1) in or out. A Pelm always uses the
// step registers (it has no test mode); Tarv and Nesk use the test-mode registers while
// DeviceStatus.Test is set (a Nesk removes through 0x3006 in both modes). False, with
// nothing sent, for an unknown family or when the status last read tells no mode that takes a
// step (manual, or a Tarv's or Nesk's test mode): the dispatcher reads it at the step's turn.
bool Comando_StepIn(int16_t step);
bool Comando_StepOut(int16_t step);

// Pelm and Nesk: asks, then locks (lock true) or unlocks the keypad.
void Comando_Lock(bool lock);

// Pelm: sends the key code (when not 0), then the release when asked; says which write was not
// taken, if one was, and whether the controller refused it or left it unanswered. A write the
// controller answers as taken and still at work on is taken. Keeps
// PendingRequests.FrontKeyHeldBy: a release that fails where no key may be held loses nothing
// and is not reported.
[[nodiscard]] FrontKeyWrite Comando_Tasto(int16_t key, bool release);

// Pelm: restarts the controller, then goes off line, rescans and goes on line again; QueryOk
// ends with the answer to the restart command.
void Comando_Reboot();

// Pelm: writes the value to the autoset register (0 autoset; the bank test passes 128).
void Comando_Autoset(int16_t value);

// Pelm: asks for a recalculation, then goes off line and on line again.
void Comando_Recalc();

// Pelm, on line: asks, then writes the mask of the reset word and raises its follow-up request.
void Comando_Reset(const QString& word);

// Writes the set-point of PendingRequests.SetpointValue: the absolute code for a Pelm (80 to
// 120), a change of the code last read for Tarv and Nesk (50 to 150 after the change).
void ScrivoDev_SetCosfi();

// True when the edition can block capacitive set-points (its expert password is the
// edition's marker word).
[[nodiscard]] bool CapBlockEdition();

// The one check of a set-point code before it is written to the current Pelm, whatever writes
// it (the set-point bar, a parameter file, the bank test's file): the text that refuses it, or 0
// when the controller may take it. A capacitive code is judged by what the controller holds now,
// read for the check, never by what going on line read: refused where the controller locks
// capacitive set-points (its flag: text 2195) and, in the edition that can
// block them, where the controller blocks them (text 2274). A check that cannot read what it
// judges refuses too (text 9060): a read that failed allows nothing. The lock read keeps the
// slot's record of it up to date.
[[nodiscard]] int SetpointRefusal(int16_t code);

// Shows the refusal that SetpointRefusal gave, with its own title and icon.
void TellSetpointRefusal(int textId);

// Whether the last set-point write of a Pelm was refused by its own check before anything was
// sent (told already), as opposed to sent and failed: a caller that writes more after it (a
// parameter file) then stops with nothing written, where a failure would need a restart.
[[nodiscard]] bool LastSetpointWriteRefused();

// The set-point bar's own road, after its write was served: where the controller refused the
// capacitive set-point because it locks them now, the bar stands on 1.00 and that code is asked
// for (unless the operator moved the bar again meanwhile), as the lock wants. Nothing otherwise,
// and nothing on the other roads that write a set-point (a parameter file, the bank test).
void SetpointBarFollowsLock();

// The set-point code the current Pelm holds now, read for a check that judges it; nothing when
// the read failed. The records of the set-point last read stay as they are.
[[nodiscard]] std::optional<int16_t> ReadControllerSetpoint();

}  // namespace pelm
