// The buttons and captions of the message boxes and of the open and save dialogs are in the
// program's language: an operator who reads "Se perderán los cambios... ¿continuar?" answers
// with "Sí" or "No", not with "Yes"; a save dialog reads "Guardar", not "Save" and "Look in".
// They stay so where the toolkit's own translation is missing: our texts give them then.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QSet>
#include <QTimer>

#include <utility>

#include "base/FileDialogs.h"
#include "base/Prompts.h"
#include "support/TempDir.h"
#include "texts/Texts.h"
#include "texts/ToolkitTexts.h"

namespace pelm {
namespace {

// A caption as the operator reads it: without the mark of its shortcut letter.
QString shown(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

// The captions of the buttons of the question box that questionWithCancel shows.
QSet<QString> questionButtons() {
    QSet<QString> captions;
    QTimer::singleShot(0, [&captions] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) {
            captions.insert(shown(b->text()));
        }
        box->reject();
    });
    (void)prompts().questionWithCancel(QStringLiteral("?"), QStringLiteral("t"));
    return captions;
}

struct SaveDialogCaptions {
    QString title;
    QString lookIn;
    QString fileName;
    QString fileType;
    QString accept;
    QString reject;
};

// The captions of the save dialog of a caller that gives it no title.
SaveDialogCaptions saveDialog() {
    SaveDialogCaptions c;
    QTimer::singleShot(0, [&c] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        c = {dialog->windowTitle(),
             shown(dialog->labelText(QFileDialog::LookIn)),
             shown(dialog->labelText(QFileDialog::FileName)),
             shown(dialog->labelText(QFileDialog::FileType)),
             shown(dialog->labelText(QFileDialog::Accept)),
             shown(dialog->labelText(QFileDialog::Reject))};
        dialog->reject();
    });
    FileDialogOptions options;
    options.filter = QStringLiteral("*.par|*.par");
    options.folder = QDir::tempPath();
    (void)fileDialogs().saveFileName(options);
    return c;
}

// The title and the accept button of the open dialog of a caller that gives it no title.
std::pair<QString, QString> openDialog() {
    std::pair<QString, QString> c;
    QTimer::singleShot(0, [&c] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        c = {dialog->windowTitle(), shown(dialog->labelText(QFileDialog::Accept))};
        dialog->reject();
    });
    FileDialogOptions options;
    options.filter = QStringLiteral("*.par|*.par");
    options.folder = QDir::tempPath();
    (void)fileDialogs().openFileName(options);
    return c;
}

// The program's own words for Yes, No and Cancel.
QSet<QString> yesNoCancel() {
    return {GetText(238), GetText(237), GetText(28)};
}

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

// Italian and Spanish say "No" as English does: the buttons are the program's own words.
TEST_P(StandardDialogLanguage, QuestionButtonsAreInTheProgramsLanguage) {
    EXPECT_EQ(questionButtons(), yesNoCancel());
}

TEST_P(StandardDialogLanguage, SaveDialogCaptionsAreInTheProgramsLanguage) {
    const SaveDialogCaptions c = saveDialog();
    const QStringList english = {QStringLiteral("Look in:"), QStringLiteral("File name:"),
                                 QStringLiteral("Files of type:"), QStringLiteral("Save"),
                                 QStringLiteral("Cancel")};
    for (const QString& caption : {c.lookIn, c.fileName, c.fileType, c.accept, c.reject}) {
        EXPECT_FALSE(english.contains(caption)) << qPrintable(caption);
    }
    EXPECT_EQ(c.reject, GetText(28));
    EXPECT_NE(c.title, QStringLiteral("Save As"));
    EXPECT_FALSE(c.title.isEmpty());
}

TEST_P(StandardDialogLanguage, OpenDialogIsTitledAndOpensInTheProgramsLanguage) {
    const auto [title, accept] = openDialog();
    EXPECT_EQ(title, GetText(4302));
    EXPECT_EQ(accept, GetText(4302));
}

INSTANTIATE_TEST_SUITE_P(EveryOtherLanguage, StandardDialogLanguage,
                         ::testing::Values("ITA", "FRA", "DEU", "ESP"));

// A machine without the toolkit's translations: our own texts name the buttons and captions.
class StandardDialogWithoutToolkitTranslation : public StandardDialogLanguage {
  protected:
    void SetUp() override {
        StandardDialogLanguage::SetUp();
        InstallToolkitTexts(LanguageIndex, noTranslations_.path());
    }

    test::TempDir noTranslations_;
};

TEST_P(StandardDialogWithoutToolkitTranslation, QuestionButtonsAreOurWords) {
    EXPECT_EQ(questionButtons(), yesNoCancel());
}

TEST_P(StandardDialogWithoutToolkitTranslation, SaveDialogCaptionsAreOurWords) {
    const SaveDialogCaptions c = saveDialog();
    EXPECT_EQ(c.title, GetText(4301));
    EXPECT_EQ(c.lookIn, GetText(4304));
    EXPECT_EQ(c.fileName, GetText(4305));
    EXPECT_EQ(c.fileType, GetText(4306));
    EXPECT_EQ(c.accept, GetText(4303));
    EXPECT_EQ(c.reject, GetText(28));
}

TEST_P(StandardDialogWithoutToolkitTranslation, OpenDialogIsTitledAndOpensInOurWords) {
    const auto [title, accept] = openDialog();
    EXPECT_EQ(title, GetText(4302));
    EXPECT_EQ(accept, GetText(4302));
}

INSTANTIATE_TEST_SUITE_P(EveryOtherLanguage, StandardDialogWithoutToolkitTranslation,
                         ::testing::Values("ITA", "FRA", "DEU", "ESP"));

}  // namespace
}  // namespace pelm
