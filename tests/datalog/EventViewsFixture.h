#pragma once

// Simulated controllers on virtual time behind the device link, the shipped texts and the
// main window, for the event views: readers run as the main loop runs them and their requests
// reach the simulator.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPrinter>
#include <QString>

#include <memory>

#include "base/OpenWindows.h"
#include "datalog/PrinterChoice.h"
#include "sim/SimEngine.h"
#include "state/EventViews.h"
#include "state/Language.h"
#include "support/PdfText.h"
#include "support/SimInstallation.h"
#include "support/TempDir.h"
#include "ui/main/frmMain.h"

namespace pelm::test {

// Printers that print to PDF files in a scratch folder; the dialog can be cancelled.
class PdfPrinters final : public PrinterChoice {
  public:
    PdfPrinters() { setPrinterChoice(this); }
    ~PdfPrinters() override { setPrinterChoice(nullptr); }
    PdfPrinters(const PdfPrinters&) = delete;
    PdfPrinters& operator=(const PdfPrinters&) = delete;

    std::unique_ptr<QPrinter> chosenPrinter(QWidget* /*parent*/) override {
        ++dialogs;
        return cancelDialog ? nullptr : pdf();
    }
    std::unique_ptr<QPrinter> defaultPrinter() override { return pdf(); }

    // The text of the last printout (pdftotext, layout kept).
    [[nodiscard]] QString text() const { return PdfText(path()); }
    [[nodiscard]] QString path() const { return dir.file(QStringLiteral("print.pdf")); }

    bool cancelDialog = false;
    int dialogs = 0;
    TempDir dir;

  private:
    std::unique_ptr<QPrinter> pdf() const {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path());
        return printer;
    }
};

class EventViewsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        for (const char* name : {"frmLiveEvents", "frmHarEve", "frmFFT"}) {
            delete FindForm(QLatin1String(name));
        }
        EventLogHead = -1;
    }

    // A controller at the slot, known to the table as its family without a scan, and current.
    sim::SimController* device(int slot, sim::Family family, int model = 0) {
        sim::SimController* c = sim_.add(slot, family, model);
        auto& record = InstrumentTable[static_cast<size_t>(slot)];
        record.DeviceType = family == sim::Family::Pelm ? (model >= 3 ? 2 : 1)
                                                        : (family == sim::Family::Tarv ? 3 : 4);
        record.ModelCode = static_cast<uint8_t>(c->spec().model);
        makeCurrent(slot);
        return c;
    }

    void makeCurrent(int slot) {
        CurrentInstrument.Slot = static_cast<int16_t>(slot);
        CurrentInstrument.Online = true;
        QComboBox* list = MainWindow().InstList();
        list->clear();
        list->addItem(QStringLiteral("Bank %1").arg(slot));
        sim_.engine.clearRequests();
    }

    [[nodiscard]] QStringList requests() const { return sim_.engine.traces(); }

    static QString trace(int slot, int function, int reg, int count) {
        return QStringLiteral("%1.%2.%3.%4").arg(slot).arg(function).arg(reg).arg(count);
    }

    SimInstallation sim_;
};

}  // namespace pelm::test
