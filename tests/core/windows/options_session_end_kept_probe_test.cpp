// A session's end while the options window holds a change made only with its buttons (a logged
// item added, a slot removed). The end writes the settings in memory at once, before the window's
// question waits; the operator keeps the window's change (the question answered No), and later
// cancels it. The settings file must not be left holding what the operator never confirmed.
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <QDir>
#include <QFileInfo>

#include <QFile>
#include <cstdlib>
#include <string>

#include "base/ProgramDb.h"
#include "base/SessionEndState.h"
#include "core/ClosingSteps.h"
#include "core/EndBehindTheWayOut.h"
#include "core/OptionsFixture.h"
#include "core/PasswordStore.h"
#include "core/Startup.h"
#include "texts/Texts.h"
#include "ui/main/frmMainEvents.h"

namespace pelm {
namespace {

constexpr int kOptionsSessionDropQuestion = 102;

class OptionsSessionEndKeptProbe : public test::OptionsFixture {
  protected:
    void TearDown() override {
        SetProgramStage(ProgramStage::Starting);
        SessionEndStopped();
        test::OptionsFixture::TearDown();
    }

    static void settleAll() {
        for (int turn = 0; turn < 20; ++turn) {
            QCoreApplication::processEvents();
        }
    }

    // The settings file's lines but the password's, which is sealed afresh at each save.
    [[nodiscard]] static QStringList linesButPassword() {
        QStringList lines = settingsLines();
        lines.removeIf(
            [](const QString& line) { return line.startsWith(QLatin1String("[PAS]=")); });
        return lines;
    }

    [[nodiscard]] bool askedToDropHere() const {
        return loop.called(QStringLiteral("AskConfirm(%1,false)")
                               .arg(test::ArgText(GetText(kOptionsSessionDropQuestion))));
    }
};

// Shows: the session's end writes Options.Ini with the logged item the window added only in
// memory; the operator keeps the window (No to the question), then presses Cancel; the file still
// holds the added item, though the data log's fields were never rebuilt for it (OK never ran). An
// Exit from here leaves the file as it stands, and the next start reads an item list the data log
// does not have. (The file should hold either what stood before, or be written again at Cancel.)
TEST_F(OptionsSessionEndKeptProbe, ACancelledItemIsNotLeftInTheSettingsFile) {
    const QStringList before = linesButPassword();
    ASSERT_FALSE(before.isEmpty());
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
    w.cmbInst->setCurrentIndex(2);
    w.cmbMeas->setCurrentIndex(w.cmbMeas->findData(6));
    w.cmdAddLog->click();
    settleAll();
    ASSERT_TRUE(w.AsksAtCloseNow()) << "the item added is a change the window asks about";
    loop.clear();
    SetProgramStage(ProgramStage::Running);
    TakeSessionEnd();
    settleAll();
    // The operator is there, and keeps the change (the recorded question answers No).
    ASSERT_TRUE(askedToDropHere()) << loop.calls().join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(loop.called(QStringLiteral("EndProcess")));
    ASSERT_FALSE(closed());
    EXPECT_EQ(linesButPassword(), before)
        << "the settings file holds a change the operator has not confirmed (no OK)";
    // He then thinks better of it: Cancel.
    w.cmdCancel->click();
    settleAll();
    ASSERT_TRUE(closed());
    EXPECT_EQ(linesButPassword(), before)
        << "after Cancel the settings file still holds the item added in the window";
}

// The same item kept through the session's question and then confirmed with OK: from then on
// the settings in memory are the ones an end writes, the item with them.
TEST_F(OptionsSessionEndKeptProbe, AnItemConfirmedAfterTheSessionsQuestionIsWhatAnEndWrites) {
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
    w.cmbInst->setCurrentIndex(2);
    w.cmbMeas->setCurrentIndex(w.cmbMeas->findData(6));
    w.cmdAddLog->click();
    settleAll();
    loop.clear();
    SetProgramStage(ProgramStage::Running);
    TakeSessionEnd();
    settleAll();
    ASSERT_TRUE(askedToDropHere()) << loop.calls().join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(settingsLines().contains(QStringLiteral("003   006")));
    w.cmdOK->click();
    settleAll();
    ASSERT_TRUE(closed());
    ASSERT_TRUE(SaveSettingsOnClose);
    EXPECT_TRUE(SaveSettingsOnClose(SaveFailure::Logged));
    EXPECT_TRUE(settingsLines().contains(QStringLiteral("003   006")))
        << "the item confirmed with OK is not in the settings file";
}

// A settings file whose slot line gives the slot an enable value other than 0 or 1 (the reader
// keeps any value up to 255, and a save writes it back as it stands). The operator opens Options,
// looks at the data-log page and changes nothing; Exit. Shows: leaving the first page takes the
// slot boxes into memory (the enable value becomes 1), so the settings in memory differ from
// those at opening and the window asks to drop edits that the operator never made.
TEST_F(OptionsSessionEndKeptProbe, LookingAtAPageIsNoEditWhateverTheSlotEnableValue) {
    QStringList lines = settingsLines();
    const qsizetype at = lines.indexOf(QStringLiteral("001 PELM 01"));
    ASSERT_GE(at, 0);
    lines[at] = QStringLiteral("002 PELM 01");
    ASSERT_TRUE(writeTextLines(SettingsFilePath(), lines));
    resetRecords();
    ASSERT_TRUE(LeggoOpzioni());
    ASSERT_EQ(InstrumentTable[1].SlotEnable, 2);
    frmOptions& w = open();
    ASSERT_FALSE(w.AsksAtCloseNow()) << "nothing changed yet";
    w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
    settleAll();
    loop.clear();
    frmMainEvents::mnuExit_Click();
    settleAll();
    EXPECT_FALSE(askedToDropHere()) << "a question about edits nobody made";
    EXPECT_TRUE(loop.called(QStringLiteral("EndProcess")));
}

// The key that seals the password cannot be read or made (a folder stands at its path): no save
// can write the settings, and the settings in memory give no snapshot. The operator adds a logged
// item in Options (a button, nothing typed) and chooses Exit. Shows: the window no longer sees its
// own change (it compares snapshots, and there are none), so Exit asks nothing and the item goes
// without a word, where the same change with a readable key is asked about.
TEST_F(OptionsSessionEndKeptProbe, AnItemAddedIsAskedAboutWhenTheKeyCannotBeMade) {
    const QString key = PasswordKeyPath(dir.path());
    ASSERT_TRUE(QFile::remove(key));
    ASSERT_TRUE(QDir().mkpath(key));
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
    w.cmbInst->setCurrentIndex(2);
    w.cmbMeas->setCurrentIndex(w.cmbMeas->findData(6));
    w.cmdAddLog->click();
    settleAll();
    ASSERT_EQ(w.griLog->rowCount() > 2, true) << "the item was not added";
    loop.clear();
    frmMainEvents::mnuExit_Click();
    settleAll();
    EXPECT_TRUE(askedToDropHere()) << "the item added is dropped without a question";
    EXPECT_FALSE(loop.called(QStringLiteral("EndProcess")));
    if (!closed()) {
        w.cmdCancel->click();
        settleAll();
    }
}

// Exit with the options window holding an item added by its button: the window asks whether to
// drop it, and the display goes while the question waits (the windowing layer ends the process).
// Exit had been chosen, which leaves the settings file as it stands; the question was about the
// very change. Shows: the end behind the way out writes the settings in memory, the added item
// with them, though the operator never pressed OK and the data log was never rebuilt for it.
TEST_F(OptionsSessionEndKeptProbe, TheDisplayGoneDuringExitsQuestionWritesNoUnconfirmedItem) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A folder both processes find by its name (the fixture's own folder is the child's own).
    const QString folder = QStringLiteral(PELM_TEST_BINARY_DIR "/options-display-gone-at-exit");
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EXIT(
        {
            const QString shared = QDir(folder).filePath(QStringLiteral("Options.Ini"));
            if (!QFile::copy(SettingsFilePath(), shared)) {
                std::_Exit(2);
            }
            frmOptions& w = open();
            w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
            w.cmbInst->setCurrentIndex(2);
            w.cmbMeas->setCurrentIndex(w.cmbMeas->findData(6));
            w.cmdAddLog->click();
            settleAll();
            AppFolders.UserDataDir = folder + QLatin1Char('/');
            loop.ops.AskConfirm = [](const QString&, bool) -> bool { std::exit(1); };
            // As the program gives it.
            KeepWhatAnEndBehindTheWayOutWouldLose([] {
                if (AnEndBehindTheWayOutWritesTheSettings() && SaveSettingsOnClose) {
                    static_cast<void>(SaveSettingsOnClose(SaveFailure::Logged));
                }
                CloseProgramFiles();
            });
            CatchEndsBehindTheWayOutFromHere();
            frmMainEvents::mnuExit_Click();
            settleAll();
            std::_Exit(4);  // no question came
        },
        [](int) { return true; }, "");
    GTEST_FLAG_SET(death_test_style, style);
    const QStringList written =
        readTextLines(QDir(folder).filePath(QStringLiteral("Options.Ini"))).value_or(QStringList());
    ASSERT_TRUE(written.contains(QStringLiteral("001   004")));
    EXPECT_FALSE(written.contains(QStringLiteral("003   006")))
        << "the item added in the window and never confirmed is in the settings file";
}

// The operator walks through the window with its buttons and changes nothing: moves to the next
// slot and back, picks the phone-book entry and presses Update with its boxes as they came, looks
// at every page. Exit asks nothing of the window.
TEST_F(OptionsSessionEndKeptProbe, WalkingThroughTheWindowIsNoEdit) {
    QSqlQuery query(LogDb());
    ASSERT_TRUE(query.exec(QStringLiteral(
        "INSERT INTO Dial (Code, \"Desc\", Tel, Stat, Page) VALUES ('N1', 'North', '555', 1, 0)")));
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabInstruments);
    settleAll();
    w.btnFwd->click();
    w.btnFwd->click();
    w.btnBack->click();
    w.btnBack->click();
    settleAll();
    w.SSTab1->setCurrentIndex(frmOptions::TabConnection);
    settleAll();
    w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
    settleAll();
    w.SSTab1->setCurrentIndex(frmOptions::TabPhoneBook);
    settleAll();
    w.DBGrid1->setCurrentIndex(w.Data1->index(0, 1));
    settleAll();
    w.cmdMdmUpdate->click();
    settleAll();
    w.SSTab1->setCurrentIndex(frmOptions::TabLanguage);
    settleAll();
    loop.clear();
    frmMainEvents::mnuExit_Click();
    settleAll();
    EXPECT_FALSE(askedToDropHere()) << "a question about edits nobody made";
    EXPECT_TRUE(loop.called(QStringLiteral("EndProcess")));
}

// The operator looks through the data-log page's lists of instruments and measures (the arrow
// keys in each list), as he does to see what he could log, and adds nothing. Exit. Shows: a pick
// in those lists counts as an edit, though it changes nothing until Add is pressed: the window
// asks to drop edits the operator never made.
TEST_F(OptionsSessionEndKeptProbe, LookingThroughTheItemListsIsNoEdit) {
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
    settleAll();
    const int instrumentBefore = w.cmbInst->currentIndex();
    const int measureBefore = w.cmbMeas->currentIndex();
    QTest::keyClick(w.cmbInst, Qt::Key_Down);
    QTest::keyClick(w.cmbMeas, Qt::Key_Down);
    settleAll();
    ASSERT_TRUE(w.cmbInst->currentIndex() != instrumentBefore ||
                w.cmbMeas->currentIndex() != measureBefore)
        << "the keys picked nothing";
    ASSERT_EQ(w.griLog->rowCount(), 2) << "nothing is added";
    loop.clear();
    frmMainEvents::mnuExit_Click();
    settleAll();
    EXPECT_FALSE(askedToDropHere()) << "a question about edits nobody made";
    EXPECT_TRUE(loop.called(QStringLiteral("EndProcess")));
    if (!closed()) {
        w.cmdCancel->click();
        settleAll();
    }
}

// The same with the first logged item removed by its button (nothing confirmed with OK). Shows:
// the session's end writes the shortened list at once, the second item now on the first item's
// line, while the data log's first field still holds the first item's values: should the
// session then kill the program (it waits on the window's question), the next start shows the
// first item's samples under the second item's name.
TEST_F(OptionsSessionEndKeptProbe, ARemovedItemIsNotWrittenBeforeItsQuestionIsAnswered) {
    const QStringList before = linesButPassword();
    ASSERT_TRUE(before.contains(QStringLiteral("001   004")));
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
    w.griLog->setCurrentCell(0, 0);
    w.cmdRemoveLog->click();
    settleAll();
    ASSERT_EQ(w.griLog->rowCount(), 1) << "the item was not removed";
    loop.clear();
    SetProgramStage(ProgramStage::Running);
    TakeSessionEnd();
    settleAll();
    ASSERT_TRUE(askedToDropHere()) << loop.calls().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(linesButPassword(), before)
        << "the settings file holds an item list the operator has not confirmed";
    if (!closed()) {
        w.cmdCancel->click();
        settleAll();
    }
}

// The session ends and signals again while the window's question waits (it insists): the item
// added in the window is dropped, the window closes as at Cancel, and the way out's save writes
// the settings as they stood: the file ends with the item list it had.
TEST_F(OptionsSessionEndKeptProbe, AnInsistingSessionLeavesTheStoredItemListInTheFile) {
    const QStringList before = linesButPassword();
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
    w.cmbInst->setCurrentIndex(2);
    w.cmbMeas->setCurrentIndex(w.cmbMeas->findData(6));
    w.cmdAddLog->click();
    settleAll();
    int questions = 0;
    loop.ops.AskConfirm = [&questions](const QString&, bool) {
        ++questions;
        TakeSessionEnd();  // the signal again while the question waits
        return false;
    };
    loop.clear();
    SetProgramStage(ProgramStage::Running);
    TakeSessionEnd();
    settleAll();
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(loop.called(QStringLiteral("EndProcess")))
        << loop.calls().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(closed());
    EXPECT_EQ(linesButPassword(), before);
}

}  // namespace
}  // namespace pelm
