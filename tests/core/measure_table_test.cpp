/*
 * Tests how measure tables are read and loaded. ReadMeasureTableLines turns fixed-column text
 * lines into the entries of a MeasureTableRecord and into its list of loggable measures.
 * CaricaTabellaMT loads a family's table file from DataFolder in the current language. The Line
 * helper builds a table line with each field at its column, and read wraps the parser with a fresh
 * record. The shipped-table tests load the real data files through the globals MeasureTables,
 * CustomSettings and InstrumentTable, and reset them around each test. The last tests check that a
 * folder, a FIFO, a file that is too large or a link in the table's place is refused at once, and
 * that the operator is told once.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <memory>
#include <vector>

#include "base/TextFile.h"
#include "core/MeasureTable.h"
#include "core/SettingsFile.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "support/FifoInPlace.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

// A table line with every field at its column; texts of language L at L x 50.
struct Line {
    QString number = QStringLiteral("004");
    QString reg = QStringLiteral("000C");
    QString count = QStringLiteral("02");
    QString digits = QStringLiteral("03");
    QString decimals = QStringLiteral("02");
    QString unit = QStringLiteral("V");
    QString type = QStringLiteral("3");
    QString mark = QStringLiteral("X");
    QString tag = QStringLiteral("VOLT");
    // When cut is above zero, text() keeps only the first cut characters and adds no language
    // texts.
    int cut = 0;  // keep only the first columns

    // text() starts from 300 blanks and overwrites each field at its 1-based column. A field
    // longer than the gap before the next column runs into it.
    [[nodiscard]] QString text() const {
        QString s(300, QLatin1Char(' '));
        const auto put = [&s](int column, const QString& field) {
            s.replace(column - 1, field.size(), field);
        };
        put(1, number);
        put(5, reg);
        put(10, count);
        put(13, digits);
        put(16, decimals);
        put(19, unit);
        put(32, type);
        put(35, mark);
        put(40, tag);
        // A cut line is returned before the trailing blanks are trimmed, so it keeps its blanks up
        // to the cut.
        if (cut > 0) {
            return s.left(cut);
        }
        // Language L puts its short text at column L x 50 and its description at column L x 50 +
        // 10. For example, language 2 ("IT") uses columns 100 and 110, and language 5 ends well
        // inside the 300 characters.
        const char* const codes[] = {"EN", "IT", "FR", "DE", "ES"};
        for (int L = 1; L <= 5; ++L) {
            put(L * 50, QStringLiteral("short %1").arg(QLatin1String(codes[L - 1])));
            put(L * 50 + 10, QStringLiteral("description %1").arg(QLatin1String(codes[L - 1])));
        }
        // Trimming makes the line end with the last description, as a file line would.
        while (s.endsWith(QLatin1Char(' '))) {
            s.chop(1);
        }
        return s;
    }
};

// Each call parses into a new record, so no entry from an earlier case remains. Language 1 is the
// default.
MeasureTableRecord read(const QStringList& lines, int language = 1) {
    MeasureTableRecord table;
    ReadMeasureTableLines(lines, language, table);
    return table;
}

TEST(MeasureTable, ReadsEveryColumn) {
    Line line;
    line.reg = QStringLiteral(" 1A ");
    line.unit = QStringLiteral("  kvar");
    line.tag = QStringLiteral(" CURR");
    // With language 2, the "IT" texts are the ones read.
    const MeasureTableRecord table = read({line.text()}, 2);
    const MeasureEntryRecord& e = table.Entries[4];
    // Blanks around the hexadecimal register and a leading blank in the unit and tag fields are
    // dropped: " 1A " reads as 0x1A.
    EXPECT_EQ(e.Register, 0x1A);
    // Number is the register count field ("02"), not the entry number. The entry number selects
    // the slot, Entries[4].
    EXPECT_EQ(e.Number, 2);
    EXPECT_EQ(e.Digits, 3);
    EXPECT_EQ(e.Decimals, 2);
    EXPECT_EQ(e.Unit, QStringLiteral("kvar"));
    EXPECT_EQ(e.ValueType, 3);
    EXPECT_EQ(e.Tag, QStringLiteral("CURR"));
    EXPECT_EQ(e.ShortText, QStringLiteral("short IT"));
    EXPECT_EQ(e.Description, QStringLiteral("description IT"));
    // With 2 decimals the scale is 0.01. With 3 digits and 2 decimals the format is "##0.00".
    EXPECT_FLOAT_EQ(e.Scale, 0.01F);
    EXPECT_EQ(e.Format, QStringLiteral("##0.00"));
    EXPECT_EQ(table.LoggableCount, 1);
    EXPECT_EQ(table.LoggableMeasures[0], 4);
}

// The format has digits - 1 '#' signs and a '0', then, when there are decimals, a point and one
// '0' for each decimal. For example, 5 digits and 1 decimal give "####0.0", and 0 digits are read
// as 1 digit, giving "0".
TEST(MeasureTable, ColumnCases) {
    struct Case {
        const char* what;
        Line line;
        int entry;
        QString format;
        int32_t reg;
        bool loggable;
    };
    const auto with = [](auto change) {
        Line l;
        change(l);
        return l;
    };
    const std::vector<Case> cases = {
        {"1 digit, no decimals", with([](Line& l) {
             l.digits = "01";
             l.decimals = "00";
         }),
         4, "0", 0x0C, true},
        {"5 digits, 1 decimal", with([](Line& l) {
             l.digits = "05";
             l.decimals = "01";
         }),
         4, "####0.0", 0x0C, true},
        {"no digits counts as 1", with([](Line& l) {
             l.digits = "00";
             l.decimals = "00";
         }),
         4, "0", 0x0C, true},
        {"blank mark is not loggable", with([](Line& l) { l.mark = " "; }), 4, "##0.00", 0x0C,
         false},
        {"a line ending before column 35 is loggable", with([](Line& l) {
             // A line cut at 33 ends before the mark's column 35. A missing mark counts as
             // loggable, while a blank mark does not.
             l.mark = " ";
             l.cut = 33;
         }),
         4, "##0.00", 0x0C, true},
        {"register 8000 and above stays positive", with([](Line& l) { l.reg = "8012"; }), 4,
         "##0.00", 0x8012, true},
        {"entry number with blanks", with([](Line& l) { l.number = " 17"; }), 17, "##0.00", 0x0C,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MeasureTableRecord table = read({c.line.text()});
        EXPECT_EQ(table.Entries[static_cast<size_t>(c.entry)].Format, c.format);
        EXPECT_EQ(table.Entries[static_cast<size_t>(c.entry)].Register, c.reg);
        EXPECT_EQ(table.LoggableCount, c.loggable ? 1 : 0);
    }
}

// Lines that start with ';' or an apostrophe, empty lines and lines of blanks are skipped. Entry
// 151 lies outside the table and is dropped, so nothing is listed.
TEST(MeasureTable, CommentsBlankLinesAndOutOfRangeEntries) {
    Line out;
    out.number = QStringLiteral("151");
    const QStringList lines = {
        QStringLiteral("; comment"),
        QStringLiteral("' comment"),
        QString(),
        QStringLiteral("      "),
        out.text(),
    };
    const MeasureTableRecord table = read(lines);
    EXPECT_EQ(table.LoggableCount, 0);
    // Entry 0 keeps the format of a new record, which shows the out-of-range line touched no
    // entry.
    EXPECT_EQ(table.Entries[0].Format, MeasureTableRecord{}.Entries[0].Format);
}

// A comment that begins with a blank is no comment: its fields hold no digits, so it is entry
// 0 of zeros, and loggable, for it ends before the mark's column.
TEST(MeasureTable, ACommentBeginningWithABlankIsEntryZero) {
    // The marked line sets entry 0 to register 0x40. The comment line then overwrites it with
    // zeros: register 0, 1 digit, no decimals. Both lines are listed, the first through its "X"
    // mark and the second because it ends before the mark's column.
    Line zero;
    zero.number = QStringLiteral("000");
    zero.reg = QStringLiteral("0040");
    const MeasureTableRecord table =
        read({zero.text(), QStringLiteral(" ; no, not this: it is read")});
    EXPECT_EQ(table.Entries[0].Register, 0);
    EXPECT_EQ(table.Entries[0].Digits, 1);
    EXPECT_EQ(table.Entries[0].Decimals, 0);
    EXPECT_EQ(table.Entries[0].Format, QStringLiteral("0"));
    const std::vector<int16_t> listed(table.LoggableMeasures.begin(),
                                      table.LoggableMeasures.begin() + table.LoggableCount);
    EXPECT_EQ(listed, (std::vector<int16_t>{0, 0}));
}

// A number field is the number it begins with, as the tables have always been read: what
// follows the digits is not looked at, and a character that is no ASCII digit ends the number.
TEST(MeasureTable, ANumberFieldIsTheNumberItBeginsWith) {
    // Each field is read up to its first character that is not a digit. For example, "4x" is still
    // entry 4, "01G1" is register 1 because 'G' is no hexadecimal digit, and a digit of another
    // script gives value type 0.
    const auto with = [](auto change) {
        Line l;
        change(l);
        return l;
    };
    struct Case {
        const char* what;
        Line line;
        std::function<int(const MeasureEntryRecord&)> field;
        int value;
    };
    const std::vector<Case> cases = {
        {"entry number", with([](Line& l) { l.number = QStringLiteral("4x"); }),
         [](const MeasureEntryRecord& e) { return e.Register; }, 0x0C},
        {"register", with([](Line& l) { l.reg = QStringLiteral("01G1"); }),
         [](const MeasureEntryRecord& e) { return e.Register; }, 1},
        {"register count", with([](Line& l) { l.count = QStringLiteral("2x"); }),
         [](const MeasureEntryRecord& e) { return int{e.Number}; }, 2},
        {"digits", with([](Line& l) { l.digits = QStringLiteral("3") + QChar(1); }),
         [](const MeasureEntryRecord& e) { return int{e.Digits}; }, 3},
        {"decimals", with([](Line& l) { l.decimals = QStringLiteral("1-"); }),
         [](const MeasureEntryRecord& e) { return int{e.Decimals}; }, 1},
        {"value type of another script", with([](Line& l) { l.type = QString(QChar(0xFF13)); }),
         [](const MeasureEntryRecord& e) { return int{e.ValueType}; }, 0},
    };
    // A well-formed entry 7 follows each odd line. It shows that the odd line is still read and
    // listed, and that the lines after it still parse: the list must be {4, 7}.
    Line other;
    other.number = QStringLiteral("007");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MeasureTableRecord table = read({c.line.text(), other.text()});
        EXPECT_EQ(c.field(table.Entries[4]), c.value);
        const std::vector<int16_t> listed(table.LoggableMeasures.begin(),
                                          table.LoggableMeasures.begin() + table.LoggableCount);
        EXPECT_EQ(listed, (std::vector<int16_t>{4, 7}));
    }
}

// An entry named twice is the later line's; the list of loggable measures names it for each
// marked line, where that line stands.
TEST(MeasureTable, AnEntryNamedTwiceIsTheLaterLinesAndListedForEachMarkedLine) {
    // Both lines name entry 4, and only the second sets register 0x20, which must win every time.
    // The list keeps one item for each marked line, in line order.
    Line first;
    Line second;
    second.reg = QStringLiteral("0020");
    Line other;
    other.number = QStringLiteral("007");
    Line unmarked = second;
    unmarked.mark = QStringLiteral(" ");
    struct Case {
        const char* what;
        QStringList lines;
        std::vector<int16_t> listed;
    };
    const Case cases[] = {
        {"both marked", {first.text(), second.text()}, {4, 4}},
        {"both marked, another between", {first.text(), other.text(), second.text()}, {4, 7, 4}},
        {"the later one unmarked", {first.text(), other.text(), unmarked.text()}, {4, 7}},
        {"the earlier one unmarked", {unmarked.text(), other.text(), second.text()}, {7, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MeasureTableRecord table = read(c.lines);
        EXPECT_EQ(table.Entries[4].Register, 0x20);
        const std::vector<int16_t> listed(table.LoggableMeasures.begin(),
                                          table.LoggableMeasures.begin() + table.LoggableCount);
        EXPECT_EQ(listed, c.listed);
    }
}

// Reading into a record that already holds a table overwrites only the entries the new lines name.
// Entry 1 keeps 0x0C and entry 2 becomes 0x50. The loggable list holds only the new file's marked
// lines, here none.
TEST(MeasureTable, ReloadingKeepsEntriesTheNewFileLacks) {
    Line a;
    a.number = QStringLiteral("001");
    Line b;
    b.number = QStringLiteral("002");
    b.reg = QStringLiteral("0040");
    MeasureTableRecord table;
    ReadMeasureTableLines({a.text(), b.text()}, 1, table);
    Line c;
    c.number = QStringLiteral("002");
    c.reg = QStringLiteral("0050");
    c.mark = QStringLiteral(" ");
    ReadMeasureTableLines({c.text()}, 1, table);
    EXPECT_EQ(table.Entries[1].Register, 0x0C);
    EXPECT_EQ(table.Entries[2].Register, 0x50);
    EXPECT_EQ(table.LoggableCount, 0);
}

// These tests read the data files from the build's data folder in English. TearDown also clears
// InstrumentTable, because one test writes slot types that would otherwise reach later tests.
class ShippedTables : public ::testing::Test {
  protected:
    void SetUp() override {
        DataFolder = QStringLiteral(PELM_DATA_BUILD_DIR) + QLatin1Char('/');
        MeasureTables = {};
        CustomSettings = {};
        SetLanguage(QStringLiteral("ENG"));
    }
    void TearDown() override {
        DataFolder.clear();
        MeasureTables = {};
        CustomSettings = {};
        InstrumentTable = {};
    }
};

TEST_F(ShippedTables, LoadAndAgreeWithTheRegisterMaps) {
    struct Expect {
        uint8_t type;
        int entry;
        int32_t reg;
        uint8_t valueType;
        const char* tag;
    };
    // Pelm: entry 4 starts the main measure block; Tarv and Nesk as their readers ask.
    const Expect expected[] = {
        {1, 4, 0x000C, 0, "PF"},        {1, 5, 0x000E, 3, "OVRL"},       {1, 6, 0x0010, 3, "TEMP"},
        {1, 7, 0x0012, 0, ""},          {1, 8, 0x0014, 3, ""},           {1, 10, 0x0018, 0, "VOLT"},
        {1, 11, 0x001A, 0, "CURR"},     {1, 13, 0x001E, 1, "TEMP"},      {1, 14, 0x0022, 0, "VOLT"},
        {1, 15, 0x0024, 0, "VOLT"},     {1, 16, 0x0028, 0, "OVRL"},      {1, 17, 0x002A, 0, "OVRL"},
        {3, 0, 0x0040, 1, "VOLT"},      {3, 3, 0x004C, 1, "VOLT"},       {3, 6, 0x0046, 1, "CURR"},
        {3, 9, 0x0008, 1, "CURR"},      {3, 10, 0x0052, 1, "COSFI"},     {3, 13, 0x0058, 1, ""},
        {3, 16, 0x0002, 1, ""},         {3, 17, 0x0012, 1, "DELTAKVAR"}, {3, 18, 0x202A, 5, "TEMP"},
        {3, 19, 0x2100, 5, "OVRL"},     {4, 0, 0x002A, 1, "VOLT"},       {4, 1, 0x0006, 1, "CURR"},
        {4, 2, 0x0008, 1, "DELTAKVAR"}, {4, 3, 0x000E, 1, "TEMP"},       {4, 4, 0x000A, 0, "PF"},
        {4, 5, 0x2005, 5, "OVRL"},      {4, 6, 0x2001, 5, "COSFI"},      {4, 7, 0x200B, 5, ""},
    };
    // Families 1, 3 and 4 are loaded from the names MeasureTableFileName gives, before any entry
    // is checked.
    for (const uint8_t type : {1, 3, 4}) {
        ASSERT_TRUE(CaricaTabellaMT(type, MeasureTableFileName(type))) << int(type);
    }
    for (const Expect& e : expected) {
        SCOPED_TRACE(QStringLiteral("family %1 entry %2").arg(e.type).arg(e.entry).toStdString());
        const MeasureEntryRecord& entry = MeasureEntry(e.type, e.entry);
        EXPECT_EQ(entry.Register, e.reg);
        EXPECT_EQ(entry.ValueType, e.valueType);
        EXPECT_EQ(entry.Tag, QLatin1String(e.tag));
        EXPECT_FALSE(entry.ShortText.isEmpty());
        EXPECT_FALSE(entry.Description.isEmpty());
    }
    // The logger reads two registers: only two-register values may be logged.
    for (const uint8_t type : {1, 3, 4}) {
        const MeasureTableRecord& table = MeasureTableOf(type);
        EXPECT_GT(table.LoggableCount, 0);
        for (int k = 0; k < table.LoggableCount; ++k) {
            const int n = table.LoggableMeasures[static_cast<size_t>(k)];
            EXPECT_EQ(table.Entries[static_cast<size_t>(n)].Number, 2) << int(type) << " " << n;
        }
    }
    // Entry 1 of family 4 has 5 digits and 3 decimals, which gives "####0.000".
    EXPECT_EQ(MeasureEntry(4, 1).Format, QStringLiteral("####0.000"));
}

// Texts are taken in the language set when the table loads, so the language is set to German
// before loading.
TEST_F(ShippedTables, TextsFollowTheLanguageAtLoading) {
    SetLanguage(QStringLiteral("DEU"));
    ASSERT_TRUE(CaricaTabellaMT(1, QStringLiteral("Main_MT.DAT")));
    EXPECT_EQ(MeasureEntry(1, 6).Description, QStringLiteral("Schaltschranktemperatur"));
    EXPECT_EQ(MeasureEntry(1, 6).Unit, QString::fromUtf8("°C"));
}

// Families 1 and 2 share Main_MT.DAT, and family 0 has no file name. Family 4's name is built from
// CustomSettings.FamilyNameB plus "_MT.DAT".
TEST_F(ShippedTables, FileNamesByFamilyAndCase) {
    EXPECT_EQ(MeasureTableFileName(1), QStringLiteral("Main_MT.DAT"));
    EXPECT_EQ(MeasureTableFileName(2), QStringLiteral("Main_MT.DAT"));
    EXPECT_EQ(MeasureTableFileName(3), QStringLiteral("Tarv_MT.DAT"));
    EXPECT_EQ(MeasureTableFileName(0), QString());
    CustomSettings.FamilyNameB[4] = QStringLiteral("NESK");
    EXPECT_EQ(MeasureTableFileName(4), QStringLiteral("NESK_MT.DAT"));
    // Names from the customisation need not match the file's case.
    EXPECT_TRUE(CaricaTabellaMT(4, MeasureTableFileName(4)));
    EXPECT_EQ(MeasureEntry(4, 0).Register, 0x002A);
}

// A missing file, a name that climbs out of the folder with "..", and family 0 are all refused.
// Entry 4 stays 0 because SetUp cleared every table.
TEST_F(ShippedTables, RefusesMissingFilesAndPaths) {
    EXPECT_FALSE(CaricaTabellaMT(1, QStringLiteral("Missing_MT.DAT")));
    EXPECT_FALSE(CaricaTabellaMT(1, QStringLiteral("../data/Main_MT.DAT")));
    EXPECT_FALSE(CaricaTabellaMT(0, QStringLiteral("Main_MT.DAT")));
    EXPECT_EQ(MeasureEntry(1, 4).Register, 0);
}

// MeasureTableOfSlot picks the table by the slot's DeviceType. For example, slot 1 with type 2
// reads the Main table (0x0C), and slot 2 with type 3 reads the Tarv table (0x4E). A slot with no
// type, slot 99 and entry 151 all yield empty values.
TEST_F(ShippedTables, EachInstrumentReadsItsOwnFamilysTable) {
    ASSERT_TRUE(CaricaTabellaMT(1, MeasureTableFileName(1)));
    ASSERT_TRUE(CaricaTabellaMT(3, MeasureTableFileName(3)));
    InstrumentTable[1].DeviceType = 2;
    InstrumentTable[2].DeviceType = 3;
    EXPECT_EQ(MeasureTableOfSlot(1).Entries[4].Register, 0x000C);
    EXPECT_EQ(MeasureTableOfSlot(2).Entries[4].Register, 0x004E);
    EXPECT_EQ(MeasureTableOfSlot(3).LoggableCount, 0);
    EXPECT_EQ(MeasureTableOfSlot(99).LoggableCount, 0);
    EXPECT_EQ(MeasureEntry(1, 151).Register, 0);
}

// A table file that is no regular file (a FIFO: the reader would wait for a writer for ever,
// freezing the window at the next identification) or is far too large is refused at once, and
// the log names it and says why.
TEST(MeasureTable, ATableThatIsNoRegularFileOrTooLargeIsRefusedAtOnce) {
    // DataFolder is a global, so it is pointed at a temporary folder here and cleared at the end
    // of the test.
    test::TempDir dir;
    DataFolder = dir.path() + QLatin1Char('/');
    const test::LogCapture log;
    const test::RecordingPrompts told;  // the operator hears of it too
    {
        // The FIFO lives only inside this block, so the regular file below can be made at the same
        // path.
        const test::FifoInPlace fifo(dir.file(QStringLiteral("Main_MT.DAT")), "004 000C 02\r\n");
        ASSERT_TRUE(fifo.made());
        EXPECT_FALSE(CaricaTabellaMT(1, QStringLiteral("Main_MT.DAT")));
    }
    {
        QFile file(dir.file(QStringLiteral("Main_MT.DAT")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Just beyond the largest text file read: sparse, no disk taken.
        ASSERT_TRUE(file.resize(qint64{16} * 1024 * 1024 + 1));
    }
    // This file is 16 MiB plus one byte, just over the size limit, so it is refused by size. The
    // log must name the path for the FIFO and give the size reason.
    EXPECT_FALSE(CaricaTabellaMT(1, QStringLiteral("Main_MT.DAT")));
    const QString logText = log.all().join(QLatin1Char('\n'));
    EXPECT_TRUE(logText.contains(dir.file(QStringLiteral("Main_MT.DAT")) +
                                 QStringLiteral(" refused: not a regular file")));
    EXPECT_TRUE(logText.contains(QStringLiteral("more than the")));
    DataFolder.clear();
}

// A table refused (a folder, a FIFO or a file far too large in its place, or one that cannot be
// opened) leaves the measures as a missing one does; the operator hears once, with the file and
// why, not at every identification. A missing table is no refusal.
TEST(MeasureTable, ARefusedTableIsToldOnceWithTheFileAndWhy) {
    test::TempDir dir;
    DataFolder = dir.path() + QLatin1Char('/');
    // The text database is opened so that GetText can return the reason texts checked below.
    ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
    SetLanguage(QStringLiteral("ENG"));
    const QString path = dir.file(QStringLiteral("Main_MT.DAT"));
    std::unique_ptr<test::FifoInPlace> fifo;
    struct Case {
        const char* what;
        std::function<void()> make;
        // The reason is a text number, looked up with GetText.
        int reason;  // the text of the reason
    };
    const Case cases[] = {
        {"a folder", [&] { ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Main_MT.DAT"))); },
         8762},
        {"a FIFO",
         [&] {
             fifo = std::make_unique<test::FifoInPlace>(path, "004 000C 02\r\n");
             ASSERT_TRUE(fifo->made());
         },
         8763},
        {"16 MiB and a byte",
         [&] {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(qint64{16} * 1024 * 1024 + 1));  // sparse: no disk taken
         },
         8764},
        {"a link to itself", [&] { ASSERT_TRUE(QFile::link(path, path)); }, 8766},
    };
    // Each case first loads a valid table, then puts the bad object in the file's place. Two
    // loads, standing for two identifications, must each fail, must keep the entry loaded before,
    // and must show the operator only one message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeasureTables = {};
        ASSERT_TRUE(writeTextLines(path, {Line{}.text()}));
        ASSERT_TRUE(CaricaTabellaMT(1, QStringLiteral("Main_MT.DAT")));
        ASSERT_TRUE(QFile::remove(path));
        c.make();
        const test::RecordingPrompts shown;
        for (int identification = 0; identification < 2; ++identification) {
            EXPECT_FALSE(CaricaTabellaMT(1, QStringLiteral("Main_MT.DAT")));
        }
        EXPECT_EQ(MeasureEntry(1, 4).Register, 0x0C) << "the table loaded before stays";
        ASSERT_EQ(shown.messages(), 1);
        const QString told = shown.shown[0].text;
        EXPECT_TRUE(told.contains(path)) << told.toStdString();
        // Only the part of the reason text before its first '%' is compared, because the text
        // shown has the placeholder filled in.
        const QString reason = GetText(c.reason).section(QLatin1Char('%'), 0, 0);
        EXPECT_TRUE(told.contains(reason)) << told.toStdString();
        // Whatever the case created is removed (the FIFO, the folder or the file), so the next
        // case starts from an empty path.
        fifo.reset();
        QDir(dir.path()).rmdir(QStringLiteral("Main_MT.DAT"));
        QFile::remove(path);
    }
    // After the loop the file is missing. Loading it fails but shows no message, because a missing
    // table is not a refusal.
    const test::RecordingPrompts shown;
    EXPECT_FALSE(CaricaTabellaMT(1, QStringLiteral("Main_MT.DAT")));
    EXPECT_EQ(shown.messages(), 0) << "a missing table";
    CloseTextDatabase();
    MeasureTables = {};
    DataFolder.clear();
}

// A comment that begins with a blank is entry 0 whatever its words: letters that are
// hexadecimal digits in the register's columns do not make it a refused line.
TEST(MeasureTable, ACommentBeginningWithABlankIsEntryZeroWhateverItsWords) {
    // Each comment starts with a blank, so it is not skipped. It reads as entry 0 and is listed as
    // loggable, because it ends before the mark's column, even though some of its letters are
    // hexadecimal digits.
    for (const char* comment : {" ; Pelm measures", " ; table of the family"}) {
        SCOPED_TRACE(comment);
        const MeasureTableRecord table = read({QString::fromLatin1(comment)});
        EXPECT_EQ(table.LoggableCount, 1);
        EXPECT_EQ(table.LoggableMeasures[0], 0);
    }
}

}  // namespace
}  // namespace pelm
