#pragma once

// The one judgement of "may this word go now to this controller", for every command word and
// setup entry whose meaning depends on the controller's mode. It is made at the moment the word
// would go out, after any confirmation the word asks, on the controller the word was asked for,
// from a status of that controller read then (in a pass of its own, so that an answer proven
// another request's judges nothing). A mode shown, a menu item offered or a read made before a
// question stood open is no ground for it.

#include <QString>

#include <cstdint>

#include "state/ControllerIdentity.h"

namespace pelm {

// What a word needs of the mode of the controller it goes to.
enum class ModeNeeded : uint8_t {
    None,        // no mode: only the controller it was asked for
    StatusRead,  // a status of this controller read now, whatever mode it tells
    Manual,      // manual mode (the structured setup)
    StepSwitch,  // manual mode, or a Tarv's or Nesk's test mode (the step registers)
    NotTest,     // any mode but test (a Nesk's keypad lock; a Pelm has no test mode)
};

// Whether the mode a status read tells takes a word that needs need (false while none is read).
[[nodiscard]] bool ModeTakes(ModeNeeded need);

// The current controller's status read now, through one read that cannot be judged on an answer
// the link proves another request's: true when a status of it stands after the read.
[[nodiscard]] bool ReadCurrentStatusNow();

// The judgement: the controller in use is the one the word was asked for (otherwise the operator
// is told, as for every word asked for a controller left), and a status of it read now tells a
// mode that takes the word. name tags the debug log. A refusal for the mode is told in words
// (refusalText, with %1 the word's name, the title of errors) unless refusalText is 0.
struct WordToJudge {
    const char* name;
    ModeNeeded need;
    QString word;         // what the operator calls the word (for %1; empty: a text without it)
    int refusalText = 0;  // 0: the caller tells, or nothing is told
};
[[nodiscard]] bool MayGoNow(const AskedController& askedFor, const WordToJudge& judged);

// What a status of the current controller read now tells of a word that needs need. For a word
// that keeps its place in the order asked while it is judged (a step switch): the caller takes it
// from its place only once this has answered, so that nothing asked after it is written first.
enum class ModeReadNow : uint8_t {
    Takes,          // read, and the mode takes the word
    Refuses,        // read, and the mode does not take it
    RefusedToTell,  // the controller, on line, refused the read: it will refuse it again
    NotKnown,       // no answer (or none that stands): the word may wait for another read
};
[[nodiscard]] ModeReadNow ReadModeNow(ModeNeeded need);

// The text that tells a word refused for the mode read now (or no mode read): "Not done: %1 ...".
inline constexpr int kModeRefusesWordText = 9142;

}  // namespace pelm
