// The record writer behind the structure and value files, on a disk that fills up.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "setup/structured/RecordFile.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(RecordLines, AFileCutShortByAFullDiskFailsAndKeepsTheOldFile) {
    const test::TempDir dir;
    const QString path = dir.file(QStringLiteral("values.par"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("E,BegFile,\r\nE,EndFile,\r\n");
    }
    const QByteArray before = contentOf(path);
    const QList<QByteArray> lines(200, QByteArray("P,01,00,01,#,0,100,50,0,1,0,0,0,0,0"));
    {
        // Short of the whole file by ten bytes: the last buffered block is what fails.
        const test::FileSizeLimit full(200 * 37 - 10);
        EXPECT_FALSE(WriteRecordLines(FileChosenBy::Operator, path, lines));
    }
    EXPECT_EQ(contentOf(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("values.par")});
    ASSERT_TRUE(WriteRecordLines(FileChosenBy::Operator, path, lines));
    EXPECT_EQ(contentOf(path).size(), 200 * 37);
}

}  // namespace
}  // namespace pelm
