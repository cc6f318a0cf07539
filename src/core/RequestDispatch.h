#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "base/DroppedWork.h"
#include "state/ControllerIdentity.h"

namespace pelm {

// A request goes only to the controller it was asked for. One asked before a pick of another
// controller, or a switch of link, that has run since is dropped with a log line (the caller's
// prefix, then the request's name), and the operator is told that it was not done. A request the
// program raised itself names no controller: it goes to the current one.
[[nodiscard]] bool StillAsked(const std::optional<AskedController>& asked, const QString& logPrefix,
                              const QString& name);

// True when the request may go to the current controller (or names none); otherwise it is logged
// as dropped, the caller's prefix then the request's name, and nothing is told: the caller tells.
[[nodiscard]] bool AskedForCurrent(const std::optional<AskedController>& asked,
                                   const QString& logPrefix, const QString& name);

// The place of the request the operator posted that the pass serves first of those that wait;
// none when none waits. What the program raised itself (place 0) is no word's to wait for: a word
// asked while a request posted before it waits for the pass waits there too.
[[nodiscard]] std::optional<uint64_t> FirstPostedWaiting();

// Every word chosen by name that waits asked for a controller left, taken out in the order asked
// with a log line each: the box that tells a change of controller's first drop names them. At the
// program's end (WordsTaken::AllAtEnd) every word chosen by name that waits, the step switches
// among them: the way out names them as left unwritten.
[[nodiscard]] QStringList WordsLeftBehindNow(WordsTaken which);

// A step switch as the operator chose it, as the step panel shows it: the step's number and the
// button clicked (IN or OUT), so that two clicks that undo each other are told apart.
[[nodiscard]] QString StepSwitchName(int16_t step, bool in);

// Serves the request flags of PendingRequests in their thirteen groups, in the order asked across
// the groups: one request of a group a pass, the one asked first (the first raised in the group,
// unless a window posted one further down before it), taken before its operation runs.
void GestioneRichieste();

// What a pass serves before its poll: the command words, the requests and the Tarv and Nesk keys
// as one queue, in the order the operator asked them (see ServeInOrderAsked). A word served there
// raises its requests in its own place: a step switched after a mode word goes after the mode.
// True when the setup job to serve next comes before whatever is left (or none is left):
// GestioneSetupFile may run after the poll; false when it waits for the next pass.
[[nodiscard]] bool ServeAskedWork();

// Runs the Pelm setup-file job of SetupJobs asked first (the first raised in the table, unless
// a window posted one further down before it) and clears it with the jobs it makes pointless.
// Only a Pelm serves them; first, whatever family is current, the jobs asked for a controller no
// longer current are dropped and the operator told.
void GestioneSetupFile();
// As above, for the jobs asked up to askedUpTo (a place in the order asked): the pass hands the
// place its service reached, so that a job asked inside the pass's later waits waits for the next
// pass, behind what was asked before it there.
void GestioneSetupFile(uint64_t askedUpTo);

// Sends all the Tarv and Nesk front-panel keys that wait, in the order pressed.
void PressionePulsante();

}  // namespace pelm
