#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>

#include "base/NumberText.h"
#include "state/CurrentInstrument.h"

namespace pelm {

struct FamilyData;

// Nominal data of an instrument slot (CT primary, connection type, voltage full scale, nominal
// power; for a Pelm also the rated kV and the two set-point flags), read after every
// identification and when going on line. Every request goes to the slot given, and the family
// branch is that slot's own family, so that no request of one family reaches a controller of
// another. The family records (TarvData, NeskData) and CurrentInstrument.PhaseNeutral describe
// the current instrument: only the current slot's reads change them. Failed reads are logged by
// the link and leave the defaults of each reader. The figures are reckoned from as they come, so
// each is read in a pass of its own: one whose answer proves another request's is read again
// once, the link quiet, and out of step again it is left as a failed read leaves it.
void CalcolaNominali(int16_t slot);

// CT data: Pelm register 0x2014 (100 A when it fails); Tarv parameters 2.0.1, 2.0.2, 2.0.20;
// Nesk parameters 1 and 2.
void LeggoDev_TA(int16_t slot);

// Voltage data: Pelm register 0x2028 (rated kV; 1 when it fails); Tarv parameters 2.0.8 and
// 2.0.21 to 2.0.27; Nesk parameters 7, 34 and 35.
void LeggoDev_TV(int16_t slot);

// Pelm connection type, register 0x200E (0 when it fails).
void LeggoDev_TipoConnessione(int16_t slot);

// Pelm flags, register 0x2013: bit 0 voltage wave shift, bit 1 capacitive set-points locked.
void LeggoDev_FlagSetpoint(int16_t slot);

// The six scale labels of the main window's voltage gauge from the slot's voltage full scale.
void ScalaTensione(int16_t slot);

// One parameter of the controller at the slot through its parameter window: the menu to
// 0x5000, the submenu to 0x5001 (only when above 0), the parameter to 0x5002, then count
// registers (1 or 2, high word first) read at 0x5004. Signed values are decoded in the number
// format of the slot's family. Nothing when a request fails.
[[nodiscard]] std::optional<double> LeggoParametroDi(int16_t slot, uint8_t menu, uint8_t submenu,
                                                     uint8_t parameter, int count,
                                                     bool signedValue);

// The same for the current instrument, stored in the caller's variable (integers rounded half
// to even, saturated). True when read; on false the variable is unchanged.
template <typename T>
[[nodiscard]] bool LeggoParametro(uint8_t menu, uint8_t submenu, uint8_t parameter, T& value,
                                  int count, bool signedValue) {
    const std::optional<double> read =
        LeggoParametroDi(CurrentInstrument.Slot, menu, submenu, parameter, count, signedValue);
    if (!read) {
        return false;
    }
    if constexpr (std::is_same_v<T, bool>) {
        value = *read != 0.0;
    } else if constexpr (std::is_integral_v<T>) {
        value = RoundHalfEvenTo<T>(*read);
    } else {
        value = static_cast<T>(*read);
    }
    return true;
}

// A transformer ratio, primary / secondary rounded half to even; 0 when the secondary is 0.
[[nodiscard]] int32_t RapportoTrasformazione(int32_t primary, int32_t secondary);

}  // namespace pelm
