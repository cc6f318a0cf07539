#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "setup/pages/SetupPrinter.h"
#include "setup/structured/ClickTreeNode.h"
#include "setup/structured/SetupTree.h"
#include "setup/structured/SetupXPrintout.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructuredFixture.h"
#include "setup/structured/TransferWait.h"
#include "setup/structured/frmSetupX.h"
#include "state/CoreFlags.h"
#include "support/PdfText.h"
#include "support/ScriptedFileDialogs.h"
#include "support/SimInstallation.h"

namespace pelm::test {
namespace {

// A menu never read from the controller (nor entered, nor loaded from a value file) holds only
// the structure's defaults, which are no controller's values. The value file leaves them out:
// loaded back, they would go as entered into the next controller. The printout, a record for
// the reader, keeps the parameter's line and marks the value as not read, as the Pelm setup
// printout does.
class NeverReadValuesTest : public StructuredTest {
  protected:
    void SetUp() override {
        StructuredTest::SetUp();
        SetTransferWait({});
        WaitCancel = false;
        useNesk();
        device = sim.add(1, sim::Family::Nesk, 13);
        ASSERT_NE(device, nullptr);
        window = static_cast<frmSetupX*>(Create_frmSetupX());
        LeggoFile_StrutturaParametri(PercorsoFileStruttura());
        Genero_AlberoSetup();
        ASSERT_TRUE(ParamTree.Loaded);
        pdf = dir.file(QStringLiteral("setup.pdf"));
        SetPrinterChooser([this]() -> std::unique_ptr<QPrinter> {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        });
        device->parameters().set(0, 0, 21, 95);
        CustomSettings.CtrlDir = false;
        openNode("M02");  // menu 2 read; menu 1 (CT primary, default 500) never
        ASSERT_TRUE(ParamTree.MenuFromDevice[2]);
        ASSERT_FALSE(ParamTree.MenuFromDevice[1]);
        ASSERT_FALSE(ParamTree.node(1, 0, 1).Known);
    }

    void TearDown() override {
        SetPrinterChooser({});
        ParamTree.MenuChanged = {};
        delete window;
        StructuredTest::TearDown();
    }

    void openNode(const char* key) { ClickTreeNode(*window, key); }

    // The printed line of a parameter, found by its name.
    [[nodiscard]] QString printedLine(const QString& name) const {
        for (const QString& line : PdfLines(pdf)) {
            if (line.contains(QStringLiteral(" - ") + name)) {
                return line;
            }
        }
        return {};
    }

    SimInstallation sim;
    sim::SimController* device = nullptr;
    frmSetupX* window = nullptr;
    QString pdf;
};

TEST_F(NeverReadValuesTest, ASavedValueFileHoldsNoValueNeverRead) {
    const QString path = dir.file(QStringLiteral("plant.par"));
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    window->mnuSalva->trigger();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    ASSERT_TRUE(saved.contains("P,02,00,01,#,95,"));
    EXPECT_FALSE(saved.contains("P,01,00,01,#,")) << "the default CT primary saved as a value";
}

TEST_F(NeverReadValuesTest, ThePrintoutMarksEveryValueNeverRead) {
    ParamTree.edit(1, 0, 2).Known = true;  // the CT secondary entered: its value is printed
    StampaSetupX(0);
    const QString notRead = GetText(9641);
    ASSERT_FALSE(notRead.isEmpty());

    const QString ctPrimary = printedLine(QStringLiteral("CT primary"));
    ASSERT_FALSE(ctPrimary.isEmpty()) << PdfText(pdf).toStdString();
    EXPECT_TRUE(ctPrimary.endsWith(notRead)) << ctPrimary.toStdString();
    EXPECT_FALSE(ctPrimary.contains(QStringLiteral("500"))) << ctPrimary.toStdString();

    const QString entered = printedLine(QStringLiteral("CT secondary"));
    EXPECT_TRUE(entered.endsWith(QStringLiteral("CT secondary 5A"))) << entered.toStdString();
    const QString read = printedLine(ParamTree.Text(2, 0, 1, 0));
    EXPECT_TRUE(read.endsWith(QStringLiteral("0.95 IND"))) << read.toStdString();
}

}  // namespace
}  // namespace pelm::test
