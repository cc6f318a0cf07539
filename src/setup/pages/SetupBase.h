#pragma once

#include <cstdint>

namespace pelm {

// Run at every going on line: for a Pelm, reads the base page "B" into the (hidden) setup
// window without raising its read job, derives the nominal power of every normal step from
// it, asks for the step powers to be shown, labels the voltage and overload displays with the
// phase pair they measure and sets the voltage gauge's scale. Nothing for other families.
void LeggoDev_SetupBase(int16_t slot);

// The CT primary in amperes of a CT code 0 to 108; 0 after the message "cttab error" for
// any other code.
[[nodiscard]] int32_t TabellaCT(int16_t index);

}  // namespace pelm
