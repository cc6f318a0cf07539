// Every file pelm reads goes through one reader that opens only regular files, up to a size the
// caller names, and says which file it refused and why.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <functional>

#include "base/RegularFile.h"
#include "base/TextFile.h"
#include "support/FifoInPlace.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

TEST(RegularFile, OnlyARegularFileWithinItsSizeIsRead) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("table.dat"));
    const QByteArray offered("[LAN]=ITA\r\nsecond\n");
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;  // empty: read
    };
    std::unique_ptr<test::FifoInPlace> fifo;
    const auto write = [&](const QByteArray& bytes, qint64 size) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        ASSERT_TRUE(file.resize(size));
    };
    const Case cases[] = {
        {"a regular file", [&] { write(offered, offered.size()); }, ""},
        {"a regular file of exactly the cap", [&] { write(offered, 64); }, ""},
        {"one byte over the cap", [&] { write(offered, 65); }, "65 bytes, more than the 64"},
        {"a folder", [&] { ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("table.dat"))); },
         "a folder, not a file"},
        {"a FIFO",
         [&] {
             fifo = std::make_unique<test::FifoInPlace>(path, offered);
             ASSERT_TRUE(fifo->made());
         },
         "not a regular file"},
        {"a device, by a link",
         [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path)); },
         "not a regular file"},
        {"a link to itself", [&] { ASSERT_TRUE(QFile::link(path, path)); }, "cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const test::LogCapture log;
        QString why;
        QElapsedTimer took;
        took.start();
        const auto lines = readTextLines(path, 64, &why);
        EXPECT_LT(took.elapsed(), 2000);
        if (*c.reason == 0) {
            ASSERT_TRUE(lines.has_value()) << why.toStdString();
            EXPECT_EQ(lines->value(0), QStringLiteral("[LAN]=ITA"));
            EXPECT_TRUE(log.all().isEmpty());
        } else {
            EXPECT_FALSE(lines.has_value());
            EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << why.toStdString();
            EXPECT_TRUE(log.all()
                            .join(QLatin1Char('\n'))
                            .contains(path + QStringLiteral(" refused: ") + why));
        }
        fifo.reset();
        QDir(dir.path()).rmdir(QStringLiteral("table.dat"));
        QFile::remove(path);
    }
}

// A file that grows after its size was checked (another program still writing it) is read no
// further than a byte beyond the cap: refused without its whole being taken into memory.
TEST(RegularFile, AFileThatGrewAfterItsCheckIsReadNoFurtherThanTheCap) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("table.dat"));
    const QByteArray first("[LAN]=ITA\r\n");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(first), first.size());
    }
    struct Case {
        const char* what;
        qint64 grownTo;
        bool read;
    };
    const Case cases[] = {
        {"grew up to the cap", 64, true},
        {"grew a byte beyond the cap", 65, false},
        {"grew to 4 MiB", qint64{4} * 1024 * 1024, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file;
        ASSERT_TRUE(OpenRegularFile(file, path, 64));
        {
            QFile writer(path);
            ASSERT_TRUE(writer.open(QIODevice::ReadWrite));
            ASSERT_TRUE(writer.resize(c.grownTo));
        }
        const test::LogCapture log;
        QString why;
        const auto bytes = ReadOpenedFile(file, path, 64, &why);
        EXPECT_LE(file.pos(), 65) << "read beyond the cap";
        if (c.read) {
            ASSERT_TRUE(bytes.has_value()) << why.toStdString();
            EXPECT_EQ(bytes->size(), 64);
            EXPECT_TRUE(bytes->startsWith(first));
        } else {
            EXPECT_FALSE(bytes.has_value());
            EXPECT_TRUE(why.contains(QLatin1String("more than the 64 bytes"))) << why.toStdString();
            EXPECT_TRUE(
                log.all().join(QLatin1Char('\n')).contains(path + QStringLiteral(" refused: ")));
        }
        file.close();
        ASSERT_TRUE(QFile::resize(path, first.size()));
    }
}

TEST(RegularFile, AMissingFileIsNoRefusal) {
    test::TempDir dir;
    const test::LogCapture log;
    QString why;
    EXPECT_FALSE(ReadRegularFile(dir.file(QStringLiteral("none")), 10, &why).has_value());
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(log.all().isEmpty()) << "its reader says it in its own words";
}

}  // namespace
}  // namespace pelm
