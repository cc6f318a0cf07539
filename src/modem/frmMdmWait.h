#pragma once

#include <QDialog>
#include <QList>
#include <QTimer>

#include "modem/CallLog.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace pelm {

class frmIncoming;

// The answer window: a bar that moves while the program waits for a call, and the call log
// with Checked, Delete and Call back. Closing it (Esc, the close box) ends answer mode and
// shows the main window; while a call is answered the window is disabled and a close waits for
// the call's end.
class frmMdmWait : public QDialog {
    Q_OBJECT

  public:
    static constexpr double kOpenHeightTw = 3975;
    static constexpr double kLogHeightTw = 4350;
    static constexpr double kShortHeightTw = 850;

    explicit frmMdmWait(QWidget* parent = nullptr);

    [[nodiscard]] QProgressBar* WaitBar() const { return waitBar_; }
    [[nodiscard]] QPushButton* SeeLog() const { return seeLog_; }
    [[nodiscard]] QTableWidget* CallGrid() const { return callGrid_; }
    [[nodiscard]] QPushButton* Command1() const { return command1_; }
    [[nodiscard]] QPushButton* CheckButton() const { return checkButton_; }
    [[nodiscard]] QPushButton* DelButton() const { return delButton_; }
    // Shown while the grid holds what the log file does not: the last rewrite failed.
    [[nodiscard]] QLabel* NotSaved() const { return notSaved_; }
    [[nodiscard]] QTimer& Timer1() { return timer1_; }
    // The incoming-call prompt, owned by the window and shown for each answered call.
    [[nodiscard]] frmIncoming* Incoming() const { return incoming_; }
    [[nodiscard]] int heightTwips() const { return heightTw_; }

    // Sets up the grid and loads the log file into it (creating the file when missing).
    void LoadCallLog();
    // Enters the current call: appends it, rewrites the file, reloads the grid. Without the
    // caller's alarm word its cause is logged as unknown. A call the file could not take stays
    // in the grid.
    void LogIncomingCall(bool alarmRead);
    // Rewrites the file from the rows, leaving out ModemState.RowToDelete (which leaves the
    // rows too). False when the file could not be written: the window then says so until a
    // rewrite succeeds.
    [[nodiscard]] bool SaveCallLog();

    void SeeLog_Click();
    void CheckButton_Click();
    void DelButton_Click();
    void Command1_Click();

    // The rows as loaded.
    [[nodiscard]] const QList<CallLogRow>& rows() const { return rows_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void showRows();
    // Widens the number, date, time, checked and phone columns where a text or heading of the
    // language is wider than their design; what they gained comes off the cause column, so that the
    // window keeps its width and every column stays in sight.
    void fitNarrowColumns();
    void reloadAfter(bool saved);
    void paintRow(int row);
    void timerTick();

    QProgressBar* waitBar_ = nullptr;
    QPushButton* seeLog_ = nullptr;
    QTableWidget* callGrid_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* checkButton_ = nullptr;
    QPushButton* delButton_ = nullptr;
    QLabel* notSaved_ = nullptr;
    frmIncoming* incoming_ = nullptr;
    QTimer timer1_;
    int barPosition_ = 0;
    int heightTw_ = 0;
    QList<CallLogRow> rows_;
    bool loadFailed_ = false;
};

// A new answer window for the window registry ("frmMdmWait").
[[nodiscard]] QWidget* Create_frmMdmWait();

}  // namespace pelm
