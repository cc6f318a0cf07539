// The printer dialog of the event views speaks the program's language, as the setup printout's
// does: its title and its Print and Cancel buttons are the program's own words.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include "datalog/PrinterChoice.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

class PrinterChoiceLanguage : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(OpenTextDatabase(QStringLiteral(PELM_DATA_BUILD_DIR "/translations.db")));
        SetLanguage(QString::fromLatin1(GetParam()));
        setPrinterChoice(nullptr);
    }
    void TearDown() override {
        SetLanguage(QStringLiteral("ENG"));
        CloseTextDatabase();
    }
};

TEST_P(PrinterChoiceLanguage, TitleAndButtonsAreTheProgramsWords) {
    QStringList captions;
    QString title;
    QTimer::singleShot(0, [&captions, &title] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        for (const QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->isVisible()) {
                captions << b->text().remove(QLatin1Char('&'));
            }
        }
        dialog->close();
    });
    EXPECT_EQ(printerChoice().chosenPrinter(nullptr), nullptr);
    EXPECT_EQ(title, GetText(32));
    EXPECT_TRUE(captions.contains(GetText(32))) << qPrintable(captions.join(QLatin1Char('|')));
    EXPECT_TRUE(captions.contains(GetText(28))) << qPrintable(captions.join(QLatin1Char('|')));
}

INSTANTIATE_TEST_SUITE_P(EveryOtherLanguage, PrinterChoiceLanguage,
                         ::testing::Values("ITA", "FRA", "DEU", "ESP"));

}  // namespace
}  // namespace pelm
