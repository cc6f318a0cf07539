#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

namespace pelm::sim {

// The Tarv EEPROM of 32768 bytes in four banks of 8192, reached through a register window: the
// bank register selects a bank and register 0x8000 + offset carries the byte at that offset in
// its low byte. A controller that has none of it (Pelm, Nesk) never sees these registers.
class SimEeprom {
  public:
    static constexpr quint16 kModeRegister = 0x20F1;
    static constexpr quint16 kBankRegister = 0x5050;
    static constexpr quint16 kWindowFirst = 0x8000;
    static constexpr quint16 kWindowLast = 0x9FFF;
    static constexpr int kBankSize = 8192;
    static constexpr int kBanks = 4;

    SimEeprom() { bytes_.fill(0xFF); }

    [[nodiscard]] static bool inWindow(quint16 reg) {
        return reg >= kWindowFirst && reg <= kWindowLast;
    }

    void selectBank(quint16 bank) { bank_ = bank; }
    [[nodiscard]] int bank() const { return bank_; }

    // The window register of the selected bank; a bank beyond the four reads 0 and keeps nothing.
    [[nodiscard]] quint16 read(quint16 reg) const {
        const int at = address(reg);
        return at < 0 ? 0 : bytes_[static_cast<size_t>(at)];
    }
    void write(quint16 reg, quint16 value) {
        const int at = address(reg);
        if (at >= 0) {
            bytes_[static_cast<size_t>(at)] = static_cast<quint8>(value & 0xFF);
        }
    }

    // By linear address 0 to 32767, for tests.
    [[nodiscard]] quint8 byte(int address) const { return bytes_[static_cast<size_t>(address)]; }
    void setByte(int address, quint8 value) { bytes_[static_cast<size_t>(address)] = value; }

  private:
    [[nodiscard]] int address(quint16 reg) const {
        if (bank_ >= kBanks) {
            return -1;
        }
        return bank_ * kBankSize + (reg - kWindowFirst);
    }

    std::array<quint8, kBanks * kBankSize> bytes_{};
    int bank_ = 0;
};

}  // namespace pelm::sim
