// Save, restart and numbered menu commands of Tarv and Nesk controllers, alone and from the
// multiple-command window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include <vector>

#include "base/DroppedWork.h"
#include "devices/families/FamilyCommands.h"
#include "devices/families/FamilyLive.h"
#include "devices/families/frmComandiMultipli.h"
#include "texts/Texts.h"
#include "ui/main/CommandsMenu.h"

namespace pelm::test {
namespace {

using sim::Family;

QString menu(int n) {
    return trace(6, 0x2FF0, n);
}
const QString kSave = trace(6, 0x2F03, 1);
const QString kRestart = trace(6, 0x2F03, 4);

class CommandsTest : public FamilyLive {
  protected:
    void SetUp() override { UserLogin = true; }
    void TearDown() override { UserLogin = false; }

    // The pauses of the commands: every sleep of a second or more, and the short ones, in order.
    std::vector<qint64> pauses() const { return installation.clock.sleeps; }
};

struct ConfirmedCase {
    Family family;
    int command;
    QStringList writes;
    std::vector<qint64> pauses;
};

TEST_F(CommandsTest, ConfirmedCommandsAndTheirFollowUp) {
    const ConfirmedCase cases[] = {
        {Family::Tarv, 12, {menu(12), kSave, kRestart}, {1300, 3000}},
        {Family::Tarv, 10, {menu(10), kSave, kRestart}, {1300, 3000}},
        {Family::Tarv, 11, {menu(11)}, {}},
        {Family::Nesk, 6, {menu(6), kSave, kRestart}, {1300, 3000}},
        {Family::Nesk, 8, {menu(8), kRestart}, {1400, 3000}},
        {Family::Nesk, 0, {menu(0)}, {}},
    };
    for (const ConfirmedCase& c : cases) {
        SCOPED_TRACE(c.command);
        connect(c.family);
        installation.prompts.shown.clear();
        installation.prompts.answer(PromptAnswer::Yes);
        installation.clock.sleeps.clear();
        Comando_Menu(static_cast<uint8_t>(c.command), true);
        EXPECT_EQ(requests(), c.writes);
        EXPECT_EQ(pauses(), c.pauses);
        ASSERT_EQ(installation.prompts.shown.size(), 1U);
        EXPECT_TRUE(installation.prompts.shown[0].text.endsWith('?'));
    }
}

TEST_F(CommandsTest, RefusedCommandsSendNothing) {
    connect(Family::Tarv);
    installation.prompts.answer(PromptAnswer::No);
    Comando_Menu(12, true);
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(installation.prompts.shown.size(), 1U);

    // Without the login the commands menu asks for, not even the question.
    installation.prompts.shown.clear();
    UserLogin = false;
    Comando_Menu(1, true);
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_TRUE(installation.prompts.shown.empty());

    // The Fendra edition asks the advanced login for commands 4 to 13.
    UserLogin = true;
    CustomSettings.ComName = CustomSettings.FendraComName;
    Comando_Menu(4, true);
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_TRUE(ComandoMenuConsentito(3, 14));
    EXPECT_FALSE(ComandoMenuConsentito(4, 7));
    EXPECT_TRUE(ComandoMenuConsentito(4, 8));

    // A Pelm is never sent a Tarv or Nesk command.
    CustomSettings.ComName.clear();
    InstrumentTable[1].DeviceType = 1;
    Comando_Menu(3, false);
    EXPECT_TRUE(requests().isEmpty());
}

// A command of the Commands menu whose turn comes with the program off line: over a serial link
// the port stays open, yet nothing reaches the controller, nor is its question asked; the
// operator is told it was not sent, by the item's name: each command chosen, so that none is
// dropped untold.
TEST_F(CommandsTest, ACommandChosenOffLineIsToldAndNotSent) {
    connect(Family::Tarv);
    ForgetDropsTold();
    CurrentInstrument.Online = false;
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    Comando_Menu(12, true);
    Comando_Menu(10, true);
    EXPECT_EQ(requests(), QStringList());
    const std::vector<RecordingPrompts::Shown>& shown = installation.prompts.shown;
    ASSERT_EQ(shown.size(), 2U);
    for (const int command : {12, 10}) {
        const RecordingPrompts::Shown& told = shown[command == 12 ? 0 : 1];
        EXPECT_EQ(told.kind, RecordingPrompts::Kind::Message);
        const QString name = GetText(CommandTextId(true, command)).remove(QLatin1Char('&'));
        ASSERT_FALSE(name.isEmpty());
        EXPECT_EQ(told.text, GetText(9048).arg(name));
    }
    ForgetDropsTold();
}

TEST_F(CommandsTest, UnconfirmedCommandAndSaveRestart) {
    connect(Family::Tarv);
    Comando_Menu(12, false);
    Comando_SalvaRiavvia(true, false);
    Comando_SalvaRiavvia(false, true);
    EXPECT_EQ(requests(), QStringList({menu(12), kSave, kRestart}));
    EXPECT_TRUE(installation.prompts.shown.empty());
}

struct WindowRun {
    Family family;
    std::vector<int> boxes;
    QStringList writes;
    std::vector<qint64> pauses;
};

TEST_F(CommandsTest, MultipleCommandRuns) {
    const WindowRun runs[] = {
        {Family::Nesk, {0, 6}, {menu(0), menu(6), kRestart}, {1300, 3000}},
        {Family::Tarv, {9}, {menu(10), kRestart}, {200, 3000}},
        {Family::Tarv, {0, 12, 15}, {menu(1), menu(13), menu(16)}, {200, 1300, 500}},
        {Family::Tarv, {}, {}, {}},
    };
    for (const WindowRun& r : runs) {
        SCOPED_TRACE(r.writes.join(' ').toStdString());
        connect(r.family);
        frmComandiMultipli window;
        window.Form_Activate();
        for (const int box : r.boxes) {
            window.chkComando(box)->setChecked(true);
        }
        installation.clock.sleeps.clear();
        window.cmdEsegui_Click();
        EXPECT_EQ(requests(), r.writes);
        EXPECT_EQ(pauses(), r.pauses);
        EXPECT_TRUE(window.cmdEsegui()->isEnabled());
    }
}

TEST_F(CommandsTest, WindowBoxesFollowFamilyAndLogin) {
    connect(Family::Nesk);
    frmComandiMultipli window;
    window.show();
    window.Form_Activate();
    EXPECT_TRUE(window.chkComando(8)->isVisible());
    EXPECT_FALSE(window.chkComando(9)->isVisible());

    UserLogin = false;
    window.Form_Activate();
    EXPECT_FALSE(window.chkComando(0)->isEnabled());

    // A box checked under a login that has gone is not sent, and the operator hears which.
    UserLogin = true;
    window.Form_Activate();
    window.chkComando(3)->setChecked(true);
    window.chkComando(5)->setChecked(true);
    UserLogin = false;
    window.cmdEsegui_Click();
    EXPECT_TRUE(requests().isEmpty());
    ASSERT_EQ(installation.prompts.shown.size(), 1U);
    EXPECT_EQ(installation.prompts.shown[0].text,
              GetText(8863) + QLatin1Char('\n') + window.chkComando(3)->text() + QLatin1Char('\n') +
                  window.chkComando(5)->text());
    installation.prompts.shown.clear();

    // Off line the button does nothing.
    UserLogin = true;
    CurrentInstrument.Online = false;
    window.cmdEsegui_Click();
    EXPECT_TRUE(requests().isEmpty());
}

}  // namespace
}  // namespace pelm::test
