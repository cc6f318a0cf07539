/*
 * Checks the small helpers one group at a time: the data folder taken from PELM_DATA_DIR, a
 * profile switch or the folders beside the program, then file checks, fixed-width text, bytes and
 * words, angles, temperatures, the version string, top-level window lookup and fixed-column
 * fields. The DataFolder fixture alone changes shared state, the environment variable and the
 * global CommandLineOptions, and puts both back after each of its tests. The other tests only call
 * helpers, apart from one that sets the default locale.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QWidget>

#include <cmath>

#include "base/Angles.h"
#include "base/AppVersion.h"
#include "base/Files.h"
#include "base/OpenWindows.h"
#include "base/Temperature.h"
#include "base/TextHelpers.h"
#include "base/Twips.h"
#include "base/WordBytes.h"
#include "state/CommandLineOptions.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

// PELM_DATA_DIR and the profile switch, restored after each test.
class DataFolder : public ::testing::Test {
  protected:
    // Saved before each test, because the tests overwrite and unset the variable.
    void SetUp() override { saved_ = qgetenv("PELM_DATA_DIR"); }
    void TearDown() override {
        // The profile fields set by the tests are wiped by putting back a default
        // CommandLineOptions.
        qputenv("PELM_DATA_DIR", saved_);
        CommandLineOptions = {};
    }
    QByteArray saved_;
};

TEST_F(DataFolder, EnvironmentProfileAndRefusedProfiles) {
    test::TempDir dir;
    // The trailing slash does not reach the result: "dir/" comes back as "dir".
    qputenv("PELM_DATA_DIR", (dir.path() + QStringLiteral("/")).toLocal8Bit());
    EXPECT_EQ(DataPath(), dir.path());

    CommandLineOptions.CustomFolderGiven = true;
    CommandLineOptions.CustomFolder = QStringLiteral("SITE1");
    // A profile name is a folder under "[Files]" inside the data folder.
    EXPECT_EQ(DataPath(), dir.path() + QStringLiteral("/[Files]/SITE1"));

    // Each of these names would climb out of "[Files]", reach below it or name no folder, so the
    // profile is ignored and the base folder is used.
    for (const char* unsafe : {"..", "../etc", "a/b", "a\\b", "", "."}) {
        SCOPED_TRACE(unsafe);
        CommandLineOptions.CustomFolder = QString::fromLatin1(unsafe);
        EXPECT_EQ(DataPath(), dir.path());
    }

    // With neither the variable nor a profile, the folder is looked for beside the running
    // program.
    qunsetenv("PELM_DATA_DIR");
    CommandLineOptions.CustomFolderGiven = false;
    // The test program sits in the build tree, whose data folder holds the program's files.
    EXPECT_EQ(DataPath(), QDir::cleanPath(QStringLiteral(PELM_DATA_BUILD_DIR)));
}

// Without PELM_DATA_DIR: the installed folder first, then the build tree's, each only when it
// holds the program's files.
TEST_F(DataFolder, FoundBesideTheProgram) {
    test::TempDir dir;
    const QString program = dir.path() + QStringLiteral("/prefix/bin");
    const QString installed = dir.path() + QStringLiteral("/prefix/share/pelm");
    const QString built = dir.path() + QStringLiteral("/prefix/data");
    ASSERT_TRUE(QDir().mkpath(program) && QDir().mkpath(installed) && QDir().mkpath(built));
    // For a program in ".../prefix/bin" both candidates hang off "prefix": share/pelm first, then
    // data.
    EXPECT_EQ(DataFolderCandidates(program), QStringList({installed, built}));

    const auto mark = [](const QString& folder) {
        QFile file(QDir(folder).filePath(QLatin1String(kDataFolderMarker)));
        return file.open(QIODevice::WriteOnly);
    };
    // A candidate counts only once it holds the marker file, and the installed one wins as soon as
    // both are marked.
    EXPECT_EQ(FindDataFolder(program), QString()) << "empty folders hold nothing";
    ASSERT_TRUE(mark(built));
    EXPECT_EQ(FindDataFolder(program), built);
    ASSERT_TRUE(mark(installed));
    EXPECT_EQ(FindDataFolder(program), installed);
}

TEST(Files, ExistsAndNames) {
    test::TempDir dir;
    QFile file(dir.file(QStringLiteral("file.dat")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // Folders count as existing files too, and an empty path never exists.
    EXPECT_TRUE(FileExists(file.fileName()));
    EXPECT_TRUE(FileExists(dir.path()));
    EXPECT_FALSE(FileExists(dir.file(QStringLiteral("missing"))));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_TRUE(DirExists(dir.path()));
    EXPECT_FALSE(DirExists(file.fileName()));
    EXPECT_FALSE(DirExists(QString()));

    const QString windowsPath = QStringLiteral("C:\\data\\Setup\\file.dat");
    EXPECT_EQ(FileNameOnly(windowsPath), QStringLiteral("file.dat"));
    // FileNameOnly leaves the path it is given unchanged.
    EXPECT_EQ(windowsPath, QStringLiteral("C:\\data\\Setup\\file.dat"));
    EXPECT_EQ(FileNameOnly(QStringLiteral("/home/u/Setup/x.par")), QStringLiteral("x.par"));
    // Either separator splits the path, and the last one wins, so a trailing separator leaves an
    // empty name.
    EXPECT_EQ(FileNameOnly(QStringLiteral("a/b\\c")), QStringLiteral("c"));
    EXPECT_EQ(FileNameOnly(QStringLiteral("plain.txt")), QStringLiteral("plain.txt"));
    EXPECT_EQ(FileNameOnly(QStringLiteral("folder/")), QString());

    QString path = QStringLiteral("a/b");
    // A relative path is left as it is.
    FullPath(path);
    EXPECT_EQ(path, QStringLiteral("a/b"));
}

TEST(TextHelpers, FixedLengthDigitsAndBlanks) {
    // The text is padded with spaces or cut to the length; with true the leading blank goes before
    // the cut.
    EXPECT_EQ(FixLen(QStringLiteral("ab"), 5, false), QStringLiteral("ab   "));
    EXPECT_EQ(FixLen(QStringLiteral("abcdef"), 3, false), QStringLiteral("abc"));
    EXPECT_EQ(FixLen(QStringLiteral(" ab "), 3, true), QStringLiteral("ab "));
    EXPECT_EQ(FixLen(QStringLiteral(" ab "), 3, false), QStringLiteral(" ab"));
    EXPECT_EQ(FixLen(QStringLiteral("ab"), 0, false), QString());
    EXPECT_EQ(FixLen(QStringLiteral("ab"), -2, false), QString());

    // With true, a non-digit between digits becomes a comma and non-digits at the ends vanish:
    // "12.5 kV" gives "12,5".
    EXPECT_EQ(OnlyDigits(QStringLiteral("12.5 kV"), false), QStringLiteral("125"));
    EXPECT_EQ(OnlyDigits(QStringLiteral("12.5 kV"), true), QStringLiteral("12,5"));
    EXPECT_EQ(OnlyDigits(QStringLiteral("a1,2.3"), true), QStringLiteral("1,2,3"));

    // Only the pair ")\r" is taken out, and a single ")" stays; runs of spaces, even 38 of them,
    // become one, and the ends are trimmed.
    EXPECT_EQ(CleanSpaces(QStringLiteral("  A)\rB      C  ")), QStringLiteral("AB C"));
    EXPECT_EQ(CleanSpaces(QString(38, QLatin1Char(' ')).prepend(QLatin1Char('x')).append('y')),
              QStringLiteral("x y"));
    EXPECT_EQ(CleanSpaces(QStringLiteral("a)b")), QStringLiteral("a)b"));

    EXPECT_EQ(RepeatText(3, QStringLiteral("0")), QStringLiteral("000"));
    EXPECT_EQ(RepeatText(0, QStringLiteral("0")), QString());
    EXPECT_EQ(RepeatText(-4, QStringLiteral("ab")), QString());
}

TEST(TextHelpers, JoinsListsAndComparisons) {
    EXPECT_EQ(JoinVals(QStringLiteral("."), {3, 4, 4097, 2}), QStringLiteral("3.4.4097.2"));
    EXPECT_EQ(JoinVals(QStringLiteral(";"), {QStringLiteral("a"), 0.5, -7}),
              QStringLiteral("a;0.5;-7"));
    QLocale::setDefault(QLocale::c());
    // The C locale keeps the "00" format fixed: 2.4 gives "02", the text "7" is read as a number
    // and gives "07", and "x" is kept as it is.
    EXPECT_EQ(JoinFormatted(QStringLiteral(" "), QStringLiteral("00"),
                            {1, 2.4, QStringLiteral("7"), QStringLiteral("x")}),
              QStringLiteral("01 02 07 x"));

    const QStringList list{QStringLiteral("a"), QString()};
    // ArrItemOrDefault falls back only outside the list, while ArrTextOrDefault also falls back on
    // an empty item.
    EXPECT_EQ(ArrItemOrDefault(list, 0, QStringLiteral("d")), QStringLiteral("a"));
    EXPECT_EQ(ArrItemOrDefault(list, 1, QStringLiteral("d")), QString());
    EXPECT_EQ(ArrItemOrDefault(list, 2, QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ArrItemOrDefault(list, -1, QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ArrTextOrDefault(list, 0, QStringLiteral("d")), QStringLiteral("a"));
    EXPECT_EQ(ArrTextOrDefault(list, 1, QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ArrTextOrDefault(list, 9, QStringLiteral("d")), QStringLiteral("d"));

    // Numbers compare by value across int and double, text compares case by case, and text never
    // equals a number.
    EXPECT_TRUE(VarEqual(2, 2.0));
    EXPECT_TRUE(VarEqual(QStringLiteral("Ab"), QStringLiteral("Ab")));
    EXPECT_FALSE(VarEqual(QStringLiteral("Ab"), QStringLiteral("ab")));
    EXPECT_FALSE(VarEqual(QStringLiteral("2"), 2));
}

TEST(NumberHelpers, BytesWordsAndTwips) {
    // 305419896 is 0x12345678, so k counts from the highest byte: 0x12 is 18 and 0x78 is 120.
    const int bytes[] = {18, 52, 86, 120};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(ByteOfLong(305419896, k), bytes[k - 1]);
    }
    // A position outside 1..4 gives 0, a negative value gives 0, a value above 32 bits gives 255,
    // and 258.9 is cut to 258, which is 0x102, whose low byte is 2.
    EXPECT_EQ(ByteOfLong(305419896, 0), 0);
    EXPECT_EQ(ByteOfLong(305419896, 5), 0);
    EXPECT_EQ(ByteOfLong(4294967295.0, 1), 255);
    EXPECT_EQ(ByteOfLong(-5, 4), 0);
    EXPECT_EQ(ByteOfLong(1e12, 4), 255);
    EXPECT_EQ(ByteOfLong(258.9, 4), 2);
    EXPECT_EQ(LongFromBytes(18, 52, 86, 120), 305419896.0);
    EXPECT_EQ(LongFromBytes(255, 255, 255, 255), 4294967295.0);

    // 70000 is 65536 + 4464; for -1 the high word stays signed while the low word reads unsigned.
    EXPECT_EQ(HiWord(70000), 1);
    EXPECT_EQ(LoWord(70000), 4464);
    EXPECT_EQ(HiWord(-1), -1);
    EXPECT_EQ(LoWord(-1), 65535);

    // One unit is 120 twips: 3 gives 360.
    EXPECT_EQ(UnitsToTwips(3), 360);
    EXPECT_EQ(UnitsToTwips(255), 30600);
}

TEST(NumberHelpers, AnglesAndTemperatures) {
    // Inputs beyond ±1 are held at the ends, and the result is rounded to three decimals:
    // acos(0.9) is about 25.8419°.
    EXPECT_EQ(ArcCosDeg(0.5), 60);
    EXPECT_EQ(ArcCosDeg(0), 90);
    EXPECT_EQ(ArcCosDeg(1.5), 0);
    EXPECT_EQ(ArcCosDeg(1), 0);
    EXPECT_EQ(ArcCosDeg(-1), 180);
    EXPECT_EQ(ArcCosDeg(-1.5), 180);
    EXPECT_EQ(ArcCosDeg(0.9), 25.842);

    EXPECT_FLOAT_EQ(SinDeg(30), 0.5F);
    EXPECT_FLOAT_EQ(CosDeg(60), 0.5F);
    EXPECT_NEAR(SinDeg(-90), -1.0F, 1e-6);
    EXPECT_NEAR(CosDeg(180), -1.0F, 1e-6);

    // Results are rounded: 21 °C is 69.8 °F, so 70. In the other direction, -32768 °F is -18222.2
    // °C.
    EXPECT_EQ(CelsiusToFahrenheit(21), 70);
    EXPECT_EQ(CelsiusToFahrenheit(-40), -40);
    EXPECT_EQ(CelsiusToFahrenheit(100), 212);
    EXPECT_EQ(FahrenheitToCelsius(70), 21);
    EXPECT_EQ(FahrenheitToCelsius(212), 100);
    EXPECT_EQ(CelsiusToFahrenheit(30000), 32767);  // beyond 16 bits: held at the limit
    EXPECT_EQ(FahrenheitToCelsius(-32768), -18222);
}

TEST(AppVersion, MajorMinorRevision) {
    EXPECT_EQ(AppVersion(), QStringLiteral("%1.%2.%3")
                                .arg(PELM_VERSION_MAJOR)
                                .arg(PELM_VERSION_MINOR)
                                .arg(PELM_VERSION_PATCH));
    EXPECT_TRUE(AppVersion().contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))));
}

// Lookup is by the exact, case-sensitive object name of a top-level widget, shown or not, and
// fails again once the widget is destroyed.
TEST(IsFormLoaded, ExactNameOfATopLevelWindow) {
    EXPECT_FALSE(IsFormLoaded(QStringLiteral("frmProbe")));
    {
        QWidget window;
        window.setObjectName(QStringLiteral("frmProbe"));
        EXPECT_TRUE(IsFormLoaded(QStringLiteral("frmProbe")));  // loaded, not shown
        EXPECT_FALSE(IsFormLoaded(QStringLiteral("frmprobe")));
    }
    EXPECT_FALSE(IsFormLoaded(QStringLiteral("frmProbe")));
}

TEST(Columns, FieldsOfAFixedColumnLine) {
    const QString line = QStringLiteral("[COM]=03,9600,n,8,1");
    // Positions count from 1: column 7 is the first digit after "=". With no length the rest of
    // the line comes back, a length past the end is cut, and a start past the end gives empty
    // text.
    EXPECT_EQ(Columns(line, 7, 2), QStringLiteral("03"));
    EXPECT_EQ(Columns(line, 10), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(Columns(line, 17, 5), QStringLiteral("8,1"));
    EXPECT_EQ(Columns(line, 40, 3), QString());
}

}  // namespace
}  // namespace pelm
