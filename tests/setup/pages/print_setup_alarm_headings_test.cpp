// The headings of the alarm table of the setup printout stand apart in every language: the
// operator reads "Desconexión" and "Retardo" as two columns, not "DesconexiónRetardo".
#include <QPrinter>

#include "setup/pages/PagesFixture.h"
#include "setup/pages/PrintSetup.h"
#include "setup/pages/SetupPrinter.h"
#include "setup/pages/frmAlarmProp.h"
#include "support/PdfText.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

class PrintSetupAlarmHeadings : public PagesFixture {
  protected:
    PrintSetupAlarmHeadings() {
        static_cast<void>(MainWindow());
        pdf_ = folder_.file(QStringLiteral("setup.pdf"));
        SetPrinterChooser([this] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf_);
            return printer;
        });
    }
    ~PrintSetupAlarmHeadings() override {
        SetPrinterChooser({});
        if (frmAlarmProp* form = FindAlarmForm()) {
            delete form;
        }
        SetLanguage(QStringLiteral("ENG"));
    }

    TempDir folder_;
    QString pdf_;
};

TEST_F(PrintSetupAlarmHeadings, EveryHeadingIsAWordOfItsOwnInEveryLanguage) {
    CloseTextDatabase();
    ASSERT_TRUE(OpenTextDatabase(QStringLiteral(PELM_DATA_BUILD_DIR "/translations.db")));
    for (const char* code : {"ENG", "ITA", "FRA", "DEU", "ESP"}) {
        SCOPED_TRACE(code);
        SetLanguage(QString::fromLatin1(code));
        PrintSetup();
        const QStringList lines = PdfLines(pdf_);
        const QString headings =
            QStringList{GetText(2162), GetText(2163), GetText(2164), GetText(2161)}.join(
                QLatin1Char(' '));
        EXPECT_TRUE(lines.contains(headings))
            << "expected \"" << headings.toStdString() << "\" among:\n"
            << lines.filter(GetText(2163)).join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
}  // namespace pelm::test
