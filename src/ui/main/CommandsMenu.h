#pragma once

#include "texts/TextIdTable.h"

class QWidget;

namespace pelm {

class frmMain;

// The captions of the numbered device commands: Tarv commands 1 to 18, Nesk commands 0 to 8.
inline constexpr TextIdTable kTarvCommandTexts{.first = 1, .last = 18, .firstId = 4100};
inline constexpr TextIdTable kNeskCommandTexts{.first = 0, .last = 8, .firstId = 4200};

// The text id of the caption of a Tarv command, or of a Nesk one; 0 for a number the family has
// no command of.
[[nodiscard]] constexpr int CommandTextId(bool tarv, int command) {
    return (tarv ? kTarvCommandTexts : kNeskCommandTexts).idOf(command);
}

// The numbered Tarv and Nesk device commands under Tools > Commands
// (mnuComandiList): elements 0 to 17 are the Tarv commands 1 to 18 (texts 4100
// to 4117), elements 18 to 26 the Nesk commands 0 to 8 (texts 4200 to 4208).

// Creates elements 1 to 26 once, all shown, with their texts; element 0 gets
// text 4100.
void CreaMenuComandi(frmMain& window);

// The same on the main window, when it is loaded.
void CreaMenuComandi();

// Shows the commands of the current instrument's family: Tarv shows its 18
// items; Nesk shows its 9 items except those whose text is "#"; any other
// family leaves them as they are.
void MostraMenuComandi(QWidget& window);

// The same on the main window, when it is loaded.
void MostraMenuComandi();

}  // namespace pelm
