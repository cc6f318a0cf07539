#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QAction;

namespace pelm {

class Label;
class frmMain;

// The event handlers of the main window. Menu items, toolbar buttons and controls post
// command words, reset words, request flags and values in PendingRequests for the main
// loop's dispatchers; they talk to a device only through the commands menu, which runs the
// numbered Tarv or Nesk command at once. Posting is last-writer-wins, except the Tarv and
// Nesk set-point clicks, which add up, and the step switches and reset words, which queue.
class frmMainEvents : public QObject {
    Q_OBJECT

  public:
    explicit frmMainEvents(frmMain& window);

    // Menu item or toolbar button: the command word for GestioneToolbar.
    static void PostCommand(const QString& word);
    // Reset menu item: the reset word for Comando_Reset.
    static void PostReset(const QString& word);

    void Toolbar1_ButtonClick(QAction* button);
    void StatusBar1_PanelDblClick(const Label* panel);
    void Timer1_Timer();
    // The operator moved the Pelm set-point bar (a move made by the program posts nothing).
    void barSetPoint_Change();
    void udSetPoint_UpClick();
    void udSetPoint_DownClick();
    // The step buttons post a switch only while somebody is logged in; else they beep.
    void cmdStepIn_Click(int index);
    void cmdStepOut_Click(int index);
    void labVolt_Click(int index);
    void labCurr_Click(int index);
    void labOvrl_Click(int index);
    void labSfas_Click(int index);
    void InstList_Click(int index);
    void mnuComandiList_Click(int index);
    void mnuParModem_Click();
    static void mnuExit_Click();
    // Closing the window (also a session's end): the program's way out, writing the settings
    // file.
    static void Form_QueryUnload();
    // The file named on the command line was written (or dropped): the program's way out, as
    // Exit takes it, with the status the load left.
    static void CommandLineLoadOver();
    // True from the moment a way out is asked until it is over (ended, or the operator kept a
    // window's edits): an end asked meanwhile is one with it.
    [[nodiscard]] static bool WayOutAsked();
    // True while the way out asks the windows' questions, and while it runs its closing path (the
    // windows' closes, a bank test's restores, the settings written).
    [[nodiscard]] static bool WayOutRunning();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void connectMenus();
    void connectToolbarAndStatusBar();
    void connectSetpoint();
    void connectSteps();
    void connectGauges();
    void connectInstList();
    void changeSetpoint(int step);
    [[nodiscard]] static bool stepCommandAllowed();

    frmMain& window_;
    int16_t RefreshTicks = 0;
    bool operatorMove_ = false;
    // Set as the list's row changes, until the choice that changed it is over: that choice was
    // heard as the change.
    bool pickHeardAsChange_ = false;
};

// Creates the handlers of the window and connects them; the window's constructor calls it
// once.
void ConnectMainEvents(frmMain& window);

// The handlers of a window, or nullptr.
[[nodiscard]] frmMainEvents* MainEvents(const frmMain& window);

// How a save at the program's end answers its failure: told in a box, or only noted in the debug
// log (what a session's end keeps at once from its signal, before anyone may answer, and what is
// kept when nobody will answer any more).
enum class SaveFailure { Told, Logged };

// Writes the settings file when the main window closes; start-up binds it to the settings
// writer. Unset, the window closes without writing.
inline std::function<bool(SaveFailure)> SaveSettingsOnClose;

// What the way out does with the settings file: writes it (the close box, a session's end) or
// leaves it as it stands (Exit, the end of a command-line load). Undecided until the windows have
// let the end go, and again once a kept edit stops it.
enum class SettingsAtEnd { Undecided, Kept, Saved };

// Told each time the way out decides (an end that joins it may turn Kept into Saved, a kept edit
// makes it Undecided again), so that an end that comes behind the way out meanwhile (the display
// gone while its quit job asks) keeps the promise: start-up binds it. Unset, nothing is told.
inline std::function<void(SettingsAtEnd)> SettingsDecidedOnClose;

}  // namespace pelm
