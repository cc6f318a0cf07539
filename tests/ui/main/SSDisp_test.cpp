// The seven-segment digits: every segment code drawn into a picture lights
// exactly the segments of its character and the point its bit 7 gives.

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QSignalSpy>

#include <map>
#include <memory>

#include "ui/main/PropertyBag.h"
#include "ui/main/SSDisp.h"
#include "ui/main/VbColor.h"

namespace pelm {
namespace {

// Codes of the character table with the segments each one lights (a to g as
// bits 0 to 6) and the character shown.
const std::map<int, std::pair<const char*, const char*>> kTable = {
    {128, {"abcdefg", "8"}}, {130, {"acdefg", "6"}},    {131, {"cdefg", "b"}},
    {134, {"adefg", "E"}},   {135, {"defg", "t"}},      {136, {"abcefg", "A"}},
    {137, {"bcefg", "H"}},   {139, {"cefg", "h"}},      {140, {"abefg", "P"}},
    {142, {"aefg", "F"}},    {144, {"abcdfg", "9"}},    {146, {"acdfg", "5"}},
    {153, {"bcfg", "4"}},    {156, {"abfg", "\u00B0"}}, {161, {"bcdeg", "d"}},
    {163, {"cdeg", "o"}},    {164, {"abdeg", "2"}},     {167, {"deg", "c"}},
    {171, {"ceg", "n"}},     {175, {"eg", "r"}},        {176, {"abcdg", "3"}},
    {191, {"g", "-"}},       {192, {"abcdef", "0"}},    {193, {"bcdef", "U"}},
    {194, {"acdef", "G"}},   {198, {"adef", "C"}},      {199, {"def", "L"}},
    {225, {"bcde", "J"}},    {227, {"cde", "u"}},       {248, {"abc", "7"}},
    {249, {"bc", " I"}},     {251, {"c", "i"}},         {255, {"", " "}},
};

// Packs segment letters into a mask with letter a as bit 0. For example, "abc" gives bits 0 to 2,
// which is 7, and "" gives 0. The table holds only the letters a to g, so every mask stays within
// bits 0 to 6.
uint8_t segmentsOf(const char* letters) {
    uint8_t bits = 0;
    for (const char* c = letters; *c != '\0'; ++c) {
        bits |= static_cast<uint8_t>(1U << (*c - 'a'));
    }
    return bits;
}

// What a code must show: the table's character for the code with bit 7 set,
// when that is a code of 128 to 255; the point lit when bit 7 is clear.
struct Expected {
    uint8_t segments = 0;
    QString text = QStringLiteral(" ");
    bool point = false;
};

// Looks the code up with bit 7 forced on, so a code and its twin with bit 7 clear show the same
// character, and takes the point from bit 7 alone. For example, 64 becomes 192, which is "abcdef",
// so it shows "0" with the point lit.
Expected expectedFor(int code) {
    Expected e;
    e.point = (code & 128) == 0;
    // The cast follows the caption's int16_t type. -1 stays -1 and falls below 128, so it shows
    // blank with a dark point. 256 becomes 384, which is also blank, but its bit 7 is clear, so
    // its point is lit.
    const auto withPoint = static_cast<int16_t>(code | 128);
    // Codes outside one byte keep the blank default with no segments.
    if (withPoint < 128 || withPoint > 255) {
        return e;
    }
    const auto it = kTable.find(withPoint);
    // Gaps in the table keep the blank default too: 129 shows nothing, and so does 1, which maps
    // to 129.
    if (it != kTable.end()) {
        e.segments = segmentsOf(it->second.first);
        e.text = QString::fromUtf8(it->second.second);
    }
    return e;
}

enum class Size { Small, Big };

// Both sizes are driven through the SegmentDigit interface, so each parameterised test runs
// unchanged on either widget.
std::unique_ptr<SegmentDigit> makeDigit(Size size) {
    if (size == Size::Small) {
        return std::make_unique<SSDisp>(nullptr, QStringLiteral("ssd"));
    }
    return std::make_unique<SSDispBig>(nullptr, QStringLiteral("digit"));
}

class SegmentDigits : public ::testing::TestWithParam<Size> {};

TEST_P(SegmentDigits, EveryCodeLightsExactlyItsSegments) {
    auto digit = makeDigit(GetParam());
    // Lit segments and a lit point must be painted in exactly this red; any other pixel colour
    // counts as dark.
    const QColor lit(255, 0, 0);
    std::vector<int> codes;
    // Covers every byte value plus the neighbours -1 and 256; the list below adds the int16_t
    // extremes and more codes past one byte.
    for (int code = -1; code <= 256; ++code) {
        codes.push_back(code);
    }
    for (int code : {-32768, -129, -128, 383, 32767}) {
        codes.push_back(code);
    }
    for (int code : codes) {
        SCOPED_TRACE(code);
        // Every code fits int16_t, so caption() must return it unchanged even when nothing is
        // drawn for it.
        digit->setCaption(static_cast<int16_t>(code));
        const Expected e = expectedFor(code);
        EXPECT_EQ(digit->caption(), code);
        EXPECT_EQ(digit->shownText(), e.text);
        EXPECT_EQ(digit->litSegments(), e.segments);
        EXPECT_EQ(digit->pointLit(), e.point);
        // The pixel under each segment's probe must be red exactly when the expected mask has that
        // bit, so a stray or missing segment fails on its own index.
        const QImage image = digit->grab().toImage();
        for (int s = 0; s < SegmentDigit::kSegmentCount; ++s) {
            const bool on = (e.segments & (1U << s)) != 0;
            EXPECT_EQ(image.pixelColor(digit->probe(s)) == lit, on) << "segment " << s;
        }
        EXPECT_EQ(image.pixelColor(digit->probe(SegmentDigit::kPoint)) == lit, e.point);
    }
}

TEST_P(SegmentDigits, TheTableHoldsThirtyThreeCharacters) {
    int inTable = 0;
    // Counting over 0 to 255 must find exactly the 33 codes that kTable lists.
    for (int code = 0; code < 256; ++code) {
        inTable += SegmentDigit::inCharacterTable(code) ? 1 : 0;
    }
    EXPECT_EQ(inTable, 33);
    // The digit codes of the power-factor display.
    const char* digits = "0123456789";
    const int codes[] = {192, 249, 164, 176, 153, 146, 130, 248, 128, 144};
    for (int i = 0; i < 10; ++i) {
        const QString shown = SegmentDigit::characterOf(codes[i]);
        // Code 249 shows " I" with a leading space, so the text is trimmed and digit 1 is compared
        // as "I".
        EXPECT_EQ(shown.trimmed(), i == 1 ? QStringLiteral("I") : QString(QChar(digits[i])));
    }
}

TEST_P(SegmentDigits, ShowsEightWithThePointUntilTheFirstWrite) {
    auto digit = makeDigit(GetParam());
    EXPECT_EQ(digit->shownText(), QStringLiteral("8"));
    // 0x7F is bits 0 to 6, all seven segments, which is the same picture a written code 0 gives.
    EXPECT_EQ(digit->litSegments(), 0x7F);
    EXPECT_TRUE(digit->pointLit());
    EXPECT_EQ(digit->caption(), 0);
}

TEST_P(SegmentDigits, ADarkPointKeepsTheOldBackColourUntilTheNextWrite) {
    auto digit = makeDigit(GetParam());
    digit->setCaption(255);
    // Colours are integers with red in the low byte: the point colour 0x000080 is painted as
    // QColor(128, 0, 0).
    EXPECT_EQ(digit->pointColor(), 0x000080);
    // The background repaints at once, as pixel (1, 1) shows, but the dark point was coloured at
    // the last write and keeps that colour.
    digit->setBackColor(0x00FF00);  // green
    EXPECT_EQ(digit->backColor(), 0x00FF00);
    EXPECT_EQ(digit->pointColor(), 0x000080);
    QImage image = digit->grab().toImage();
    EXPECT_EQ(image.pixelColor(digit->probe(SegmentDigit::kPoint)), QColor(128, 0, 0));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(0, 255, 0));
    // Code 191 leaves the point dark again, now painted in the current back colour.
    digit->setCaption(191);
    EXPECT_EQ(digit->pointColor(), 0x00FF00);
    image = digit->grab().toImage();
    EXPECT_EQ(image.pixelColor(digit->probe(SegmentDigit::kPoint)), QColor(0, 255, 0));
}

TEST_P(SegmentDigits, StoredPropertiesChangeNothingOnTheScreen) {
    auto digit = makeDigit(GetParam());
    digit->setCaption(164);
    const QImage before = digit->grab().toImage();
    // Each setter reports its property name, so the list checked below proves both the names and
    // their order.
    QSignalSpy changed(digit.get(), &SegmentDigit::propertyChanged);
    digit->setForeColor(0x00FFFF);
    digit->setEnabledFlag(false);
    digit->setStoredFont(QFont(QStringLiteral("DejaVu Serif"), 30));
    digit->setBackStyle(1);
    digit->setBorderStyle(1);
    digit->refresh();
    EXPECT_EQ(digit->grab().toImage(), before);
    // setEnabledFlag(false) is only stored; the widget itself stays enabled.
    EXPECT_TRUE(digit->isEnabled());
    QStringList names;
    for (const QList<QVariant>& args : changed) {
        names << args.at(0).toString();
    }
    EXPECT_EQ(names, QStringList({"ForeColor", "Enabled", "Font", "BackStyle", "BorderStyle"}));
}

TEST_P(SegmentDigits, ResizingLeavesTheFixedSize) {
    auto digit = makeDigit(GetParam());
    // At 15 twips per pixel, 540 x 600 twips give 36 x 40 pixels, and 650 x 800 give 43 x 53 after
    // truncation.
    const QSize fixed = GetParam() == Size::Small ? QSize(36, 40) : QSize(43, 53);
    EXPECT_EQ(digit->size(), fixed);  // 540 x 600 or 650 x 800 twips
    digit->resize(200, 10);
    EXPECT_EQ(digit->size(), fixed);
}

TEST_P(SegmentDigits, PropertiesAreKeptByNameWithoutDefaults) {
    auto digit = makeDigit(GetParam());
    PropertyBag bag;
    // A fresh digit holds only defaults, and defaults are not written, so the bag stays empty.
    digit->writeProperties(bag);
    EXPECT_TRUE(bag.names().isEmpty());

    digit->setCaption(176);
    digit->setForeColor(0x123456);
    digit->setBackStyle(1);
    digit->writeProperties(bag);
    // The names come back in alphabetical order, not in the order they were set.
    EXPECT_EQ(bag.names(), QStringList({"BackStyle", "Caption", "ForeColor"}));

    auto loaded = makeDigit(GetParam());
    loaded->readProperties(bag);
    EXPECT_EQ(loaded->caption(), 176);
    EXPECT_EQ(loaded->foreColor(), 0x123456);
    EXPECT_EQ(loaded->backStyle(), 1);
    // Loading stores the caption but draws nothing.
    EXPECT_EQ(loaded->shownText(), QStringLiteral("8"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SegmentDigits, ::testing::Values(Size::Small, Size::Big));

TEST(SegmentDigitCodes, TheEdgeCasesOfTheDisplay) {
    // Each row traces expectedFor. 129 is a gap in the table, so it shows blank with a dark point.
    // 1 hits the same gap with bit 7 clear, so its point lights. 249 keeps the leading space of "
    // I".
    SSDisp digit(nullptr, QStringLiteral("ssd"));
    const struct {
        int code;
        const char* text;
        bool point;
    } cases[] = {{255, " ", false}, {191, "-", false},  {0, "8", true},
                 {64, "0", true},   {249, " I", false}, {129, " ", false},
                 {1, " ", true},    {-1, " ", false},   {256, " ", true}};
    for (const auto& c : cases) {
        digit.setCaption(static_cast<int16_t>(c.code));
        EXPECT_EQ(digit.shownText(), QString::fromLatin1(c.text)) << c.code;
        EXPECT_EQ(digit.pointLit(), c.point) << c.code;
    }
}

}  // namespace
}  // namespace pelm
