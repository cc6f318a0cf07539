// A workbook export chosen at a name where a link stands. The operator is asked as the text
// export asks ("… is a link to …: the file is written there"), and the workbook must then be
// where the question said it goes, with the link left as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "DataLogFixture.h"
#include "base/FileDialogs.h"
#include "datalog/DataLogExport.h"
#include "datalog/frmLog.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

using sim::Family;

class ExportLinkReviewProbe : public test::DataLogFixture {
  protected:
    void SetUp() override {
        DataLogFixture::SetUp();
        sim.clock.setNow(QDateTime(QDate(2026, 12, 13), QTime(15, 0)));
        device(1, Family::Pelm);
        defineMeasure(1, 1, 0x1000, 0, 0, QStringLiteral("W"));
        logItems({{1, 1}});
        CalcolaUnitaLog();
        ASSERT_TRUE(AppendDataLogRecord(QDateTime(QDate(2026, 12, 13), QTime(8, 0, 5)),
                                        {QStringLiteral("2.50")}));
        window = new frmLog;
    }
    void TearDown() override {
        delete window;
        DataLogFixture::TearDown();
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    static bool isWorkbook(const QString& file) {
        QFile f(file);
        // A workbook is a zip archive.
        return QFileInfo(file).isFile() && f.open(QIODevice::ReadOnly) && f.read(2) == "PK";
    }

    test::TempDir elsewhere;  // the folder a link leads to (another drive, say)
    test::ScriptedFileDialogs dialogs;
    frmLog* window = nullptr;
};

// Failed while the workbook was written beside the link and renamed over the link's own name:
// the link was replaced by a file, and nothing reached the place the question named ("… is a
// link to …: the file is written there. Write it?"), which the text export honours
// (ExportTest.ALinkToNothingIsWrittenWholeNeverToldAppended).
TEST_F(ExportLinkReviewProbe, AWorkbookChosenAtALinkToNothingIsWrittenWhereTheLinkLeads) {
    const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("Book.xlsx"));
    const QString link = path(QStringLiteral("Book.xlsx"));
    ASSERT_TRUE(QFile::link(target, link));
    const QString asked = ReplaceQuestion(link);
    ASSERT_TRUE(asked.contains(target));
    dialogs.choose(link);
    sim.prompts.answer(PromptAnswer::Yes);
    sim.prompts.shown.clear();
    EsportaTabella(QStringLiteral("DataLog"));
    ASSERT_FALSE(sim.prompts.shown.empty());
    EXPECT_EQ(sim.prompts.shown.front().text, asked) << "asked as a write there";
    EXPECT_TRUE(isWorkbook(target)) << "the workbook is not where the question said it goes";
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the operator's link was replaced by a file";
}

// Failed for the same reason: a workbook chosen at a link to an existing workbook (asked as an
// overwrite) replaced the link, and the file it leads to kept its old content, though the export
// was told written.
TEST_F(ExportLinkReviewProbe, AWorkbookChosenAtALinkToAFileReplacesThatFileNotTheLink) {
    const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("Book.xlsx"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write("old"), 3);
    }
    const QString link = path(QStringLiteral("Book.xlsx"));
    ASSERT_TRUE(QFile::link(target, link));
    dialogs.choose(link);
    sim.prompts.answer(PromptAnswer::Yes);
    sim.prompts.answer(PromptAnswer::Yes);
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_TRUE(isWorkbook(target)) << "the file the link leads to still holds its old bytes";
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the operator's link was replaced by a file";
}

// Control: the text export through the same link writes where the link leads and keeps it.
TEST_F(ExportLinkReviewProbe, ATextExportChosenAtALinkToAFileWritesThatFileAndKeepsTheLink) {
    const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("Log.txt"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write("old"), 3);
    }
    const QString link = path(QStringLiteral("Log.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    dialogs.choose(link);
    sim.prompts.answer(PromptAnswer::No);   // not appended
    sim.prompts.answer(PromptAnswer::Yes);  // overwritten
    EsportaTabella(QStringLiteral("DataLog"));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_NE(written.readAll(), QByteArray("old"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

}  // namespace
}  // namespace pelm
