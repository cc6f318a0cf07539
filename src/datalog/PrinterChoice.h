#pragma once

#include <memory>

class QPrinter;
class QWidget;

namespace pelm {

// The printers of the event views. Windows reach them only through this seam, so that
// headless tests print to PDF files.
class PrinterChoice {
  public:
    virtual ~PrinterChoice() = default;
    // The printer the operator picks in the print dialog; nullptr when the dialog was
    // cancelled.
    [[nodiscard]] virtual std::unique_ptr<QPrinter> chosenPrinter(QWidget* parent) = 0;
    // The default printer, without a dialog.
    [[nodiscard]] virtual std::unique_ptr<QPrinter> defaultPrinter() = 0;
};

[[nodiscard]] PrinterChoice& printerChoice();

// Installs printers (not owned); nullptr restores the system's.
void setPrinterChoice(PrinterChoice* replacement);

}  // namespace pelm
