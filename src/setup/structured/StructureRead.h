#pragma once

#include <QString>

#include <cstdint>

namespace pelm {

// Generating a structure file from a Tarv, in this order, each stopping on the wait window's
// cancel: the structure through the structure window, the ten-language text table, the
// resolution of text numbers into names. The device is read into a tree of its own, which
// becomes the current tree only when all three steps succeeded. A failed or out-of-range count,
// shape or descriptor read stops the generation with a message and leaves WaitCancel set, so
// that no file is written.
void LeggoDev_StrutturaParametri();
void LeggoDev_Testi();
void Associa_Testi();

// Stores one list-item text in all ten languages of the tree being read.
void ImpostoTestoLista(uint8_t m, uint8_t s, uint8_t p, uint8_t i, const QByteArray& text);

}  // namespace pelm
