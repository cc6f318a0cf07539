// The data-log page of the options window: the logged items, kept in the table's columns, and
// the sampling and days boxes.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "base/ProgramDb.h"
#include "core/OptionsFixture.h"
#include "core/PasswordStore.h"
#include "core/SettingsFile.h"
#include "datalog/DataLogTable.h"
#include "datalog/PeriodText.h"
#include "state/CurrentInstrument.h"

namespace pelm {
namespace {

using test::RecordingPrompts;

class OptionsDataLog : public test::OptionsFixture {
  protected:
    // The numbers shown in column 0 of the item grid.
    [[nodiscard]] QStringList shownNumbers() const {
        QStringList numbers;
        for (int r = 0; r < window->griLog->rowCount(); ++r) {
            numbers << window->griLog->item(r, 0)->text();
        }
        return numbers;
    }
    [[nodiscard]] static QList<std::pair<int, int>> items() {
        QList<std::pair<int, int>> list;
        for (int i = 1; i <= LogSettings.ItemCount; ++i) {
            list.append({LogSettings.Items[static_cast<size_t>(i)].Slot,
                         LogSettings.Items[static_cast<size_t>(i)].Entry});
        }
        return list;
    }
    void chooseMeasure(int entry) const {
        window->cmbMeas->setCurrentIndex(window->cmbMeas->findData(entry));
    }
};

TEST_F(OptionsDataLog, PageShowsTheItemsWithTheirSlotsAndMeasures) {
    frmOptions& w = open();
    EXPECT_EQ(w.txtLogSamp->text(), QStringLiteral("10"));
    EXPECT_EQ(w.txtLogDays->text(), QStringLiteral("30"));
    EXPECT_FALSE(w.txtLogStore->isVisibleTo(&w));
    ASSERT_EQ(w.cmbInst->count(), 3);
    EXPECT_EQ(w.cmbInst->itemText(2), QStringLiteral("SPARE"));
    const MeasureTableRecord& pelm = MeasureTableOf(1);
    ASSERT_EQ(w.cmbMeas->count(), pelm.LoggableCount);
    EXPECT_EQ(w.cmbMeas->itemText(0), MeasureEntry(1, pelm.LoggableMeasures[0]).Description);
    ASSERT_EQ(w.griLog->rowCount(), 2);
    EXPECT_EQ(w.griLog->item(1, 1)->text(), QStringLiteral("PELM 02"));
    EXPECT_EQ(w.griLog->item(1, 2)->text(), MeasureEntry(1, 5).Description);
}

TEST_F(OptionsDataLog, SixtyFourItemsAndNoMore) {
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
    w.cmbInst->setCurrentIndex(1);
    chooseMeasure(6);
    for (int i = 3; i <= 64; ++i) {
        w.cmdAddLog->click();
    }
    EXPECT_EQ(LogSettings.ItemCount, 64);
    EXPECT_EQ(w.griLog->rowCount(), 64);
    EXPECT_EQ(prompts.beeps(), 0);
    EXPECT_EQ(w.griLog->item(63, 0)->text(), QStringLiteral("64"));
    EXPECT_EQ((LogSettings.Items[64].Slot), 2);
    EXPECT_EQ((LogSettings.Items[64].Entry), 6);
    w.cmdAddLog->click();
    EXPECT_EQ(prompts.beeps(), 1);
    EXPECT_EQ(LogSettings.ItemCount, 64);
    EXPECT_EQ(w.griLog->rowCount(), 64);
}

TEST_F(OptionsDataLog, AnEmptyChoiceBeeps) {
    InstrumentTable[2].SlotName.clear();
    frmOptions& w = open();
    w.cmbInst->setCurrentIndex(1);  // a slot without a name
    w.cmdAddLog->click();
    EXPECT_EQ(prompts.beeps(), 1);
    EXPECT_EQ(LogSettings.ItemCount, 2);
}

TEST_F(OptionsDataLog, RemovingKeepsTheShownNumbersUntilTheNextFilling) {
    frmOptions& w = open();
    w.cmbInst->setCurrentIndex(2);
    chooseMeasure(6);
    w.cmdAddLog->click();
    ASSERT_EQ(shownNumbers(), (QStringList{"1", "2", "3"}));
    w.griLog->setCurrentCell(1, 0);
    w.cmdRemoveLog->click();
    EXPECT_EQ(shownNumbers(), (QStringList{"1", "3"}));
    EXPECT_EQ(items(), (QList<std::pair<int, int>>{{1, 4}, {3, 6}}));
    EXPECT_EQ(LogSettings.Items[3].Slot, 0) << "the freed place is cleared";

    // The Delete key in the grid removes as well.
    w.griLog->setCurrentCell(0, 0);
    w.griLog->setFocus();
    QTest::keyClick(w.griLog, Qt::Key_Delete);
    EXPECT_EQ(shownNumbers(), QStringList{"3"});
    w.griLog->setCurrentCell(0, 0);
    w.cmdRemoveLog->click();
    EXPECT_EQ(w.griLog->rowCount(), 0);
    EXPECT_EQ(LogSettings.ItemCount, 0);
    w.cmdRemoveLog->click();  // nothing left: nothing happens
    EXPECT_EQ(prompts.shown.size(), 0U) << "no records in the log view's period: no question";
}

// An empty item (a damaged settings line leaves one in its place) that the removal of the last
// item leaves last goes with it, from the grid as from the items in use.
TEST_F(OptionsDataLog, RemovingTheLastItemAfterAnEmptyOneShowsTheItemsLeft) {
    LogSettings.Items[3] = LogSettings.Items[2];
    LogSettings.Items[2] = {};
    LogSettings.ItemCount = 3;
    frmOptions& w = open();
    ASSERT_EQ(w.griLog->rowCount(), 3);
    w.griLog->setCurrentCell(2, 0);
    w.cmdRemoveLog->click();
    EXPECT_EQ(shownNumbers(), QStringList{"1"});
    EXPECT_EQ(items(), (QList<std::pair<int, int>>{{1, 4}}));
}

TEST_F(OptionsDataLog, ValuesOfTheItemsThatStayAreKeptAtOk) {
    LogTableChanges = 2;
    RicreaTabellaLog();
    ASSERT_TRUE(
        AppendDataLogRecord(fakeClock.now(), {QStringLiteral("0.95"), QStringLiteral("12")}));
    ASSERT_TRUE(AppendDataLogRecord(fakeClock.now().addSecs(10),
                                    {QStringLiteral("0.96"), QStringLiteral("13")}));
    // Records of another day than the log view's: the removal's question concerns none.
    ASSERT_TRUE(
        QSqlQuery(LogDb()).exec(QStringLiteral("UPDATE DataLog SET Date = Date - 259200000")));
    frmOptions& w = open();
    w.griLog->setCurrentCell(0, 0);
    w.cmdRemoveLog->click();
    EXPECT_EQ(prompts.count(RecordingPrompts::Kind::Question), 0);
    EXPECT_EQ(items(), (QList<std::pair<int, int>>{{2, 5}}));
    w.cmbInst->setCurrentIndex(0);
    chooseMeasure(6);
    w.cmdAddLog->click();
    w.cmdOK->click();
    ASSERT_TRUE(closed());

    EXPECT_EQ(DataLogFieldNames().mid(3), (QStringList{"Data1", "Data2"}));
    QSqlQuery rows = SelectDataLog({true, {}, {}});
    QStringList values;
    while (rows.next()) {
        values << rows.value(QStringLiteral("Data1")).toString() + QLatin1Char('|') +
                      rows.value(QStringLiteral("Data2")).toString();
    }
    EXPECT_EQ(values, (QStringList{"12|", "13|"}));
    EXPECT_TRUE(settingsLines().contains(QStringLiteral("002   005")));
    EXPECT_TRUE(settingsLines().contains(QStringLiteral("001   006")));
}

// Removing a logged item offers to delete the log view's records (those of every item): the
// question names the period; No keeps the item and every record; Yes removes the item, and the
// records go only when OK confirms the options. Cancel, Escape and the close box delete nothing,
// nor does emptying the item list when slots are removed.
TEST_F(OptionsDataLog, LogRecordsGoOnlyAtOkAfterTheOperatorAgreed) {
    LogTableChanges = 2;
    RicreaTabellaLog();
    const QDateTime today = fakeClock.now();
    for (int i = 0; i < 18; ++i) {
        ASSERT_TRUE(
            AppendDataLogRecord(today.addSecs(i), {QStringLiteral("0.95"), QString::number(i)}));
    }
    const auto records = [] { return CountDataLog({true, {}, {}}); };
    // Records that still hold the value of the first item.
    const auto valued = [] {
        QSqlQuery query(LogDb());
        return query.exec(QStringLiteral("SELECT COUNT(*) FROM DataLog WHERE Data1 = '0.95'")) &&
                       query.next()
                   ? query.value(0).toLongLong()
                   : -1;
    };
    enum class End { Ok, Cancel, Escape, CloseBox };
    struct Case {
        const char* name;
        PromptAnswer answer;
        bool reduceSlots;  // the instrument count lowered instead: every record is asked for
        End end;
        qint64 left;
        int itemsLeft;
    };
    const Case cases[] = {
        {"No keeps the item", PromptAnswer::No, false, End::Ok, 18, 2},
        {"Yes, then Cancel", PromptAnswer::Yes, false, End::Cancel, 18, 2},
        {"Yes, then Escape", PromptAnswer::Yes, false, End::Escape, 18, 2},
        {"Yes, then the close box", PromptAnswer::Yes, false, End::CloseBox, 18, 2},
        {"slots reduced, Yes, then Cancel", PromptAnswer::Yes, true, End::Cancel, 18, 2},
        {"slots reduced, No, then OK", PromptAnswer::No, true, End::Ok, 18, 2},
        {"Yes, then OK", PromptAnswer::Yes, false, End::Ok, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeInstallation();
        ASSERT_TRUE(LeggoOpzioni());
        prompts.shown.clear();
        frmOptions& w = open();
        if (c.reduceSlots) {
            w.SSTab1->setCurrentIndex(frmOptions::TabInstruments);
            prompts.answer(PromptAnswer::Yes);  // fewer instruments: the items go
            prompts.answer(c.answer);           // the records
            w.btnRemN->click();
        } else {
            prompts.answer(c.answer);
            w.griLog->setCurrentCell(0, 0);
            w.cmdRemoveLog->click();
        }
        ASSERT_FALSE(prompts.shown.empty()) << "the records are asked for";
        const QString question = prompts.shown.back().text;
        EXPECT_TRUE(
            question.startsWith(QStringLiteral("Delete 18 records of every logged measure")))
            << question.toStdString();
        if (!c.reduceSlots) {
            EXPECT_TRUE(question.contains(TimeOfDayText(QTime(0, 0)))) << "the period is named";
        }
        EXPECT_EQ(records(), 18) << "nothing goes before OK";
        switch (c.end) {
            case End::Ok:
                w.cmdOK->click();
                break;
            case End::Cancel:
                w.cmdCancel->click();
                break;
            case End::Escape:
                QTest::keyClick(&w, Qt::Key_Escape);
                break;
            case End::CloseBox:
                w.close();
                break;
        }
        ASSERT_TRUE(closed());
        EXPECT_EQ(records(), c.left);
        EXPECT_EQ(valued(), c.left) << "a record kept keeps its values";
        EXPECT_EQ(LogSettings.ItemCount, c.itemsLeft);
        EXPECT_EQ(CurrentInstrument.SlotCount, 3) << "No to the records undoes the removal";
        delete window.data();
    }
}

// OK with settings that cannot be written: the operator is told which file, why and what it
// means; the data log keeps the item list the file holds (the next start reads it), with its
// value fields and every record, also those he agreed to lose with a removed item. A later save
// that succeeds writes the file the log agrees with.
TEST_F(OptionsDataLog, OkWithSettingsThatCannotBeWrittenKeepsTheLogsItemsAndSaysWhatItMeans) {
    LogTableChanges = 2;
    RicreaTabellaLog();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(AppendDataLogRecord(fakeClock.now().addSecs(i),
                                        {QStringLiteral("0.95"), QString::number(i)}));
    }
    const QStringList stored = settingsLines();
    frmOptions& w = open();
    prompts.answer(PromptAnswer::Yes);  // the records go with the item
    w.griLog->setCurrentCell(0, 0);
    w.cmdRemoveLog->click();
    w.cmbInst->setCurrentIndex(0);
    chooseMeasure(6);
    w.cmdAddLog->click();
    ASSERT_EQ(items(), (QList<std::pair<int, int>>{{2, 5}, {1, 6}}));
    // The key that encrypts the password cannot be made: nothing can be written.
    const QString key = PasswordKeyPath(dir.path());
    QFile::remove(key);
    ASSERT_TRUE(QDir().mkpath(key));
    prompts.shown.clear();
    w.cmdOK->click();
    ASSERT_TRUE(closed());

    ASSERT_EQ(prompts.count(RecordingPrompts::Kind::Message), 1);
    const QString told = prompts.shown.back().text;
    EXPECT_TRUE(told.contains(SettingsFilePath())) << told.toStdString();
    EXPECT_TRUE(told.contains(GetText(8902))) << "why";
    EXPECT_TRUE(told.contains(GetText(kUnsavedOptionsMeaning))) << "what it means";
    EXPECT_EQ(settingsLines(), stored);
    EXPECT_EQ(items(), (QList<std::pair<int, int>>{{1, 4}, {2, 5}}));
    EXPECT_EQ(LogTableChanges, 0);
    EXPECT_EQ(DataLogFieldNames().mid(3), (QStringList{"Data1", "Data2"}));
    EXPECT_EQ(CountDataLog({true, {}, {}}), 3);
    EXPECT_EQ(DataLogItemColumns(2), (QStringList{"Data1", "Data2"}));

    // The key can be made again: the next save writes the items the log has.
    ASSERT_TRUE(QDir().rmdir(key));
    ASSERT_TRUE(SalvaOpzioni());
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(items(), (QList<std::pair<int, int>>{{1, 4}, {2, 5}}));
}

TEST_F(OptionsDataLog, CancelForgetsTheItemChanges) {
    frmOptions& w = open();
    w.griLog->setCurrentCell(0, 0);
    w.cmdRemoveLog->click();
    w.cmdAddLog->click();
    w.cmdCancel->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(items(), (QList<std::pair<int, int>>{{1, 4}, {2, 5}}));
    EXPECT_EQ(LogTableChanges, 0);
}

// Cancel puts back the settings the window opened with, from memory: a settings file gone
// meanwhile never brings the first installation, nor an emptied data log.
TEST_F(OptionsDataLog, CancelWithTheSettingsFileGoneKeepsTheLogAndTheSettings) {
    int installations = 0;
    SettingsHooks.firstInstallation = [&installations] {
        ++installations;
        return true;
    };
    LogTableChanges = 2;
    RicreaTabellaLog();
    ASSERT_TRUE(AppendDataLogRecord(fakeClock.now(), {"1", "2"}));
    frmOptions& w = open();
    w.cmdAddLog->click();
    w.txtLogSamp->setText(QStringLiteral("25"));
    ASSERT_TRUE(QFile::remove(SettingsFilePath()));
    w.cmdCancel->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(installations, 0);
    EXPECT_EQ(CountDataLog({true, {}, {}}), 1);
    EXPECT_EQ(items(), (QList<std::pair<int, int>>{{1, 4}, {2, 5}}));
    EXPECT_EQ(LogSettings.Interval, 10);
    EXPECT_EQ(InstrumentTable[2].SlotName, QStringLiteral("PELM 02"));
    EXPECT_EQ(LinkSettings.ComSettings, QStringLiteral("19200,e,8,1"));
}

// A language chosen in the window names the measures in that language at once; Cancel takes the
// language back and the names with it.
TEST_F(OptionsDataLog, TheMeasureNamesFollowTheLanguageAndCancelTakesThemBack) {
    const MeasureTableRecord english = MeasureTableOf(1);
    const auto lines = readTextLines(QStringLiteral(PELM_DATA_BUILD_DIR "/Main_MT.DAT"));
    ASSERT_TRUE(lines.has_value());
    MeasureTableRecord italian = english;
    ReadMeasureTableLines(*lines, 2, italian);
    const auto name = [](const MeasureTableRecord& table, int entry) {
        return table.Entries[static_cast<size_t>(entry)].Description;
    };
    ASSERT_NE(name(italian, 5), name(english, 5));

    frmOptions& w = open();
    const int first = english.LoggableMeasures[0];
    QTest::mouseClick(w.Command1[1], Qt::LeftButton);  // Italiano
    EXPECT_EQ(w.cmbMeas->itemText(0), name(italian, first));
    EXPECT_EQ(w.griLog->item(1, 2)->text(), name(italian, 5));
    EXPECT_EQ(MeasureEntry(1, 5).Description, name(italian, 5));

    w.cmdCancel->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(LanguageCode, QStringLiteral("ENG"));
    EXPECT_EQ(MeasureEntry(1, 5).Description, name(english, 5));
    EXPECT_EQ(MeasureEntry(1, first).Description, name(english, first));
}

TEST_F(OptionsDataLog, BoxesAreClampedToOneTo999) {
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
    w.txtLogDays->selectAll();
    QTest::keyClicks(w.txtLogDays, QStringLiteral("0"));
    EXPECT_EQ(w.txtLogDays->text(), QStringLiteral("1")) << "at once, at every change";
    EXPECT_EQ(prompts.beeps(), 1);
    QTest::keyClicks(w.txtLogDays, QStringLiteral("000"));
    EXPECT_EQ(w.txtLogDays->text(), QStringLiteral("999"));
    EXPECT_EQ(prompts.beeps(), 2);

    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.txtLogSamp->setFocus();
    w.txtLogSamp->selectAll();
    QTest::keyClicks(w.txtLogSamp, QStringLiteral("1000"));
    EXPECT_EQ(w.txtLogSamp->text(), QStringLiteral("1000")) << "typing is free";
    w.cmbInst->setFocus();
    EXPECT_EQ(w.txtLogSamp->text(), QStringLiteral("999")) << "corrected when the focus leaves";
    EXPECT_EQ(prompts.beeps(), 3);

    // A value that reaches OK without leaving its box is stored within the limits.
    w.txtLogSamp->setText(QStringLiteral("5000"));
    w.cmdOK->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(LogSettings.Interval, 999);
    EXPECT_EQ(LogSettings.Days, 999);
    EXPECT_TRUE(settingsLines().contains(QStringLiteral("[LOG]=999999       060")));
}

// A slot count beyond the 32 slots (as a modem call to a station whose phone book entry counts 40
// devices leaves it) offers only the slots there are.
TEST_F(OptionsDataLog, ACountBeyondTheSlotsOffersOnlyTheSlotsThereAre) {
    CurrentInstrument.SlotCount = 40;
    frmOptions& w = open();
    EXPECT_LE(w.cmbInst->count(), 32);
}

}  // namespace

}  // namespace pelm
