/*
 * Tests of the setup page tables: ParsePageTable is fed rows that Row and put lay out in fixed
 * text columns, and each test checks the parsed limits, list entries, layout positions, titles,
 * revisions or the first fault it refuses. Further tests cover the helpers that parsing and
 * display use: TableNumber, GetLangText, ParseHeaderSteps, TabellaCT and FormatKM. The last test
 * parses the shipped table files and checks every row against a simulated Pelm. The fixture puts
 * the language back to English after each test, because some tests change it.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <QStringList>

#include <limits>

#include "base/TextFile.h"
#include "setup/pages/PageTable.h"
#include "setup/pages/SetupBase.h"
#include "setup/pages/SetupCommands.h"
#include "setup/pages/SetupTransfer.h"
#include "sim/SimController.h"
#include "sim/SimFamily.h"
#include "state/Language.h"
#include "support/ControllerSpecs.h"
#include "support/RecordingPrompts.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

// Writes text starting at the 1-based column, padding a short line with spaces first. For example,
// "ab" with "xy" at column 5 needs 4 + 2 = 6 characters, so it becomes "ab    " and then "ab  xy".
QString put(QString line, int column, const QString& text) {
    if (line.size() < column - 1 + text.size()) {
        line = line.leftJustified(column - 1 + static_cast<int>(text.size()));
    }
    line.replace(column - 1, text.size(), text);
    return line;
}

// A parameter row in the table's columns.
QString Row(const QString& text, const QString& min, const QString& max, const QString& def,
            const QString& reg = QStringLiteral("2101"), const QString& words = QStringLiteral("1"),
            const QString& type = QStringLiteral("0"), const QString& format = QStringLiteral("0"),
            const QString& lock = QStringLiteral(" ")) {
    // The text is cut to 49 characters so it cannot run into the minimum column at 50. The three
    // limits are each right-justified in 15 columns (50, 65 and 80), followed by the register at
    // 95, words at 100, type at 102, format at 105 and lock at 115.
    QString line = text.leftJustified(49, QLatin1Char(' '), true);
    line = put(line, 50, min.rightJustified(15));
    line = put(line, 65, max.rightJustified(15));
    line = put(line, 80, def.rightJustified(15));
    line = put(line, 95, reg);
    line = put(line, 100, words);
    line = put(line, 102, type);
    line = put(line, 105, format.leftJustified(10));
    line = put(line, 115, lock);
    return line;
}

// The number is padded to two digits, so 7 gives "P.07 Row 07", with limits 0 to 100 and default
// 5.
QString Plain(int n) {
    return Row(QStringLiteral("P.%1 Row %1").arg(n, 2, 10, QLatin1Char('0')), QStringLiteral("0"),
               QStringLiteral("100"), QStringLiteral("5"));
}

class PageTableTest : public ::testing::Test {
  protected:
    // Restores English because LanguageColumnsFallBackToEnglishOnShortLines leaves the last
    // language it set in place.
    ~PageTableTest() override { SetLanguage(QStringLiteral("ENG")); }
};

// The register column is read as hexadecimal ("2A0F" gives 0x2A0F), "l" in the lock column marks
// the row locked, and the first row stands at top 100.
TEST_F(PageTableTest, ReadsEveryColumnOfARow) {
    const QStringList lines{
        Row(QStringLiteral("P.07 Delay"), QStringLiteral("1.5"), QStringLiteral("900"),
            QStringLiteral("60"), QStringLiteral("2A0F"), QStringLiteral("2"), QStringLiteral("3"),
            QStringLiteral("0\\.0\\s"), QStringLiteral("l")),
    };
    const PageTable t = ParsePageTable(lines, {});
    ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    ASSERT_EQ(t.rows.size(), 1);
    const PageTableRow& r = t.rows[0];
    EXPECT_EQ(r.text.trimmed(), QStringLiteral("P.07 Delay"));
    EXPECT_DOUBLE_EQ(r.min, 1.5);
    EXPECT_DOUBLE_EQ(r.max, 900.0);
    EXPECT_DOUBLE_EQ(r.defaultValue, 60.0);
    EXPECT_EQ(r.reg, 0x2A0F);
    EXPECT_EQ(r.words, 2);
    EXPECT_EQ(r.ctlType, 3);
    EXPECT_EQ(r.format, QStringLiteral("0\\.0\\s"));
    EXPECT_TRUE(r.locked);
    EXPECT_DOUBLE_EQ(r.top, 100.0);
}

// Only the digits 0 to 9 name a control type: a blank or any other character, another
// script's digit too, is a plain box (a fullwidth three was taken as a list of type 3).
TEST_F(PageTableTest, ControlTypeIsADigitZeroToNineOrAPlainBox) {
    // Only "7" is an ASCII digit here; each of the other five must give type 0.
    const struct {
        QString type;
        uint8_t expected;
    } cases[] = {
        {QStringLiteral("7"), 7}, {QStringLiteral(" "), 0},    {QStringLiteral("x"), 0},
        {QString(QChar(1)), 0},   {QString(QChar(0xFF13)), 0}, {QString(QChar(0x0663)), 0},
    };
    for (const auto& c : cases) {
        const PageTable t = ParsePageTable(
            {Row(QStringLiteral("P.01 x"), QStringLiteral("0"), QStringLiteral("9"),
                 QStringLiteral("1"), QStringLiteral("2101"), QStringLiteral("1"), c.type)},
            {});
        ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
        ASSERT_EQ(t.rows.size(), 1);
        EXPECT_EQ(t.rows[0].ctlType, c.expected) << c.type.toStdString();
    }
}

// The limit columns are read with a point first; a table written with the PC's own decimal
// separator is read as well.
TEST_F(PageTableTest, LimitColumnsTakeThePointThenThePcsSeparator) {
    // Under the German locale the decimal separator is a comma, so "1,5" is read through the
    // second attempt. Surrounding spaces are ignored.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TableNumber(QStringLiteral("   1.5 ")), 1.5);
    EXPECT_EQ(TableNumber(QStringLiteral("1,5")), 1.5);
    EXPECT_EQ(TableNumber(QStringLiteral("-20")), -20.0);
    // Back in the C locale the comma has no meaning and "1,5" fails; resetting here also keeps the
    // German default out of later tests.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(TableNumber(QStringLiteral("1,5")), std::nullopt);
    EXPECT_EQ(TableNumber(QStringLiteral("   ")), std::nullopt);
}

// rowsRead is the number of rows kept before the fault. Parsing stops at the first bad line but
// keeps the rows already read, so forty-one plain rows give 40 rows and an error.
TEST_F(PageTableTest, RefusesBrokenTablesAtTheFirstFault) {
    struct Case {
        const char* name;
        QStringList lines;
        int rowsRead;
    };
    QStringList fortyOne;
    for (int n = 1; n <= 41; ++n) {
        fortyOne << Plain(n);
    }
    // In "list cut short", a type 2 row with limits 0 to 3 needs four entry lines, but only two
    // follow. In "list maximum below its minimum", the limits 5 to 1 leave no valid entry count.
    const Case cases[] = {
        {"blank minimum", {Plain(1), Row("P.02 x", "", "9", "1")}, 1},
        {"letters as maximum", {Row("P.01 x", "0", "many", "1")}, 0},
        {"short line without default", {Plain(1), QStringLiteral("P.02 short line")}, 1},
        {"empty line is a row", {Plain(1), QString()}, 1},
        {"register not hexadecimal", {Row("P.01 x", "0", "9", "1", "21G1")}, 0},
        {"register above 7FFF", {Row("P.01 x", "0", "9", "1", "8001")}, 0},
        {"three registers", {Row("P.01 x", "0", "9", "1", "2101", "3")}, 0},
        {"list cut short", {Row("P.01 x", "0", "3", "0", "2101", "1", "2"), "a", "b"}, 0},
        {"list maximum below its minimum", {Row("P.01 x", "5", "1", "5", "2101", "1", "2")}, 0},
        {"title of one character", {QStringLiteral("[")}, 0},
        {"41st row", fortyOne, 40},
    };
    for (const Case& c : cases) {
        const PageTable t = ParsePageTable(c.lines, {});
        EXPECT_FALSE(t.error.isEmpty()) << c.name;
        EXPECT_EQ(t.rows.size(), c.rowsRead) << c.name;
    }
}

TEST_F(PageTableTest, ListRowsTakeMaxMinusMinPlusOneEntriesWhateverTheyBeginWith) {
    const QStringList lines{
        Row(QStringLiteral("P.03 Mode"), QStringLiteral("2"), QStringLiteral("4.4"),
            QStringLiteral("2"), QStringLiteral("2103"), QStringLiteral("1"), QStringLiteral("6")),
        QStringLiteral("'quoted first"),
        QStringLiteral("[bracketed]"),
        QStringLiteral("third"),
        Plain(4),
    };
    // Lines that begin with a quote or a bracket are taken as list entries here rather than as a
    // comment or a title. Plain(4) after the three entries is read as the second row, and no title
    // is found.
    const PageTable t = ParsePageTable(lines, {});
    ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(t.rows[0].entries.size(), 3);  // 4.4 - 2 rounds to 2: three entries
    EXPECT_EQ(t.rows[0].entries[0].trimmed(), QStringLiteral("'quoted first"));
    EXPECT_EQ(t.rows[0].entries[1].trimmed(), QStringLiteral("[bracketed]"));
    EXPECT_FALSE(t.title.has_value());
}

TEST_F(PageTableTest, PlacesRowsAndSeparatorsAndDecidesTheScrollBar) {
    QStringList lines{QStringLiteral("' a comment"),
                      QStringLiteral("[First]"),
                      Plain(1),
                      QStringLiteral("[LINE]  "),
                      Plain(2),
                      QStringLiteral("[Second]")};
    // The comment line is skipped, the first row stands at 100, and "[LINE]" with trailing spaces
    // still counts as a separator. The separator goes at 520 and pushes the next row to 740.
    PageTable t = ParsePageTable(lines, {});
    ASSERT_TRUE(t.error.isEmpty());
    EXPECT_EQ(t.rows[0].top, 100.0);
    ASSERT_EQ(t.separators.size(), 1);
    EXPECT_EQ(t.separators[0], 520.0);  // 220 above the next row
    EXPECT_EQ(t.rows[1].top, 740.0);
    EXPECT_EQ(t.title, QStringLiteral("Second"));  // the later title wins

    // lastY grows by 320 for the 22nd row (6500 against 6820); the test name ties this value to
    // the scroll bar decision.
    for (const int count : {21, 22}) {
        QStringList rows;
        for (int n = 1; n <= count; ++n) {
            rows << Plain(n);
        }
        t = ParsePageTable(rows, {});
        EXPECT_EQ(t.lastY, count == 21 ? 6500.0 : 6820.0);
    }
}

TEST_F(PageTableTest, StaticModelsGiveP05TheRangeOneToEight) {
    const QStringList lines{Row(QStringLiteral("P.05 Time"), QStringLiteral("5"),
                                QStringLiteral("900"), QStringLiteral("60")),
                            Row(QStringLiteral("P.06 Other"), QStringLiteral("5"),
                                QStringLiteral("900"), QStringLiteral("60"))};
    // With staticSetup, only the row whose text begins "P.05" has its limits replaced by 1 to 8
    // and its default by 1, whatever the table says. P.06 keeps its own limits.
    const PageTable t = ParsePageTable(lines, {.staticSetup = true});
    EXPECT_EQ(t.rows[0].min, 1.0);
    EXPECT_EQ(t.rows[0].max, 8.0);
    EXPECT_EQ(t.rows[0].defaultValue, 1.0);
    EXPECT_EQ(t.rows[1].max, 900.0);
}

TEST_F(PageTableTest, RevisionMarkersAreNotTitles) {
    // "[REV_PAR]" lines add to revisions and never replace the title. A missing number reads as 0,
    // "03" reads as 3, and values outside the int range are clamped to its limits.
    const PageTable t = ParsePageTable(
        {QStringLiteral("[Title]"), QStringLiteral("[REV_PAR] 03"), QStringLiteral("[REV_PAR]"),
         QStringLiteral("[REV_PAR] 3602118145"), QStringLiteral("[REV_PAR] -9E99")},
        {});
    EXPECT_EQ(t.title, QStringLiteral("Title"));
    // Numbers beyond the range stand at its limits.
    EXPECT_EQ(t.revisions,
              (QList<int>{3, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}));
}

TEST_F(PageTableTest, LanguageColumnsFallBackToEnglishOnShortLines) {
    // The English text sits at column 1 and the Italian text at column 120. A line of 130
    // characters has no room for the German column, and a 100-character line has no room for the
    // Italian one. In each of these cases, and for an unknown language code, the English text is
    // returned.
    QString line = QStringLiteral("P.01 English").leftJustified(130);
    line = put(line, 120, QStringLiteral("P.01 Italiano"));
    const QString shortLine = QStringLiteral("P.01 English only").leftJustified(100);
    struct Case {
        const char* language;
        QString line;
        QString expected;
    };
    const Case cases[] = {
        {"ITA", line, QStringLiteral("P.01 Italiano")},
        {"ENG", line, QStringLiteral("P.01 English")},
        {"DEU", line, QStringLiteral("P.01 English")},  // line ends before column 270
        {"ITA", shortLine, QStringLiteral("P.01 English only")},
        {"XYZ", line, QStringLiteral("P.01 English")},
    };
    for (const Case& c : cases) {
        SetLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(GetLangText(c.line, 20).trimmed(), c.expected) << c.language;
    }
}

TEST_F(PageTableTest, ParseHeaderStepsTakesTheDigitsBeforeRev) {
    struct Case {
        const char* line;
        int16_t steps;
    };
    // The digits between the first four characters and "REV" give the step count, matched in any
    // case, and other characters among them are dropped ("1X2" gives 12). Finding no digits gives
    // 0. A line without REV, one with too short a prefix, or one with five digits gives -1.
    const Case cases[] = {
        {"ABCD12 REV 3", 12},   {"abcd12 rev 3", 12}, {"ABCD1X2 REV", 12}, {"ABCDEREV", 0},
        {"ABCD08 REVISION", 8}, {"ABC REV", -1},      {"ABCD12", -1},      {"ABCD99999 REV", -1},
    };
    for (const Case& c : cases) {
        QString line = QString::fromLatin1(c.line);
        EXPECT_EQ(ParseHeaderSteps(line), c.steps) << c.line;
    }
    // ParseHeaderSteps also rewrites its argument in place, to the upper-cased part between the
    // prefix and REV.
    QString line = QStringLiteral("abcd1x2 rev");
    static_cast<void>(ParseHeaderSteps(line));
    EXPECT_EQ(line, QStringLiteral("1X2"));
}

// Each pair is an index and the amperes TabellaCT returns, chosen at band edges (16 to 80, 17 to
// 90, and so on). Index 0 gives 0 without a prompt. Only 109 and -1 raise "cttab error", so
// exactly two messages are shown.
TEST_F(PageTableTest, TabellaCtCoversEveryBand) {
    RecordingPrompts prompts;
    const std::pair<int16_t, int32_t> cases[] = {
        {0, 0},     {16, 80},   {17, 90},   {22, 140},  {23, 150},
        {59, 1950}, {60, 2000}, {89, 4900}, {90, 5000}, {100, 10000},
        {101, 125}, {104, 180}, {108, 630}, {109, 0},   {-1, 0},
    };
    for (const auto& [index, amperes] : cases) {
        EXPECT_EQ(TabellaCT(index), amperes) << index;
    }
    EXPECT_EQ(prompts.messages(), 2);
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("cttab error"));
}

// The outputs are preset to 7 so each case proves they are overwritten. Up to 99999 the text keeps
// three significant digits of the value divided by 100 with k and m at 0. From 123456 k is 1, and
// from 123456789 m is 1 with k back at 0. 99999 rounds to "1000" instead of moving to k.
TEST_F(PageTableTest, FormatKmKeepsThreeSignificantDigits) {
    struct Case {
        double value;
        const char* text;
        int16_t k;
        int16_t m;
    };
    const Case cases[] = {
        {999, "9.99", 0, 0},       {1234, "12.3", 0, 0},       {12345, "123", 0, 0},
        {123456, "1.23", 1, 0},    {1234567, "12.3", 1, 0},    {12345678, "123", 1, 0},
        {123456789, "1.23", 0, 1}, {1234567890, "12.3", 0, 1}, {99999, "1000", 0, 0},
    };
    for (const Case& c : cases) {
        QString text = QStringLiteral("was");
        int16_t k = 7;
        int16_t m = 7;
        FormatKM(c.value, text, k, m);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.value;
        EXPECT_EQ(k, c.k) << c.value;
        EXPECT_EQ(m, c.m) << c.value;
    }
    // A value of 1e10 lies beyond every band, so FormatKM leaves the text, k and m untouched.
    QString text = QStringLiteral("kept");
    int16_t k = 5;
    int16_t m = 6;
    FormatKM(1e10, text, k, m);
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_EQ(k, 5);
    EXPECT_EQ(m, 6);
}

// The shipped tables load whole and the simulated Pelm holds a value within every row's
// limits (and a list position for every list row).
TEST_F(PageTableTest, ShippedTablesMatchTheSimulatedPelm) {
    struct Case {
        const char* file;
        int model;
        int rows;
    };
    // 12_BS.DAT is checked for models 2 and 4. Models 3 and above parse with staticSetup, as the
    // setup code does for static models.
    const Case cases[] = {
        {"08_BS.DAT", 1, 13}, {"12_BS.DAT", 2, 17}, {"AS.DAT", 2, 16},
        {"FS.DAT", 2, 8},     {"SS.DAT", 4, 4},     {"12_BS.DAT", 4, 17},
    };
    for (const Case& c : cases) {
        const auto lines =
            readTextLines(QStringLiteral(PELM_DATA_BUILD_DIR "/") + QString::fromLatin1(c.file));
        ASSERT_TRUE(lines.has_value()) << c.file;
        const PageTable t = ParsePageTable(*lines, {.staticSetup = c.model >= 3});
        ASSERT_TRUE(t.error.isEmpty()) << c.file << ": " << t.error.toStdString();
        EXPECT_EQ(t.rows.size(), c.rows) << c.file;
        EXPECT_TRUE(t.title.has_value()) << c.file;
        const auto specOk = sim::normalizedSpec(spec(sim::Family::Pelm, c.model));
        ASSERT_TRUE(specOk.has_value());
        const sim::SimController pelm(1, *specOk);
        for (const PageTableRow& r : t.rows) {
            // Two-word rows are read as a 32-bit register pair; all other rows are read as a
            // single register.
            const double v = r.words == 2 ? pelm.register32(static_cast<quint16>(r.reg))
                                          : pelm.registerValue(static_cast<quint16>(r.reg));
            EXPECT_GE(v, r.min) << c.file << " " << r.text.left(4).toStdString();
            EXPECT_LE(v, r.max) << c.file << " " << r.text.left(4).toStdString();
            EXPECT_GE(r.defaultValue, r.min) << c.file << " " << r.text.left(4).toStdString();
            EXPECT_LE(r.defaultValue, r.max) << c.file << " " << r.text.left(4).toStdString();
        }
    }
}

}  // namespace
}  // namespace pelm::test
