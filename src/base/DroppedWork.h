#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace pelm {

// Why work the operator asked was dropped without being done.
enum class DroppedWork : uint8_t {
    // Asked for a controller that is no longer the one in use (a pick, a switch of link).
    AskedForControllerLeft = 1,
    // A front-panel key pressed for a controller that is off line.
    KeyOffLine = 2,
    // Parameter-file loads asked before the bank test wrote its file, which replaces them.
    LoadsReplacedByTestFile = 4,
    // A set-point changed for a controller that is off line.
    SetpointOffLine = 8,
    // Any other command that writes to a controller that is off line.
    CommandOffLine = 16,
    // A front-panel key the controller refused, with the keys pressed after it.
    KeyRefused = 32,
    // A front-panel key's release that did not reach the controller: it may hold the key still.
    ReleaseNotTaken = 64,
};

// Tells the operator that work they asked was dropped: once for all that one change of the
// controller in use drops, not once an item (three keys left behind a pick are one box). Each
// cause is told once while the same controller is in use (its slot, its family, the link and its
// address): going off line and back to it (a restart of the link, a reconnection, the options
// cancelled) is no change, another controller in use is. The bank test drops the loads its file
// replaces at one go, a key refused goes with the keys pressed after it, a release not taken is
// one key left held: those causes are told each time.
void TellDropped(DroppedWork why);

// As TellDropped(DroppedWork::AskedForControllerLeft), for a word the operator chose by its name
// (word: its menu text): the box, when this occasion has not told its drops yet, names the word,
// so that the operator knows which word to choose again. It is the occasion's one box all the
// same: the work the same change drops after it is not told again. The words the same change
// leaves waiting (WordsLeftBehind) are dropped with it and named in the same box; so are they when
// the occasion's first drop is other work (TellDropped).
void TellWordDroppedForControllerLeft(const QString& word);

// A word the operator chose by its name (word: its menu text, the step as its panel numbers it, a
// numbered command or a reset as its menu shows it) was dropped as the controller is off line:
// it is named, whenever it was chosen in the spell off line, since the operator must choose it
// again. Words dropped while drops are gathered (DropsGathered), or while the box that names
// dropped words is open, are named together in one box; the box names each word once. A word
// without a name is told as any command off line is: once a spell off line (TellDropped), in the
// same box as the words dropped with it.
void TellWordDroppedOffLine(const QString& word);

// While one is open, what is dropped off line is gathered, and told as the outermost one closes:
// one box for the words that one pass of the program drops, not one a word.
class DropsGathered {
  public:
    DropsGathered();
    ~DropsGathered();
    DropsGathered(const DropsGathered&) = delete;
    DropsGathered& operator=(const DropsGathered&) = delete;
};

// Which of the words that wait a take answers: those asked for a controller no longer in use, or,
// as the program ends, every one (no pass comes to serve them).
enum class WordsTaken : uint8_t { AskedForControllerLeft, AllAtEnd };

// Takes out of their queues the words chosen by name that still wait, of those named by `which`
// (each dropped with a log line), and answers their names in the order asked. The program's
// bindings set the dispatcher's at start-up: the box that tells the first drop of a change names
// them all, since the same change drops them at their turns, when it is told no more; the way out
// names those it leaves unwritten (TellWordsLeftAtEnd).
using WordsLeftBehind = QStringList (*)(WordsTaken which);
// Answers the one set before.
WordsLeftBehind SetWordsLeftBehind(WordsLeftBehind take);

// The program ends: the words chosen by name that still wait are dropped, since no pass comes to
// serve them, and named in one box, in the order chosen, so that the operator knows what was not
// done. Logged only when no answer can come (the box would hold the end).
void TellWordsLeftAtEnd();

// True when a write a window asked of the controller in use is dropped as the program is off
// line: over a serial link the port stays open off line, and the write would still reach the
// controller the operator took off line. The drop is logged under logName and told as every
// command dropped off line is (TellDropped); nothing is asked of the operator first.
[[nodiscard]] bool WriteDroppedOffLine(const QString& logName);
// As above, for a word the operator chose by its name (word: its menu text): told by it
// (TellWordDroppedOffLine).
[[nodiscard]] bool WriteDroppedOffLine(const QString& logName, const QString& word);

// A change of the controller in use is about to begin, and what it drops ahead of it (the keys
// released before a call or the options) is told now: what is told from here on, up to and on
// the controller in use next, is one occasion, so that the work the change drops afterwards is
// not told a second time.
void NewDropOccasion();

// The program goes on line: a change begun (NewDropOccasion) has taken effect, or did not happen
// (the same controller back), and a later one is a change of its own. A key pressed off line
// after this is told again.
void DropOccasionSettled();

// Nothing has been told yet (the program's start).
void ForgetDropsTold();

}  // namespace pelm
