/*
 * Mirrors twelve working registers with a kept copy. The constructor loads the factory values, any
 * write to kStore copies the registers into kept_, and 1 to kReboot copies kept_ back. Writes to
 * the working registers themselves land as plain registers.
 */
#include "sim/SimPelmCustomValues.h"

#include "sim/SimController.h"

namespace pelm::sim {

SimPelmCustomValues::SimPelmCustomValues(SimController& c) {
    for (int i = 0; i < kValues; ++i) {
        c.setRegister(static_cast<quint16>(kFirst + i), kFactory[static_cast<size_t>(i)]);
    }
}

void SimPelmCustomValues::written(SimController& c, quint16 reg, quint16 value) {
    // The written value is ignored here; even 0 stores.
    if (reg == kStore) {
        for (int i = 0; i < kValues; ++i) {
            kept_[static_cast<size_t>(i)] = c.registerValue(static_cast<quint16>(kFirst + i));
        }
        ++stores_;
        return;
    }
    if (reg == kReboot && value == 1) {
        for (int i = 0; i < kValues; ++i) {
            c.setRegister(static_cast<quint16>(kFirst + i), kept_[static_cast<size_t>(i)]);
        }
    }
}

}  // namespace pelm::sim
