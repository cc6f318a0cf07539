/*
 * Tests whether a field is erased; an empty span is not, though all_of alone would answer true.
 */
#include "base/ErasedField.h"

#include <algorithm>

namespace pelm {

bool IsErased(std::span<const uint8_t> bytes) {
    return !bytes.empty() && std::ranges::all_of(bytes, [](uint8_t b) { return b == 0xFF; });
}

}  // namespace pelm
