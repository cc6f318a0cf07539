#include <QPrinter>
#include <QRegularExpression>

#include "setup/pages/AlarmTable.h"
#include "setup/pages/PrintSetupFixture.h"
#include "sim/PelmSetupRegisters.h"
#include "sim/SimFault.h"
#include "support/PdfText.h"

namespace pelm::test {
namespace {

class PrintSetupTest : public PrintSetupFixture {
  protected:
    ~PrintSetupTest() override {
        StopPrinting();
        AlarmTable = {};
        AlarmCount = 12;
    }

    // The printout's text as pdftotext gives it, one entry per line, blanks squeezed.
    [[nodiscard]] QStringList PrintedLines() const { return PdfLines(pdf_); }
};

TEST_F(PrintSetupTest, PrintsEveryPageAndTheAlarms) {
    pelm_->setRegister(0x2141, 2);  // relay 1 used for step 12: the third list entry
    PrintSetup();
    const QStringList lines = PrintedLines();
    EXPECT_TRUE(lines.contains(T(57).toUpper())) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("0.95 IND")));
    EXPECT_TRUE(lines.contains(QStringLiteral("P.02 Base step power, kvar 25.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("M.10 Step 10 multiplier 4")));
    EXPECT_TRUE(lines.contains(QStringLiteral("P.21 Step release delay, s OFF")));
    EXPECT_TRUE(lines.contains(QStringLiteral("P.31 Relay 1 use Step 12")));
    EXPECT_TRUE(lines.contains(QStringLiteral("A01 Undercompensation * * 015 min")))
        << lines.filter(QStringLiteral("A0")).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("A03 Low current * 005 sec")));
    EXPECT_TRUE(lines.contains(QStringLiteral("A12 Maintenance due * 000 sec")));
    EXPECT_FALSE(lines.contains(T(2205).toUpper()));
    EXPECT_EQ(lines.filter(QStringLiteral("Undercompensation")).size(), 1);
}

// The keypad code is an access code: its row is printed without a value, and the pages read for
// the printout do not keep it.
TEST_F(PrintSetupTest, TheKeypadCodeIsPrintedWithoutItsValue) {
    pelm_->setRegister(0x212D, 9876);
    PrintSetup();
    const QStringList lines = PrintedLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("P.22 Keypad code")))
        << lines.filter(QStringLiteral("P.2")).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("9876")).isEmpty());
    EXPECT_TRUE(lines.contains(QStringLiteral("P.23 Display contrast 5")))
        << lines.filter(QStringLiteral("P.2")).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(std::count(SetupPage.Value.begin(), SetupPage.Value.end(), 9876.0), 0);
}

// A page that opens among the rows of a table starts with the table's heading again: no page of
// the printout shows setup rows or alarms without the heading that names them.
TEST_F(PrintSetupTest, EveryPageStartsWithTheHeadingOfTheRowsItShows) {
    ColumnDocument doc;
    doc.at(10, QStringLiteral("Title"), true);
    doc.endLine();
    doc.beginTable();
    doc.at(10, QStringLiteral("ALARMS"), true);
    doc.endLine();
    doc.at(10, QStringLiteral("Code"));
    doc.at(60, QStringLiteral("Delay"));
    doc.endLine();
    doc.beginRows();
    for (int i = 1; i <= 150; ++i) {
        doc.at(10, QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')));
        doc.endLine();
    }
    doc.endTable();
    doc.at(10, QStringLiteral("End"));
    doc.endLine();
    auto printer = ChoosePrinter();
    ASSERT_TRUE(doc.print(*printer));
    printer.reset();
    const QStringList pages = PdfText(pdf_).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    int rows = 0;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QStringList lines = pages[p].simplified().isEmpty()
                                      ? QStringList()
                                      : pages[p].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lines.isEmpty()) {
            continue;
        }
        rows += static_cast<int>(
            lines.filter(QRegularExpression(QStringLiteral("^\\s*A\\d{3}"))).size());
        if (p == 0) {
            continue;
        }
        EXPECT_EQ(lines.value(0).simplified(), QStringLiteral("ALARMS")) << "page " << p + 1;
        EXPECT_EQ(lines.value(1).simplified(), QStringLiteral("Code Delay")) << "page " << p + 1;
    }
    EXPECT_EQ(rows, 150);

    // The setup printout: each page after the first opens with a heading.
    PrintSetup();
    const QStringList printed = PdfText(pdf_).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(printed.size(), 2);
    const QStringList headings{T(2129).toUpper(), T(2130).toUpper(), T(2169).toUpper(),
                               T(2131).toUpper()};
    for (qsizetype p = 1; p < printed.size(); ++p) {
        const QString first = printed[p].trimmed().section(QLatin1Char('\n'), 0, 0).simplified();
        if (!first.isEmpty()) {
            EXPECT_TRUE(headings.contains(first))
                << "page " << p + 1 << ": " << first.toStdString();
        }
    }
}

// What could not be read is marked as such, the set-point too; the rest of the printout is read
// as usual.
TEST_F(PrintSetupTest, RowsThatCouldNotBeReadAreMarked) {
    PrintSetup();  // the set-point is shown once
    pelm_->addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x200D).forTimes(1));
    LetTimeOutPassAt(4, 0x2126);
    PrintSetup();
    const QStringList lines = PrintedLines();
    const qsizetype setpoint = lines.indexOf(T(57).toUpper());
    EXPECT_EQ(lines.value(setpoint + 2), T(9641)) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("P.15 Generation mode Off")))
        << lines.filter(QStringLiteral("P.1")).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("P.16 Alarm temperature ") + T(9641)));
    EXPECT_TRUE(lines.contains(QStringLiteral("P.26 Lower voltage limit, % ") + T(9641)));
    EXPECT_TRUE(lines.contains(QStringLiteral("P.31 Relay 1 use Alarm")))
        << lines.filter(QStringLiteral("P.3")).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("A03 Low current * 005 sec")));
}

// A table that fails to load ends the printout at its heading: nothing of the page or the
// alarms read before is printed as if just read.
TEST_F(PrintSetupTest, TableThatFailsEndsThePrintout) {
    const auto texts = [](const ColumnDocument& doc) {
        QStringList out;
        for (const ColumnDocument::Line& line : doc.lines()) {
            QString text;
            for (const ColumnDocument::Field& f : line) {
                text += f.text + QLatin1Char(' ');
            }
            out << text.trimmed();
        }
        return out;
    };
    static_cast<void>(SetupPrintout());  // the alarms have been read once
    ClearRecords();

    UseDamagedTable(QStringLiteral("AS.DAT"));
    QStringList lines = texts(SetupPrintout());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("|Error in ShowSetup\n")));
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("AS.DAT"))) << "the table named";
    EXPECT_EQ(lines.mid(lines.indexOf(T(2130).toUpper())),
              (QStringList{T(2130).toUpper(), QString(80, QLatin1Char('-')), QString()}))
        << lines.join(QLatin1Char('\n')).toStdString();

    ClearRecords();
    UseDamagedTable(QStringLiteral("ES.DAT"));
    lines = texts(SetupPrintout());
    EXPECT_EQ(lines.filter(QStringLiteral("P.11 Sensitivity")).size(), 1)
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("A01")).isEmpty())
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.last(), QString());
    EXPECT_TRUE(Requests().filter(QStringLiteral("4:22")).isEmpty());
}

TEST_F(PrintSetupTest, StaticModelsAndTheVariantEdition) {
    engine_.remove(1);
    UsePelm(4);
    CustomSettings.CustCod = 1;
    AlarmCount = 11;
    CurrentInstrument.OvrSteOption = true;
    pelm_->setRegister(sim::kPelmOvrSte, 3);
    const ColumnDocument doc = SetupPrintout();
    QStringList texts;
    for (const ColumnDocument::Line& line : doc.lines()) {
        QString text;
        for (const ColumnDocument::Field& f : line) {
            text = text.leftJustified(f.column - 1) + f.text;
        }
        texts << text;
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("         ") + T(2205).toUpper()));
    EXPECT_EQ(texts.filter(QStringLiteral("A12")).size(), 0);
    EXPECT_EQ(texts.filter(QStringLiteral("A11")).size(), 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("         ") + T(2201) +
                               QString(50 - T(2201).size(), QLatin1Char(' ')) +
                               QStringLiteral("3")));
    // A description that reaches column 60 pushes the value to the next line.
    ColumnDocument longRow;
    longRow.at(20, QString(45, QLatin1Char('x')));
    longRow.at(60, QStringLiteral("7"));
    ASSERT_EQ(longRow.lines().size(), 2);
    EXPECT_EQ(longRow.lines()[1][0].column, 60);
}

}  // namespace
}  // namespace pelm::test
