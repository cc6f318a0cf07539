#include <gtest/gtest.h>

#include <QFile>

#include "base/Cp1252.h"
#include "base/SafePath.h"
#include "base/TextFile.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

TEST(Cp1252, RoundTripsEveryByte) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        all.append(static_cast<char>(b));
    }
    EXPECT_EQ(toCp1252(fromCp1252(all)), all);
}

TEST(Cp1252, MapsTheCharactersThatDifferFromLatin1) {
    EXPECT_EQ(fromCp1252(QByteArray("\x80\x9C\xB0", 3)), QString::fromUtf8("€œ°"));
    EXPECT_EQ(toCp1252(QString::fromUtf8("€ cos\u03C6 è")), QByteArray("\x80 cos? \xE8"));
}

TEST(TextFile, WritesCrLfAndReadsBothLineEnds) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("a.txt"));
    ASSERT_TRUE(writeTextLines(path, {QStringLiteral("[LOG] 10"), QString::fromUtf8("Città")}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[LOG] 10\r\nCitt\xE0\r\n"));
    f.close();

    const QString lf = dir.file(QStringLiteral("lf.txt"));
    QFile g(lf);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("one\ntwo\r\n\nfour");
    g.close();
    EXPECT_EQ(readTextLines(lf), (QStringList{"one", "two", "", "four"}));
    EXPECT_FALSE(readTextLines(dir.file(QStringLiteral("missing.txt"))).has_value());
}

TEST(TextFile, FailedWriteKeepsTheOldFile) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("keep.txt"));
    ASSERT_TRUE(writeTextLines(path, {QStringLiteral("old")}));
    // A path under a file cannot be created: the write fails and nothing changes.
    EXPECT_FALSE(writeTextLines(path + QStringLiteral("/sub.txt"), {QStringLiteral("new")}));
    EXPECT_EQ(readTextLines(path), QStringList{QStringLiteral("old")});
}

TEST(TextFile, WriteFailingAtTheEndKeepsTheOldFile) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("keep.txt"));
    ASSERT_TRUE(writeTextLines(path, {QStringLiteral("old")}));
    bool written = true;
    {
        // Small lines stay in the write buffer until the file is committed.
        const test::FileSizeLimit full(64);
        written = writeTextLines(path, QStringList(20, QStringLiteral("0123456789")));
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(readTextLines(path), QStringList{QStringLiteral("old")});
}

TEST(SafePath, RefusesNamesThatLeaveTheFolder) {
    struct Case {
        const char* name;
        bool single;
        bool inside;
    };
    const Case cases[] = {
        {"file.dat", true, true},
        {"Setup\\ParStr_10_01.dat", false, true},
        {"Pic/logo.bmp", false, true},
        {"..", false, false},
        {"../x", false, false},
        {"a/../../x", false, false},
        {"/etc/passwd", false, false},
        {"C:\\x", false, false},
        {"", false, false},
        {"a/../b", false, true},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(isSinglePathComponent(name), c.single) << c.name;
        EXPECT_EQ(pathInsideFolder(QStringLiteral("/data"), name).has_value(), c.inside) << c.name;
    }
    EXPECT_EQ(pathInsideFolder(QStringLiteral("/data"), QStringLiteral("Setup\\a.dat")),
              QStringLiteral("/data/Setup/a.dat"));
}

}  // namespace
}  // namespace pelm
