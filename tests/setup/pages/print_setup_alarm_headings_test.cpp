// The headings of the alarm table of the setup printout stand apart in every language: the
// operator reads "Desconexión" and "Retardo" as two columns, not "DesconexiónRetardo".
#include "setup/pages/PrintSetupFixture.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

class PrintSetupAlarmHeadings : public PrintSetupFixture {
  protected:
    ~PrintSetupAlarmHeadings() override {
        StopPrinting();
        SetLanguage(QStringLiteral("ENG"));
    }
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
