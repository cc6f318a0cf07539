#pragma once

#include <QString>

#include "state/PendingRequests.h"

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace pelm {

// Step switches, reset words and command words are commands: each one posted is served, in the
// order posted, also when the operator gives a second one before the pass has served the first.

// Posts a switch of the step (index + 1), in or out, asked for the controller picked last; a
// switch still pending goes before it.
void PostStepSwitch(bool in, int16_t step);

// Posts the reset word for the window (nullptr: for the main window, asked for the controller
// picked last); a word still pending goes before it, with its own window and controller. Closing
// a window drops the words it posted, and only those.
void PostReset(QWidget* window, const QString& word);

// Takes the reset word posted earliest, with the controller it was asked for; an empty word when
// none is pending.
[[nodiscard]] PostedWord TakeNextReset();

// The controller the reset that TakeNextReset takes was asked for; none when none is pending.
[[nodiscard]] std::optional<AskedController> NextResetAskedFor();

// Posts a command word of the main window (its menus, toolbar, keys and status bar), asked for
// the controller picked last; a word still pending goes before it, with its own controller. The
// same word chosen twice in a row, for the same controller, before the pass serves it is one.
void PostCommandWord(const QString& word);

// Posts a command word that the program raises itself, for no controller.
void PostProgramCommandWord(const QString& word);

// Takes out every command word that waits for which take answers true, in the order posted; the
// others keep their places.
[[nodiscard]] QList<PostedWord> TakeCommandWordsIf(
    const std::function<bool(const PostedWord&)>& take);

// Takes the command word posted earliest, with the controller it was asked for; an empty word
// when none is pending.
[[nodiscard]] PostedWord TakeNextCommandWord();

// The command word that the next TakeNextCommandWord takes; empty when none is pending.
[[nodiscard]] QString NextCommandWord();

// The controller that word was asked for; none when the program raised it or none is pending.
[[nodiscard]] std::optional<AskedController> NextCommandWordAskedFor();

// Tarv and Nesk front-panel keys: each key pressed goes to the controller, in the order pressed.
// At most kMostFrontKeysWaiting wait at one time.

// The keys that wait to be sent.
[[nodiscard]] int FamilyFrontKeysWaiting();

// Posts the key (1 to 7) for the window, asked for the controller current now, behind the keys
// that wait; false, and nothing posted, when kMostFrontKeysWaiting keys wait already.
[[nodiscard]] bool PostFamilyFrontKey(QWidget* window, uint8_t key);

// The key posted last that still waits; 0 when none waits.
[[nodiscard]] uint8_t LastFamilyFrontKey();

// Takes the key posted earliest, with its window and controller; key 0 when none waits.
[[nodiscard]] PostedKey TakeNextFamilyFrontKey();

// Puts a key taken back in front of the keys that wait (a write that failed), for its window, in
// the place it was pressed (order; 0: as pressed now).
void PutBackFamilyFrontKey(QWidget* window, uint8_t key,
                           const std::optional<AskedController>& asked, uint64_t order = 0);

// Pelm front-panel keys: drops the keys and the release that wait to be sent; answers whether a
// key (not only a release) was among them.
[[nodiscard]] bool DropPelmKeys();

}  // namespace pelm
