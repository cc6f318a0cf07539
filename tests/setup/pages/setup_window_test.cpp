#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <optional>

#include "base/TextFile.h"
#include "base/Twips.h"
#include "devices/main/PelmCommands.h"
#include "setup/pages/AlarmTable.h"
#include "setup/pages/AlarmTransfer.h"
#include "setup/pages/CustomTransfer.h"
#include "setup/pages/PagesFixture.h"
#include "setup/pages/ParFile.h"
#include "setup/pages/SetupBase.h"
#include "setup/pages/frmAlarmProp.h"
#include "setup/pages/frmCustom.h"
#include "setup/pages/frmInput.h"
#include "state/AccessFlags.h"
#include "support/ScriptedFileDialogs.h"
#include "support/WheelInput.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

class SetupWindowTest : public PagesFixture {
  protected:
    ~SetupWindowTest() override { QLocale::setDefault(QLocale::c()); }

    // Answers the next modal input dialog with the text and OK, or Cancel.
    static void AnswerInput(const QString& text, bool ok = true) {
        QTimer::singleShot(0, [text, ok] {
            auto* dialog = qobject_cast<frmInput*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->BasVal()->setText(text);
            if (ok) {
                dialog->OKButton_Click();
            } else {
                dialog->CancelButton_Click();
            }
            if (dialog->isVisible()) {
                dialog->reject();  // a refused entry keeps the dialog open
            }
        });
    }
};

TEST_F(SetupWindowTest, LoginAndLocksDecideWhatCanBeEdited) {
    OpenPage(QStringLiteral("A"));
    frmSetup* form = FindSetupForm();
    form->Form_Activate();
    EXPECT_FALSE(form->TxButton()->isEnabled());
    EXPECT_FALSE(form->DefButton()->isEnabled());
    EXPECT_TRUE(form->RxButton()->isEnabled());
    EXPECT_FALSE(Row(1).BasScroll->isEnabled());

    UserLogin = true;
    form->Form_Activate();
    EXPECT_TRUE(form->TxButton()->isEnabled());
    EXPECT_TRUE(Row(1).BasScroll->isEnabled());
    EXPECT_FALSE(Row(12).BasVal->isEnabled());  // P.22 is locked
    EXPECT_FALSE(Row(12).BasScroll->isEnabled());

    form->RxButton_Click();
    EXPECT_TRUE(SetupJobs.ReadPage);
    form->TxButton_Click();
    EXPECT_TRUE(SetupJobs.WritePage);
}

TEST_F(SetupWindowTest, ExitAsksOnlyAfterAnEdit) {
    OpenPage(QStringLiteral("F"));
    FindSetupForm()->ExitButton_Click();
    EXPECT_TRUE(Questions().isEmpty());
    EXPECT_FALSE(IsFormShown(QStringLiteral("frmSetup")));

    OpenPage(QStringLiteral("F"));
    FindSetupForm()->show();
    Row(5).BasScroll->setValue(21);
    prompts_.answer(PromptAnswer::No);
    FindSetupForm()->ExitButton_Click();
    EXPECT_EQ(Questions(), QStringList{T(102) + QStringLiteral(": ") + T(500)});
    EXPECT_TRUE(IsFormShown(QStringLiteral("frmSetup")));
    prompts_.answer(PromptAnswer::Yes);
    FindSetupForm()->ExitButton_Click();
    EXPECT_FALSE(IsFormShown(QStringLiteral("frmSetup")));
}

TEST_F(SetupWindowTest, DefaultPutsEveryDefaultIntoTheRows) {
    pelm_->setRegister(0x2141, 3);
    pelm_->setRegister(0x2145, 33);
    OpenPage(QStringLiteral("F"));
    FindSetupForm()->DefButton_Click();
    EXPECT_EQ(SetupPage.Value[1], 0.0);
    EXPECT_EQ(SetupPage.Value[5], 20.0);
    EXPECT_EQ(Row(5).BasVal->text(), QStringLiteral("2.0"));
    EXPECT_EQ(Row(5).BasVal->backColor(), QColor(Qt::white));
    EXPECT_TRUE(SetupPage.Changed);
    EXPECT_TRUE(Requests().isEmpty());
}

// The keypad code (P.22) and the Modbus address (P.38) are locked rows: the window shows what
// it read and the operator cannot set them, so Default leaves them and Transmit does not send
// them; the controller keeps its own.
TEST_F(SetupWindowTest, LockedRowsKeepWhatWasReadThroughDefaultAndTransmit) {
    struct Case {
        const char* page;
        int row;
        int reg;
        int read;
        int freeReg;  // an unlocked row of the page, set back to its default
        int freeRead;
        int freeDefault;
    };
    const Case cases[] = {
        {"A", 12, 0x212D, 1234, 0x2121, 300, 60},
        {"F", 8, 0x2148, 7, 0x2145, 33, 20},
    };
    UserLogin = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        pelm_->setRegister(c.reg, c.read);
        pelm_->setRegister(c.freeReg, c.freeRead);
        OpenPage(QString::fromLatin1(c.page));
        frmSetup* form = FindSetupForm();
        form->show();
        form->Form_Activate();
        form->DefButton()->click();
        EXPECT_EQ(SetupPage.Value[c.row], c.read);
        form->TxButton()->click();
        ASSERT_TRUE(SetupJobs.WritePage);
        SetupJobs.WritePage = false;
        TxSetup();
        EXPECT_EQ(pelm_->registerValue(c.freeReg), c.freeDefault);
        EXPECT_EQ(pelm_->registerValue(c.reg), c.read);
        EXPECT_TRUE(Requests().filter(QStringLiteral("6:%1=").arg(c.reg, 0, 16)).isEmpty())
            << Requests().join(' ').toStdString();
        delete FindSetupForm();
    }
}

TEST_F(SetupWindowTest, ScrollBarMovesTheSheet) {
    TempDir data;
    QStringList lines{QStringLiteral("[Long]")};
    for (int n = 1; n <= 22; ++n) {
        lines << QStringLiteral("P.%1 Row").arg(n, 2, 10, QLatin1Char('0')).leftJustified(49) +
                     QStringLiteral("0").rightJustified(15) +
                     QStringLiteral("100").rightJustified(15) +
                     QStringLiteral("5").rightJustified(15) + QStringLiteral("2101 1 0  0");
    }
    ASSERT_TRUE(writeTextLines(data.file(QStringLiteral("FS.DAT")), lines));
    UseData(data.path());
    ShowSetup(QStringLiteral("F"));
    frmSetup* form = FindSetupForm();
    ASSERT_EQ(form->RowCount(), 22);
    EXPECT_FALSE(form->VScroll1()->isHidden());
    EXPECT_EQ(form->VScroll1()->maximum(), 1085);
    EXPECT_EQ(form->Frame1()->title(), QStringLiteral("Long"));
    form->VScroll1()->setValue(600);
    EXPECT_EQ(topTw(form->Frame3()), -600.0);
}

// A wheel notch over a row's slider while the operator scrolls the page changes no value: only a
// slider clicked into turns.
TEST_F(SetupWindowTest, TheWheelTurnsOnlyASliderClickedInto) {
    UserLogin = true;
    OpenPage(QStringLiteral("A"));
    frmSetup* form = FindSetupForm();
    form->show();
    form->Form_Activate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QSlider* slider = Row(1).BasScroll;
    ASSERT_TRUE(slider->isEnabled());
    const int read = slider->value();
    const double held = SetupPage.Value[1];
    TurnWheel(slider, -1);
    TurnWheel(slider, 2);
    EXPECT_EQ(slider->value(), read);
    EXPECT_EQ(SetupPage.Value[1], held);
    EXPECT_FALSE(SetupPage.Changed);

    ClickInto(slider);
    const int clicked = slider->value();
    TurnWheel(slider, -1);
    EXPECT_NE(slider->value(), clicked);
}

TEST_F(SetupWindowTest, DoubleClickOpensTheInputDialogForSliderRowsOnly) {
    OpenPage(QStringLiteral("F"));
    UserLogin = true;
    frmSetup* form = FindSetupForm();
    form->Form_Activate();

    form->BasVal_DblClick(1);  // a list row
    EXPECT_EQ(prompts_.beeps(), 1);

    AnswerInput(QStringLiteral("12.5"));
    form->BasVal_DblClick(5);  // P.35: "0\.0", limits 0 to 500
    EXPECT_EQ(SetupPage.Value[5], 125.0);
    EXPECT_EQ(Row(5).BasVal->text(), QStringLiteral("12.5"));
    EXPECT_EQ(Row(5).BasScroll->value(), 125);

    AnswerInput(QStringLiteral("50.1"));
    form->BasVal_DblClick(5);
    // The refusal says the limit, as the value box shows it.
    EXPECT_EQ(Messages(),
              QStringList{T(104) + QStringLiteral("|") + T(106) + QStringLiteral(": 50.0")});
    EXPECT_EQ(SetupPage.Value[5], 125.0);

    AnswerInput(QStringLiteral("3"), false);
    form->BasVal_DblClick(5);
    EXPECT_EQ(SetupPage.Value[5], 125.0);
}

// What an entry comes to, in a locale whose decimal separator is a comma.
TEST_F(SetupWindowTest, InputEntriesAreScaledAndRangeChecked) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SetupPage = {};
    auto row = [](int i, uint8_t type, double min, double max, const char* format) {
        SetupPage.CtlType[i] = type;
        SetupPage.Min[i] = min;
        SetupPage.Max[i] = max;
        SetupPage.Format[i] = QString::fromLatin1(format);
    };
    row(1, 0, 0, 1000, "0\\.00");
    row(2, 1, 5, 600, "0\\.0");
    row(3, 3, 100, 200, "0");
    row(4, 0, 0, 100, "0");
    row(5, 5, 0, 100, "#0");
    row(6, 0, 0, 100, "0.0");
    struct Case {
        int row;
        const char* text;
        double value;
        int refusal;
        bool fahrenheit;
    };
    const Case cases[] = {
        {1, "1.23", 123, 0, false},     {1, "1,23", 123, 0, false},
        {1, "10.01", 1001, 106, false}, {1, "-0.01", -1, 105, false},
        {2, "off", 5, 0, false},        {3, "Off", 200, 0, false},
        {4, "OFF", 0, 0, false},        {4, "12abc", 12, 0, false},
        {4, "", 0, 0, false},           {5, "212", 100, 0, true},
        {5, "99999", 99999, 106, true}, {6, "7,5", 75, 0, false},
    };
    for (const Case& c : cases) {
        SetupPage.Fahrenheit = c.fahrenheit;
        const SetupEntry e = EvaluateSetupEntry(QString::fromLatin1(c.text), c.row);
        EXPECT_DOUBLE_EQ(e.value, c.value) << c.text;
        EXPECT_EQ(e.refusal, c.refusal) << c.text;
    }
}

TEST_F(SetupWindowTest, CustomValueEntries) {
    struct Case {
        const char* text;
        int16_t stored;
        QString message;
    };
    const Case cases[] = {
        {"255", 255, {}},
        {"256", 9, T(106) + QStringLiteral(": 255")},
        {"-1", 9, T(105) + QStringLiteral(": 0")},
        {"12.5", 12, {}},
        {"13.5", 14, {}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        CustomValues[3] = 9;
        prompts_.shown.clear();
        frmInput dialog;
        InputRow = -3;
        dialog.BasVal()->setText(QString::fromLatin1(c.text));
        dialog.OKButton_Click();
        EXPECT_EQ(CustomValues[3], c.stored) << c.text;
        EXPECT_EQ(InputRow, 0);
        EXPECT_EQ(prompts_.shown.empty() ? QString() : prompts_.shown.back().text, c.message);
    }
}

// A restart after a Transmit of the alarm window goes on line again and reads the base page:
// a shown page with unsent edits goes only when the operator agrees (question 102).
TEST_F(SetupWindowTest, ReconnectionAsksBeforeItReplacesAPageWithUnsentEdits) {
    const QString ask102 = T(102) + QStringLiteral(": ") + T(500);
    rec_.ops.Comando_Reboot = [] { LeggoDev_SetupBase(1); };
    StepKvar.fill(7);
    OpenPage(QStringLiteral("A"));
    FindSetupForm()->show();
    Row(1).BasScroll->setValue(120);
    ASSERT_TRUE(SetupPage.Changed);
    ShowAlarmProp(QStringLiteral("E"));
    ASSERT_TRUE(ReadAlarmProp(false, false));
    ClearRecords();

    prompts_.answer(PromptAnswer::No);
    TxAlarmProp();
    EXPECT_EQ(Questions(), QStringList{ask102});
    EXPECT_TRUE(IsFormShown(QStringLiteral("frmSetup")));
    EXPECT_EQ(SetupPage.Kind, QStringLiteral("A"));
    EXPECT_EQ(SetupPage.Value[1], 120);
    EXPECT_TRUE(SetupPage.Changed);
    EXPECT_EQ(StepKvar[0], 7);
    EXPECT_TRUE(PendingRequests.StepPower);

    ClearRecords();
    prompts_.answer(PromptAnswer::Yes);
    TxAlarmProp();
    EXPECT_EQ(Questions(), QStringList{ask102});
    EXPECT_FALSE(IsFormShown(QStringLiteral("frmSetup")));
    EXPECT_EQ(SetupPage.Kind, QStringLiteral("B"));
    EXPECT_EQ(StepKvar[0], 250);

    // A page without edits is rebuilt without a question.
    OpenPage(QStringLiteral("A"));
    FindSetupForm()->show();
    ClearRecords();
    LeggoDev_SetupBase(1);
    EXPECT_TRUE(Questions().isEmpty());
    EXPECT_EQ(SetupPage.Kind, QStringLiteral("B"));

    // The edited page of another instrument asks as well; kept, it leaves this instrument's
    // nominal powers unknown rather than those of the other one.
    OpenPage(QStringLiteral("A"));
    FindSetupForm()->show();
    Row(1).BasScroll->setValue(130);
    SetupPage.Slot = 5;
    ClearRecords();
    prompts_.answer(PromptAnswer::No);
    LeggoDev_SetupBase(1);
    EXPECT_EQ(Questions(), QStringList{ask102});
    EXPECT_EQ(SetupPage.Kind, QStringLiteral("A"));
    EXPECT_EQ(SetupPage.Value[1], 130);
    EXPECT_FALSE(StepKvar[0].has_value());
    delete FindAlarmForm();
}

// A page kept with its edits belongs to the controller it was read from: when another one
// answers at the same slot (a rescan found one of another firmware there), the nominal powers
// of the one before are not this one's, and the bank test must not judge with them.
TEST_F(SetupWindowTest, AKeptPageOfAnotherControllerAtTheSameSlotLeavesThePowersUnknown) {
    const QString ask102 = T(102) + QStringLiteral(": ") + T(500);
    const uint8_t revision = InstrumentTable[1].SwRevision;
    struct Case {
        const char* name;
        uint8_t revision;
        std::optional<int32_t> power;
    };
    const Case cases[] = {
        {"another controller at the slot", static_cast<uint8_t>(revision + 1), std::nullopt},
        {"the same controller", revision, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstrumentTable[1].SwRevision = revision;
        prompts_.answer(PromptAnswer::Yes);
        OpenPage(QStringLiteral("A"));
        FindSetupForm()->show();
        Row(1).BasScroll->setValue(130);
        StepKvar.fill(7);
        InstrumentTable[1].SwRevision = c.revision;
        ClearRecords();
        prompts_.answer(PromptAnswer::No);
        LeggoDev_SetupBase(1);
        EXPECT_EQ(Questions(), QStringList{ask102});
        EXPECT_EQ(SetupPage.Kind, QStringLiteral("A"));
        EXPECT_EQ(StepKvar[0], c.power);
    }
    InstrumentTable[1].SwRevision = revision;
}

// Loading a parameter file builds its own pages: a shown page with unsent edits stays unless
// the operator lets it go, and then nothing of the file is written or compared.
TEST_F(SetupWindowTest, LoadAsksBeforeItReplacesAPageWithUnsentEdits) {
    static_cast<void>(MainWindow());
    rec_.ops.ScrivoDev_SetCosfi = &pelm::ScrivoDev_SetCosfi;
    ScriptedFileDialogs dialogs;
    const QString path = damaged_.file(QStringLiteral("page.par"));
    dialogs.choose(path);
    SaveParFile();
    ASSERT_TRUE(QFile::exists(path));
    OpenPage(QStringLiteral("F"));
    FindSetupForm()->show();
    Row(5).BasScroll->setValue(21);
    ClearRecords();

    prompts_.answer(PromptAnswer::No);
    EXPECT_FALSE(LoadParFile(path, false));
    EXPECT_FALSE(LoadParFile(path, true));
    EXPECT_EQ(Questions(), QStringList{T(102) + QStringLiteral(": ") + T(500)});
    // At most the status read that the autoset question judges: nothing written.
    for (const QString& r : Requests()) {
        EXPECT_TRUE(r.startsWith(QLatin1String("7:"))) << r.toStdString();
    }
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(IsFormShown(QStringLiteral("frmSetup")));
    EXPECT_EQ(SetupPage.Value[5], 21);

    ClearRecords();
    prompts_.answer(PromptAnswer::Yes);
    EXPECT_TRUE(LoadParFile(path, false));
    EXPECT_FALSE(Requests().isEmpty());
    delete FindAlarmForm();
}

// Exit, Esc and the close box (a close asked by the window manager) run one closing path in
// every setup window: with unsent edits each asks question 102, and only a Yes lets it go.
TEST_F(SetupWindowTest, ExitEscAndTheCloseBoxShareOneWayOut) {
    struct Window {
        const char* name;
        std::function<QWidget*()> open;
    };
    const std::vector<Window> windows{
        {"setup page",
         [this]() -> QWidget* {
             OpenPage(QStringLiteral("F"));
             FindSetupForm()->show();
             SetupPage.Changed = true;
             return FindSetupForm();
         }},
        {"alarm properties",
         []() -> QWidget* {
             ShowAlarmProp(QStringLiteral("E"));
             FindAlarmForm()->show();
             AlarmTable.Changed = true;
             return FindAlarmForm();
         }},
        {"custom values",
         []() -> QWidget* {
             QWidget* form = Create_frmCustom();
             form->show();
             CustomValuesChanged = true;
             return form;
         }},
    };
    struct Way {
        const char* name;
        std::function<void(QWidget*)> close;
    };
    const std::vector<Way> ways{
        {"Exit",
         [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("ExitButton"))->click(); }},
        {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"close box", [](QWidget* w) { w->close(); }},
    };
    const QString ask102 = T(102) + QStringLiteral(": ") + T(500);
    for (const Window& window : windows) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(window.name) + ", " + way.name);
            const QPointer<QWidget> form(window.open());
            ClearRecords();
            prompts_.answer(PromptAnswer::No);
            way.close(form);
            EXPECT_EQ(Questions(), QStringList{ask102});
            ASSERT_TRUE(form != nullptr && form->isVisible());
            prompts_.answer(PromptAnswer::Yes);
            way.close(form);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(form, nullptr);
            EXPECT_EQ(Questions(), QStringList(2, ask102));
        }
    }
    AlarmTable = {};
    CustomValuesChanged = false;
}

}  // namespace
}  // namespace pelm::test
