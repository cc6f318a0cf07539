#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <functional>

#include "base/TextFile.h"
#include "base/WindowRequests.h"
#include "devices/main/PelmCommands.h"
#include "setup/pages/AlarmTable.h"
#include "setup/pages/AlarmTableFile.h"
#include "setup/pages/AlarmTransfer.h"
#include "setup/pages/PagesFixture.h"
#include "setup/pages/frmAlarmProp.h"
#include "sim/PelmSetupRegisters.h"
#include "sim/SimFault.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

QString AlarmLine(int n, int flags = 224, int delay = 5, int mask = 236) {
    QString line = QStringLiteral("A%1 Alarm %1").arg(n, 2, 10, QLatin1Char('0')).leftJustified(49);
    line += QString::number(flags).rightJustified(15);
    line += QStringLiteral("%1").arg(0x2200 + n, 4, 16).toUpper();
    line = line.leftJustified(79);
    line += QString::number(delay).rightJustified(15);
    line += QStringLiteral("%1").arg(0x2220 + n, 4, 16).toUpper();
    line = line.leftJustified(109);
    line += QString::number(mask).rightJustified(3);
    return line;
}

class AlarmTransferTest : public PagesFixture {
  protected:
    ~AlarmTransferTest() override {
        if (frmAlarmProp* form = FindAlarmForm()) {
            delete form;
        }
        AlarmTable = {};
        AlarmCount = 12;
        SetLanguage(QStringLiteral("ENG"));
    }

    void OpenAlarms() {
        ShowAlarmProp(QStringLiteral("E"));
        ASSERT_TRUE(SetupJobs.ReadAlarms);
        SetupJobs.ReadAlarms = false;
        ASSERT_TRUE(ReadAlarmProp(false, false));
        ClearRecords();
    }

    static const frmAlarmProp::Row& Alarm(int i) {
        const frmAlarmProp::Row* r = FindAlarmForm()->row(i);
        EXPECT_NE(r, nullptr);
        return *r;
    }
};

TEST_F(AlarmTransferTest, TableRowsSeparatorsAndLimits) {
    QStringList twelve{QStringLiteral("[REV_PAR]")};
    for (int n = 1; n <= 12; ++n) {
        twelve << AlarmLine(n);
    }
    AlarmTableFile t = ParseAlarmTable(twelve);
    ASSERT_TRUE(t.error.isEmpty());
    EXPECT_EQ(t.lastY, 3720.0);
    EXPECT_EQ(t.title, QStringLiteral("REV_PAR"));  // any bracket line is the title here
    EXPECT_EQ(t.rows[2].defFlags, 224);
    EXPECT_EQ(t.rows[2].flagsReg, 0x2203);
    EXPECT_EQ(t.rows[2].delayReg, 0x2223);
    EXPECT_EQ(t.rows[2].editMask, 236);

    QStringList sixteen;
    for (int n = 1; n <= 16; ++n) {
        sixteen << AlarmLine(n);
        if (n % 4 == 0) {
            sixteen << QStringLiteral("[LINE]");
        }
    }
    sixteen.removeLast();
    sixteen.insert(0, QStringLiteral("[LINE]"));
    t = ParseAlarmTable(sixteen);
    ASSERT_TRUE(t.error.isEmpty());
    EXPECT_EQ(t.rows.last().top, 6280.0);

    t = ParseAlarmTable(sixteen + QStringList{AlarmLine(17)});
    EXPECT_FALSE(t.error.isEmpty());
    t = ParseAlarmTable({AlarmLine(1).left(60)});
    EXPECT_FALSE(t.error.isEmpty());

    // Alarm texts have no English fall-back; titles do.
    SetLanguage(QStringLiteral("ESP"));
    t = ParseAlarmTable({QStringLiteral("[Alarms]"), AlarmLine(1)});
    EXPECT_EQ(t.title, QStringLiteral("Alarms"));
    EXPECT_TRUE(t.rows[0].text.isEmpty());
}

// An edit mask with damage inside is refused, not read as the digits before the damage: it would
// let the operator change bits the table locks. A line ending before the mask locks every bit.
TEST_F(AlarmTransferTest, AnEditMaskWithDamageInsideIsRefused) {
    const QString sound = AlarmLine(1, 224, 5, 236);
    const QString damaged[] = {
        sound.left(109) + QStringLiteral("2x6"),
        sound.left(109) + QStringLiteral("2") + QChar(1) + QStringLiteral("6"),
        sound.left(109) + QStringLiteral("23") + QChar(0x0666),
    };
    for (const QString& line : damaged) {
        SCOPED_TRACE(line.mid(109).toStdString());
        EXPECT_FALSE(ParseAlarmTable({line}).error.isEmpty());
    }
    const AlarmTableFile cut = ParseAlarmTable({sound.left(109)});
    ASSERT_TRUE(cut.error.isEmpty());
    EXPECT_EQ(cut.rows[0].editMask, 0);
}

TEST_F(AlarmTransferTest, ReadFillsEveryRowWithTheA07Value) {
    CurrentInstrument.OvrSteOption = true;
    pelm_->setRegister(sim::kPelmOvrSte, 4);
    pelm_->setRegister(sim::kPelmAlarmDelays + 1, 90);
    ShowAlarmProp(QStringLiteral("E"));
    ClearRecords();
    ASSERT_TRUE(ReadAlarmProp(true, true));
    QStringList expected;
    for (int n = 1; n <= 12; ++n) {
        expected << QStringLiteral("4:%1x1").arg(0x2200 + n, 0, 16)
                 << QStringLiteral("4:%1x1").arg(0x2220 + n, 0, 16);
    }
    expected << QStringLiteral("4:2015x1");
    EXPECT_EQ(Requests(), expected);
    EXPECT_TRUE(rec_.called(QStringLiteral("ShowForm(frmAlarmProp,Owned)")));
    EXPECT_FALSE(AlarmTable.Changed);
    EXPECT_EQ(AlarmTable.OvrSte, 4);
    EXPECT_EQ(FindAlarmForm()->txtOvrSte()->text(), QStringLiteral("4"));
    EXPECT_TRUE(Alarm(1).optAlaMin->isChecked());
    EXPECT_TRUE(Alarm(1).chkAlaRelay->isChecked());
    EXPECT_FALSE(Alarm(1).chkAlaSlow->isChecked());
    EXPECT_EQ(Alarm(2).txtAlaDelay->text(), QStringLiteral("090"));
    EXPECT_EQ(Alarm(2).txtAlaDelay->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(Alarm(3).txtAlaDelay->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_FALSE(Alarm(9).txtAlaDelay->isEnabled());  // edit mask without bit 4
    EXPECT_FALSE(Alarm(9).optAlaMin->isEnabled());
    EXPECT_TRUE(Alarm(9).chkAlaSlow->isEnabled());
}

TEST_F(AlarmTransferTest, RowsAreCollectedWithTheUnitTheyAreSentIn) {
    CurrentInstrument.OvrSteOption = true;
    CurrentInstrument.NormalSteps = 10;
    OpenAlarms();
    struct Case {
        int row;
        const char* typed;
        bool minutes;
        int32_t flags;
        int32_t delay;
        const char* shown;
    };
    const Case cases[] = {
        {1, "3", true, 192, 180, "180"},  // 3 min -> 180 s, the minutes bit goes
        {2, "5", true, 200, 5, "005"},    // 5 min stay minutes
        {3, "300", false, 128, 250, "250"},
        {4, "-5", false, 192, 0, "000"},
    };
    for (const Case& c : cases) {
        Alarm(c.row).txtAlaDelay->setText(QString::fromLatin1(c.typed));
        (c.minutes ? Alarm(c.row).optAlaMin : Alarm(c.row).optAlaSec)->setChecked(true);
    }
    FindAlarmForm()->txtOvrSte()->setText(QStringLiteral("20"));
    FindAlarmForm()->TxButton_Click();
    EXPECT_TRUE(SetupJobs.WriteAlarms);
    for (const Case& c : cases) {
        EXPECT_EQ(AlarmTable.Flags[c.row], c.flags) << c.typed;
        EXPECT_EQ(AlarmTable.Delay[c.row], c.delay) << c.typed;
        EXPECT_EQ(Alarm(c.row).txtAlaDelay->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    EXPECT_TRUE(Alarm(1).optAlaSec->isChecked());

    ASSERT_EQ(WriteAlarmProp(false), SetupWriteOutcome::Written);
    const QStringList sent = Requests();
    ASSERT_EQ(sent.size(), 26);
    EXPECT_EQ(sent[0], QStringLiteral("6:2201=192"));
    EXPECT_EQ(sent[1], QStringLiteral("6:2221=180"));
    EXPECT_EQ(sent[24], QStringLiteral("6:2015=10"));  // limited to the normal steps
    EXPECT_EQ(sent[25], QStringLiteral("6:3004=0"));
    EXPECT_EQ(FindAlarmForm()->txtOvrSte()->text(), QStringLiteral("10"));
    EXPECT_EQ(pelm_->registerValue(sim::kPelmAlarmDelays), 180);
}

// The controller is restarted after a failed write too, back to its stored alarms; only a
// write that succeeded is compared.
TEST_F(AlarmTransferTest, WriteJobRestartsAlwaysAndVerifiesOnlyWhenTheWriteSucceeded) {
    rec_.ops.Comando_Reboot = &pelm::Comando_Reboot;
    OpenAlarms();
    TxAlarmProp();
    EXPECT_EQ(pelm_->reboots(), 1);
    EXPECT_EQ(Messages(), QStringList{T(97) + QStringLiteral("|") + T(331)});

    ClearRecords();
    pelm_->addFault(sim::Fault::exception(4).onFunction(6).onRegister(0x2203));
    TxAlarmProp();
    EXPECT_EQ(pelm_->reboots(), 2);
    EXPECT_FALSE(Requests().contains(QStringLiteral("6:3004=0")));
    EXPECT_EQ(Requests().mid(Requests().size() - 2), (QStringList{"6:2203=128", "6:3001=1"}))
        << "compared after a failed write";
    EXPECT_EQ(Messages(),
              QStringList{T(104) + QStringLiteral("|") + T(2198) + QLatin1Char(' ') + T(8023)});
}

// A write refused for want of the rows of every alarm sends nothing, so there is nothing to undo:
// the refusal is told and the controller is not restarted. (The window's Transmit needs rows read
// whole, so only rows lost after the read reach this refusal.)
TEST_F(AlarmTransferTest, AWriteRefusedWithoutTheRowsRestartsNothing) {
    rec_.ops.Comando_Reboot = &pelm::Comando_Reboot;
    OpenAlarms();
    AlarmTable.RowCount = static_cast<int16_t>(AlarmCount - 1);
    TxAlarmProp();
    EXPECT_TRUE(Requests().isEmpty()) << Requests().join(' ').toStdString();
    EXPECT_EQ(pelm_->reboots(), 0);
    EXPECT_EQ(Messages(), QStringList{T(104) + QStringLiteral("|") + T(8237)});
}

// Transmit sends what the operator changed and nothing else: the flag bits a row does not show,
// and delays and an A07 value beyond what the window lets him type, go back as they were read.
TEST_F(AlarmTransferTest, TransmitSendsOnlyWhatTheOperatorChanged) {
    CurrentInstrument.OvrSteOption = true;
    CurrentInstrument.NormalSteps = 12;
    pelm_->setRegister(sim::kPelmAlarmFlags, 144);  // enabled, and a bit no row shows
    pelm_->setRegister(sim::kPelmAlarmFlags + 1, 300);
    pelm_->setRegister(sim::kPelmAlarmDelays + 1, 260);
    pelm_->setRegister(sim::kPelmAlarmDelays + 2, 300);
    pelm_->setRegister(sim::kPelmOvrSte, 20);
    OpenAlarms();
    frmAlarmProp* form = FindAlarmForm();
    QStringList asRead;
    for (int n = 0; n < 12; ++n) {
        asRead << QStringLiteral("6:%1=%2")
                      .arg(sim::kPelmAlarmFlags + n, 0, 16)
                      .arg(pelm_->registerValue(sim::kPelmAlarmFlags + n))
               << QStringLiteral("6:%1=%2")
                      .arg(sim::kPelmAlarmDelays + n, 0, 16)
                      .arg(pelm_->registerValue(sim::kPelmAlarmDelays + n));
    }
    asRead << QStringLiteral("6:2015=20") << QStringLiteral("6:3004=0");

    // Leaving a delay box that shows the delay read corrects nothing.
    form->txtAlaDelay_Validate(3);
    EXPECT_EQ(Alarm(3).txtAlaDelay->text(), QStringLiteral("300"));
    EXPECT_FALSE(AlarmTable.Changed);
    form->TxButton_Click();
    ASSERT_EQ(WriteAlarmProp(false), SetupWriteOutcome::Written);
    EXPECT_EQ(Requests(), asRead);

    // What the operator changes is taken from the row, held to its limits.
    Alarm(1).chkAlaRelay->setChecked(true);
    Alarm(2).txtAlaDelay->setText(QStringLiteral("3"));  // 3 min: 180 s
    form->txtOvrSte()->setText(QStringLiteral("30"));
    ClearRecords();
    form->TxButton_Click();
    ASSERT_EQ(WriteAlarmProp(false), SetupWriteOutcome::Written);
    QStringList changed = asRead;
    changed[0] = QStringLiteral("6:2201=208");
    changed[2] = QStringLiteral("6:2202=292");
    changed[3] = QStringLiteral("6:2222=180");
    changed[24] = QStringLiteral("6:2015=12");
    EXPECT_EQ(Requests(), changed);
    EXPECT_EQ(form->txtOvrSte()->text(), QStringLiteral("12"));
}

// A read again that fails leaves the window with the values of the read before, from the same
// controller; Transmit then sends the A07 value shown as it was read, not held to the steps.
TEST_F(AlarmTransferTest, TransmitAfterAFailedReadAgainKeepsTheA07ValueRead) {
    CurrentInstrument.OvrSteOption = true;
    CurrentInstrument.NormalSteps = 12;
    pelm_->setRegister(sim::kPelmOvrSte, 20);
    OpenAlarms();
    pelm_->addFault(
        sim::Fault::exception(2).onFunction(4).onRegister(sim::kPelmAlarmFlags + 3).forTimes(1));
    RxAlarmProp(false);
    ASSERT_EQ(Messages(), QStringList{T(104) + QStringLiteral("|") + T(103)});
    EXPECT_EQ(FindAlarmForm()->txtOvrSte()->text(), QStringLiteral("20"));
    ClearRecords();
    FindAlarmForm()->TxButton_Click();
    ASSERT_EQ(WriteAlarmProp(false), SetupWriteOutcome::Written);
    EXPECT_TRUE(Requests().contains(QStringLiteral("6:2015=20")))
        << Requests().join(' ').toStdString();
    EXPECT_EQ(FindAlarmForm()->txtOvrSte()->text(), QStringLiteral("20"));
}

TEST_F(AlarmTransferTest, MissingTableRefusesTransfersWithAMessage) {
    TempDir data;
    UseData(data.path());
    ShowAlarmProp(QStringLiteral("E"));
    EXPECT_FALSE(SetupJobs.ReadAlarms);
    EXPECT_EQ(prompts_.beeps(), 1);
    ClearRecords();
    EXPECT_FALSE(ReadAlarmProp(false, false));
    EXPECT_EQ(WriteAlarmProp(false), SetupWriteOutcome::Refused);
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(Messages().size(), 2);
}

TEST_F(AlarmTransferTest, ElevenAlarmsInTheVariantEdition) {
    AlarmCount = 11;
    ShowAlarmProp(QStringLiteral("E"));
    ClearRecords();
    ASSERT_TRUE(ReadAlarmProp(false, false));
    EXPECT_EQ(Requests().size(), 22);
    EXPECT_EQ(FindAlarmForm()->RowCount(), 12);
}

TEST_F(AlarmTransferTest, WindowDelayBoxesLoginAndDefaults) {
    OpenAlarms();
    frmAlarmProp* form = FindAlarmForm();
    EXPECT_TRUE(form->labOvrSte()->isHidden());
    form->Form_Activate();
    EXPECT_FALSE(form->TxButton()->isEnabled());
    UserLogin = true;
    form->Form_Activate();
    EXPECT_TRUE(form->DefButton()->isEnabled());

    const std::pair<const char*, const char*> entries[] = {
        {"300", "250"}, {"-5", "000"}, {"abc", "000"}, {"7", "007"}, {"99999", "250"}};
    for (const auto& [typed, shown] : entries) {
        Alarm(3).txtAlaDelay->setText(QString::fromLatin1(typed));
        form->txtAlaDelay_Validate(3);
        EXPECT_EQ(Alarm(3).txtAlaDelay->text(), QString::fromLatin1(shown)) << typed;
    }
    EXPECT_TRUE(AlarmTable.Changed);

    AlarmTable.Changed = false;
    pelm_->setRegister(sim::kPelmAlarmFlags + 4, 0);
    ASSERT_TRUE(ReadAlarmProp(false, false));
    form->DefButton_Click();
    EXPECT_EQ(AlarmTable.Flags[5], 224);
    EXPECT_TRUE(Alarm(5).chkAlaEnable->isChecked());
    EXPECT_TRUE(AlarmTable.Changed);
    EXPECT_TRUE(Requests().size() == 24);
}

// Default puts its defaults only where the row lets the operator set them: a flag its edit mask
// locks (A01's disconnection), a flag no row shows and a locked delay (A09, A12) keep what was
// read, and Transmit sends them back as they came.
TEST_F(AlarmTransferTest, DefaultLeavesWhatTheRowLocks) {
    pelm_->setRegister(sim::kPelmAlarmFlags, 128 + 32 + 16);  // enabled, disconnect, unshown bit
    pelm_->setRegister(sim::kPelmAlarmDelays, 40);
    pelm_->setRegister(sim::kPelmAlarmDelays + 8, 77);   // A09: its delay is locked
    pelm_->setRegister(sim::kPelmAlarmDelays + 11, 99);  // A12 too
    pelm_->setRegister(sim::kPelmAlarmFlags + 11, 0);
    OpenAlarms();
    UserLogin = true;
    frmAlarmProp* form = FindAlarmForm();
    form->Form_Activate();
    form->DefButton()->click();
    EXPECT_EQ(AlarmTable.Flags[1], 200 + 32 + 16);
    EXPECT_EQ(AlarmTable.Delay[1], AlarmTable.DefDelay[1]);
    EXPECT_EQ(AlarmTable.Delay[9], 77);
    EXPECT_EQ(AlarmTable.Delay[12], 99);
    EXPECT_EQ(AlarmTable.Flags[12], 128);
    form->TxButton_Click();
    ASSERT_EQ(WriteAlarmProp(false), SetupWriteOutcome::Written);
    EXPECT_EQ(pelm_->registerValue(sim::kPelmAlarmFlags), 200 + 32 + 16);
    EXPECT_EQ(pelm_->registerValue(sim::kPelmAlarmDelays + 8), 77);
}

// Nothing an edit mask locks reaches the controller but as it was read, whatever the window is
// asked: with a table that locks A11's unit (delay settable) and the whole of A12, a short delay
// typed in A11's locked minutes stays minutes, A11's default delay (given in seconds) is not
// taken into its minutes, and A12 is never written.
TEST_F(AlarmTransferTest, TheWindowSendsNothingTheEditMaskLocks) {
    TempDir data;
    const QDir shipped(QStringLiteral(PELM_DATA_BUILD_DIR));
    for (const QString& file : shipped.entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(shipped.filePath(file), data.file(file)));
    }
    QFile table(data.file(QStringLiteral("ES.DAT")));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = table.readAll().split('\n');
    table.close();
    for (QByteArray& line : lines) {
        if (line.startsWith("A11")) {
            line.replace(109, 3, "132");  // enabled and delay: the unit is locked
        } else if (line.startsWith("A12")) {
            line.replace(109, 3, "  0");  // nothing settable
        }
    }
    ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
    table.write(lines.join('\n'));
    table.close();
    UseData(data.path());

    const int a11 = sim::kPelmAlarmFlags + 10;
    const int a12 = sim::kPelmAlarmFlags + 11;
    pelm_->setRegister(a11, 128 + 8);  // minutes
    pelm_->setRegister(a11 + 0x20, 10);
    pelm_->setRegister(a12, 128 + 32 + 8);
    pelm_->setRegister(a12 + 0x20, 7);
    OpenAlarms();
    UserLogin = true;
    frmAlarmProp* form = FindAlarmForm();
    form->Form_Activate();
    ASSERT_FALSE(Alarm(11).optAlaSec->isEnabled());

    form->DefButton()->click();
    EXPECT_EQ(Alarm(11).txtAlaDelay->text(), QStringLiteral("010")) << "30 s taken as minutes";
    Alarm(11).txtAlaDelay->setText(QStringLiteral("3"));
    form->TxButton_Click();
    ASSERT_EQ(WriteAlarmProp(false), SetupWriteOutcome::Written);
    const QStringList sent = Requests();
    EXPECT_TRUE(sent.contains(QStringLiteral("6:220b=136"))) << sent.join(' ').toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("6:222b=3"))) << sent.join(' ').toStdString();
    EXPECT_TRUE(sent.filter(QRegularExpression(QStringLiteral("^6:22(0c|2c)="))).isEmpty())
        << sent.join(' ').toStdString();
    EXPECT_EQ(pelm_->registerValue(a12), 128 + 32 + 8);
    EXPECT_EQ(pelm_->registerValue(a12 + 0x20), 7);
    EXPECT_TRUE(VerifyAlarmProp());
}

// Typing is editing: a delay or an A07 value typed, with the focus still in its box, then the
// window left by Esc, Exit or the close box, asks question 102 first.
TEST_F(AlarmTransferTest, AValueTypedCountsAsAnEditAtTheKeystroke) {
    CurrentInstrument.OvrSteOption = true;
    UserLogin = true;
    const QString ask102 = T(102) + QStringLiteral(": ") + T(500);
    struct Box {
        const char* name;
        std::function<QLineEdit*()> box;
    };
    const std::vector<Box> boxes{
        {"delay", [] { return Alarm(3).txtAlaDelay; }},
        {"A07 value", [] { return FindAlarmForm()->txtOvrSte(); }},
    };
    const std::vector<std::pair<const char*, std::function<void(QWidget*)>>> ways{
        {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"Exit", [](QWidget*) { FindAlarmForm()->ExitButton()->click(); }},
        {"close box", [](QWidget* w) { w->window()->close(); }},
    };
    for (const Box& b : boxes) {
        for (const auto& [way, leave] : ways) {
            SCOPED_TRACE(std::string(b.name) + ", " + way);
            OpenAlarms();
            frmAlarmProp* form = FindAlarmForm();
            form->show();
            form->Form_Activate();
            QLineEdit* box = b.box();
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("12"));
            EXPECT_TRUE(AlarmTable.Changed);
            prompts_.answer(PromptAnswer::No);
            leave(box);
            EXPECT_EQ(Questions(), QStringList{ask102});
            EXPECT_TRUE(form->isVisible());
            delete form;
            AlarmTable = {};
        }
    }
}

// Transmit takes the rows at the click; the write is served later, by the pass. A delay typed
// after the click and before the write (the window is usable meanwhile) is neither in the write
// nor lost without a word: once the write and its comparison have run, the box still shows it
// and Esc asks question 102. A window kept from editing while its write waits passes as well.
TEST_F(AlarmTransferTest, ADelayTypedWhileTheWriteWaitsIsNotLostSilently) {
    rec_.ops.Comando_Reboot = &pelm::Comando_Reboot;
    UserLogin = true;
    const QString ask102 = T(102) + QStringLiteral(": ") + T(500);
    OpenAlarms();
    frmAlarmProp* form = FindAlarmForm();
    form->show();
    form->Form_Activate();
    const QString before = Alarm(3).txtAlaDelay->text();
    form->TxButton_Click();
    ASSERT_TRUE(SetupJobs.WriteAlarms);
    QLineEdit* box = Alarm(3).txtAlaDelay;
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("12"));
    const bool typed = box->text() != before;
    // The write asked at the click, as the setup-job dispatcher serves it.
    SetupJobs.WriteAlarms = false;
    TxAlarmProp();
    ClearRecords();
    if (!typed) {
        return;
    }
    EXPECT_NE(pelm_->registerValue(sim::kPelmAlarmDelays + 2), 12) << "typed after the click";
    EXPECT_EQ(box->text(), QStringLiteral("12")) << "the typed delay was wiped";
    prompts_.answer(PromptAnswer::No);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(Questions(), QStringList{ask102});
    EXPECT_TRUE(form->isVisible());
}

// The window comes to the front while its Transmit waits: neither Default nor Transmit comes back
// before the write is served, so the table the write sends is the one taken at the click.
TEST_F(AlarmTransferTest, AnActivationWhileTheWriteWaitsOffersNoDefault) {
    UserLogin = true;
    OpenAlarms();
    frmAlarmProp* form = FindAlarmForm();
    form->show();
    form->Form_Activate();
    form->TxButton_Click();
    ASSERT_TRUE(SetupJobs.WriteAlarms);
    const auto flags = AlarmTable.Flags;
    form->Form_Activate();
    EXPECT_FALSE(form->DefButton()->isEnabled());
    EXPECT_FALSE(form->TxButton()->isEnabled());
    QTest::mouseClick(form->DefButton(), Qt::LeftButton);
    EXPECT_EQ(AlarmTable.Flags, flags);
    EXPECT_TRUE(TakeRequest(SetupJobs.WriteAlarms));
    EXPECT_TRUE(form->DefButton()->isEnabled());
    EXPECT_TRUE(form->TxButton()->isEnabled());
}

}  // namespace
}  // namespace pelm::test
