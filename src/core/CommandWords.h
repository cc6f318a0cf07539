#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/DroppedWork.h"

namespace pelm {

// A command word that menus, toolbar buttons and a few other handlers post (PostCommandWord), and
// the action the main loop takes for it.
struct CommandWord {
    const char* word;
    void (*action)();
};

[[nodiscard]] std::span<const CommandWord> CommandWords();

// Takes the command word posted earliest and executes it; then sets the mouse pointer back to the
// default. Called once per pass by the main loop.
void GestioneToolbar();

// The place in the order asked of the command word GestioneToolbar serves next; none when none
// may be served now (none posted, or the next waits for a pick or for a test's restores).
[[nodiscard]] std::optional<uint64_t> NextCommandWordTurn();

// A word chosen by name that waits, asked for a controller no longer in use: its place in the
// order asked and its name as its menu shows it.
struct WordLeftBehind {
    uint64_t order = 0;
    QString name;
};

// Takes out of the queue the command words named by a menu text that write, asked for a
// controller left since (not one a pick still waits to make current), each with a log line, in
// the order asked: the change of controller that drops them tells them in one box. At the
// program's end (WordsTaken::AllAtEnd) every one that waits.
[[nodiscard]] std::vector<WordLeftBehind> TakeCommandWordsLeftBehind(WordsTaken which);

// Asked before a Pelm setup page opens while the controller is in autoset state 2; on Yes
// puts it into setup mode and reboots it. True when the page may open.
[[nodiscard]] bool ConfermaModoSetup();

// The open dialog for parameter files: the chosen path when that file exists, else empty.
[[nodiscard]] QString ApriFilePar();

// A scan (the start-up one, Online's) found no controller: the operator is told, unless the
// program's end cut the scan short. What an ended scan did not reach is no failure.
void TellNoInstrumentFound();

// Opens the firmware loader modally (looking for the VU41 adapter first when it is not the
// link in use). The argument is not used.
void ApriAggiornamentoFw(int unused);

}  // namespace pelm
