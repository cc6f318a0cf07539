#include "datalog/PrinterChoice.h"

#include <QPrintDialog>
#include <QPrinter>

namespace pelm {
namespace {

class SystemPrinters final : public PrinterChoice {
  public:
    std::unique_ptr<QPrinter> chosenPrinter(QWidget* parent) override {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrintDialog dialog(printer.get(), parent);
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
