#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include "base/FileDialogs.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

TEST(FileDialogs, FiltersBecomeQtNameFilters) {
    struct Case {
        const char* filter;
        QStringList shown;
    };
    const Case cases[] = {
        // A description that shows its patterns, or is nothing but them, keeps its wording.
        {"Text file (*.txt)|*.txt|Excel (*.xlsx)|*.xlsx|All files (*.*)|*.*",
         {"Text file (*.txt)", "Excel (*.xlsx)", "All files (*.*)"}},
        {"*.par|*.par", {"*.par"}},
        {"File Firmware (*.hex)|*.hex|", {"File Firmware (*.hex)"}},
        {"Text|*.txt;*.log|All|*.*", {"Text (*.txt *.log)", "All (*.*)"}},
        {"Pictures (bitmaps)|*.bmp", {"Pictures (bitmaps) (*.bmp)"}},
        {"", {}},
        {"no pattern", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToQtNameFilters(QString::fromUtf8(c.filter)), c.shown) << c.filter;
    }
}

// Qt takes the patterns of each name filter from the text as it is shown.
TEST(FileDialogs, QtTakesThePatternsFromTheShownNameFilters) {
    struct Case {
        const char* filter;
        QStringList patterns;  // of the first name filter, the one a dialog opens with
    };
    const Case cases[] = {
        {"*.txt|*.txt", {"*.txt"}},
        {"Text file (*.txt)|*.txt|Excel (*.xlsx)|*.xlsx", {"*.txt"}},
        {"Text|*.txt;*.log", {"*.txt", "*.log"}},
    };
    for (const Case& c : cases) {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilters(ToQtNameFilters(QString::fromUtf8(c.filter)));
        const auto* model = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->nameFilters(), c.patterns) << c.filter;
    }
}

// Drives the real dialog: the first dialog that comes up chooses the file (or is cancelled).
void AnswerNextDialog(const QString& file) {
    QTimer::singleShot(0, [file] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept();
    });
}

TEST(FileDialogs, QtDialogAnswersTheChosenFileOrEmptyOnCancel) {
    test::TempDir dir;
    const QString existing = dir.file(QStringLiteral("site.par"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    FileDialogOptions options;
    options.filter = QStringLiteral("*.par|*.par");
    options.defaultSuffix = QStringLiteral("par");
    options.folder = dir.path();

    AnswerNextDialog(existing);
    EXPECT_EQ(fileDialogs().openFileName(options), existing);

    AnswerNextDialog(QString());
    EXPECT_TRUE(fileDialogs().openFileName(options).isEmpty());

    // A typed name without extension gets the default one.
    options.fileName = QStringLiteral("copy");
    AnswerNextDialog(dir.file(QStringLiteral("copy")));
    EXPECT_EQ(fileDialogs().saveFileName(options), dir.file(QStringLiteral("copy.par")));
}

// Qt's dialog asks nothing before a name where something stands: its question would miss a
// link to nothing. The seam asks instead (through the prompts), once, unless the caller asks
// itself (the parameter file, the test report, the exports).
TEST(FileDialogs, TheDialogAsksBeforeReplacingOnlyWhereTheCallerDoesNot) {
    test::TempDir dir;
    const QString existing = dir.file(QStringLiteral("site.par"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const bool callerAsks : {true, false}) {
        SCOPED_TRACE(callerAsks);
        test::RecordingPrompts prompts;
        prompts.answer(PromptAnswer::Yes);
        FileDialogOptions options;
        options.filter = QStringLiteral("*.par|*.par");
        options.folder = dir.path();
        options.fileName = QStringLiteral("site.par");
        options.callerAsksBeforeReplacing = callerAsks;
        bool dialogAsked = false;
        // Answers Yes to a question the dialog would ask while it accepts the name.
        QTimer answer;
        answer.setSingleShot(true);
        QObject::connect(&answer, &QTimer::timeout, [&dialogAsked] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            dialogAsked = true;
            box->button(QMessageBox::Yes)->click();
        });
        QTimer::singleShot(0, [&answer] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            answer.start(0);
            QTest::keyClick(name, Qt::Key_Return);
        });
        EXPECT_EQ(fileDialogs().saveFileName(options), existing);
        answer.stop();
        EXPECT_FALSE(dialogAsked);
        EXPECT_EQ(prompts.shown.size(), callerAsks ? 0U : 1U);
    }
}

// The operator chooses "Excel (*.xlsx)" in the type list and types a name without extension: the
// name gets the extension of that type, not the dialog's default one.
TEST(FileDialogs, ANameWithoutExtensionTakesThatOfTheChosenType) {
    test::TempDir dir;
    FileDialogOptions options;
    options.filter =
        QStringLiteral("Text file (*.txt)|*.txt|Excel (*.xlsx)|*.xlsx|All files (*.*)|*.*");
    options.fileName = QStringLiteral("DataLog.txt");
    options.folder = dir.path();
    options.defaultSuffix = QStringLiteral("txt");
    struct Case {
        int typeSteps;  // presses of the down arrow in the type list
        const char* saved;
    };
    for (const Case c : {Case{1, "report.xlsx"}, Case{0, "report.txt"}, Case{2, "report.txt"}}) {
        QTimer::singleShot(0, [c] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(types, nullptr);
            ASSERT_NE(name, nullptr);
            for (int k = 0; k < c.typeSteps; ++k) {
                QTest::keyClick(types, Qt::Key_Down);
            }
            name->clear();
            QTest::keyClicks(name, QStringLiteral("report"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        EXPECT_EQ(fileDialogs().saveFileName(options), dir.file(QString::fromLatin1(c.saved)))
            << c.typeSteps;
    }
    EXPECT_EQ(SuffixOfNameFilter(QStringLiteral("Excel (*.xlsx)")), QStringLiteral("xlsx"));
    EXPECT_EQ(SuffixOfNameFilter(QStringLiteral("*.par")), QStringLiteral("par"));
    EXPECT_EQ(SuffixOfNameFilter(QStringLiteral("All files (*.*)")), std::nullopt);
    EXPECT_EQ(SuffixOfNameFilter(QStringLiteral("Text (*.txt *.log)")), std::nullopt);
}

// Whatever stands at the name chosen in a save dialog is an existing file: a file, a folder, a
// symbolic link to nothing or to a file elsewhere, one that loops. The operator is asked before
// anything is written there, told the file a save writes (where a link leads); No shows the
// dialog again, and a caller that asks itself gets no second question. Nothing there: no question.
TEST(FileDialogs, ASaveAsksBeforeWritingWhereverAnythingStandsAtTheChosenName) {
    test::TempDir dir;
    const QString elsewhere = dir.file(QStringLiteral("elsewhere.bmp"));
    {
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString chosen = dir.file(QStringLiteral("chosen.bmp"));
    const QString nowhere = dir.file(QStringLiteral("gone/logo.bmp"));
    struct Case {
        const char* name;
        std::function<bool()> make;
        QString asked;  // the question, empty for none
    };
    const QString plain = QStringLiteral("The file %1 already exists. Overwrite it?").arg(chosen);
    const QString throughLink =
        QStringLiteral("%1 is a link to %2: the file is written there. Write it?");
    const std::vector<Case> cases{
        {"nothing", [] { return true; }, QString()},
        {"a file",
         [&chosen] {
             QFile file(chosen);
             return file.open(QIODevice::WriteOnly);
         },
         plain},
        {"a folder", [&chosen] { return QDir().mkdir(chosen); }, plain},
        {"a link to nothing", [&] { return QFile::link(nowhere, chosen); },
         throughLink.arg(chosen, nowhere)},
        {"a link to a file elsewhere", [&] { return QFile::link(elsewhere, chosen); },
         throughLink.arg(chosen, elsewhere)},
        {"a link that loops", [&chosen] { return QFile::link(chosen, chosen); }, plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(chosen);
        QDir().rmdir(chosen);
        ASSERT_TRUE(c.make());
        FileDialogOptions options;
        options.title = QStringLiteral("Save");
        for (const bool callerAsks : {false, true}) {
            SCOPED_TRACE(callerAsks ? "the caller asks" : "the dialog asks");
            options.callerAsksBeforeReplacing = callerAsks;
            test::ScriptedFileDialogs dialogs;
            test::RecordingPrompts prompts;
            // No, then the dialog again: cancelled.
            dialogs.choose(chosen);
            prompts.answer(PromptAnswer::No);
            const QString first = dialogs.saveFileName(options);
            const bool asks = !c.asked.isEmpty() && !callerAsks;
            EXPECT_EQ(first, asks ? QString() : chosen);
            EXPECT_EQ(dialogs.asked.size(), asks ? 2U : 1U);
            ASSERT_EQ(prompts.shown.size(), asks ? 1U : 0U);
            if (asks) {
                EXPECT_EQ(prompts.shown.front().text, c.asked);
                EXPECT_EQ(prompts.shown.front().title, options.title);
            }
            // Yes: the chosen path, as the operator chose it.
            dialogs.choose(chosen);
            prompts.answer(PromptAnswer::Yes);
            EXPECT_EQ(dialogs.saveFileName(options), chosen);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

}  // namespace
}  // namespace pelm
