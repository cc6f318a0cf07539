// The printer dialog of the setup printout speaks the program's language, like every other
// window: an operator of the Spanish edition reads "Imprimir" and "Cancelar", not "Print".
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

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
    const QStringList english = {QStringLiteral("&Print"),      QStringLiteral("Print"),
                                 QStringLiteral("&Cancel"),     QStringLiteral("Cancel"),
                                 QStringLiteral("&Options >>"), QStringLiteral("&Properties")};
    for (const QString& caption : captions) {
        EXPECT_FALSE(english.contains(caption)) << qPrintable(caption);
    }
    EXPECT_NE(title, QStringLiteral("Print"));
}

INSTANTIATE_TEST_SUITE_P(EveryOtherLanguage, PrintDialogLanguage,
                         ::testing::Values("ITA", "FRA", "DEU", "ESP"));

}  // namespace
}  // namespace pelm
