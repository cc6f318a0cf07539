/*
 * These tests cover the helpers that turn text into numbers and numbers into text. Val reads the
 * leading number of a string, and BlankOrWholeNumber reads a fixed field as a whole number.
 * RoundHalfEven rounds ties to even and clamps the result to the target type. FormatNumber renders
 * a value through a digit pattern. The tests that change the default locale put it back to C
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <limits>

#include "base/NumberText.h"

namespace pelm {
namespace {

// Val skips blanks anywhere, so "1 2 3" reads as 123. It also takes D as an exponent, so "2D2"
// gives 200. An unfinished exponent is dropped, so "1e" gives 1. "&O8" gives 0 because 8 is no
// octal digit. Values past the double's range become infinity, and ones too small become 0.
TEST(NumberText, ValReadsTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12", 12},
        {"  12.5abc", 12.5},
        {"1 2 3", 123},
        {"-3.5", -3.5},
        {"- 4", -4},
        {"+7", 7},
        {"\t9\n", 9},
        {".5", 0.5},
        {"3,5", 3},
        {"1.2.3", 1.2},
        {"1e3", 1000},
        {"2D2", 200},
        {"1e", 1},
        {"1E-2x", 0.01},
        {"&H1F", 31},
        {"&hff", 255},
        {"&H FF", 255},
        {"&HFFFF", 65535},
        {"&O17", 15},
        {"&O8", 0},
        {"&X1", 0},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {".", 0},
        {"00042", 42},
        {"7 kV", 7},
        {"1e400", INFINITY},
        {"-1e400", -INFINITY},
        {"1e-400", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Val(QString::fromUtf8(c.text)), c.value);
    }
}

// A fixed field of blanks, or one a line ends before, reads 0; any other field only whole.
TEST(NumberText, BlankOrWholeNumberReadsABlankFieldAsZero) {
    // An empty optional means the field is refused. Only a blank field reads as 0, so " - " is
    // refused.
    const struct {
        const char* text;
        int base;
        std::optional<qint64> value;
    } cases[] = {
        {"", 10, 0},     {"   ", 10, 0}, {" \t ", 16, 0}, {" 12 ", 10, 12},
        {"1x2", 10, {}}, {"x", 10, {}},  {" - ", 10, {}}, {"FF", 16, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BlankOrWholeNumber(QString::fromLatin1(c.text), c.base), c.value);
    }
}

TEST(NumberText, ValIgnoresTheLocale) {
    // Under German rules "2.25" could read its dot as a group separator, yet Val still takes it as
    // the decimal point.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(Val(QStringLiteral("2.25")), 2.25);
    QLocale::setDefault(QLocale::c());
}

TEST(NumberText, RoundHalfEven) {
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. NaN gives 0, and values
    // beyond qint64's range stick at its limits.
    const struct {
        double value;
        qint64 whole;
    } cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {2.5001, 3},
        {-2.51, -3},
        {7, 7},
        {-7, -7},
        {NAN, 0},
        {1e300, std::numeric_limits<qint64>::max()},
        {-1e300, std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RoundHalfEven(c.value), c.whole);
    }
    // The typed form clamps to the target type: 40000 gives 32767, and -3 gives 0 for quint8.
    EXPECT_EQ(RoundHalfEvenTo<qint16>(40000.0), 32767);
    EXPECT_EQ(RoundHalfEvenTo<qint16>(-40000.0), -32768);
    EXPECT_EQ(RoundHalfEvenTo<quint8>(-3.0), 0);
    EXPECT_EQ(RoundHalfEvenTo<qint32>(69.5), 70);
}

// Resetting to the C locale both before and after each test keeps the separators "." and ","
// whatever an earlier test left behind.
class NumberPattern : public ::testing::Test {
  protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(NumberPattern, Patterns) {
    // Unlike RoundHalfEven, patterns round ties away from zero, as the decimal is written, so
    // 2.675 gives "2.68". An escaped dot is a literal character, so 123 under "0\.00" reads
    // "1.23". The empty pattern gives the shortest text, and "0" for negative zero.
    const struct {
        const char* pattern;
        double value;
        const char* text;
    } cases[] = {
        {"#0", 5, "5"},
        {"#0", 0, "0"},
        {"#0", 2.5, "3"},  // halves away from zero
        {"#0", -2.5, "-3"},
        {"0", 0.5, "1"},
        {"00", 5, "05"},
        {"00", 1234, "1234"},
        {"000", 7, "007"},
        {"#00000", 123, "00123"},
        {"##00", 5, "05"},
        {"0.00", 2.675, "2.68"},  // as written, not as stored
        {"0.00", 1.005, "1.01"},
        {"0.0", 0.25, "0.3"},
        {"0.0", 99.96, "100.0"},
        {"0.0", -0.04, "0.0"},  // no sign on a value that rounds to zero
        {"0.0", -0.05, "-0.1"},
        {"0.000", 1e-7, "0.000"},
        {"####0.00", 12.5, "12.50"},
        {"#####0.0", -1234.56, "-1234.6"},
        {"0\\.00", 123, "1.23"},
        {"0\\.00", 5, "0.05"},
        {"#0\\.00\\ \\k\\V", 1234, "12.34 kV"},
        {"\\ #0\\\xc2\xb0", 45, " 45\xc2\xb0"},
        {"000\\\xc2\xb0\\C", 21,
         "021\xc2\xb0"
         "C"},
        {"\\A00", 7, "A07"},
        {"0.0\\k", 1.25, "1.3k"},
        {"#0.0\\%", 12.34, "12.3%"},
        {"000\\ \\%", 5, "005 %"},
        {"\"V=\"0", 3, "V=3"},
        {"0 V", 3, "3 V"},
        {"###,###,##0", 1234, "1,234"},
        {"###,###,##0", 1234567, "1,234,567"},
        {"###,###,##0", 0, "0"},
        {"###,###,##0", -1234, "-1,234"},
        {"#", 0, ""},
        {"#.##", 0.5, ".5"},
        {"0.##", 1.5, "1.5"},
        {"0.##", 2, "2"},
        {"0.0#", 1.25, "1.25"},
        {"0.0#", 1.2, "1.2"},
        {"0.#\\k", 5, "5k"},
        {"0", 1e15, "1000000000000000"},
        {"", 12.5, "12.5"},
        {"", 0.1 + 0.2, "0.3"},
        {"", -0.0, "0"},
        {"", -3, "-3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
        EXPECT_EQ(FormatNumber(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.text));
    }
}

TEST_F(NumberPattern, UsesTheUsersSeparators) {
    // Unescaped "." and "," take the locale's decimal and group separators, while an escaped dot
    // stays literal.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatNumber(1.5, QStringLiteral("0.00")), QStringLiteral("1,50"));
    EXPECT_EQ(FormatNumber(1234, QStringLiteral("###,###,##0")), QStringLiteral("1.234"));
    EXPECT_EQ(FormatNumber(123, QStringLiteral("0\\.00")), QStringLiteral("1.23"));
}

}  // namespace
}  // namespace pelm
