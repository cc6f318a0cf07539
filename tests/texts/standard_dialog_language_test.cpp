// The buttons and captions of the message boxes and of the open and save dialogs are in the
// program's language: an operator who reads "Se perderán los cambios... ¿continuar?" answers
// with "Sí" or "No", not with "Yes"; a save dialog reads "Guardar", not "Save" and "Look in".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include "base/FileDialogs.h"
#include "base/Prompts.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

// English captions that Qt shows when nothing translates them.
const QStringList kEnglishButtons = {QStringLiteral("&Yes"), QStringLiteral("&No"),
                                     QStringLiteral("Cancel"), QStringLiteral("&Cancel")};

class StandardDialogLanguage : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(OpenTextDatabase(QStringLiteral(PELM_DATA_BUILD_DIR "/translations.db")));
        SetLanguage(QString::fromLatin1(GetParam()));
        setPrompts(nullptr);
    }
    void TearDown() override {
        SetLanguage(QStringLiteral("ENG"));
        CloseTextDatabase();
    }
};

TEST_P(StandardDialogLanguage, QuestionButtonsAreInTheProgramsLanguage) {
    QStringList captions;
    QTimer::singleShot(0, [&captions] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) {
            captions.append(b->text());
        }
        box->reject();
    });
    (void)prompts().questionWithCancel(QStringLiteral("?"), QStringLiteral("t"));
    ASSERT_EQ(captions.size(), 3);
    for (const QString& caption : captions) {
        EXPECT_FALSE(kEnglishButtons.contains(caption)) << qPrintable(caption);
    }
}

TEST_P(StandardDialogLanguage, SaveDialogCaptionsAreInTheProgramsLanguage) {
    QStringList captions;
    QString title;
    QTimer::singleShot(0, [&captions, &title] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        captions << dialog->labelText(QFileDialog::LookIn)
                 << dialog->labelText(QFileDialog::FileName)
                 << dialog->labelText(QFileDialog::FileType)
                 << dialog->labelText(QFileDialog::Accept)
                 << dialog->labelText(QFileDialog::Reject);
        dialog->reject();
    });
    FileDialogOptions options;
    options.filter = QStringLiteral("*.par|*.par");
    options.folder = QDir::tempPath();
    (void)fileDialogs().saveFileName(options);
    const QStringList english = {QStringLiteral("Look in:"),       QStringLiteral("File &name:"),
                                 QStringLiteral("Files of type:"), QStringLiteral("&Save"),
                                 QStringLiteral("Cancel"),         QStringLiteral("&Cancel")};
    ASSERT_EQ(captions.size(), 5);
    for (const QString& caption : captions) {
        EXPECT_FALSE(english.contains(caption)) << qPrintable(caption);
    }
    EXPECT_NE(title, QStringLiteral("Save As"));
}

INSTANTIATE_TEST_SUITE_P(EveryOtherLanguage, StandardDialogLanguage,
                         ::testing::Values("ITA", "FRA", "DEU", "ESP"));

}  // namespace
}  // namespace pelm
