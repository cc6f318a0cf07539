// Each device command from the main window's menu item, toolbar button or step button,
// through one pass of the main loop, to the exact write that reaches the simulated Pelm,
// with the questions answered Yes and No.

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>

#include <optional>

#include "core/MainLoop.h"
#include "devices/main/CommandsFixture.h"
#include "link/LinkBuffers.h"
#include "link/ReplyDecoders.h"

namespace pelm {
namespace {

using test::Confirmation;
using test::T;

// Adds nothing to the fixture; it only gives these tests their own suite name.
class CommandWords : public test::CommandsFixture {};

// Where a command is pressed: Press maps each source to a menu item, a toolbar action, or one
// step's in or out button.
enum class Source { Menu, Toolbar, StepIn, StepOut };

// One row of the table: the control pressed, the answer queued for its question, and what the next
// pass must show. An empty question means none is asked, and an empty writes list means nothing
// reaches the controller, as in each row answered No.
struct Case {
    const char* name;
    Source source;
    const char* control;  // menu item or toolbar key; the step index for the step buttons
    // Queued before the press only when set; the rows answered No still expect the question but no
    // write.
    std::optional<PromptAnswer> answer;
    QString question;
    // Each entry reads slot:register=value as recorded, so 1:3000=1 is the write both Manual rows
    // expect and 1:3000=2 the one both Automatic rows expect.
    QStringList writes;
    QStringList operations;  // besides the poll, in this order
};

// Presses the control as an operator would, without running the main loop; the command reaches the
// controller only in the pass the caller runs next.
void Press(Source source, const char* control) {
    frmMain& w = MainWindow();
    switch (source) {
        case Source::Menu:
            w.menuItem(QString::fromLatin1(control))->trigger();
            return;
        case Source::Toolbar:
            w.toolbarButton(QString::fromLatin1(control))->trigger();
            return;
        case Source::StepIn:
        case Source::StepOut: {
            // A controller in manual mode; the operator is logged in.
            const int step = QString::fromLatin1(control).toInt();
            // The index parsed above is zero-based: "0" presses step 1 and its row expects
            // 1:3005=0, and "11" presses step 12 and expects 1:3005=11.
            UserLogin = true;
            w.setStepSwitchable(step, true);
            (source == Source::StepIn ? w.cmdStepIn(step) : w.cmdStepOut(step))->click();
            return;
        }
    }
}

// Builds the table fresh on each call. The single resets expect one or two bits of register 300a
// each (24 sets bits 3 and 4), and reset all expects their sum: 1+2+4+24+32+64+128+256+512+1024 =
// 2047.
std::vector<Case> Cases() {
    const auto yes = std::optional<PromptAnswer>(PromptAnswer::Yes);
    const auto no = std::optional<PromptAnswer>(PromptAnswer::No);
    // Operations the reboot row expects around its write, in this order; the recalculation row
    // expects the same without the scan.
    const QStringList reboot{"GoOffline", "ScanDevice(false)", "GoOnline"};
    const QStringList recalc{"GoOffline", "GoOnline"};
    // Every reset question joins T(2), a dash and the item's own id before going through
    // Confirmation.
    const auto reset = [](int id) { return Confirmation(T(2) + QStringLiteral(" - ") + T(id)); };
    return {
        {"manual from the menu", Source::Menu, "mnuModeMan", {}, {}, {"1:3000=1"}, {}},
        {"manual from the toolbar", Source::Toolbar, "Man", {}, {}, {"1:3000=1"}, {}},
        {"automatic from the menu", Source::Menu, "mnuModeAut", {}, {}, {"1:3000=2"}, {}},
        {"automatic from the toolbar", Source::Toolbar, "Aut", {}, {}, {"1:3000=2"}, {}},
        {"lock, yes", Source::Menu, "mnuLock", yes, Confirmation(T(2159)), {"1:3007=1"}, {}},
        {"lock, no", Source::Menu, "mnuLock", no, Confirmation(T(2159)), {}, {}},
        {"lock from the toolbar",
         Source::Toolbar,
         "Lock",
         yes,
         Confirmation(T(2159)),
         {"1:3007=1"},
         {}},
        {"unlock, yes", Source::Menu, "mnuUnlock", yes, Confirmation(T(2160)), {"1:3007=0"}, {}},
        {"unlock from the toolbar, no",
         Source::Toolbar,
         "Unlock",
         no,
         Confirmation(T(2160)),
         {},
         {}},
        {"reboot", Source::Toolbar, "Reboot", {}, {}, {"1:3001=1"}, reboot},
        {"autoset", Source::Toolbar, "Autoset", {}, {}, {"1:3009=0"}, {}},
        {"recalculation", Source::Toolbar, "Recalc", {}, {}, {"1:3009=11"}, recalc},
        {"reset voltage peak",
         Source::Menu,
         "mnuResetVoltPeak",
         yes,
         reset(2122),
         {"1:300a=1"},
         {}},
        {"reset current peak",
         Source::Menu,
         "mnuResetCurrPeak",
         yes,
         reset(2117),
         {"1:300a=2"},
         {}},
        {"reset weekly power factor",
         Source::Menu,
         "mnuResetWeekPF",
         yes,
         reset(2123),
         {"1:300a=4"},
         {}},
        {"reset overload peak",
         Source::Menu,
         "mnuResetOvrlPeak",
         yes,
         reset(2118),
         {"1:300a=24"},
         {}},
        {"reset temperature peak",
         Source::Menu,
         "mnuResetTempPeak",
         yes,
         reset(2120),
         {"1:300a=32"},
         {}},
        {"reset counters", Source::Menu, "mnuResetCount", yes, reset(2116), {"1:300a=64"}, {}},
        {"reset times", Source::Menu, "mnuResetTime", yes, reset(2121), {"1:300a=128"}, {}},
        {"reset step powers", Source::Menu, "mnuResetKvar", yes, reset(2194), {"1:300a=1024"}, {}},
        {"reset event log", Source::Menu, "mnuResetEventLog", yes, reset(2172), {"1:300a=256"}, {}},
        {"reset harmonic events",
         Source::Menu,
         "mnuResetHarmEvents",
         yes,
         reset(2178),
         {"1:300a=512"},
         {}},
        {"reset all", Source::Menu, "mnuResetAll", yes, reset(2165), {"1:300a=2047"}, {}},
        {"reset all, no", Source::Menu, "mnuResetAll", no, reset(2165), {}, {}},
        {"step 1 in", Source::StepIn, "0", {}, {}, {"1:3005=0"}, {}},
        {"step 12 in", Source::StepIn, "11", {}, {}, {"1:3005=11"}, {}},
        {"step 4 out", Source::StepOut, "3", {}, {}, {"1:3006=3"}, {}},
    };
}

// Every row runs in one window and one fixture, so each iteration first clears what the row before
// it left: records, pending requests, the online flag and the controller's mode.
TEST_F(CommandWords, EachCommandReachesTheControllerAsItsWrite) {
    // Called only for its effect; the returned reference is dropped.
    static_cast<void>(MainWindow());
    ASSERT_TRUE(MainLoopPass());  // the first pass's slow task
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        ClearRecords();
        // Emptied so that a command still queued from an earlier row cannot be carried out in this
        // row's pass and show among its writes.
        PendingRequests = {};
        // Set back for every row, since the reboot and recalculation rows go offline and online
        // again in their pass.
        CurrentInstrument.Online = true;
        // Each case from manual mode (a case before may have put it in automatic mode), where a
        // step may be switched.
        pelm_->setManual();
        // The answer is queued before the press, while the question is asked only once the command
        // is handled.
        if (c.answer) {
            prompts_.answer(*c.answer);
        }
        Press(c.source, c.control);
        // Only toolbar commands are checked for the wait cursor, which must already be up before
        // the pass and gone after it, as checked below.
        if (c.source == Source::Toolbar) {
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        ASSERT_TRUE(MainLoopPass());
        EXPECT_EQ(Writes(), c.writes);
        // At most one question per row: an empty expected question becomes an empty list, not a
        // list holding one empty string.
        EXPECT_EQ(Questions(), c.question.isEmpty() ? QStringList() : QStringList{c.question});
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
        QStringList operations = rec_.operations();
        // The poll runs in every pass, so it is dropped and only the row's own extra operations
        // are compared, in order.
        operations.removeAll(QStringLiteral("LeggoDev_Ciclo"));
        EXPECT_EQ(operations, c.operations);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // Both queues must be empty after the pass; a command left waiting here would be carried
        // out in the next row.
        EXPECT_TRUE(PendingRequests.ToolbarCommand.isEmpty());
        EXPECT_TRUE(PendingRequests.ResetCommand.isEmpty());
    }
}

// What the controller does with the writes shows in what the next poll reads.
TEST_F(CommandWords, TheNextPollSeesWhatTheCommandsChanged) {
    static_cast<void>(MainWindow());
    // One command per pass: records are cleared, the answer is queued if one is given, the control
    // is pressed, and then exactly one main-loop pass runs.
    const auto pass = [this](Source source, const char* control,
                             std::optional<PromptAnswer> answer = std::nullopt) {
        ClearRecords();
        if (answer) {
            prompts_.answer(*answer);
        }
        Press(source, control);
        ASSERT_TRUE(MainLoopPass());
    };
    // Function 7 asks for the controller's status byte, the third byte of the reply; bit 0 is set
    // after Manual and clear after Automatic below.
    const auto statusByte = [] {
        EXPECT_TRUE(ModBusQuery(1, 7, 0, 0));
        return RxBuf[2];
    };
    // Reads two input registers and joins them high word first, so registers holding 0x0001 and
    // 0x0000 give 65536.
    const auto read32 = [](int reg) {
        EXPECT_TRUE(ModBusQuery(1, 4, reg, 2));
        return RxWord(3) * 65536 + RxWord(5);
    };

    pass(Source::Toolbar, "Man");
    EXPECT_EQ(statusByte() & 0x01, 0x01);
    // Steps at indices 2 and 0 switched in set bits 2 and 0, so the register reads 0x5; switching
    // index 2 out leaves 0x1.
    pass(Source::StepIn, "2");
    pass(Source::StepIn, "0");
    EXPECT_EQ(read32(0x0012), 0x5);
    pass(Source::StepOut, "2");
    EXPECT_EQ(read32(0x0012), 0x1);
    pass(Source::Menu, "mnuModeAut");
    EXPECT_EQ(statusByte() & 0x01, 0x00);

    // The peak must be non-zero first, or reading zero after the reset would prove nothing.
    ASSERT_NE(read32(0x0018), 0);
    pass(Source::Menu, "mnuResetVoltPeak", PromptAnswer::Yes);
    EXPECT_EQ(read32(0x0018), 0);
    // A peak reset also asks for the peaks to be read again.
    EXPECT_TRUE(PendingRequests.ReadPeaks);
    ASSERT_NE(read32(0x001E), 0);
    // Answering No must leave the temperature peak as it was.
    pass(Source::Menu, "mnuResetTempPeak", PromptAnswer::No);
    EXPECT_NE(read32(0x001E), 0);

    pass(Source::Menu, "mnuLock", PromptAnswer::Yes);
    EXPECT_TRUE(pelm_->keypadLocked());
    pass(Source::Toolbar, "Unlock", PromptAnswer::Yes);
    EXPECT_FALSE(pelm_->keypadLocked());
}

// Two clicks before the pass are two commands: both are carried out, one a pass, in the order
// clicked.
TEST_F(CommandWords, TwoClicksBeforeThePassCarryOutBothInOrder) {
    static_cast<void>(MainWindow());
    ClearRecords();
    // Both commands are queued before any pass runs, and the first pass carries out only the first
    // of them, Manual.
    MainWindow().menuItem(QStringLiteral("mnuModeMan"))->trigger();
    MainWindow().toolbarButton(QStringLiteral("Aut"))->trigger();
    ASSERT_TRUE(MainLoopPass());
    EXPECT_EQ(Writes(), QStringList{"1:3000=1"});
    // The clock moves on before the second pass, which carries out Automatic after Manual.
    clock_.advance(20);
    ASSERT_TRUE(MainLoopPass());
    EXPECT_EQ(Writes(), (QStringList{"1:3000=1", "1:3000=2"}));
}

}  // namespace
}  // namespace pelm
