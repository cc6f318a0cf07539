#pragma once

#include <QByteArray>
#include <cstdint>

namespace pelm {

// The Tarv and Nesk parameter window: select a parameter, then read or write its value.
inline constexpr int32_t kParamWindowMenu = 0x5000;
inline constexpr int32_t kParamWindowSubmenu = 0x5001;
inline constexpr int32_t kParamWindowParameter = 0x5002;
inline constexpr int32_t kParamWindowValue = 0x5004;

// The Tarv structure window.
inline constexpr int32_t kStructDescriptor = 0x5200;   // 11 registers
inline constexpr int32_t kStructListIds = 0x5300;      // Max + 1 registers
inline constexpr int32_t kStructTextArea = 0x5400;     // default text or short item texts
inline constexpr int32_t kStructTextEntry = 0x5500;    // 100 registers, advances the pointer
inline constexpr int32_t kStructMenuCount = 0x5600;    // 1 register
inline constexpr int32_t kStructMenuShape = 0x5640;    // high byte submenus, low parameters
inline constexpr int32_t kStructMenuTextId = 0x5680;   // 1 register
inline constexpr int32_t kStructTextPointer = 0x56C0;  // written 0: text table from entry 0
inline constexpr int32_t kStructSubmenuName = 0x5700;  // 5 registers, 10 characters

inline constexpr int kDescriptorRegisters = 11;
inline constexpr int kTextEntryRegisters = 100;
inline constexpr int kTextEntryWidth = 20;  // characters per language in a text-table entry
inline constexpr int kShortItemWidth = 10;  // characters of a short list item or submenu name
// The language-0 text of the text table's last entry.
inline constexpr char kTextTableEnd[] = "- TAppo taPPO TaPpO-";

// Registers of the value of parameter (m, s, p) in the value register, from its type, its
// maximum and the family of the current slot: 3, 8 or 10 for the text types, 2 for an
// address, else 1 or 2 on a Tarv (maximum from 32768) and a Nesk (maximum from 65535); 0
// for any other family.
[[nodiscard]] uint8_t NumeroRegistri(int m, int s, int p);

// Nesk parameters are addressed by a flat number: parameter p of menu 1 to 4 is p + 0, 20,
// 60 or 104, within the menu's own range (1 to 20, 40, 44 and 50 parameters). Menus above 4,
// and a parameter beyond its menu's range, have no flat number; 0 is answered for them.
[[nodiscard]] int NeskFlatParameter(int m, int p);

// Parameters that hold access codes (Tarv 15.0.2 and 15.0.3, Nesk flat 22 and 23): their values
// are never written to the log.
[[nodiscard]] bool IsAccessCodeParameter(uint8_t deviceFamily, int m, int s, int p);

// The parameter that tells one controller from the others on its link: its Modbus address
// (Tarv 5.0.1, Nesk flat 31). A value file does not carry it from one controller to another.
[[nodiscard]] bool IsIdentityParameter(uint8_t deviceFamily, int m, int s, int p);

// The descriptor of a parameter as the structure window gives it (22 data bytes).
struct ParameterDescriptor {
    double Min = 0;
    double Max = 0;
    double Default = 0;
    uint16_t Type = 0;
    int16_t TextId = 0;
    int16_t Unit = 0;
    bool Bit7Flag = false;
    uint8_t Access = 0;
    uint8_t SpareByte = 0;
    uint8_t Decimals = 0;
};

// Decodes the 22 data bytes; limits and default are signed 32-bit numbers, unsigned for the
// address type.
[[nodiscard]] ParameterDescriptor DecodeDescriptor(const QByteArray& data);

}  // namespace pelm
