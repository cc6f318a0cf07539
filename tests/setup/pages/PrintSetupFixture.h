#pragma once

// The setup printout against a simulated Pelm: the printer chosen is a PDF file in a scratch
// folder, read back as text.

#include <QPrinter>

#include <memory>

#include "setup/pages/PagesFixture.h"
#include "setup/pages/PrintSetup.h"
#include "setup/pages/SetupPrinter.h"
#include "setup/pages/frmAlarmProp.h"
#include "support/PdfText.h"

namespace pelm::test {

class PrintSetupFixture : public PagesFixture {
  protected:
    explicit PrintSetupFixture(const QString& pdfName = QStringLiteral("setup.pdf")) {
        static_cast<void>(MainWindow());
        pdf_ = folder_.file(pdfName);
        SetPrinterChooser([this] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf_);
            return printer;
        });
    }
    ~PrintSetupFixture() override { StopPrinting(); }

    // Puts the printer chooser back and closes the alarm window; a second call finds nothing
    // left to do, so fixtures call it before their own restores.
    static void StopPrinting() {
        SetPrinterChooser({});
        if (frmAlarmProp* form = FindAlarmForm()) {
            delete form;
        }
    }

    TempDir folder_;
    QString pdf_;
};

}  // namespace pelm::test
