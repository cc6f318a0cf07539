#pragma once

#include <QString>

namespace pelm {

// Key and icon of a node of the setup tree, kept on each item.
inline constexpr int kNodeKeyRole = 0x0100;   // Qt::UserRole
inline constexpr int kNodeIconRole = 0x0101;  // 1-based index of the tree's icons

// Fills the window's tree from the parameter tree and the headers of the last structure and
// value files, in the structure language, and clears every menu's changed and read marks.
void Genero_AlberoSetup();

}  // namespace pelm
