#pragma once

namespace pelm {

// Connects the program to the current instrument (CurrentInstrument.Slot) as the last scan
// identified it: "LOADING", the main window set up for the model, the family's connect steps
// (nominal data, Pelm base setup, expansion modules, access codes when the edition takes them
// from the device), then "ON-LINE" with the menus and toolbar refreshed; "OFF-LINE" when the
// model is unknown or the slot did not answer its identification. A disabled slot is not
// connected: the "Online" panel says so.
void GoOnline();

// Puts the main window and the Pelm front panel into the off-line state, closes a TCP link and
// forgets the values last drawn, so that the next connection repaints everything.
void GoOffline();

// The controller in use stopped answering: the program goes off line (GoOffline) and the operator
// is told so once, unless the program is ending (no box holds the end).
void GoOfflineSilent();

// No controller has been on line yet (the program's start): the next one going on line is set up
// afresh, whichever it is.
void ForgetControllerShown();

// Sets the main window up for the current slot's model: step panels and their captions, the
// device identity, the copies of the revisions, the waveform sizes and the overriding-steps
// option. False for a model code that no table row knows (with an error message) and when
// the current slot did not answer its last identification.
[[nodiscard]] bool ConfiguraModello();

}  // namespace pelm
