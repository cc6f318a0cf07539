#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

#include "sim/SimFamily.h"

namespace pelm::sim {

class SimController;

// Register numbers below are those the program passes to its request: the
// frame carries the number minus 1.

// A register, or a row of equal registers, with its value at power-on.
struct RegisterEntry {
    quint16 reg = 0;
    int width = 1;     // 1 register (16 bits) or 2 (32 bits, high word first)
    int repeat = 1;    // that many values of `width` registers one after the other
    qint64 value = 0;  // the value of each of them
    const char* name = "";
};

// A parameter of the parameter tree (Tarv: menu.submenu.parameter; Nesk: the
// flat parameter number, menu and submenu 0) with its value at power-on.
struct ParameterEntry {
    int menu = 0;
    int submenu = 0;
    int parameter = 0;
    qint64 value = 0;
    const char* name = "";
};

// What a write to a command register does besides being stored.
enum class CommandEffect {
    Mode,              // 1 manual, 2 automatic
    StepIn,            // step index, in manual mode
    StepOut,           // step index, in manual mode
    StepOutAnyMode,    // step index, in manual or test mode (Nesk)
    StepInTest,        // step index, in test mode
    StepOutTest,       // step index, in test mode
    StepInTestOrLock,  // Nesk: step index in test mode, otherwise 1 locks and 0 unlocks the keypad
    Reboot,            // 1: the controller restarts and answers nothing for a short while
    KeypadLock,        // 1 locks, 0 unlocks the keypad
    Reset,             // a mask of value groups set back to their reset values (resets below)
    FrontKey,          // a key code pressed on the front panel, 0 on release; ignored while locked
};

struct CommandEntry {
    quint16 reg = 0;
    CommandEffect effect = CommandEffect::Mode;
};

// What one bit of a reset mask sets back: a row of registers like a RegisterEntry, and the
// value they take.
struct ResetEntry {
    quint16 mask = 0;
    quint16 reg = 0;
    int width = 1;
    int repeat = 1;
    qint64 value = 0;
    const char* name = "";
};

// How long a controller stays silent after a reboot command, on the program's clock.
inline constexpr qint64 kRebootSilenceMs = 600;

// Masks of the status byte (function 7); 0 where the family has no such bit.
struct StatusBits {
    quint8 manual = 0;
    quint8 automatic = 0;
    quint8 test = 0;
    quint8 alarm = 0;
};

// Where the switched-in steps show.
enum class StepLayout {
    Bitmap32,     // one 32-bit value (two registers), bit i = step i + 1
    BytePerStep,  // one state byte per step, step 1 in the high byte of the first register
    NeskBitmaps,  // registers: switched-in, requested, available bitmaps
};

enum class ParameterNumbering {
    None,  // no parameter window
    Tree,  // menu, submenu and parameter select (Tarv)
    Flat,  // the parameter number alone selects (Nesk)
};

// One family's register map, kept as data so that new registers are one line.
// The set-point of a Tarv or Nesk: one value, held by a parameter of the window and shown by a
// register (its code in the byte at `shift`), and written either as that parameter or to the
// set-point write register. A write of either way changes what both show.
struct SetpointTie {
    int menu = 0;
    int submenu = 0;
    int parameter = 0;  // as the window selects it (a Nesk by its flat number)
    quint16 shown = 0;
    int shift = 0;
    quint16 written = 0;
};

struct FamilyMap {
    Family family = Family::Pelm;
    StatusBits status;
    quint8 initialStatus = 0;
    StepLayout stepLayout = StepLayout::Bitmap32;
    quint16 stepRegister = 0;
    ParameterNumbering numbering = ParameterNumbering::None;
    std::vector<RegisterEntry> registers;
    std::vector<ParameterEntry> parameters;
    std::vector<CommandEntry> commands;
    std::vector<ResetEntry> resets;
    std::optional<SetpointTie> setpoint;
    // Values that depend on the model (step availability, step weights).
    void (*seed)(SimController&) = nullptr;
};

[[nodiscard]] const FamilyMap& familyMap(Family family);
[[nodiscard]] const FamilyMap& pelmMap();
[[nodiscard]] const FamilyMap& tarvMap();
[[nodiscard]] const FamilyMap& neskMap();

// The registers of the parameter window (Tarv and Nesk).
inline constexpr quint16 kWindowMenu = 0x5000;
inline constexpr quint16 kWindowSubmenu = 0x5001;
inline constexpr quint16 kWindowParameter = 0x5002;
inline constexpr quint16 kWindowValue = 0x5004;

// The Pelm main measure block (weekly power factor, first overload, temperature,
// step states, angle: five 32-bit values), where entry 4 of the Pelm measure
// table points; the step states are its fourth value.
inline constexpr quint16 kPelmMeasureBlock = 0x000C;
inline constexpr quint16 kPelmStepStates = kPelmMeasureBlock + 6;

// Where a Tarv shows the set-point code written to its command register.
inline constexpr quint16 kTarvSetpointShown = 0x2000;

}  // namespace pelm::sim
