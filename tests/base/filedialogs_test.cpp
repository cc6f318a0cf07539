#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTimer>

#include "base/FileDialogs.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

TEST(FileDialogs, FiltersBecomeQtNameFilters) {
    EXPECT_EQ(ToQtNameFilters(QStringLiteral("*.par|*.par")), QStringList({"*.par (*.par)"}));
    EXPECT_EQ(ToQtNameFilters(QStringLiteral("Text|*.txt;*.log|All|*.*")),
              QStringList({"Text (*.txt *.log)", "All (*.*)"}));
    EXPECT_TRUE(ToQtNameFilters(QString()).isEmpty());
    EXPECT_TRUE(ToQtNameFilters(QStringLiteral("no pattern")).isEmpty());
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

}  // namespace
}  // namespace pelm
