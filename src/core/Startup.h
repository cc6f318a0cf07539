#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pelm {

// Start-up of pelm, once, in this order: the command line with the single-instance check,
// the customisation, the folders, the databases, the settings (through the first-installation
// window when there are none), the edition's colours, the main window in its off-line state
// with its access level, commands menu, menu and toolbar tables and panels, the modem call
// request, and the configured link. Then the main loop runs.

// One folder name made of an edition's company or product name: separators and control
// characters become "_", blanks at both ends go; the empty text when nothing usable is left.
[[nodiscard]] QString FolderNameOf(const QString& name);

// Sets AppFolders once the customisation is read: the per-user folder (the folder named by
// PELM_USER_DIR when set, else the user's generic data folder + the company folder + the
// product folder), its "Log/" folder and the desktop. Creates the per-user folder owner-only
// when missing and gives the debug log its folder.
void ImpostaPercorsi();

// Compacts the program database in place, opens it (creating it when missing) and opens the
// translations database of the data folder. False, after telling the operator which one and
// why, when either cannot be opened: the program cannot run without them.
[[nodiscard]] bool ApriDatabase();

// Connects the settings reader to the main window's instrument list and the phone book.
void ConnectSettingsHooks();

// Runs the start-up sequence with the program's arguments (without the program name).
// nullopt when the main loop is to run; otherwise the status the program ends with before it.
[[nodiscard]] std::optional<int> StartUp(const QStringList& arguments);

// Where the program stands for a session's end: starting (no way out to take yet), in its main
// loop (the way out), behind it (the closing steps). Main moves it on; a session's end under way
// then goes on from where the program now stands.
enum class ProgramStage { Starting, Running, Closing };
void SetProgramStage(ProgramStage now);

// A session's end (a signal, read from an event loop outside its handler), taken where the
// program stands: the way out at once in the main loop, what needs no answer kept first; the
// signal again while the way out waits for the operator is the session insisting.
void TakeSessionEnd();

// The program: the application object, the start-up sequence, then the main loop until the
// program ends. Returns the exit status.
int Main(int argc, char** argv);

}  // namespace pelm
