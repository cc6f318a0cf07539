#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QLineEdit;

namespace pelm {

struct TreeNode;

// Takes editor row r of the page shown back into the tree: reads its control for the
// parameter's type, writes the value text of numeric rows, marks the menu changed when the
// value differs from the one held, stores it and colours the row against the default.
void Rinfresco_Misura(int16_t row);

// Refreshes how row r looks (value text and colours) from its controls without touching the
// tree: used when a page is bound, so that showing a page never marks it changed.
void MostraRiga(int16_t row);

// The operator left the value box of row r. Only a text the operator edited is taken: the
// number (with its sign, "," or "." before the decimals), or "OFF", "AUT", or a power factor
// followed by "IND" or "CAP", is taken exactly, held within the parameter's limits.
void ValoreDigitato(int16_t row);

// The operator typed in the value box of row r: its menu holds an edit from this keystroke on,
// before the box is left and the value taken.
void MarkTypedRowChanged(int16_t row);

// The operator typed in an address box of row r: only digits stay, and a number above 255
// becomes 255.
void OttettoDigitato(int16_t row, QLineEdit* box);

// Sets row r of the page shown to raw value v as the operator chose it (a bound of the row's
// menu), exactly, and takes it into the tree.
void ImpostoValoreRiga(int16_t row, double v);
// A numeric row's slider: positions are the values themselves where the limits fit the slider's
// range, else a scale of the full range (the value box shows and takes the exact value).
[[nodiscard]] int SliderPosition(const TreeNode& n, double v);
[[nodiscard]] double SliderValue(const TreeNode& n, int position);
[[nodiscard]] double SliderBottom(const TreeNode& n);
[[nodiscard]] double SliderTop(const TreeNode& n);
// The value text of a numeric parameter at raw value v: "OFF"/"AUT" words, a power factor
// with " IND" or " CAP", or v / 10^Decimals with the unit; nothing where a power factor is
// out of its ranges.
[[nodiscard]] std::optional<QString> TestoValoreNumerico(const TreeNode& n, double v);

}  // namespace pelm
