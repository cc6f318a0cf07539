#include "datalog/PrinterChoice.h"

#include <QPrintDialog>
#include <QPrinter>

#include "base/NestedWait.h"

namespace pelm {
namespace {

class SystemPrinters final : public PrinterChoice {
  public:
    std::unique_ptr<QPrinter> chosenPrinter(QWidget* parent) override {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrintDialog dialog(printer.get(), parent);
        // A wait for the operator: a session's end closes it as it closes a message box.
        const NestedWait wait(WaitKind::User);
        if (dialog.exec() != QDialog::Accepted) {
            return nullptr;
        }
        return printer;
    }

    std::unique_ptr<QPrinter> defaultPrinter() override {
        return std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
};

PrinterChoice* installed = nullptr;

}  // namespace

PrinterChoice& printerChoice() {
    static SystemPrinters system;
    return installed != nullptr ? *installed : system;
}

void setPrinterChoice(PrinterChoice* replacement) {
    installed = replacement;
}

}  // namespace pelm
