#pragma once

#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pelm {

// The first-installation window: shown once, when the settings file does not exist yet.
// The operator picks the language and the link; OK stores them in the shared records
// (LanguageCode, LanguageIndex, LinkSettings; the TCP link with the address and port it asks
// for), Command2 ends the program (the dialog is
// then rejected and nothing is stored). It has no close box; Escape does nothing.
class frmFirst : public QDialog {
    Q_OBJECT

  public:
    explicit frmFirst(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QPushButton*, 5> Command1{};  // English, Italian, French, German (hidden), Spanish
    QGroupBox* Frame2 = nullptr;
    QRadioButton* Option1 = nullptr;    // serial port
    QComboBox* Combo1 = nullptr;        // "COM1".."COM16", then the machine's other serial devices
    QRadioButton* Option2 = nullptr;    // VU41 adapter
    QRadioButton* Option3 = nullptr;    // TCP (VU42 adapter)
    std::array<QLineEdit*, 4> txtIP{};  // the TCP link's address, most significant byte first
    QLineEdit* txtPort = nullptr;       // and its port
    QPushButton* OKButton = nullptr;
    QPushButton* Command2 = nullptr;  // end the program

    void reject() override;

  protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void chooseLanguage(int k);
    void accept() override;
    // The TCP address and port as the boxes hold them, checked as the options window checks
    // them, and neither 0.0.0.0 nor port 0; false (with the operator told) otherwise.
    [[nodiscard]] bool tcpEntriesValid();
};

// Shows the window modally; true when the operator confirmed with OK, false when the
// program is to end.
[[nodiscard]] bool RunFirstInstallation();

}  // namespace pelm
