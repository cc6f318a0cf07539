// The printer dialog of the setup printout speaks the program's language, like every other
// window: an operator of the Spanish edition reads "Imprimir" and "Cancelar", not "Print".
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <utility>

#include "setup/pages/SetupPrinter.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

class PrintDialogLanguage : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(OpenTextDatabase(QStringLiteral(PELM_DATA_BUILD_DIR "/translations.db")));
        SetLanguage(QString::fromLatin1(GetParam()));
        SetPrinterChooser({});
    }
    void TearDown() override {
        SetLanguage(QStringLiteral("ENG"));
        CloseTextDatabase();
    }
};

TEST_P(PrintDialogLanguage, ButtonsAreInTheProgramsLanguage) {
    QStringList captions;
    QString title;
    QTimer::singleShot(0, [&captions, &title] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        for (const QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->isVisible()) {
                captions << b->text();
            }
        }
        dialog->close();
    });
    EXPECT_EQ(ChoosePrinter(), nullptr);
    ASSERT_FALSE(captions.isEmpty());
    // The English captions, each with the text of ours that says the same: French says
    // "Options" as English does, and that is no English left untranslated.
    const QList<std::pair<QString, int>> english = {
        {QStringLiteral("&Print"), 32},       {QStringLiteral("Print"), 32},
        {QStringLiteral("&Cancel"), 28},      {QStringLiteral("Cancel"), 28},
        {QStringLiteral("&Options >>"), 35},  {QStringLiteral("&Properties"), 4307},
        {QStringLiteral("P&roperties"), 4307}};
    for (const QString& caption : captions) {
        for (const auto& [word, id] : english) {
            if (caption == word) {
                const QString shown =
                    QString(caption).remove(QLatin1Char('&')).remove(QStringLiteral(" >>"));
                EXPECT_EQ(shown, GetText(id)) << qPrintable(caption);
            }
        }
    }
    EXPECT_EQ(title, GetText(32));
}

INSTANTIATE_TEST_SUITE_P(EveryOtherLanguage, PrintDialogLanguage,
                         ::testing::Values("ITA", "FRA", "DEU", "ESP"));

}  // namespace
}  // namespace pelm
