#pragma once

#include <QtGlobal>

#include <array>

#include "sim/SimExtension.h"

namespace pelm::sim {

// The twelve custom values of a customised Pelm in registers 0x1900 to 0x190B. Writes change
// the working values at once; the store command (any write to 0x3004) keeps them, and a reboot
// (1 to 0x3001) brings back the values last kept.
class SimPelmCustomValues final : public SimExtension {
  public:
    static constexpr quint16 kFirst = 0x1900;
    static constexpr int kValues = 12;
    static constexpr quint16 kStore = 0x3004;
    static constexpr quint16 kReboot = 0x3001;
    // The values a controller leaves the factory with, CU01 first.
    static constexpr std::array<quint16, kValues> kFactory{12, 34,  0,  150, 7,   255,
                                                           1,  200, 64, 90,  128, 1000};

    // Gives the controller its factory values, kept.
    explicit SimPelmCustomValues(SimController& c);

    // The values kept by the last store (those a reboot brings back).
    [[nodiscard]] const std::array<quint16, kValues>& kept() const { return kept_; }
    [[nodiscard]] int stores() const { return stores_; }

    std::optional<QList<quint16>> read(SimController&, quint16, int) override {
        return std::nullopt;
    }
    void written(SimController& c, quint16 reg, quint16 value) override;

  private:
    std::array<quint16, kValues> kept_ = kFactory;
    int stores_ = 0;
};

}  // namespace pelm::sim
