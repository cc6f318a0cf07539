#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "base/DroppedWork.h"
#include "base/FileDialogs.h"
#include "setup/structured/ParamTransfer.h"
#include "setup/structured/SetupTree.h"
#include "setup/structured/SimTarvFixture.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructuredSettings.h"
#include "setup/structured/TransferWait.h"
#include "setup/structured/ValueFile.h"
#include "setup/structured/frmSetupX.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/Language.h"
#include "support/ScriptedFileDialogs.h"
#include "support/SimInstallation.h"

namespace pelm::test {
namespace {

class SetupWindowEventsTest : public SimTarvTest {
  protected:
    void SetUp() override {
        SimTarvTest::SetUp();
        // The setup command opens the window for the controller on line.
        CurrentInstrument.Online = true;
        ForgetDropsTold();
        window = static_cast<frmSetupX*>(Create_frmSetupX());
        LeggoFile_StrutturaParametri(PercorsoFileStruttura());
        Genero_AlberoSetup();
        sim.engine.clearRequests();
        sim.prompts.shown.clear();
    }

    void TearDown() override {
        ParamTree.MenuChanged = {};
        delete window;
        StructuredTest::TearDown();
    }

    QTreeWidgetItem* node(const QString& key) const {
        for (QTreeWidgetItemIterator it(window->Albero); *it != nullptr; ++it) {
            if ((*it)->data(0, kNodeKeyRole).toString() == key) {
                return *it;
            }
        }
        return nullptr;
    }

    void click(const char* key) { window->Albero_NodeClick(node(QString::fromLatin1(key))); }

    [[nodiscard]] int nodeCount() const {
        int n = 0;
        for (QTreeWidgetItemIterator it(window->Albero); *it != nullptr; ++it) {
            ++n;
        }
        return n;
    }

    [[nodiscard]] int questions() const {
        return sim.prompts.count(RecordingPrompts::Kind::Question);
    }

    [[nodiscard]] QStringList messages() const {
        QStringList out;
        for (const auto& shown : sim.prompts.shown) {
            if (shown.kind == RecordingPrompts::Kind::Message) {
                out.append(shown.text);
            }
        }
        return out;
    }

    frmSetupX* window = nullptr;
};

TEST_F(SetupWindowEventsTest, FromOpeningToAWrittenAndReloadedMenu) {
    EXPECT_TRUE(SetupXState.AutoRead);
    EXPECT_FALSE(window->cmdRx->isEnabled());  // no page yet
    EXPECT_FALSE(window->cmdTx->isEnabled());
    EXPECT_FALSE(window->cmdDefault->isEnabled());
    device->parameters().set(2, 0, 1, 800);

    click("P02.01");  // first click: the whole menu is read
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 800);
    EXPECT_TRUE(ParamTree.MenuFromDevice[2]);
    EXPECT_EQ(window->Frame1->title(), QStringLiteral("P02.00.01 (Device Value)"));
    EXPECT_TRUE(window->cmdRx->isEnabled());
    const int reads = sim.engine.traces().filter(QStringLiteral("1.4.20484.")).size();
    EXPECT_EQ(reads, 8);

    click("P02.02");  // read already: no second read
    EXPECT_EQ(sim.engine.traces().filter(QStringLiteral("1.4.20484.")).size(), reads);

    click("M02");
    window->row(1)->BasScroll->setValue(1500);
    EXPECT_TRUE(ParamTree.MenuChanged[2]);
    sim.engine.clearRequests();
    window->cmdTx->click();
    EXPECT_EQ(device->parameters().value(2, 0, 1), 1500);
    EXPECT_FALSE(ParamTree.MenuChanged[2]);
    EXPECT_EQ(questions(), 0);
    const QStringList all = sim.engine.traces();
    EXPECT_EQ(all.mid(all.size() - 4),
              (QStringList{"1.6.12035.1", "1.6.12035.32768", "1.6.12272.8", "1.6.12035.4"}));

    device->parameters().set(2, 0, 1, 1700);
    window->cmdRx->click();
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 1700);
    EXPECT_EQ(window->row(1)->BasScroll->value(), 1700);
}

TEST_F(SetupWindowEventsTest, PageButtonsActOnlyOnTheRowsShown) {
    const auto pageButtons = [this] {
        return std::vector<bool>{window->cmdRx->isEnabled(), window->cmdTx->isEnabled(),
                                 window->cmdDefault->isEnabled()};
    };
    const std::vector<bool> on{true, true, true};
    const std::vector<bool> off{false, false, false};
    click("M02");
    EXPECT_EQ(pageButtons(), on);

    // Opened again: the rows of the last opening are gone, and so are the buttons.
    delete window;
    window = static_cast<frmSetupX*>(Create_frmSetupX());
    LeggoFile_StrutturaParametri(PercorsoFileStruttura());
    Genero_AlberoSetup();
    EXPECT_EQ(SetupXState.SelMenu, 2);
    EXPECT_EQ(pageButtons(), off);
    sim.engine.clearRequests();
    window->cmdRx->click();
    EXPECT_TRUE(sim.engine.traces().isEmpty());

    window->chkAutoRead->setChecked(false);
    click("M01");
    EXPECT_EQ(pageButtons(), on);
    click("M03");  // a menu with submenus shows no rows
    EXPECT_EQ(pageButtons(), off);
    click("M05");
    window->SelectLanguage(2);  // the rows go with the language
    EXPECT_EQ(pageButtons(), off);
}

TEST_F(SetupWindowEventsTest, MenuNodesWithSubmenusReadOnlyThroughTheirSubmenus) {
    click("M03");
    EXPECT_TRUE(sim.engine.traces().isEmpty());
    click("P03.02");
    EXPECT_TRUE(ParamTree.MenuFromDevice[3]);
    EXPECT_EQ(sim.engine.traces().filter(QStringLiteral("1.4.20484.")).size(), 24);
    sim.engine.clearRequests();
    click("TOPS1");
    EXPECT_TRUE(sim.engine.traces().isEmpty());
    click("M01");
    EXPECT_EQ(window->rowCount(), 4);

    SetupXState.NodeClickBusy = true;  // a click while one is served is ignored
    click("M02");
    EXPECT_EQ(SetupXState.SelMenu, 1);
    SetupXState.NodeClickBusy = false;
}

// Values nobody read, loaded or entered (the structure's defaults) go to no controller: a menu
// holding only such values writes nothing, and one holding some beside entered values asks
// first, then sends the entered ones alone.
TEST_F(SetupWindowEventsTest, WritingValuesNobodyReadAsksFirst) {
    device->parameters().set(1, 0, 1, 90);
    window->chkAutoRead->setChecked(false);
    click("M01");
    for (QPushButton* write : {window->cmdTx, window->cmdTxAll}) {
        sim.prompts.shown.clear();
        write->click();
        EXPECT_EQ(questions(), 0);
        EXPECT_EQ(messages(), QStringList{GetText(7412)});
        EXPECT_TRUE(sim.engine.traces().isEmpty());
    }

    window->row(2)->BasScroll->setValue(40);  // 1.0.2, entered
    sim.prompts.shown.clear();
    sim.prompts.answer(PromptAnswer::No);
    window->cmdTx->click();
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(sim.prompts.shown[0].text, GetText(7408));
    EXPECT_TRUE(sim.engine.traces().isEmpty());

    sim.prompts.answer(PromptAnswer::Yes);
    window->cmdTx->click();
    EXPECT_EQ(device->parameters().value(1, 0, 2), 40);
    EXPECT_EQ(device->parameters().value(1, 0, 1), 90);
    EXPECT_TRUE(sim.engine.traces().filter(QStringLiteral("1.6.20482.1")).isEmpty())
        << "1.0.1 is not even selected";

    // Values from a value file may be written without a question. The file holds the menu read
    // whole: a value never read is in no file.
    window->mnuLM[0]->trigger();
    ASSERT_TRUE(ParamTree.MenuFromDevice[1]);
    const QString path = dir.file(QStringLiteral("plant.par"));
    ParamTree.edit(1, 0, 2).Value = 45;
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    window->mnuSalva->trigger();
    ParamTree.edit(1, 0, 2).Value = 30;
    dialogs.choose(path);
    window->mnuApri->trigger();
    EXPECT_EQ(ParamTree.node(1, 0, 2).Value, 45);
    EXPECT_FALSE(window->chkAutoRead->isChecked());
    sim.prompts.shown.clear();
    sim.engine.clearRequests();
    click("M01");
    EXPECT_TRUE(sim.engine.traces().isEmpty());  // auto-read is off after a value file
    window->cmdTx->click();
    EXPECT_EQ(questions(), 0);
    EXPECT_EQ(device->parameters().value(1, 0, 2), 45);
}

TEST_F(SetupWindowEventsTest, ClosingWithChangesAsksAndLanguageKeepsTheMarks) {
    window->chkAutoRead->setChecked(false);
    click("M02");
    window->row(1)->BasScroll->setValue(900);
    window->SelectLanguage(8);
    EXPECT_TRUE(ParamTree.MenuChanged[2]);
    EXPECT_EQ(window->rowCount(), 0);
    EXPECT_TRUE(window->mnuL[8]->isChecked());
    EXPECT_FALSE(window->mnuL[0]->isChecked());
    EXPECT_EQ(node("P02.01")->text(0), QStringLiteral("P02.01 - Первичный ток ТТ"));

    sim.prompts.answer(PromptAnswer::No);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(sim.prompts.shown[0].text, GetText(102));
    click("M01");  // the window still works
    EXPECT_EQ(window->rowCount(), 4);
    sim.prompts.answer(PromptAnswer::Yes);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(window->close());
}

// Typing is editing: a value typed in a row's box, with the focus still there, counts as an edit
// of its menu at the keystroke, so that leaving the window by Esc asks first.
TEST_F(SetupWindowEventsTest, AValueTypedCountsAsAnEditBeforeTheBoxIsLeft) {
    window->chkAutoRead->setChecked(false);
    click("M02");
    ASSERT_FALSE(ParamTree.MenuChanged[2]);
    QLineEdit* box = window->row(1)->BasVal;
    window->show();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("90"));
    EXPECT_TRUE(ParamTree.MenuChanged[2]);
    sim.prompts.shown.clear();
    sim.prompts.answer(PromptAnswer::No);
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_EQ(questions(), 1);
    EXPECT_EQ(sim.prompts.shown[0].text, GetText(102));
    EXPECT_TRUE(window->isVisible());
    sim.prompts.answer(PromptAnswer::Yes);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(window->close());
}

// Values read from one controller go into no other: another one made current refuses the write
// (8001) and sends it nothing, while values nobody read, or loaded from a file, still go.
TEST_F(SetupWindowEventsTest, ValuesReadFromOneControllerAreWrittenIntoNoOther) {
    sim::SimController* second = sim.add(2, sim::Family::Tarv, 10);
    InstrumentTable[2] = InstrumentTable[1];
    device->parameters().set(2, 0, 1, 800);
    click("M02");  // read from the controller at slot 1
    ASSERT_TRUE(ParamTree.MenuFromDevice[2]);
    window->row(1)->BasScroll->setValue(1500);

    CurrentInstrument.Slot = 2;
    sim.engine.clearRequests();
    sim.prompts.answer(PromptAnswer::Yes);
    for (QPushButton* write : {window->cmdTx, window->cmdTxAll}) {
        sim.prompts.shown.clear();
        write->click();
        EXPECT_EQ(messages(), QStringList{GetText(8001)});
        EXPECT_EQ(questions(), 0);
    }
    window->mnuSM[1]->trigger();  // menu 2 from the write menu
    EXPECT_TRUE(sim.engine.traces().isEmpty());
    EXPECT_NE(second->parameters().value(2, 0, 1), 1500);

    // Menu 5 was never read: its defaults go into no controller.
    sim.prompts.shown.clear();
    window->mnuSM[4]->trigger();
    EXPECT_EQ(questions(), 0);
    EXPECT_EQ(messages(), QStringList{GetText(7412)});
    EXPECT_TRUE(sim.engine.traces().isEmpty());

    // A value file keeps the controller its menus were read from.
    const QString path = dir.file(QStringLiteral("plant.par"));
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    window->mnuSalva->trigger();
    sim.prompts.answer(PromptAnswer::Yes);  // the edit of menu 2 may go
    dialogs.choose(path);
    window->mnuApri->trigger();
    sim.prompts.shown.clear();
    window->cmdTxAll->click();
    EXPECT_EQ(messages(), QStringList{GetText(8001)});

    // Back at the controller they were read from, they are written.
    CurrentInstrument.Slot = 1;
    sim.engine.clearRequests();
    window->mnuSM[1]->trigger();
    EXPECT_EQ(device->parameters().value(2, 0, 1), 1500);
}

// The controller holds a value outside the structure's limits: the window shows the default in
// its place (with a beep, naming the parameter), but that default was never read, so it goes to
// the controller only when the operator sets the row (a transmit of the menu asks first); nor
// does a value file keep it.
TEST_F(SetupWindowEventsTest, AValueOutsideTheLimitsIsShownAsTheDefaultAndSentOnlyWhenSet) {
    device->parameters().set(2, 0, 6, 1200);  // discharge time: 1 to 900, default 60
    click("M02");
    ASSERT_TRUE(ParamTree.MenuFromDevice[2]);
    EXPECT_EQ(ParamTree.node(2, 0, 6).Value, 60);
    EXPECT_EQ(window->row(6)->BasVal->text(), QStringLiteral("60 s"));
    EXPECT_EQ(sim.prompts.beeps(), 1);
    EXPECT_EQ(messages(), QStringList{GetText(8868) + QStringLiteral("\nP02.06 - Discharge time")});
    sim.prompts.shown.clear();

    window->row(1)->BasScroll->setValue(1500);  // only the CT primary is changed
    sim.prompts.answer(PromptAnswer::Yes);      // the value outside the limits stays as it is
    window->cmdTx->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(device->parameters().value(2, 0, 1), 1500);
    EXPECT_EQ(device->parameters().value(2, 0, 6), 1200);

    const QString path = dir.file(QStringLiteral("kept.par"));
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    window->mnuSalva->trigger();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    EXPECT_TRUE(saved.contains("P,02,00,01,#,1500,"));
    EXPECT_FALSE(saved.contains("P,02,00,06,"));

    window->row(6)->BasScroll->setValue(90);
    window->cmdTx->click();
    EXPECT_EQ(device->parameters().value(2, 0, 6), 90);
}

// The values of a structure go only into a controller of its family and model: a Tarv 8 tree
// with an edited menu, and a Nesk or another Tarv model picked, gets no write (whatever was read
// or edited) and reads nothing into the tree.
TEST_F(SetupWindowEventsTest, AStructureGoesOnlyIntoItsFamilyAndModel) {
    window->chkAutoRead->setChecked(false);
    click("M02");
    window->row(1)->BasScroll->setValue(1500);  // edited, never read
    ASSERT_TRUE(ParamTree.MenuChanged[2]);

    struct Pick {
        const char* what;
        sim::Family family;
        uint8_t type;
        uint8_t model;
        uint8_t steps;
    };
    const Pick picks[] = {
        {"Nesk 5", sim::Family::Nesk, 4, 13, 5},
        {"Tarv of another model", sim::Family::Tarv, 3, 10, 12},
    };
    int slot = 2;
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.what);
        sim::SimController* other = sim.add(slot, pick.family, pick.model);
        ASSERT_NE(other, nullptr);
        InstrumentTable[static_cast<size_t>(slot)].DeviceType = pick.type;
        InstrumentTable[static_cast<size_t>(slot)].ModelCode = pick.model;
        InstrumentTable[static_cast<size_t>(slot)].ModelSteps = pick.steps;
        CurrentInstrument.Slot = static_cast<int16_t>(slot);
        sim.engine.clearRequests();
        sim.prompts.answer(PromptAnswer::Yes);
        for (QAction* transfer : {window->mnuSM[1], window->mnuLM[1]}) {
            sim.prompts.shown.clear();
            transfer->trigger();
            EXPECT_EQ(messages(), QStringList{GetText(8632)});
        }
        for (QPushButton* write : {window->cmdTx, window->cmdTxAll}) {
            sim.prompts.shown.clear();
            write->click();
            EXPECT_EQ(messages(), QStringList{GetText(8632)});
        }
        EXPECT_TRUE(sim.engine.traces().isEmpty()) << sim.engine.traces().join(' ').toStdString();
        ++slot;
    }

    // Back at a Tarv 8, the edit goes.
    CurrentInstrument.Slot = 1;
    sim.prompts.shown.clear();
    sim.prompts.answer(PromptAnswer::Yes);
    window->cmdTx->click();
    EXPECT_EQ(device->parameters().value(2, 0, 1), 1500);
}

// A text the controller never stored (every byte 0xFF) shows empty, and a write of the menu
// gives it back byte for byte; only the text the operator typed changes.
TEST_F(SetupWindowEventsTest, ErasedTextsShowEmptyAndGoBackAsTheyCame) {
    const QByteArray erased6(6, '\xFF');
    const QByteArray erased20(20, '\xFF');
    device->parameters().setText(5, 0, 5, erased6);
    device->parameters().setText(5, 0, 6, erased20);
    click("M05");
    ASSERT_TRUE(ParamTree.MenuFromDevice[5]);
    EXPECT_EQ(window->row(5)->BasText->text(), QString());
    EXPECT_EQ(window->row(6)->BasText->text(), QString());
    EXPECT_FALSE(ParamTree.MenuChanged[5]);

    window->row(6)->BasText->setText(QStringLiteral("LINE A"));
    window->cmdTx->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(device->parameters().text(5, 0, 5), erased6);
    EXPECT_EQ(device->parameters().text(5, 0, 6), QByteArray("LINE A").leftJustified(20, ' '));
}

// A read from another controller that fails or is cut short leaves the menu holding values of
// both: it goes into neither of them until a whole read.
TEST_F(SetupWindowEventsTest, AMenuReadHalfFromAnotherControllerGoesIntoNeither) {
    sim::SimController* second = sim.add(2, sim::Family::Tarv, 10);
    InstrumentTable[2] = InstrumentTable[1];
    device->parameters().set(2, 0, 1, 800);
    click("M02");  // read whole from the controller at slot 1
    ASSERT_EQ(ParamTree.node(2, 0, 1).Value, 800);
    second->parameters().set(2, 0, 1, 900);

    CurrentInstrument.Slot = 2;
    // The first value read from the second controller fails; the others come.
    second->addFault(sim::Fault::exception(4).onFunction(4).forTimes(1));
    window->mnuLM[1]->trigger();
    ASSERT_FALSE(ParamTree.MenuFromDevice[2]);
    ASSERT_EQ(ParamTree.node(2, 0, 1).Value, 800);  // still the first controller's

    for (const int slot : {2, 1}) {
        CurrentInstrument.Slot = static_cast<int16_t>(slot);
        sim.engine.clearRequests();
        sim.prompts.shown.clear();
        sim.prompts.answer(PromptAnswer::Yes);
        window->mnuSM[1]->trigger();
        EXPECT_EQ(messages(), QStringList{GetText(8001)}) << "slot " << slot;
        EXPECT_TRUE(sim.engine.traces().isEmpty()) << "slot " << slot;
    }
    EXPECT_EQ(second->parameters().value(2, 0, 1), 900);

    // A whole read from the controller in use makes the menu its own again.
    CurrentInstrument.Slot = 2;
    window->mnuLM[1]->trigger();
    ASSERT_TRUE(ParamTree.MenuFromDevice[2]);
    sim.prompts.shown.clear();
    sim.prompts.answer(PromptAnswer::Yes);
    window->mnuSM[1]->trigger();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_FALSE(sim.engine.traces().isEmpty());
}

TEST_F(SetupWindowEventsTest, ValuesOfAFileNobodyReadGoIntoTheControllerInUse) {
    const QString path = dir.file(QStringLiteral("plant.par"));
    ParamTree.edit(2, 0, 1).Value = 1200;  // entered
    ParamTree.edit(2, 0, 1).Known = true;
    ScrivoFile_ValoriParametri(path);
    EXPECT_EQ(messages().size(), 1);  // the menus the file leaves out are named
    sim.prompts.shown.clear();
    sim.add(2, sim::Family::Tarv, 10);
    InstrumentTable[2] = InstrumentTable[1];
    CurrentInstrument.Slot = 2;
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    window->mnuApri->trigger();
    sim.prompts.answer(PromptAnswer::Yes);  // the values the file does not hold stay as they are
    window->cmdTxAll->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(sim.engine.controller(2)->parameters().value(2, 0, 1), 1200);
}

// The operator took the program off line with the window open: Transmit and Transmit all write
// nothing into the controller (the serial port stays open off line) and say why; the menu keeps
// its change for the write once on line.
TEST_F(SetupWindowEventsTest, AWriteAskedOffLineReachesNoController) {
    device->parameters().set(2, 0, 1, 800);
    click("P02.01");
    click("M02");
    CurrentInstrument.Online = false;
    sim.prompts.defaultAnswer = PromptAnswer::Yes;  // the menus nobody read go as they stand
    int typed = 1500;
    for (QPushButton* write : {window->cmdTx, window->cmdTxAll}) {
        SCOPED_TRACE(write == window->cmdTx ? "Transmit" : "Transmit all");
        device->parameters().set(2, 0, 1, 800);
        window->row(1)->BasScroll->setValue(typed++);
        ASSERT_TRUE(ParamTree.MenuChanged[2]);
        sim.engine.clearRequests();
        write->click();
        const QStringList writes =
            sim.engine.traces().filter(QRegularExpression(QStringLiteral("^1\\.(6|16)\\.")));
        EXPECT_TRUE(writes.isEmpty()) << writes.join(' ').toStdString();
        EXPECT_EQ(device->parameters().value(2, 0, 1), 800);
        EXPECT_TRUE(ParamTree.MenuChanged[2]);
    }
    // Told once for the spell off line, as every command dropped off line.
    EXPECT_EQ(messages(), QStringList{GetText(8605)});
}

// A cancelled write stored nothing: its menus keep their marks and closing still asks.
TEST_F(SetupWindowEventsTest, ClosingAfterACancelledWriteAsks) {
    static int steps = 0;
    steps = 0;
    SetTransferWait({nullptr,
                     [](int16_t) {
                         if (++steps == 5) {  // menu 1 went out whole
                             WaitCancel = true;
                         }
                     },
                     nullptr, nullptr});
    window->chkAutoRead->setChecked(false);
    click("M01");
    window->row(1)->BasScroll->setValue(99);
    sim.prompts.answer(PromptAnswer::Yes);  // values nobody read stay as the controller has them
    window->cmdTxAll->click();
    SetTransferWait({});
    EXPECT_EQ(sim.engine.traces().filter(QStringLiteral("1.6.20484.")).size(), 1);
    EXPECT_EQ(sim.engine.traces().filter(QStringLiteral("1.6.12035.")).size(), 0);
    EXPECT_TRUE(ParamTree.MenuChanged[1]);
    sim.prompts.shown.clear();
    sim.prompts.answer(PromptAnswer::No);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(questions(), 1);
    EXPECT_EQ(sim.prompts.shown[0].text, GetText(102));
}

// A value file is loaded over unsent edits only after question 102; a file of the wrong kind is
// refused and leaves the edits and their marks alone.
TEST_F(SetupWindowEventsTest, OpeningAValueFileOverEditsAsksAndAWrongFileKeepsThem) {
    const QString values = dir.file(QStringLiteral("plant.par"));
    enterAll();  // the structure's values, as entered: a file holds no value never read
    ScrivoFile_ValoriParametri(values);
    window->chkAutoRead->setChecked(false);
    click("M02");
    window->row(1)->BasScroll->setValue(1500);
    const QString structure = PercorsoFileStruttura();
    struct Opening {
        const char* what;
        QString file;
        PromptAnswer answer;  // to question 102
        QStringList messages;
        int value;  // of 2.0.1 afterwards
    };
    const std::vector<Opening> openings = {
        {"edits kept", values, PromptAnswer::No, {}, 1500},
        {"a structure file",
         structure,
         PromptAnswer::Yes,
         {GetText(8260) + QLatin1Char('\n') + structure},
         1500},
        {"edits given up", values, PromptAnswer::Yes, {}, 500},
    };
    ScriptedFileDialogs dialogs;
    for (const Opening& o : openings) {
        sim.prompts.shown.clear();
        dialogs.choose(o.file);
        sim.prompts.answer(o.answer);
        window->mnuApri->trigger();
        EXPECT_EQ(questions(), 1) << o.what;
        EXPECT_EQ(messages(), o.messages) << o.what;
        EXPECT_EQ(ParamTree.node(2, 0, 1).Value, o.value) << o.what;
        EXPECT_EQ(ParamTree.MenuChanged[2], o.value == 1500) << o.what;
    }
}

// The save dialog proposes the per-user folder, and the name of the value file read last or
// else of the structure's model.
TEST_F(SetupWindowEventsTest, SavingProposesAValueFileInThePerUserFolder) {
    ScriptedFileDialogs dialogs;
    window->mnuSalva->trigger();
    ASSERT_EQ(dialogs.asked.size(), 1U);
    EXPECT_TRUE(dialogs.asked[0].save);
    EXPECT_EQ(dialogs.asked[0].options.folder, UserFilesFolder());
    EXPECT_EQ(dialogs.asked[0].options.folder, dir.path() + QLatin1Char('/'));
    EXPECT_EQ(dialogs.asked[0].options.fileName, QStringLiteral("TARV 8.par"));

    const QString path = dir.file(QStringLiteral("plant 7.par"));
    ScrivoFile_ValoriParametri(path);
    dialogs.choose(path);
    window->mnuApri->trigger();
    window->mnuSalva->trigger();
    ASSERT_EQ(dialogs.asked.size(), 3U);
    EXPECT_EQ(dialogs.asked[2].options.fileName, QStringLiteral("plant 7.par"));
    EXPECT_EQ(dialogs.asked[2].options.folder, UserFilesFolder());
}

TEST_F(SetupWindowEventsTest, StructureLanguageFollowsTheProgramLanguage) {
    const std::vector<std::pair<int, int>> cases = {{1, 0}, {2, 1}, {3, 2}, {4, 5}, {5, 3}, {9, 0}};
    for (const auto& [program, structure] : cases) {
        LanguageIndex = static_cast<int16_t>(program);
        std::unique_ptr<QWidget> w(Create_frmSetupX());
        EXPECT_EQ(SetupXState.Language, structure) << program;
    }
    LanguageIndex = 1;
}

TEST_F(SetupWindowEventsTest, SearchWrapsAroundBothWays) {
    // "Voltage phases", "Rated voltage" and the "Voltage" alarms, found in capitals.
    window->Find->setText(QStringLiteral("VOLTAGE"));
    const auto selected = [this] {
        QTreeWidgetItem* current = window->Albero->currentItem();
        return current != nullptr ? current->data(0, kNodeKeyRole).toString() : QString();
    };
    const std::vector<std::pair<QString, QString>> presses = {
        {"P02.04", "(1/3)"}, {"P02.08", "(2/3)"}, {"P04.01", "(3/3)"},
        {"P04.01", "(3/3)"},  // runs past the last node: nothing new is selected
        {"P02.04", "(1/3)"},
    };
    for (const auto& [key, position] : presses) {
        window->FindNextClick();
        EXPECT_EQ(selected(), key);
        EXPECT_EQ(window->frFind->title(), GetText(2222) + QLatin1Char(' ') + position);
    }
    window->Find->clear();
    Q_EMIT window->Find->returnPressed();  // Enter searches forward; an empty text matches all
    EXPECT_TRUE(window->frFind->title().endsWith(QStringLiteral("(1/%1)").arg(nodeCount())));

    SetupXState.FindIndex = 0;
    window->Find->setText(QStringLiteral("step 12"));
    window->FindPreviousClick();  // looks at node 1 only
    EXPECT_EQ(SetupXState.FindIndex, nodeCount() + 1);
    window->FindPreviousClick();
    EXPECT_EQ(selected(), QStringLiteral("P03.12"));
    EXPECT_TRUE(window->frFind->title().endsWith(QStringLiteral("(1/1)")));
}

TEST_F(SetupWindowEventsTest, DebugFunctionsNeedTheAdvancedLoginAndAsk) {
    window->Find->setText(StructuredSettings.DebugAccessText);
    window->FindNextClick();
    EXPECT_TRUE(window->FrameDebug->isHidden());
    AdvancedLogin = true;
    window->Find->setText(StructuredSettings.DebugAccessText.toLower());
    window->FindNextClick();
    EXPECT_TRUE(window->FrameDebug->isHidden());
    window->Find->setText(StructuredSettings.DebugAccessText);
    window->FindNextClick();
    EXPECT_FALSE(window->FrameDebug->isHidden());

    sim.prompts.answer(PromptAnswer::No);
    window->cmdMax->click();
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 500);
    sim.prompts.answer(PromptAnswer::Yes);
    window->cmdMax->click();
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 10000);
    sim.prompts.answer(PromptAnswer::No);
    window->Command5->click();
    EXPECT_TRUE(sim.engine.traces().isEmpty());

    window->Command3->click();
    EXPECT_TRUE(QFile::exists(frmSetupX::DebugFolder() + QStringLiteral("test.txt")));
    EXPECT_TRUE(QFile::exists(frmSetupX::DebugFolder() + QStringLiteral("test_v.txt")));
    EXPECT_TRUE(frmSetupX::DebugFolder().startsWith(dir.path()));
    window->Command2->click();
    EXPECT_TRUE(window->FrameDebug->isHidden());
    AdvancedLogin = false;
}

TEST_F(SetupWindowEventsTest, GenerationFollowsTheFamilyAndWritesThePerUserFile) {
    window->Form_Activate();
    EXPECT_TRUE(window->mnuGeneraStruttura->isEnabled());
    window->mnuGeneraStruttura->trigger();
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("Setup/ParStr_10_01.dat"))));
    InstrumentTable[1].DeviceType = 4;
    window->Form_Activate();
    EXPECT_FALSE(window->mnuGeneraStruttura->isEnabled());
}

}  // namespace
}  // namespace pelm::test
