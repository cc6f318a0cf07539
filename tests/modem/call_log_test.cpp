#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QTemporaryDir>

#include "base/TextFile.h"
#include "modem/CallLog.h"
#include "modem/frmMdmWait.h"
#include "state/AppFolders.h"
#include "state/ModemState.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingPrompts.h"
#include "support/RefusedInPlace.h"
#include "support/SimInstallation.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

// A line in the file's columns: date, blank, time, two blanks, identification (32), cause
// (40), two blanks, flag, blank, phone number (15).
const QString kLine = QStringLiteral("03/09/26 14:05:07  ") +
                      QStringLiteral("Plant North").leftJustified(32) +
                      QStringLiteral("ALARM A01").leftJustified(40) + QStringLiteral("  01 ") +
                      QStringLiteral("0444 55").leftJustified(15);

TEST(CallLogLines, ALineReadAndWrittenBackIsUnchangedSaveTheMarkedColumns) {
    ASSERT_EQ(kLine.size(), 111);
    struct Case {
        const char* name;
        QString line;
        QString written;
    };
    QString wideId = kLine;
    wideId.replace(49, 2, QStringLiteral("XY"));  // columns 50-51 are not read back
    QString flag02 = kLine;
    flag02.replace(93, 2, QStringLiteral("02"));
    QString flag00 = kLine;
    flag00.replace(93, 2, QStringLiteral("00"));
    QString flag07 = kLine;
    flag07.replace(93, 2, QStringLiteral("07"));
    const Case cases[] = {
        {"as written", kLine, kLine},
        {"identification over 30 characters", wideId, kLine},
        {"flag 02 reads as not checked", flag02, flag00},
        {"an unknown flag is stored as checked", flag07, kLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatCallLine(ParseCallLine(c.line)), c.written);
    }
}

TEST(CallLogLines, AShortLineGivesEmptyFieldsAndAnUnknownFlag) {
    const CallLogRow row = ParseCallLine(QStringLiteral("03/09/26 14:05"));
    EXPECT_EQ(row.Date, QStringLiteral("03/09/26"));
    EXPECT_EQ(row.Time, QStringLiteral("14:05"));
    EXPECT_TRUE(row.Id.isEmpty());
    EXPECT_TRUE(row.Phone.isEmpty());
    EXPECT_EQ(row.Checked, CallChecked::Unknown);
}

TEST(CallLogLines, DateOrderFollowsTheLanguage) {
    const QDateTime when(QDate(2026, 3, 9), QTime(14, 5, 7));
    EXPECT_EQ(CallStamp(when, QStringLiteral("ENG")).Date, QStringLiteral("03/09/26"));
    EXPECT_EQ(CallStamp(when, QStringLiteral("ITA")).Date, QStringLiteral("09/03/26"));
    EXPECT_EQ(CallStamp(when, QStringLiteral("ITA")).Time, QStringLiteral("14:05:07"));
}

// The system's date and time separators stand in the places of "/" and ":".
TEST(CallLogLines, DateAndTimeTakeTheSystemsSeparators) {
    const QLocale systemLocale;
    const QDateTime when(QDate(2026, 3, 9), QTime(14, 5, 7));
    struct Case {
        const char* locale;
        const char* language;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {"en_US", "ENG", "03/09/26", "14:05:07"},
        {"de_DE", "DEU", "09.03.26", "14:05:07"},
        {"nl_NL", "ITA", "09-03-26", "14:05:07"},
        {"fi_FI", "ENG", "03.09.26", "14.05.07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        const CallLogRow row = CallStamp(when, QLatin1String(c.language));
        EXPECT_EQ(row.Date, QLatin1String(c.date));
        EXPECT_EQ(row.Time, QLatin1String(c.time));
        // The line keeps its columns whatever the separators.
        CallLogRow full = row;
        full.Id = QStringLiteral("Plant North");
        EXPECT_EQ(ParseCallLine(FormatCallLine(full)).Time, row.Time);
    }
    QLocale::setDefault(systemLocale);
}

TEST(CallLogCause, TheFirstActiveAlarmInTheNumberingOfTheEdition) {
    InstallationRecords records;
    const QString alarm = GetText(5);
    struct Case {
        uint16_t word;
        int32_t custCod;
        QString cause;
    };
    const auto bits = [](uint16_t word) {
        QString text;
        for (int i = 15; i >= 0; --i) {
            text += ((word >> i) & 1U) != 0 ? QLatin1Char('1') : QLatin1Char('0');
        }
        return text;
    };
    const Case cases[] = {
        {0, 0, GetText(96)},           {0b1001, 0, alarm + " A01"},
        {1U << 8, 1, alarm + " A09"},  {1U << 9, 1, alarm + " A09"},
        {1U << 15, 1, alarm + " A15"}, {1U << 11, 0, alarm + " E.AL"},
        {1U << 11, 1, alarm + " A11"}, {1U << 15, 0, alarm + " A16"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CallCause(c.word, bits(c.word), c.custCod), c.cause)
            << c.word << " " << c.custCod;
    }
    // A word whose bit text names nothing leaves the cause empty.
    EXPECT_EQ(CallCause(4, QStringLiteral("0000000000000000"), 0), QString());
}

class CallLogWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        AppFolders.UserDataDir = dir.path() + QStringLiteral("/");
    }
    void TearDown() override { AppFolders = {}; }

    QStringList fileLines() const {
        return readTextLines(CallLogPath()).value_or(QStringList{"?"});
    }

    InstallationRecords records;
    RecordingPrompts prompts;
    QTemporaryDir dir;
};

TEST_F(CallLogWindowTest, AMissingLogIsCreatedEmpty) {
    frmMdmWait window;
    EXPECT_TRUE(QFile::exists(CallLogPath()));
    EXPECT_EQ(window.CallGrid()->rowCount(), 0);
    EXPECT_EQ(window.CallGrid()->columnCount(), 7);
}

TEST_F(CallLogWindowTest, CheckedAndDeleteRewriteTheFile) {
    QString second = kLine;
    second.replace(93, 2, QStringLiteral("00"));
    second.replace(19, 11, QStringLiteral("Plant South"));
    ASSERT_TRUE(writeTextLines(CallLogPath(), {kLine, second}));
    frmMdmWait window;
    ASSERT_EQ(window.CallGrid()->rowCount(), 2);
    EXPECT_EQ(window.CallGrid()->item(1, 5)->text(), GetText(237));
    EXPECT_EQ(window.CallGrid()->item(1, 3)->foreground().color(), QColor(0, 0, 255));

    window.CallGrid()->setCurrentCell(1, 1);
    window.CheckButton_Click();
    EXPECT_EQ(window.CallGrid()->item(1, 5)->text(), GetText(238));
    EXPECT_EQ(window.CallGrid()->item(1, 3)->foreground().color(), QColor(0, 0, 0));
    EXPECT_EQ(fileLines().value(1).mid(93, 2), QStringLiteral("01"));

    window.CallGrid()->setCurrentCell(0, 1);
    window.DelButton_Click();
    ASSERT_EQ(fileLines().size(), 1);
    EXPECT_EQ(ParseCallLine(fileLines()[0]).Id.trimmed(), QStringLiteral("Plant South"));
    EXPECT_EQ(window.CallGrid()->item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(ModemState.RowToDelete, 0);

    window.DelButton_Click();
    EXPECT_EQ(fileLines(), QStringList());
    EXPECT_EQ(window.CallGrid()->rowCount(), 0);
}

// A log that could not be read is never written over, so that none of its calls is lost.
TEST_F(CallLogWindowTest, ALogThatCouldNotBeLoadedIsNeverRewritten) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Modemcal.txt")));
    frmMdmWait window;
    EXPECT_EQ(prompts.messages(), 1);
    // The obstacle goes and a log appears behind the window's back: it must stay as it is.
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("Modemcal.txt")));
    ASSERT_TRUE(writeTextLines(CallLogPath(), {kLine}));
    ModemState.CallerId = QStringLiteral("Caller");
    window.LogIncomingCall(true);
    EXPECT_EQ(fileLines(), QStringList({kLine}));
}

// A FIFO or a folder in the log's place is not waited on: the operator is told the file and why,
// in the texts' language, once, and the grid stays empty.
TEST_F(CallLogWindowTest, ALogThatIsNoRegularFileIsToldWithTheFileAndWhy) {
    for (const RefusedInPlace::Kind kind : kRefusedKinds) {
        SCOPED_TRACE(RefusedInPlace::name(kind));
        prompts.shown.clear();
        const RefusedInPlace refused(kind, CallLogPath());
        ASSERT_TRUE(refused.made());
        frmMdmWait window;
        EXPECT_EQ(window.CallGrid()->rowCount(), 0);
        ASSERT_EQ(prompts.messages(), 1);
        EXPECT_EQ(prompts.shown.back().text, GetText(9673).arg(CallLogPath(), refused.reason()));
        EXPECT_FALSE(GetText(9673).isEmpty());
        // The window reloads the log after every call: the same refusal is not told again.
        window.LoadCallLog();
        EXPECT_EQ(prompts.messages(), 1);
    }
}

// A link in the log's place that leads nowhere is no log that is missing: opening the window
// makes no file at the place the link names, outside the program's folder.
TEST_F(CallLogWindowTest, ALinkToNothingInTheLogsPlaceMakesNoFileWhereItLeads) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("made-by-pelm"));
    ASSERT_TRUE(QFile::link(target, CallLogPath()));
    {
        frmMdmWait window;
        EXPECT_EQ(window.CallGrid()->rowCount(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(target));
}

// A rewrite that fails (a full disk) keeps the grid as it was and the window says so; the next
// rewrite that succeeds saves every call the grid holds, and the notice goes.
TEST_F(CallLogWindowTest, AFailedRewriteKeepsTheGridAndTheNextOneSavesIt) {
    ASSERT_TRUE(writeTextLines(CallLogPath(), {kLine}));
    frmMdmWait window;
    ModemState.CallerId = QStringLiteral("Plant South");
    {
        const FileSizeLimit full(150);
        window.LogIncomingCall(true);
    }
    ASSERT_EQ(window.CallGrid()->rowCount(), 2);
    EXPECT_EQ(window.CallGrid()->item(1, 3)->text(), QStringLiteral("Plant South"));
    const auto* notice = window.findChild<QLabel*>(QStringLiteral("NotSaved"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(prompts.beeps(), 1);
    EXPECT_EQ(fileLines(), QStringList({kLine}));

    window.CallGrid()->setCurrentCell(1, 1);
    window.CheckButton_Click();
    ASSERT_EQ(fileLines().size(), 2);
    EXPECT_EQ(ParseCallLine(fileLines()[1]).Id.trimmed(), QStringLiteral("Plant South"));
    EXPECT_TRUE(notice->isHidden());
}

// The number, date, time, checked and phone columns show their calls and headings whole in
// every language at the opening size; what they were widened by comes off the cause column, so
// that every column stays in sight.
TEST_F(CallLogWindowTest, NarrowColumnsShowTheirTextsWholeInEveryLanguage) {
    ASSERT_TRUE(writeTextLines(CallLogPath(), {kLine}));
    for (const char* language : {"ENG", "ITA", "FRA", "DEU", "ESP"}) {
        SCOPED_TRACE(language);
        SetLanguage(QLatin1String(language));
        frmMdmWait window;
        window.show();
        QTableWidget* grid = window.CallGrid();
        ASSERT_EQ(grid->rowCount(), 1);
        int total = 0;
        for (int c = 0; c < grid->columnCount(); ++c) {
            total += grid->columnWidth(c);
            if (c == 3 || c == 4) {
                continue;  // the identification and cause columns are wide by design
            }
            const int needed = std::max(static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c),
                                        grid->horizontalHeader()->sectionSizeHint(c));
            EXPECT_GE(grid->columnWidth(c), needed) << "column " << c;
        }
        EXPECT_LE(total, grid->viewport()->width());
    }
    SetLanguage(QStringLiteral("ENG"));
}

TEST_F(CallLogWindowTest, SeeLogTogglesBetweenTheShortAndTheLogHeights) {
    frmMdmWait window;
    EXPECT_EQ(window.heightTwips(), 3975);
    std::vector<int> heights;
    std::vector<bool> gridShown;
    for (int i = 0; i < 4; ++i) {
        window.SeeLog_Click();
        heights.push_back(window.heightTwips());
        gridShown.push_back(!window.CallGrid()->isHidden());
    }
    EXPECT_EQ(heights, (std::vector<int>{4350, 850, 4350, 850}));
    EXPECT_EQ(gridShown, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
}  // namespace pelm::test
