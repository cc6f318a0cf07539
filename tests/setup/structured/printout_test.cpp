#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>

#include "setup/pages/SetupPrinter.h"
#include "setup/structured/SetupXPrint.h"
#include "setup/structured/SetupXPrintout.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructuredFixture.h"
#include "support/PdfText.h"

namespace pelm::test {
namespace {

class PrintoutTest : public StructuredTest {
  protected:
    // The print dialog, as the Pelm setup printout offers it: here it prints to the PDF file,
    // or is cancelled when that is empty.
    void SetUp() override {
        StructuredTest::SetUp();
        pdf = dir.file(QStringLiteral("setup.pdf"));
        SetPrinterChooser([this]() -> std::unique_ptr<QPrinter> {
            ++dialogs;
            if (pdf.isEmpty()) {
                return nullptr;
            }
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        });
    }

    void TearDown() override {
        SetPrinterChooser({});
        StructuredTest::TearDown();
    }

    // The pages of the printed PDF, each as the lines pdftotext gives.
    [[nodiscard]] QList<QStringList> pages() const {
        QList<QStringList> out;
        for (const QString& page : PdfText(pdf).split(QLatin1Char('\f'))) {
            if (!page.trimmed().isEmpty()) {
                QStringList lines;
                for (const QString& line : page.split(QLatin1Char('\n'))) {
                    lines.append(line.simplified());
                }
                out.append(lines);
            }
        }
        return out;
    }

    static bool has(const QStringList& lines, const QString& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& l) { return l.contains(text); });
    }

    QString pdf;
    int dialogs = 0;
};

// The print dialog is offered whether or not a printer is installed; a cancelled dialog prints
// nothing and says nothing.
TEST_F(PrintoutTest, PrintsOnThePrinterOfThePrintDialog) {
    LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
    enterAll();
    prompts.shown.clear();
    StampaSetupX(2);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    ASSERT_EQ(pages().size(), 1);
    EXPECT_TRUE(has(pages()[0], QStringLiteral("P02.00.01 - CT primary 500 A")));

    pdf.clear();
    StampaSetupX(0);
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PrintoutTest, APrintoutThatCannotStartSaysSo) {
    LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
    prompts.shown.clear();
    // The painter cannot start: the document has nowhere to go.
    pdf = dir.file(QStringLiteral("no such folder/setup.pdf"));
    StampaSetupX(0);
    EXPECT_EQ(messages(), QStringList{GetText(7411)});
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintoutTest, PageFrameGrid) {
    EXPECT_EQ(RigaToY(1), 500);
    EXPECT_EQ(RigaToY(55), 6980);
    EXPECT_EQ(RigaToY(56), 7100);
    EXPECT_EQ(ColonnaToX(1), 500);
    EXPECT_EQ(ColonnaToX(2), 1100);
}

TEST_F(PrintoutTest, AllMenusOfATarvWithFrameAndValues) {
    CurrentInstrument.SwRevision = 5;
    LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
    enterAll();
    ParamTree.edit(2, 0, 3).Value = 2;
    ParamTree.edit(1, 0, 1).Value = 101;
    StampaSetupX(0);
    const QList<QStringList> printed = pages();
    ASSERT_EQ(printed.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QStringList& page = printed[i];
        EXPECT_TRUE(has(page, QStringLiteral("Device: TARV 8 - Revision Fw: 5")));
        EXPECT_TRUE(has(page, QStringLiteral("Revision Par: 1 (ParStr_10_01.dat)")));
        EXPECT_TRUE(has(page, QStringLiteral("Revision Sw: ")));
        EXPECT_TRUE(has(page, QStringLiteral("Version:")));
        EXPECT_TRUE(has(page, QStringLiteral("Pag. %1/2").arg(i + 1)));
    }
    const QStringList& first = printed[0];
    EXPECT_TRUE(has(first, QStringLiteral("P01.00.01 - Cos phi set-point 0.99 CAP")));
    EXPECT_TRUE(has(first, QStringLiteral("P01.00.04 - Sensitivity AUT")));
    EXPECT_TRUE(has(first, QStringLiteral("P02.00.01 - CT primary 500 A")));
    EXPECT_TRUE(has(first, QStringLiteral("P02.00.03 - Current phase L3")));
    EXPECT_TRUE(has(first, QStringLiteral("P02.00.07 - Base step power 25.00 kVar")));
    EXPECT_TRUE(has(first, QStringLiteral("P03.02 - Step 02")));
    EXPECT_TRUE(has(printed[1], QStringLiteral("P05.00.03 - IP address 192.168.1.100")));
    EXPECT_TRUE(has(printed[1], QStringLiteral("P05.00.04 - Device name TARV")));
    EXPECT_TRUE(has(printed[1], QStringLiteral("Service")));
}

// The header names the firmware revision of the instrument the structure was loaded for, like its
// model and parameter revision: another Tarv 8 of another revision picked since, with the window
// open, does not change it.
TEST_F(PrintoutTest, TheHeaderNamesTheRevisionOfTheStructuresInstrument) {
    CurrentInstrument.SwRevision = 5;
    LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
    ASSERT_TRUE(ParamTree.Loaded);
    InstrumentTable[2] = InstrumentTable[1];
    InstrumentTable[2].SwRevision = 9;
    CurrentInstrument.Slot = 2;
    CurrentInstrument.SwRevision = 9;
    StampaSetupX(2);
    ASSERT_EQ(pages().size(), 1);
    EXPECT_TRUE(has(pages()[0], QStringLiteral("Device: TARV 8 - Revision Fw: 5")))
        << pages()[0].join('\n').toStdString();
}

// A text the controller never stored (every byte 0xFF) prints empty, as the window shows it.
TEST_F(PrintoutTest, ErasedTextsPrintEmpty) {
    LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
    ParamTree.edit(5, 0, 4).ValueText = QByteArray(16, '\xFF');
    ParamTree.edit(5, 0, 4).Known = true;
    StampaSetupX(5);
    ASSERT_EQ(pages().size(), 1);
    EXPECT_TRUE(has(pages()[0], QStringLiteral("P05.00.04 - Device name")));
    EXPECT_FALSE(has(pages()[0], QStringLiteral("\u00FF")));
}

TEST_F(PrintoutTest, OneMenuInTheStructureLanguageWithAccessAndNeskCodes) {
    LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
    CustomSettings.CtrlDir = true;
    SetupXState.Language = 8;
    StampaSetupX(6);
    QList<QStringList> printed = pages();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(has(printed[0], QStringLiteral("Сервис")));
    EXPECT_FALSE(has(printed[0], QStringLiteral("P06.00.01")));  // hidden
    EXPECT_FALSE(has(printed[0], QStringLiteral("P06.00.02")));  // edit needs advanced
    EXPECT_FALSE(has(printed[0], QStringLiteral("P02.")));
    EXPECT_TRUE(has(printed[0], QStringLiteral("Pag. 1/1")));

    useNesk();
    LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_13_01.dat")));
    enterAll();
    SetupXState.Language = 6;
    CustomSettings.CtrlDir = false;
    StampaSetupX(2);
    printed = pages();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(has(printed[0], QStringLiteral("P.34 - Przekładnik nap. p. OFF")));
    EXPECT_TRUE(has(printed[0], QStringLiteral("P.22 - Kod dostępu 1")));
    EXPECT_FALSE(has(printed[0], QStringLiteral("P.22 - Kod dostępu 1 0")));
    EXPECT_TRUE(has(printed[0], QStringLiteral("P.36 - Adres IP 192.168.1.1")));
}

// An access code is a secret: the printout shows its row but not its value, as the value file
// leaves it out, whatever the access bytes let the operator see.
TEST_F(PrintoutTest, AccessCodesArePrintedWithoutTheirValues) {
    useNesk();
    LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_13_01.dat")));
    enterAll();
    CustomSettings.CtrlDir = false;
    ParamTree.edit(2, 0, 2).Value = 4711;
    ParamTree.edit(2, 0, 3).Value = 815;
    StampaSetupX(2);
    const QList<QStringList> printed = pages();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(has(printed[0], QStringLiteral("P.22 - Access code 1")));
    EXPECT_TRUE(has(printed[0], QStringLiteral("P.23 - Access code 2")));
    EXPECT_FALSE(has(printed[0], QStringLiteral("4711")));
    EXPECT_FALSE(has(printed[0], QStringLiteral("815")));
}

}  // namespace
}  // namespace pelm::test
