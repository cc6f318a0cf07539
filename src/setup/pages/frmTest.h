#pragma once

#include <QDialog>
#include <QTimer>

#include <array>

#include "base/AsksAtClose.h"
#include "setup/pages/TestSettings.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace pelm {

class Label;

// The capacitor-bank test window: the parameter file, the test CT, the tolerances and three
// note lines of the test, its start and finish buttons, the fan and alarm-relay outputs, the
// result and the report. It never talks to the device: its buttons change TestState, the
// output flags and the request flags, and its timer counts TestDelay down. Its inputs are kept
// in "Test.ini" between runs.
class frmTest : public QDialog, public AsksAtClose {
    Q_OBJECT

  public:
    explicit frmTest(QWidget* parent = nullptr);
    ~frmTest() override;

    [[nodiscard]] Label* Label1() const { return label1_; }
    [[nodiscard]] Label* labTestCT() const { return labTestCT_; }
    [[nodiscard]] Label* labmaxtol() const { return labmaxtol_; }
    [[nodiscard]] Label* labmintol() const { return labmintol_; }
    [[nodiscard]] Label* labTestNotes() const { return labTestNotes_; }
    [[nodiscard]] Label* labTestResult() const { return labTestResult_; }
    [[nodiscard]] QLineEdit* txtParFile() const { return txtParFile_; }
    [[nodiscard]] QComboBox* txtTestCT() const { return txtTestCT_; }
    [[nodiscard]] QLineEdit* txtTestTolerancePlu() const { return txtTolPlu_; }
    [[nodiscard]] QLineEdit* txtTestToleranceMin() const { return txtTolMin_; }
    [[nodiscard]] QLineEdit* txtNotes(int i) const { return txtNotes_.at(static_cast<size_t>(i)); }
    [[nodiscard]] QPushButton* cmdBrowse() const { return cmdBrowse_; }
    [[nodiscard]] QPushButton* cmdGo() const { return cmdGo_; }
    [[nodiscard]] QPushButton* cmdTestRep() const { return cmdTestRep_; }
    [[nodiscard]] QPushButton* cmdFanOn() const { return cmdFanOn_; }
    [[nodiscard]] QPushButton* cmdfanOff() const { return cmdfanOff_; }
    [[nodiscard]] QPushButton* cmdRelOn() const { return cmdRelOn_; }
    [[nodiscard]] QPushButton* cmdRelOff() const { return cmdRelOff_; }
    [[nodiscard]] QPushButton* cmdFinish() const { return cmdFinish_; }
    [[nodiscard]] QPushButton* cmdExit() const { return cmdExit_; }
    [[nodiscard]] QTimer* Timer1() { return &timer1_; }

    // The inputs as Test.ini keeps them, and back.
    [[nodiscard]] TestSettings Settings() const;
    void ApplySettings(const TestSettings& settings);

    // Decides whether a test can start and enables cmdGo accordingly; keeps a non-blank path
    // in TestParFile.
    void ValidTest();
    void Timer1_Timer();

    void cmdBrowse_Click();
    void cmdGo_Click();
    void cmdFinish_Click();
    void cmdTestRep_Click();
    // The four output buttons: fan (cmdFanOn, cmdfanOff) and alarm relay (cmdRelOn, cmdRelOff).
    void SetOutput(bool fan, bool on);

    // The test's own close (it ended before it began): nothing is asked.
    void CloseFromTest();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

    // Its close asks before a test under way, whose restores are still owed, is left.
    [[nodiscard]] bool WouldAskAtClose() const override;
    [[nodiscard]] bool AskAtClose() override;

  private:
    // Every way of closing: while a test is active it asks first. False keeps the window.
    [[nodiscard]] bool QueryUnload();
    // The inputs from "Test.ini"; a file refused in its place is told and kept.
    void loadSettings();
    // The inputs into "Test.ini" (at the close, or at an end that can no longer close the
    // window); a failure is told.
    void keepSettings() const;

    Label* label1_ = nullptr;
    Label* labTestCT_ = nullptr;
    Label* labmaxtol_ = nullptr;
    Label* labmintol_ = nullptr;
    Label* labTestNotes_ = nullptr;
    Label* labTestResult_ = nullptr;
    QLineEdit* txtParFile_ = nullptr;
    QComboBox* txtTestCT_ = nullptr;
    QLineEdit* txtTolPlu_ = nullptr;
    QLineEdit* txtTolMin_ = nullptr;
    std::array<QLineEdit*, 3> txtNotes_{};
    QPushButton* cmdBrowse_ = nullptr;
    QPushButton* cmdGo_ = nullptr;
    QPushButton* cmdTestRep_ = nullptr;
    QPushButton* cmdFanOn_ = nullptr;
    QPushButton* cmdfanOff_ = nullptr;
    QPushButton* cmdRelOn_ = nullptr;
    QPushButton* cmdRelOff_ = nullptr;
    QPushButton* cmdFinish_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    QTimer timer1_;
    bool unloading_ = false;   // the close was accepted
    bool closeAsked_ = false;  // the test's own close: no question
    bool iniRefused_ = false;  // "Test.ini" was there but refused: it is not written over
};

[[nodiscard]] frmTest* FindTestForm();

// The window factory of the "Test" command.
[[nodiscard]] QWidget* Create_frmTest();

}  // namespace pelm
