#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "base/FileDialogs.h"
#include "support/QtPrinters.h"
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

// A caller that asks the operator itself before it replaces an existing file (the parameter
// file, the test report, the exports) gets no second question from the dialog; the others keep
// the dialog's.
TEST(FileDialogs, TheDialogAsksBeforeReplacingOnlyWhereTheCallerDoesNot) {
    test::TempDir dir;
    const QString existing = dir.file(QStringLiteral("site.par"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const bool callerAsks : {true, false}) {
        SCOPED_TRACE(callerAsks);
        FileDialogOptions options;
        options.filter = QStringLiteral("*.par|*.par");
        options.folder = dir.path();
        options.fileName = QStringLiteral("site.par");
        options.callerAsksBeforeReplacing = callerAsks;
        bool dialogAsked = false;
        // Answers Yes to a question the dialog asks while it accepts the name.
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
        EXPECT_EQ(dialogAsked, !callerAsks);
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

}  // namespace
}  // namespace pelm
