#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "base/Cp1252.h"
#include "base/Cp1252Validator.h"
#include "base/LowerTexts.h"
#include "base/OwnTextFile.h"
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

// An editor may save a shared file as UTF-8 behind a byte-order mark: the mark is not taken for
// characters of the first line, and the text after it reads as it was typed.
TEST(TextFile, ReadsUtf8BehindAByteOrderMark) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("marked.par"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF[ID=PELM 12]\r\nCaf\xC3\xA9 \xCF\x86\r\n");
    f.close();
    EXPECT_EQ(readTextLines(path),
              (QStringList{QStringLiteral("[ID=PELM 12]"), QString::fromUtf8("Café φ")}));
    // Without the mark the bytes are Windows-1252 as ever.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Caf\xE9\r\n");
    f.close();
    EXPECT_EQ(readTextLines(path), QStringList{QString::fromUtf8("Café")});
}

// A text read from a UTF-8 file may hold characters Windows-1252 lacks: the file is then
// written in UTF-8 behind the mark, so that a save loses nothing read; any other text is written
// in Windows-1252 as ever, byte for byte.
TEST(TextFile, WritesWhatItReadsBackInEitherForm) {
    struct Case {
        const char* what;
        QStringList lines;
        QByteArray bytes;  // what the file holds; empty: UTF-8 behind the mark
    };
    const Case cases[] = {
        {"Windows-1252",
         {QString::fromUtf8("001 CITTÀ €"), QStringLiteral("[TTY]=/dev/ttyS0")},
         QByteArray("001 CITT\xC0 \x80\r\n[TTY]=/dev/ttyS0\r\n")},
        {"a name in other scripts",
         {QStringLiteral("[LAN]=ENG"), QString::fromUtf8("001 ΩMEGA Ж")},
         {}},
        {"a device path", {QString::fromUtf8("[TTY]=/dev/serial/by-id/usb-Прибор-if00")}, {}},
        {"Windows-1252 text that begins as the mark", {QString::fromUtf8("ï»¿x")}, {}},
    };
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("Options.Ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeTextLines(path, c.lines));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        if (c.bytes.isEmpty()) {
            EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF"));
        } else {
            EXPECT_EQ(written, c.bytes);
        }
        EXPECT_EQ(readTextLines(path), c.lines);
    }
}

TEST(TextFile, FailedWriteKeepsTheOldFile) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("keep.txt"));
    ASSERT_TRUE(writeTextLines(path, {QStringLiteral("old")}));
    // A path under a file cannot be created: the write fails and nothing changes.
    EXPECT_FALSE(writeTextLines(path + QStringLiteral("/sub.txt"), {QStringLiteral("new")}));
    EXPECT_EQ(readTextLines(path), QStringList{QStringLiteral("old")});
}

// A link at the name of one of pelm's own files is refused, not written through, and the reason
// is told in the operator's language like every other reason a file is refused for.
TEST(TextFile, AnOwnFileRefusesALinkInTheOperatorsLanguage) {
    SetLowerTextLookup([](int id) {
        return id == 9118 ? QStringLiteral("un collegamento simbolico") : QString();
    });
    test::TempDir dir;
    const QString existing = dir.file(QStringLiteral("elsewhere.txt"));
    ASSERT_TRUE(writeTextLines(existing, {QStringLiteral("kept")}));
    struct Case {
        const char* name;
        QString target;
    };
    const Case cases[] = {{"a link to nothing", dir.file(QStringLiteral("nowhere/x.txt"))},
                          {"a link to a file elsewhere", existing}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QStringLiteral("own.txt"));
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(c.target, path));
        QString why;
        EXPECT_FALSE(writeOwnFile(path, QByteArrayLiteral("new"), &why));
        EXPECT_EQ(why, QStringLiteral("un collegamento simbolico"));
        why.clear();
        EXPECT_FALSE(writeOwnTextFile(path, {QStringLiteral("new")}, &why));
        EXPECT_EQ(why, QStringLiteral("un collegamento simbolico"));
        EXPECT_TRUE(QFileInfo(path).isSymLink());
    }
    EXPECT_EQ(readTextLines(existing), QStringList{QStringLiteral("kept")});
    SetLowerTextLookup(nullptr);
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

// Files pelm alone owns keep every character; one written before in Windows-1252 still reads.
TEST(OwnTextFile, KeepsAnyScriptAndReadsTheOldForm) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("own.ini"));
    const QStringList lines = {QString::fromUtf8("/data/Łódź/bank.par"), QString::fromUtf8("Проба"),
                               QString::fromUtf8("Δοκιμή 試験 €"), QString()};
    ASSERT_TRUE(writeOwnTextLines(path, lines));
    EXPECT_EQ(readOwnTextLines(path), lines);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF/data/"));
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n"));
    f.close();

    ASSERT_TRUE(writeTextLines(path, {QString::fromUtf8("Città €"), QStringLiteral("two")}));
    EXPECT_EQ(readOwnTextLines(path), (QStringList{QString::fromUtf8("Città €"), "two"}));
    EXPECT_FALSE(readOwnTextLines(dir.file(QStringLiteral("missing.ini"))).has_value());
    EXPECT_FALSE(writeOwnTextLines(path + QStringLiteral("/sub.ini"), lines));
}

// Behind the file's one UTF-8 mark every character is the text's own, a U+FEFF as any other: a
// file of pelm's own, written back, reads the same, and both readers take the same text from it.
TEST(OwnTextFile, ALeadingZeroWidthNoBreakSpaceReadsBackAsWritten) {
    const QChar feff(0xFEFF);
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    };
    const Case cases[] = {
        {"four marks", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF", {QString(3, feff)}},
        {"two marks, then a line",
         "\xEF\xBB\xBF\xEF\xBB\xBF/data/a.par\r\nx\r\n",
         {feff + QStringLiteral("/data/a.par"), QStringLiteral("x")}},
        {"a mark in a later line",
         "\xEF\xBB\xBFone\r\n\xEF\xBB\xBFtwo\r\n",
         {QStringLiteral("one"), feff + QStringLiteral("two")}},
    };
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("own.ini"));
    const QString again = dir.file(QStringLiteral("again.ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        const auto read = readOwnTextLines(path);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.lines);
        EXPECT_EQ(readTextLines(path), c.lines);
        ASSERT_TRUE(writeOwnTextLines(again, *read));
        EXPECT_EQ(readOwnTextLines(again), c.lines);
    }
}

// An edit whose text goes where Windows-1252 is spoken refuses, as typed or pasted, what the code
// page cannot hold and the separators it is given.
TEST(Cp1252Validator, RefusesWhatTheCodePageOrTheFormatCannotHold) {
    QLineEdit edit;
    KeepToCp1252(&edit, QStringLiteral(","));
    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"Caf\u00e9 \u20ac 5?", "Caf\u00e9 \u20ac 5?"},
        {"\u0141\u00f3d\u017a", "\u00f3d"},
        {"A,B", "AB"},
        {"\u8a66", ""},
    };
    for (const Case& c : cases) {
        edit.clear();
        for (const QChar ch : QString::fromUtf8(c.typed)) {
            edit.insert(QString(ch));
        }
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.kept)) << c.typed;
    }
    EXPECT_TRUE(FitsCp1252(QString::fromUtf8("naïve € œ ?")));
    EXPECT_FALSE(FitsCp1252(QString::fromUtf8("Łódź")));
}

// Only what the operator adds is judged: a text the program put in the box (a value read with a
// comma) stands and takes keystrokes, while a comma, a line end or a character the code page
// lacks is refused as typed or pasted. A box of a file pelm alone reads refuses a line end only.
TEST(Cp1252Validator, JudgesWhatIsAddedAndRefusesLineEnds) {
    QLineEdit edit;
    KeepToCp1252(&edit, QStringLiteral(","));
    edit.setText(QStringLiteral("A,B"));
    EXPECT_TRUE(edit.hasAcceptableInput());
    edit.end(false);
    edit.insert(QStringLiteral("C"));
    EXPECT_EQ(edit.text(), QStringLiteral("A,BC"));
    for (const char* refused : {",", "x\ny", "\r", "\u0141"}) {
        edit.insert(QString::fromUtf8(refused));
        EXPECT_EQ(edit.text(), QStringLiteral("A,BC")) << refused;
    }
    edit.setCursorPosition(1);
    edit.del();
    EXPECT_EQ(edit.text(), QStringLiteral("ABC"));
    edit.insert(QStringLiteral(","));
    EXPECT_EQ(edit.text(), QStringLiteral("ABC"));

    QLineEdit own;
    KeepToOneLine(&own);
    own.insert(QString::fromUtf8("\u0141\u00f3d\u017a, \u8a66"));
    for (const char* refused : {"first\nsecond", "\r", "\n"}) {
        own.insert(QString::fromUtf8(refused));
        EXPECT_EQ(own.text(), QString::fromUtf8("\u0141\u00f3d\u017a, \u8a66")) << refused;
    }
}

// A line feed inside a line (a text that reached the writer past every box) is written as a
// blank: no line of the file moves; a carriage return moves none and reads back as written.
TEST(TextFile, ALineEndInsideALineMovesNoLine) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("lines.ini"));
    const QStringList lines = {QStringLiteral("first\nsecond"), QStringLiteral("n2"),
                               QStringLiteral("a\r\nb"), QString::fromUtf8("\u0141\r")};
    const QStringList back = {QStringLiteral("first second"), QStringLiteral("n2"),
                              QStringLiteral("a\r b"), QString::fromUtf8("\u0141\r")};
    ASSERT_TRUE(writeOwnTextLines(path, lines));
    EXPECT_EQ(readOwnTextLines(path), back);
    ASSERT_TRUE(writeTextLines(path, lines));
    EXPECT_EQ(readTextLines(path), back);
    ASSERT_TRUE(writeTextLines(path, QStringList(lines.begin(), lines.end() - 1)));
    EXPECT_EQ(readTextLines(path), QStringList(back.begin(), back.end() - 1));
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
