#pragma once

#include <cstdint>

namespace pelm {

// Prints menu m (1 to 30) of the tree, or every menu (0), with the values the tree holds, in
// the structure language, on the page frame of the printout, on the printer the operator
// chooses in the print dialog. When the printer does not take the document, the operator is
// told that nothing was printed.
void StampaSetupX(uint8_t menu);

// One row of the printout: a menu heading (s and p 0), a submenu heading (p 0) or a parameter
// line with its value.
void StampaRiga(uint8_t row, uint8_t m, uint8_t s, uint8_t p);

}  // namespace pelm
