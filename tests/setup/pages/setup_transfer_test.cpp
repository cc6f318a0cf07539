#include <QComboBox>
#include <QSlider>

#include "base/TextFile.h"
#include "devices/main/PelmCommands.h"
#include "link/LinkReply.h"
#include "setup/pages/PagesFixture.h"
#include "setup/pages/SetupBase.h"
#include "setup/pages/SetupCommands.h"
#include "sim/PelmSetupRegisters.h"
#include "sim/SimFault.h"
#include "state/QueryOk.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

using SetupTransferTest = PagesFixture;

QStringList Reads(const QStringList& registers, int count = 1) {
    QStringList out;
    for (const QString& r : registers) {
        out << QStringLiteral("4:%1x%2").arg(r).arg(count);
    }
    return out;
}

TEST_F(SetupTransferTest, BasePageIsReadOneRequestPerParameterAndShown) {
    ShowSetup(QStringLiteral("B"));
    ASSERT_TRUE(SetupJobs.ReadPage);
    EXPECT_FALSE(IsFormShown(QStringLiteral("frmSetup")));
    ClearRecords();

    ASSERT_TRUE(ReadSetup(true, true));

    const QStringList expected =
        Reads({"2101", "2102", "200e", "2028", "2105", "2106", "2107", "2108", "2109", "210a",
               "210b", "210c", "210d", "210e", "210f", "2110", "2111"});
    EXPECT_EQ(Requests(), expected);
    EXPECT_TRUE(rec_.called(QStringLiteral("ShowForm(frmSetup,Owned)")));
    EXPECT_EQ(SetupPage.RowCount, 17);
    EXPECT_FALSE(SetupPage.Changed);
    EXPECT_EQ(SetupPage.Value[2], 2500.0);
    EXPECT_EQ(Row(2).BasVal->text(), QStringLiteral("25.00"));
    EXPECT_EQ(Row(4).BasVal->text(), QStringLiteral("0.4"));
    EXPECT_EQ(Row(16).BasVal->text(), QStringLiteral("7"));
    EXPECT_EQ(Row(3).BasCombo->currentIndex(), 0);
    // A value equal to its default stays white; any other turns light yellow.
    EXPECT_EQ(Row(4).BasVal->backColor(), QColor(QRgb(kDefaultColour)));
    EXPECT_EQ(Row(2).BasVal->backColor(), QColor(QRgb(kChangedColour)));
}

TEST_F(SetupTransferTest, OffRowsTwoRegisterValuesAndFahrenheit) {
    OpenPage(QStringLiteral("A"));
    EXPECT_EQ(SetupPage.Value[8], 100000.0);                   // two registers, high word first
    EXPECT_EQ(Row(7).BasVal->text(), QStringLiteral("OFF"));   // type 3 at its maximum
    EXPECT_EQ(Row(11).BasVal->text(), QStringLiteral("OFF"));  // type 1 at its minimum
    EXPECT_EQ(SetupPage.Value[11], 0.0);
    EXPECT_EQ(Row(4).BasVal->text(), QStringLiteral("35"));

    Row(3).BasCombo->setCurrentIndex(1);  // the temperature unit: Fahrenheit
    EXPECT_TRUE(SetupPage.Fahrenheit);
    EXPECT_EQ(Row(4).BasVal->text(), QStringLiteral("95"));
    EXPECT_EQ(Row(6).BasVal->text(), QStringLiteral("131"));
    EXPECT_EQ(SetupPage.Value[4], 35.0);
    EXPECT_TRUE(SetupPage.Changed);
    EXPECT_TRUE(Requests().isEmpty());
}

TEST_F(SetupTransferTest, EditedPageIsWrittenStoredAndComparedWithWhatWasSent) {
    OpenPage(QStringLiteral("A"));
    Row(1).BasScroll->setValue(90);
    Row(2).BasCombo->setCurrentIndex(2);
    Row(8).BasScroll->setValue(123456);
    EXPECT_TRUE(SetupPage.Changed);

    ASSERT_EQ(WriteSetup(true), SetupWriteOutcome::Written);

    const QStringList expected{
        "6:2121=90",  "6:2122=2",           "6:2123=0",  "6:2124=35",  "6:2125=0", "6:2126=55",
        "6:2127=200", "16:2128=[1][57920]", "6:212a=70", "6:212b=200", "6:212c=0", "6:212e=5",
        "6:212f=0",   "6:2130=110",         "6:2131=90", "6:3004=4",
    };  // P.22 (0x212D), the locked keypad code, is not sent
    EXPECT_EQ(Requests(), expected);
    EXPECT_FALSE(SetupPage.Changed);
    EXPECT_EQ(pelm_->register32(sim::kPelmOperationsLimit), 123456U);
    EXPECT_EQ(pelm_->registerValue(0x2121), 90);

    ClearRecords();
    EXPECT_TRUE(VerifySentSetup(LastSentSetup()));
    EXPECT_EQ(Requests().size(), 15);
    EXPECT_EQ(Requests()[7], QStringLiteral("4:2128x2"));
    pelm_->setRegister(0x212e, 6);
    EXPECT_FALSE(VerifySentSetup(LastSentSetup()));
}

// The restart after a write reconnects, and going on line rebuilds page B in the same rows;
// the comparison still checks the values just sent to page A.
TEST_F(SetupTransferTest, WriteJobRestartsAndVerifiesTheSentValuesNotThePageRebuilt) {
    OpenPage(QStringLiteral("A"));
    Row(1).BasScroll->setValue(120);
    rec_.ops.Comando_Reboot = [this] {
        rec_.record(QStringLiteral("Comando_Reboot"));
        LeggoDev_SetupBase(1);
    };
    TxSetup();
    EXPECT_EQ(Messages(), QStringList{T(97) + QStringLiteral("|") + T(331)});
    EXPECT_EQ(SetupPage.Kind, QStringLiteral("B"));
    EXPECT_FALSE(IsFormShown(QStringLiteral("frmSetup")));
    EXPECT_TRUE(Requests().contains(QStringLiteral("4:2121x1")));

    ClearRecords();
    OpenPage(QStringLiteral("A"));
    Row(1).BasScroll->setValue(130);
    rec_.ops.Comando_Reboot = [this] {
        LeggoDev_SetupBase(1);
        pelm_->setRegister(0x2121, 60);  // the device came back with another value
    };
    TxSetup();
    EXPECT_EQ(Messages(), QStringList{T(97) + QStringLiteral("|") + T(332)});
}

// The rows written before a failure are live but not stored: the restart returns the controller
// to its stored page. The message says so only when the controller took the restart; with the
// link lost, what was written may still be in use. No comparison follows.
TEST_F(SetupTransferTest, FailedWriteRestartsAndSaysWhatTheRestartDid) {
    rec_.ops.Comando_Reboot = &pelm::Comando_Reboot;
    struct Case {
        const char* name;
        bool linkLost;
        int outcome;
        int reboots;
    };
    const Case cases[] = {{"refused", false, 8023, 1}, {"link lost", true, 8220, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPage(QStringLiteral("A"));
        const int rebootsBefore = pelm_->reboots();
        if (c.linkLost) {
            LetTimeOutPassAt(6, 0x2125);
            LetTimeOutPassAt(6, 0x3001);
        } else {
            pelm_->addFault(sim::Fault::exception(4).onFunction(6).onRegister(0x2125).forTimes(1));
        }
        TxSetup();
        EXPECT_EQ(Requests(), (QStringList{"6:2121=60", "6:2122=0", "6:2123=0", "6:2124=35",
                                           "6:2125=0", "6:3001=1"}))
            << "stored or compared after a failed write";
        EXPECT_EQ(pelm_->reboots() - rebootsBefore, c.reboots);
        EXPECT_EQ(Messages(), QStringList{T(104) + QStringLiteral("|") + T(2198) +
                                          QLatin1Char(' ') + T(c.outcome)});
    }

    // A refused store command fails the write as well.
    ClearRecords();
    pelm_->addFault(sim::Fault::exception(4).onRegister(0x3004));
    EXPECT_EQ(WriteSetup(false), SetupWriteOutcome::Failed);
    EXPECT_EQ(Requests().last(), QStringLiteral("6:3004=4"));
}

TEST_F(SetupTransferTest, ReadFailureStopsAtTheFailedRowAndKeepsTheRest) {
    OpenPage(QStringLiteral("F"));
    pelm_->setRegister(0x2141, 2);
    pelm_->setRegister(0x2143, 1);
    LetTimeOutPassAt(4, 0x2142);
    SetupPage.Changed = false;
    RxSetup(true);
    EXPECT_EQ(Requests(), Reads({"2141", "2142"}));
    EXPECT_EQ(SetupPage.Value[1], 2.0);
    EXPECT_EQ(SetupPage.Value[3], 0.0);
    EXPECT_EQ(prompts_.beeps(), 1);
    EXPECT_EQ(Messages(), QStringList{T(104) + QStringLiteral("|") + T(103)});
    EXPECT_FALSE(rec_.called(QStringLiteral("ShowForm(frmSetup,Owned)")));
}

// The tests' time-out helper faults the request it names and no other: the link waits out its
// time-out once, and the requests after it are answered.
TEST_F(SetupTransferTest, TheTimeOutHelperFaultsOnlyTheRequestItNames) {
    OpenPage(QStringLiteral("F"));
    const qint64 before = clock_.monotonicMs();
    LetTimeOutPassAt(4, 0x2142);
    EXPECT_FALSE(ReadSetup(false, false));
    EXPECT_EQ(Requests(), Reads({"2141", "2142"}));
    const qint64 waited = clock_.monotonicMs() - before;
    EXPECT_GT(waited, 4000);
    EXPECT_LT(waited, 20000);
    ClearRecords();
    EXPECT_TRUE(ReadSetup(false, false));
    EXPECT_EQ(Requests().size(), 8);
    // No request waits out a time-out again: after the time-out the TCP link made its
    // connection anew and kept one quiet gap on it (a bridge passes a late reply to whichever
    // connection is open), so that a late reply is not taken for the next request's.
    EXPECT_EQ(clock_.monotonicMs() - before, waited + kSettleGapMaxMs);
}

TEST_F(SetupTransferTest, ReadJobWithUnsentEditsAsksFirst) {
    OpenPage(QStringLiteral("F"));
    Row(5).BasScroll->setValue(30);
    prompts_.answer(PromptAnswer::No);
    RxSetup(true);
    EXPECT_EQ(Questions(), QStringList{T(102) + QStringLiteral(": ") + T(500)});
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(SetupPage.Value[5], 30.0);

    prompts_.answer(PromptAnswer::Yes);
    RxSetup(true);
    EXPECT_EQ(Requests().size(), 8);
    EXPECT_EQ(SetupPage.Value[5], 20.0);
}

// A value read outside its row's limits is kept and marked; written back it goes out as read.
TEST_F(SetupTransferTest, OutOfRangeValueIsKeptMarkedAndNotClamped) {
    pelm_->setRegister(0x2121, 2);  // P.11: limits 5 to 600
    pelm_->setRegister(0x2122, 9);  // P.12: a list of four
    OpenPage(QStringLiteral("A"));
    EXPECT_EQ(SetupPage.Value[1], 2.0);
    EXPECT_TRUE(SetupPage.OutOfRange[1]);
    EXPECT_EQ(Row(1).BasVal->text(), QStringLiteral("2"));
    EXPECT_EQ(Row(1).BasVal->backColor(), QColor(QRgb(kOutOfRangeColour)));
    EXPECT_EQ(SetupPage.Value[2], 9.0);
    EXPECT_TRUE(SetupPage.OutOfRange[2]);

    ASSERT_EQ(WriteSetup(false), SetupWriteOutcome::Written);
    EXPECT_EQ(Requests()[0], QStringLiteral("6:2121=2"));
    EXPECT_EQ(Requests()[1], QStringLiteral("6:2122=9"));

    // Once the operator sets the row, it holds what its control holds.
    Row(1).BasScroll->setValue(7);
    EXPECT_FALSE(SetupPage.OutOfRange[1]);
    EXPECT_EQ(SetupPage.Value[1], 7.0);
}

TEST_F(SetupTransferTest, OldFirmwareGuards) {
    engine_.remove(1);
    UsePelm(2, 4);
    OpenPage(QStringLiteral("A"));
    Row(2).BasCombo->setCurrentIndex(3);
    ASSERT_EQ(WriteSetup(false), SetupWriteOutcome::Written);
    EXPECT_EQ(Messages(), QStringList{T(2142) + QStringLiteral("|P.12 - ") + T(208)});
    EXPECT_FALSE(Requests().contains(QStringLiteral("6:2122=3")));
    EXPECT_EQ(Requests().first(), QStringLiteral("6:2121=60"));
    EXPECT_EQ(Requests().last(), QStringLiteral("6:3004=4"));

    // Base page: a CT code above 100 needs revision 5; nothing is sent.
    OpenPage(QStringLiteral("B"));
    Row(1).BasScroll->setValue(101);
    EXPECT_EQ(WriteSetup(false), SetupWriteOutcome::Refused);
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(Messages(), QStringList{T(104) + QStringLiteral("|") + T(2275)});
}

TEST_F(SetupTransferTest, CustomerEditionChecks) {
    struct Case {
        const char* page;
        int row;
        int value;
        int16_t setpoint;
        QStringList warnings;
    };
    const Case cases[] = {
        {"A", 16, 111, 95, {T(2273)}}, {"A", 5, 1, 105, {T(2274)}}, {"A", 5, 1, 95, {}},
        {"F", 5, 401, 95, {T(2276)}},  {"F", 5, 400, 95, {}},       {"S", 1, 50, 105, {}},
    };
    for (const bool edition : {true, false}) {
        CustomSettings.ExpPass = edition ? CustomSettings.CapBlockMarker : QStringLiteral("X");
        for (const Case& c : cases) {
            SetupPage = {};
            SetupPage.Kind = QString::fromLatin1(c.page);
            SetupPage.Value[15] = 110;
            SetupPage.Value[16] = 90;
            SetupPage.Value[6] = 400;
            SetupPage.Value[static_cast<size_t>(c.row)] = c.value;
            // The rule judges the set-point the controller holds as the page is written, not the
            // one last read.
            PelmSetpoint = static_cast<int16_t>(200 - c.setpoint);
            pelm_->setRegister(0x200D, static_cast<quint16>(c.setpoint));
            prompts_.shown.clear();
            const QStringList expected = edition ? c.warnings : QStringList{};
            EXPECT_EQ(CheckSetupBeforeTx(), !expected.isEmpty()) << c.page << c.row;
            QStringList texts;
            for (const auto& s : prompts_.shown) {
                texts << s.text;
            }
            EXPECT_EQ(texts, expected) << c.page << c.row << edition;
        }
    }
}

TEST_F(SetupTransferTest, TablesThatCannotBeLoadedRaiseNoRead) {
    TempDir data;
    UseData(data.path());
    SetupPage.RowCount = 3;
    ShowSetup(QStringLiteral("A"));
    EXPECT_FALSE(SetupJobs.ReadPage);
    EXPECT_EQ(SetupPage.RowCount, 3);
    EXPECT_EQ(prompts_.beeps(), 1);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("|Error in ShowSetup\n")));
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("AS.DAT"))) << "the table named";
    EXPECT_TRUE(Messages()[0].contains(GetText(8772))) << "and why";

    // An empty page reads nothing and writes only the store command.
    ASSERT_TRUE(writeTextLines(data.file(QStringLiteral("FS.DAT")), {QStringLiteral("[Empty]")}));
    ShowSetup(QStringLiteral("F"));
    ASSERT_TRUE(SetupJobs.ReadPage);
    EXPECT_EQ(SetupPage.RowCount, 0);
    ClearRecords();
    EXPECT_TRUE(ReadSetup(false, false));
    EXPECT_EQ(WriteSetup(false), SetupWriteOutcome::Written);
    EXPECT_EQ(Requests(), QStringList{QStringLiteral("6:3004=4")});
}

TEST_F(SetupTransferTest, StoreAndSetupModeCommands) {
    EXPECT_TRUE(CommitSetup(kStoreBase));
    SetupModeCommand();
    EXPECT_TRUE(QueryOk);
    EXPECT_EQ(Requests(), (QStringList{"6:3004=1", "6:3002=1"}));
}

}  // namespace
}  // namespace pelm::test
