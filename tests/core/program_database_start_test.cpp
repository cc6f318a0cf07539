#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

#include <optional>

#include "base/ProgramDb.h"
#include "core/ProgramDatabase.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

// The bytes this process has read through read calls so far (the kernel's count, whether the
// pages came from the disk or from its cache); nullopt where the kernel does not say.
std::optional<qint64> bytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:")) {
            return line.mid(6).trimmed().toLongLong();
        }
    }
    return std::nullopt;
}

// A program database whose data log fills some megabytes, as a log kept for months does.
class ProgramDatabaseStart : public ::testing::Test {
  protected:
    void TearDown() override { CloseProgramDatabase(); }

    [[nodiscard]] QString path() const { return ProgramDatabasePath(dir.path()); }

    void fill(int records) {
        ASSERT_TRUE(OpenProgramDatabase(path()));
        QSqlQuery query(LogDb());
        ASSERT_TRUE(query.exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < %1) INSERT INTO DataLog (Date, Time) SELECT "
                           "1700000000000 + i * 60000, printf('%02d:%02d:00 %0100d', "
                           "(i / 60) % 24, i % 60, i) FROM n")
                .arg(records)));
        query.finish();
        CloseProgramDatabase();
    }

    // A page in the middle of the data log's records, which no look at its ends reads, loses
    // its kind.
    void damageAPageInTheMiddle() {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 pageSize = 4096;
        const qint64 pages = file.size() / pageSize;
        ASSERT_GT(pages, 100);
        ASSERT_TRUE(file.seek((pages / 2) * pageSize));
        ASSERT_EQ(file.write("\xFF", 1), 1);
    }

    test::TempDir dir;
};

// Closed cleanly, a large file opens reading a small part of it: the header, the schema and the
// ends of its tables, not every page.
TEST_F(ProgramDatabaseStart, AFileClosedCleanlyOpensWithoutReadingItWhole) {
    fill(100000);
    const qint64 size = QFileInfo(path()).size();
    ASSERT_GT(size, 5 * 1000 * 1000);
    const std::optional<qint64> before = bytesRead();
    if (!before) {
        GTEST_SKIP() << "the kernel does not count this process's reads";
    }
    QString error;
    ASSERT_TRUE(OpenProgramDatabase(path(), &error)) << error.toStdString();
    const qint64 read = *bytesRead() - *before;
    EXPECT_LT(read, size / 20) << read << " of " << size << " bytes read";
}

// After an end that was not clean (no mark of a clean close), or when the file changed since the
// program closed it, the whole file is checked: a damaged page deep in the data log, which the
// program would meet only on a later read, is found at the opening and the file refused.
TEST_F(ProgramDatabaseStart, AfterAnEndThatWasNotCleanTheWholeFileIsChecked) {
    struct Case {
        const char* name;
        void (*after)(const QString& path);
    };
    const Case cases[] = {
        {"the program or the machine stopped",
         [](const QString& path) { QFile::remove(path + QStringLiteral("-clean")); }},
        {"the file was written since",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                          QFileDevice::FileModificationTime));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        fill(30000);
        damageAPageInTheMiddle();
        c.after(path());
        QString error;
        EXPECT_FALSE(OpenProgramDatabase(path(), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
        CloseProgramDatabase();
        // The refused file earns no mark: it is checked whole again at the next opening.
        EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-clean")));
        EXPECT_FALSE(OpenProgramDatabase(path(), &error));
        CloseProgramDatabase();
    }
}

// Probe, disabled until mended: the mark of a clean close judges the file by its size and the
// time it was last written, both of which a file damaged or replaced afterwards can keep: a copy
// taken back with its times kept (cp -p, a backup tool, a sync), a disk that loses a page (no
// write, no new time), a program that restores the time it found. Such a file is taken as the
// one closed cleanly: a page damaged deep in the data log is not found at the opening, and the
// file is opened as sound (refused as damaged when no mark stands). The time of the last change
// of the file's status (which no program sets back) and its inode would tell both apart.
TEST_F(ProgramDatabaseStart, AFileDamagedOrReplacedWithItsTimesKeptIsCheckedWhole) {
    struct Case {
        const char* name;
        void (*after)(const QString& path);
    };
    const Case cases[] = {
        {"damaged in place, its time of writing put back",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(QFileInfo(path).lastModified(),
                                          QFileDevice::FileModificationTime));
         }},
        {"replaced by a copy that keeps its times",
         [](const QString& path) {
             const QDateTime written = QFileInfo(path).lastModified();
             const QString copy = path + QStringLiteral(".copy");
             ASSERT_TRUE(QFile::copy(path, copy));
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(copy, path));
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        fill(30000);
        const QDateTime written = QFileInfo(path()).lastModified();
        damageAPageInTheMiddle();
        {
            // The damage keeps the time the clean close left.
            QFile file(path());
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
        }
        c.after(path());
        ASSERT_TRUE(QFileInfo::exists(path() + QStringLiteral("-clean")));
        QString error;
        EXPECT_FALSE(OpenProgramDatabase(path(), &error)) << "a damaged file opened as sound";
        EXPECT_TRUE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
        CloseProgramDatabase();
    }
}

// A link put at the mark's name while the program runs (to a file of another program) is not
// written through at the close: the file it leads to stays as it was.
TEST_F(ProgramDatabaseStart, TheMarkIsNotWrittenThroughALink) {
    const QString mark = path() + QStringLiteral("-clean");
    const QString elsewhere = dir.path() + QStringLiteral("/elsewhere.txt");
    {
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("kept\n"), 5);
    }
    ASSERT_TRUE(OpenProgramDatabase(path()));
    CloseProgramDatabase();
    ASSERT_TRUE(OpenProgramDatabase(path()));
    ASSERT_TRUE(QFile::link(elsewhere, mark));
    CloseProgramDatabase();
    QFile file(elsewhere);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept\n"));
    EXPECT_TRUE(QFileInfo(mark).isSymLink());
    // The link at the mark's name is no mark: the next opening checks the file whole and
    // takes the link away.
    ASSERT_TRUE(OpenProgramDatabase(path()));
    EXPECT_FALSE(QFileInfo(mark).isSymLink());
}

// The mark is the file's as the program left it: one opened and not closed again (the program
// stopped) leaves none, and a clean close leaves one again.
TEST_F(ProgramDatabaseStart, OnlyACleanCloseLeavesTheMark) {
    const QString mark = path() + QStringLiteral("-clean");
    ASSERT_TRUE(OpenProgramDatabase(path()));
    EXPECT_FALSE(QFileInfo::exists(mark));
    CloseProgramDatabase();
    EXPECT_TRUE(QFileInfo::exists(mark));
    ASSERT_TRUE(OpenProgramDatabase(path()));
    EXPECT_FALSE(QFileInfo::exists(mark)) << "an open file is marked clean";
    CloseProgramDatabase();
    EXPECT_TRUE(QFileInfo::exists(mark));
}

}  // namespace
}  // namespace pelm
