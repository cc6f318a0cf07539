#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace pelm {

// The test report window: a surface in a fixed-pitch font that keeps every report written on
// it, one below the other, with Print, Save, Print settings and Exit.
class frmReport : public QDialog {
    Q_OBJECT

  public:
    explicit frmReport(QWidget* parent = nullptr);

    // Writes the report below what the surface shows.
    void WriteReport();
    [[nodiscard]] QString SurfaceText() const;

    [[nodiscard]] QPushButton* cmdPrint() const { return cmdPrint_; }
    [[nodiscard]] QPushButton* cmdSave() const { return cmdSave_; }
    [[nodiscard]] QPushButton* cmdPrintSettings() const { return cmdPrintSettings_; }
    [[nodiscard]] QPushButton* cmdExit() const { return cmdExit_; }

  private:
    QPlainTextEdit* surface_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdPrintSettings_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
};

// Shows the report window modeless over its owner (the test window), creating it when it is
// not open, and writes the report on it.
frmReport* ShowTestReport(QWidget* owner);

[[nodiscard]] frmReport* FindReportForm();

}  // namespace pelm
