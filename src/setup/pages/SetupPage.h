#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace pelm {

// Rows of a Pelm setup page: 1 to 40; row 0 is not used.
inline constexpr int kMaxSetupRows = 40;

// The keypad code (P.22 of the advanced page) is an access code: read under a SecretRequest,
// shown masked, never printed, and forgotten when the window that read it goes.
inline constexpr int32_t kKeypadCodeRegister = 0x212D;

// The one Pelm setup page built at the moment (ShowSetup), with the values read, edited or
// loaded into it.
struct SetupPageRecord {
    template <typename T>
    using Rows = std::array<T, kMaxSetupRows + 1>;

    Rows<QString> Text;  // code in 1-4 and description, in the current language
    Rows<double> Min{};  // limits and default in the device's units
    Rows<double> Max{};
    Rows<double> Default{};
    Rows<int32_t> Register{};  // 1-based register number
    Rows<int16_t> Words{};     // 1 or 2 registers
    Rows<uint8_t> CtlType{};   // control type 0 to 9
    Rows<QString> Format;      // display pattern of the value box
    Rows<bool> Locked{};
    Rows<double> Value{};
    // The value was read from the device outside the row's limits: the row keeps it as read
    // (its slider or list cannot show it) until the operator sets the row.
    Rows<bool> OutOfRange{};
    // The page's letter, "B", "A", "F" or "S": the store command and the checks before a write
    // are those of this page, whatever window was opened since.
    QString Kind;
    int16_t RowCount = 0;
    int16_t RowsRead = 0;     // rows 1 to RowsRead hold values of the last read
    int16_t Slot = 0;         // the instrument the page was built for
    bool Changed = false;     // edited in the window since built, read or written
    bool Fahrenheit = false;  // the temperature rows (type 5) show Fahrenheit
};

inline SetupPageRecord SetupPage;

// The row that the value input dialog edits: i > 0 a setup row, -i custom value i, 0 none.
inline int16_t InputRow = 0;

// The twelve custom values CU01 to CU12 (index 1 to 12): as read (0 to 65535) or entered.
inline std::array<uint16_t, 13> CustomValues{};

}  // namespace pelm
