// Every file pelm reads goes through one reader that opens only regular files, up to a size the
// caller names, and says which file it refused and why.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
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
        {"a link to nothing",
         [&] { ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("gone")), path)); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const test::LogCapture log;
        QString why;
        const auto lines = readTextLines(path, 64, &why);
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

// A file appended to is made only where nothing stands, and never through a link: what stands
// in its place otherwise is refused as the reader refuses it, and nothing is made or grown
// elsewhere.
TEST(RegularFile, AFileIsAppendedToOnlyInItsOwnPlace) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("calls.txt"));
    const QString elsewhere = dir.file(QStringLiteral("elsewhere"));
    std::unique_ptr<test::FifoInPlace> fifo;
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;  // empty: appended to
        QByteArray before;   // what path holds before
    };
    const auto write = [](const QString& file, const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(bytes), bytes.size());
    };
    const Case cases[] = {
        {"nothing", [] {}, "", ""},
        {"a regular file", [&] { write(path, "first\n"); }, "", "first\n"},
        {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(elsewhere, path)); },
         "not a regular file", ""},
        {"a link to a file",
         [&] {
             write(elsewhere, "kept\n");
             ASSERT_TRUE(QFile::link(elsewhere, path));
         },
         "not a regular file", ""},
        {"a folder", [&] { ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("calls.txt"))); },
         "a folder, not a file", ""},
        {"a FIFO",
         [&] {
             fifo = std::make_unique<test::FifoInPlace>(path, QByteArray("offered"));
             ASSERT_TRUE(fifo->made());
         },
         "not a regular file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const QByteArray elsewhereBefore = ReadRegularFile(elsewhere, 64).value_or("<none>");
        QString why;
        {
            QFile file;
            const bool opened =
                OpenToAppend(file, path, QFileDevice::ReadOwner | QFileDevice::WriteOwner, &why);
            EXPECT_EQ(opened, *c.reason == 0) << why.toStdString();
            if (opened) {
                EXPECT_EQ(file.write("added\n"), 6);
            }
        }
        if (*c.reason == 0) {
            EXPECT_EQ(ReadRegularFile(path, 64).value_or("<none>"), c.before + "added\n");
            if (c.before.isEmpty()) {  // made with the permissions asked for
                EXPECT_EQ(
                    QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                    QFileDevice::Permissions());
            }
        } else {
            EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << why.toStdString();
        }
        EXPECT_EQ(ReadRegularFile(elsewhere, 64).value_or("<none>"), elsewhereBefore);
        fifo.reset();
        QDir(dir.path()).rmdir(QStringLiteral("calls.txt"));
        QFile::remove(path);
        QFile::remove(elsewhere);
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

// Where a copy goes: it refuses to go on once as many writes came as no copy of these files
// needs, so a copy that spins on a source cut short ends (with an error) instead of hanging.
class CopyTarget : public QBuffer {
  public:
    int writes = 0;

  protected:
    qint64 writeData(const char* data, qint64 len) override {
        if (++writes > 1000) {
            setErrorString(QStringLiteral("the copy spins"));
            return -1;
        }
        return QBuffer::writeData(data, len);
    }
};

// A file copied while another program cuts it short or lets it grow: the copy ends where the
// file now ends (its size as seen before says more), and a file grown beyond the cap is refused.
TEST(RegularFile, ACopyEndsWhereTheFileNowEndsAndHoldsItsCap) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("export.csv"));
    const QByteArray bytes = QByteArray("a;b;c\r\n").repeated(512);
    constexpr qint64 kCap = 8192;
    struct Case {
        const char* what;
        qint64 sizeNow;
        bool copied;
    };
    const Case cases[] = {
        {"cut to half", bytes.size() / 2, true},
        {"cut to nothing", 0, true},
        {"as it was", bytes.size(), true},
        {"grown beyond the cap", kCap + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
        QFile in;
        ASSERT_TRUE(OpenRegularFile(in, path, kCap));
        // Its size is seen (as any reader asking whether it is at the end sees it), then changed.
        ASSERT_FALSE(in.atEnd());
        ASSERT_TRUE(QFile::resize(path, c.sizeNow));
        CopyTarget out;
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        QString why;
        EXPECT_EQ(CopyOpenedFile(in, path, out, kCap, &why), c.copied) << why.toStdString();
        EXPECT_LT(out.writes, 1000) << "the copy spun on a file cut short";
        if (c.copied) {
            EXPECT_EQ(out.data(), bytes.left(c.sizeNow).leftJustified(c.sizeNow, '\0'));
        } else {
            EXPECT_TRUE(why.contains(QLatin1String("more than the 8192 bytes")))
                << why.toStdString();
            EXPECT_LE(out.data().size(), kCap);
        }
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
