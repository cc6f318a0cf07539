#pragma once

#include <QString>

#include <functional>

#include "state/ControllerIdentity.h"

class QWidget;

namespace pelm {

// True when values read from readFrom may be sent now: they were read from the current
// controller. Otherwise tells the operator that they belong to another controller (or were never
// read) and answers false; nothing is sent.
[[nodiscard]] bool MaySendTo(const ControllerIdentity& readFrom);

// Whether content a window holds may be written into the current controller: content read from
// a controller goes back only into that one (as MaySendTo); content never read (none known) is
// the operator's own, or a file's, and may go to any.
[[nodiscard]] bool MayWriteBack(const ControllerIdentity& readFrom);

// True when work asked for that controller may run now: it is the current one, of the same
// family, on the same link. Otherwise tells the operator that the work was not done, since the
// controller it was asked for is not the one in use (once for all that one change of controller
// drops), and answers false.
[[nodiscard]] bool StillAskedController(const AskedController& asked);

// The name of a word as its menu item shows it (wordText: the item's text), without the mark of
// its access key.
[[nodiscard]] QString WordName(int wordText);

// As StillAskedController, for a word the operator chose by its name (wordText: the text of its
// menu item): the box that tells the drop names the word (TellWordDroppedForControllerLeft), so
// that the operator knows which of his words to choose again.
[[nodiscard]] bool StillAskedController(const AskedController& asked, int wordText);
// As above, for a word whose name is known only as its menu item shows it now (a numbered
// command, named by the controller's own table).
[[nodiscard]] bool StillAskedController(const AskedController& asked, const QString& wordName);

// Work a window asks for the controller it shows (a write, or a read whose answer fills the
// window), run as a word of the window (RunWordJob): in its place in the order asked among the
// requests posted before and after it. The controller is taken at the
// click: a pick asked before it may run first, and work whose turn comes with another controller
// in use is dropped and told as StillAskedController does, never sent to the one picked.
void RunForShownController(QWidget* owner, const QString& action, std::function<void()> work);

}  // namespace pelm
