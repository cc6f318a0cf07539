// Reviewer's probes, two Pelms against the simulators: words chosen inside the wait of a step's
// write (picks there and back, words that undo each other) reach the controller they were chosen
// for in the order chosen, the later one standing; and words chosen while the controller in use
// falls silent are each either written or named once, never both.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QStringList>
#include <QTimer>

#include <functional>

#include "base/DeviceJob.h"
#include "base/PostedCommands.h"
#include "core/EndProcess.h"
#include "core/MainLoop.h"
#include "devices/main/PelmCommands.h"
#include "link/JobSilence.h"
#include "sim/SimFault.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/PendingRequests.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace words_in_a_write_review_probe {

QStringList Messages(const SimInstallation& installation) {
    QStringList out;
    for (const RecordingPrompts::Shown& s : installation.prompts.shown) {
        if (s.kind == RecordingPrompts::Kind::Message) {
            out << s.text;
        }
    }
    return out;
}

// The writes of the register that reached any controller, as the simulator traces them.
QStringList WritesOf(const SimInstallation& installation, int reg) {
    QStringList out;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if ((r.function == 6 || r.function == 16) && r.reg == reg) {
            out << r.trace();
        }
    }
    return out;
}

QString MenuName(const char* item) {
    return MainWindow().menuItem(QLatin1String(item))->text().remove(QLatin1Char('&'));
}

void Choose(const char* item) {
    QAction* action = MainWindow().menuItem(QLatin1String(item));
    EXPECT_TRUE(action->isEnabled()) << item << " is not offered now";
    action->trigger();
}

class WordsInAWriteReview : public ::testing::Test {
  protected:
    ~WordsInAWriteReview() override {
        PendingRequests = {};
        UserLogin = false;
        InitialConnectionDone = false;
    }

    // Two Pelms at slots 1 and 2, slot 1 current, on line and in manual mode, its step 3
    // switchable.
    void TwoPelms() {
        ASSERT_NE(InstrumentAt(installation_, 1, sim::Family::Pelm, 2), nullptr);
        SlotOneCurrentAndOnLine();
        ASSERT_NE(InstrumentAt(installation_, 2, sim::Family::Pelm, 2), nullptr);
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
        installation_.prompts.defaultAnswer = PromptAnswer::Yes;
        events_ = MainEvents(MainWindow());
        ASSERT_NE(events_, nullptr);
        installation_.engine.controller(1)->setManual();
        PassServingRequests();
        MainWindow().setStepSwitchable(2, true);
        installation_.engine.clearRequests();
        installation_.prompts.shown.clear();
    }

    // Lock chosen and step 3 switched in, then passes served; inside the wait for the step's
    // write the operator does what act does. Answers whether it came there.
    bool LockAndStepWithTheOperatorInTheStepsWrite(const std::function<void()>& act) {
        bool came = false;
        const QMetaObject::Connection hook =
            QObject::connect(&installation_.engine, &sim::SimEngine::requestHandled,
                             &installation_.engine, [&](const sim::SimRequest& r) {
                                 if (came || (r.function != 6 && r.function != 16) ||
                                     r.reg != PelmRegister::StepIn) {
                                     return;
                                 }
                                 came = true;
                                 QTimer::singleShot(0, act);
                             });
        Choose("mnuLock");
        events_->cmdStepIn_Click(2);
        for (int pass = 0; pass < 6; ++pass) {
            PassServingRequests();
        }
        QObject::disconnect(hook);
        return came;
    }

    SimInstallation installation_;
    frmMainEvents* events_ = nullptr;
};

// Lock chosen for slot 1 and a step switched; inside the step's write the operator picks slot 2,
// picks slot 1 back and chooses Unlock. Both words were chosen for slot 1, which ends current:
// its keypad ends unlocked, nothing reaches slot 2, and no box says a word was dropped.
TEST_F(WordsInAWriteReview, LockThenUnlockAcrossAPickInsideAStepsWriteEndsUnlocked) {
    ASSERT_NO_FATAL_FAILURE(TwoPelms());
    ASSERT_TRUE(LockAndStepWithTheOperatorInTheStepsWrite([this] {
        events_->InstList_Click(1);
        events_->InstList_Click(0);
        Choose("mnuUnlock");
    }));
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    ASSERT_EQ(CurrentInstrument.Slot, 1);
    const QStringList locks = WritesOf(installation_, PelmRegister::KeypadLock);
    ASSERT_FALSE(locks.isEmpty());
    for (const QString& w : locks) {
        EXPECT_TRUE(w.startsWith(QStringLiteral("1."))) << locks.join(' ').toStdString();
    }
    EXPECT_TRUE(locks.last().endsWith(QStringLiteral(".0"))) << locks.join(' ').toStdString();
    EXPECT_EQ(Messages(installation_), QStringList{})
        << Messages(installation_).join('|').toStdString();
}

// Lock chosen for slot 1 and a step switched; inside the step's write the operator picks slot 2
// and chooses Unlock there. The Lock went to slot 1 before the pick; the Unlock, chosen after it,
// reaches slot 2, which ends current; no word is told dropped.
TEST_F(WordsInAWriteReview, AnUnlockChosenAfterAPickInsideAStepsWriteReachesThePickedPelm) {
    ASSERT_NO_FATAL_FAILURE(TwoPelms());
    ASSERT_TRUE(LockAndStepWithTheOperatorInTheStepsWrite([this] {
        events_->InstList_Click(1);
        Choose("mnuUnlock");
    }));
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    const QStringList locks = WritesOf(installation_, PelmRegister::KeypadLock);
    const QStringList expected{QStringLiteral("1.6.%1.1").arg(PelmRegister::KeypadLock),
                               QStringLiteral("2.6.%1.0").arg(PelmRegister::KeypadLock)};
    EXPECT_EQ(locks, expected) << locks.join(' ').toStdString();
    EXPECT_EQ(Messages(installation_), QStringList{})
        << Messages(installation_).join('|').toStdString();
}

// Slot 1, on line, falls silent. Inside the wait for a pass's first silent reply the operator
// chooses Lock, then Manual. The program goes off line after the design's number of silent
// requests in a row; each word is either written (it went before the silence was judged) or
// named once as not sent, never both.
TEST_F(WordsInAWriteReview, WordsChosenAsTheControllerFallsSilentAreWrittenOrNamedOnce) {
    ASSERT_NO_FATAL_FAILURE(TwoPelms());
    installation_.engine.controller(1)->setSilent(true);
    ASSERT_TRUE(PassWithTheOperator(installation_, [] {
        Choose("mnuLock");
        Choose("mnuModeMan");
    }));
    for (int pass = 0; pass < 6 && CurrentInstrument.Online; ++pass) {
        PassServingRequests();
    }
    for (int pass = 0; pass < 2; ++pass) {
        PassServingRequests();
    }
    EXPECT_FALSE(CurrentInstrument.Online);
    const QStringList told = Messages(installation_);
    struct Word {
        const char* item;
        int reg;
    };
    for (const Word& w :
         {Word{"mnuLock", PelmRegister::KeypadLock}, Word{"mnuModeMan", PelmRegister::Mode}}) {
        const QString name = MenuName(w.item);
        int named = 0;
        for (const QString& m : told) {
            named += m.contains(QLatin1Char('"') + name + QLatin1Char('"')) ||
                             m.contains(QLatin1Char('\n') + name)
                         ? 1
                         : 0;
        }
        const bool written = !WritesOf(installation_, w.reg).isEmpty();
        EXPECT_LE(named, 1) << w.item << ": " << told.join('|').toStdString();
        EXPECT_NE(written, named == 1)
            << w.item << " written: " << WritesOf(installation_, w.reg).join(' ').toStdString()
            << " told: " << told.join('|').toStdString();
    }
    QStringList silent;
    for (const sim::SimRequest& r : installation_.engine.requests()) {
        if (r.address == 1) {
            silent << r.trace();
        }
    }
    EXPECT_LE(silent.size(), kSilentRequestsInARow) << silent.join(' ').toStdString();
}

// Off line, the operator chooses Manual and then Password before the pass serves either. Manual's
// turn comes first and it is dropped, off line; the login window then opens, modally, inside the
// same pass. The operator hears that Manual was not sent before the login window asks anything
// of him, not only once he has closed it.
TEST_F(WordsInAWriteReview, AWordDroppedOffLineIsToldBeforeAWindowTheSamePassOpens) {
    ASSERT_NO_FATAL_FAILURE(TwoPelms());
    Choose("mnuCommOffline");
    PassServingRequests();
    ASSERT_FALSE(CurrentInstrument.Online);
    installation_.engine.clearRequests();
    installation_.prompts.shown.clear();

    const QString manual = MenuName("mnuModeMan");
    bool loginShown = false;
    int namedBeforeLogin = -1;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal->objectName() != QLatin1String("frmLogin")) {
            return;
        }
        if (!loginShown) {
            loginShown = true;
            namedBeforeLogin = 0;
            for (const QString& m : Messages(installation_)) {
                namedBeforeLogin += m.contains(manual) ? 1 : 0;
            }
        }
        modal->close();
    });
    watch.start();
    Choose("mnuModeMan");
    Choose("mnuPassword");
    for (int pass = 0; pass < 2; ++pass) {
        PassServingRequests();
    }
    watch.stop();
    ASSERT_TRUE(loginShown) << "the login window did not open";
    EXPECT_TRUE(WritesOf(installation_, PelmRegister::Mode).isEmpty());
    int namedInAll = 0;
    for (const QString& m : Messages(installation_)) {
        namedInAll += m.contains(manual) ? 1 : 0;
    }
    EXPECT_EQ(namedInAll, 1) << Messages(installation_).join('|').toStdString();
    EXPECT_EQ(namedBeforeLogin, 1) << "Manual was told only after the login window closed";
}

// Exit, or the main window's close box, inside the first wait of each road that scans for
// controllers, with every
// controller fallen silent (the scan would find none): the program ends once, and no box reports
// the scan's failure ("No instrument found", a silence) or holds the end.
TEST_F(WordsInAWriteReview, ExitDuringEveryScanEndsQuietly) {
    struct Road {
        const char* name;
        std::function<void()> run;
    };
    const Road roads[] = {
        {"Online",
         [] {
             Choose("mnuCommOffline");
             PassServingRequests();
             Choose("mnuCommOnline");
             PassServingRequests();
         }},
        // Both run inside the main loop's pass, its job.
        {"the hourly rescan",
         [] {
             const DeviceJob job;
             TaskOrario();
         }},
        {"the start-up scan",
         [] {
             InitialConnectionDone = false;
             CurrentInstrument.Online = false;
             const DeviceJob job;
             ConnessioneIniziale();
         }},
    };
    struct WayOut {
        const char* name;
        std::function<void()> take;
    };
    const WayOut waysOut[] = {
        {"Exit", [] { frmMainEvents::mnuExit_Click(); }},
        {"the main window's close box", [] { MainWindow().close(); }},
    };
    // The settings' own save at the end is tried elsewhere: none is written here.
    const std::function<bool(SaveFailure)> previousSave = SaveSettingsOnClose;
    SaveSettingsOnClose = [](SaveFailure) { return true; };
    for (const WayOut& out : waysOut) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) + ", " + out.name);
            SimInstallation installation;
            ASSERT_NE(InstrumentAt(installation, 1, sim::Family::Pelm, 2), nullptr);
            SlotOneCurrentAndOnLine();
            ASSERT_NE(InstrumentAt(installation, 2, sim::Family::Pelm, 2), nullptr);
            MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
            installation.prompts.defaultAnswer = PromptAnswer::Yes;
            PassServingRequests();
            installation.engine.controller(1)->setSilent(true);
            installation.engine.controller(2)->setSilent(true);
            installation.engine.clearRequests();
            installation.prompts.shown.clear();
            int ended = 0;
            setProcessEnd([&ended](int) { ++ended; });
            const bool inside = WithTheOperatorInsideAJob(installation, road.run, out.take);
            for (int pass = 0; pass < 2 && ended == 0; ++pass) {
                PassServingRequests();
            }
            setProcessEnd({});
            ASSERT_TRUE(inside);
            EXPECT_EQ(ended, 1);
            EXPECT_EQ(Messages(installation), QStringList{})
                << Messages(installation).join('|').toStdString();
            PendingRequests = {};
            InitialConnectionDone = false;
        }
    }
    SaveSettingsOnClose = previousSave;
}

// The operator's writes (mode, reboot, steps, keypad, autoset, resets, front key) that reached the
// controller at the address, as "<register>=<value>" in hex registers.
QStringList CommandsTo(const SimInstallation& installation, int address) {
    QStringList out;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        const bool command = r.reg >= PelmRegister::Mode && r.reg <= PelmRegister::FrontKey;
        if (r.address == address && r.function == 6 && command) {
            out << QStringLiteral("%1=%2").arg(r.reg, 0, 16).arg(r.trace().section('.', -1));
        }
    }
    return out;
}

// Words of several kinds (menu words, resets, step buttons) chosen in one pass's wait for the Pelm
// in use, in manual mode: they reach it in the order chosen (a word that undoes an earlier one
// may stand in its place, never the earlier one served after it), and no box says one was
// dropped.
TEST_F(WordsInAWriteReview, WordsOfEveryKindInOneWaitReachThePelmInTheOrderChosen) {
    struct Case {
        const char* name;
        std::function<void(frmMainEvents*)> choose;
        QList<QStringList> accepted;
    };
    const QList<Case> cases{
        {"LockResetUnlock",
         [](frmMainEvents*) {
             Choose("mnuLock");
             Choose("mnuResetCount");
             Choose("mnuUnlock");
         },
         {{"3007=1", "300a=64", "3007=0"}, {"300a=64", "3007=0"}, {"3007=0", "300a=64"}}},
        {"StepInLockStepOut",
         [](frmMainEvents* events) {
             events->cmdStepIn_Click(2);
             Choose("mnuLock");
             events->cmdStepOut_Click(2);
         },
         {{"3005=2", "3007=1", "3006=2"}}},
        {"ResetManualResetAutomatic",
         [](frmMainEvents*) {
             Choose("mnuResetCount");
             Choose("mnuModeMan");
             Choose("mnuResetTime");
             Choose("mnuModeAut");
         },
         {{"300a=64", "3000=1", "300a=128", "3000=2"}, {"300a=64", "300a=128", "3000=2"}}},
        {"UnlockStepInAutomaticLock",
         [](frmMainEvents* events) {
             Choose("mnuUnlock");
             events->cmdStepIn_Click(2);
             Choose("mnuModeAut");
             Choose("mnuLock");
         },
         {{"3007=0", "3005=2", "3000=2", "3007=1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimInstallation installation;
        ASSERT_NE(InstrumentAt(installation, 1, sim::Family::Pelm, 2), nullptr);
        SlotOneCurrentAndOnLine();
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1")});
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
        frmMainEvents* events = MainEvents(MainWindow());
        ASSERT_NE(events, nullptr);
        installation.engine.controller(1)->setManual();
        PassServingRequests();
        MainWindow().setStepSwitchable(2, true);
        installation.engine.clearRequests();
        installation.prompts.shown.clear();
        ASSERT_TRUE(PassWithTheOperator(installation, [&] { c.choose(events); }));
        for (int pass = 0; pass < 8; ++pass) {
            PassServingRequests();
        }
        const QStringList written = CommandsTo(installation, 1);
        EXPECT_TRUE(c.accepted.contains(written)) << written.join(' ').toStdString();
        EXPECT_EQ(Messages(installation), QStringList{})
            << Messages(installation).join('|').toStdString();
        PendingRequests = {};
    }
}

// A controller of each family at slot 2 has fallen silent, wholly or all but its identification;
// the operator picks it in the list inside a pass's wait. Going on line to it ends after the
// design's number of silent requests: slot 2 is current and off line, and that is told once.
TEST_F(WordsInAWriteReview, APickOfASilentControllerOfEveryFamilyEndsAtTheSilentLimit) {
    struct Case {
        const char* name;
        sim::Family family;
        bool answersItsIdentification;
    };
    const Case cases[] = {
        {"a Pelm, silent", sim::Family::Pelm, false},
        {"a Tarv, silent", sim::Family::Tarv, false},
        {"a Nesk, silent", sim::Family::Nesk, false},
        {"a Pelm answering its identification", sim::Family::Pelm, true},
        {"a Tarv answering its identification", sim::Family::Tarv, true},
        {"a Nesk answering its identification", sim::Family::Nesk, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimInstallation installation;
        ASSERT_NE(InstrumentAt(installation, 1, sim::Family::Pelm, 2), nullptr);
        SlotOneCurrentAndOnLine();
        sim::SimController* second = InstrumentAt(installation, 2, c.family);
        ASSERT_NE(second, nullptr);
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
        frmMainEvents* events = MainEvents(MainWindow());
        ASSERT_NE(events, nullptr);
        PassServingRequests();
        if (c.answersItsIdentification) {
            for (const int function : {3, 4, 6, 16}) {
                second->addFault(sim::Fault::silence().onFunction(function));
            }
        } else {
            second->setSilent(true);
        }
        installation.engine.clearRequests();
        installation.prompts.shown.clear();
        ASSERT_TRUE(PassWithTheOperator(installation, [events] { events->InstList_Click(1); }));
        for (int pass = 0; pass < 3; ++pass) {
            PassServingRequests();
        }
        EXPECT_EQ(CurrentInstrument.Slot, 2);
        EXPECT_FALSE(CurrentInstrument.Online);
        QStringList silent;
        for (const sim::SimRequest& r : installation.engine.requests()) {
            const bool unanswered = !c.answersItsIdentification || r.function == 3 ||
                                    r.function == 4 || r.function == 6 || r.function == 16;
            if (r.address == 2 && unanswered) {
                silent << r.trace();
            }
        }
        EXPECT_LE(silent.size(), kSilentRequestsInARow) << silent.join(' ').toStdString();
        const QStringList told = Messages(installation);
        EXPECT_EQ(told.count(GetText(kControllerSilentText)), 1) << told.join('|').toStdString();
        PendingRequests = {};
    }
}

// Inside one pass's wait the operator changes his mind three times: Lock (for slot 1), picks slot
// 2, Manual (for slot 2), picks slot 1, Unlock (for slot 1), picks slot 2. Slot 2 ends current and
// the list shows it. Each word reaches only the controller it was chosen for, or is named once as
// not done, never both; slot 1's keypad words, if both written, go in the order chosen, the Unlock
// last.
TEST_F(WordsInAWriteReview, WordsBetweenPicksBackAndForthGoToTheirOwnControllerOrAreNamed) {
    ASSERT_NO_FATAL_FAILURE(TwoPelms());
    installation_.engine.controller(2)->setManual();
    ASSERT_TRUE(PassWithTheOperator(installation_, [this] {
        Choose("mnuLock");
        events_->InstList_Click(1);
        Choose("mnuModeMan");
        events_->InstList_Click(0);
        Choose("mnuUnlock");
        events_->InstList_Click(1);
    }));
    for (int pass = 0; pass < 6; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), 1);
    const QStringList told = Messages(installation_);
    const auto namedTimes = [&told](const QString& name) {
        int n = 0;
        for (const QString& m : told) {
            n += m.contains(QLatin1Char('"') + name + QLatin1Char('"')) ||
                         m.contains(QLatin1Char('\n') + name)
                     ? 1
                     : 0;
        }
        return n;
    };
    const QStringList locks = WritesOf(installation_, PelmRegister::KeypadLock);
    const QStringList modes = WritesOf(installation_, PelmRegister::Mode);
    for (const QString& w : locks) {
        EXPECT_TRUE(w.startsWith(QStringLiteral("1."))) << locks.join(' ').toStdString();
    }
    for (const QString& w : modes) {
        EXPECT_TRUE(w.startsWith(QStringLiteral("2."))) << modes.join(' ').toStdString();
    }
    struct Word {
        const char* item;
        bool written;
    };
    const Word words[] = {
        {"mnuLock", locks.contains(QStringLiteral("1.6.%1.1").arg(PelmRegister::KeypadLock))},
        {"mnuModeMan", !modes.isEmpty()},
        {"mnuUnlock", locks.contains(QStringLiteral("1.6.%1.0").arg(PelmRegister::KeypadLock))},
    };
    for (const Word& w : words) {
        const int named = namedTimes(MenuName(w.item));
        EXPECT_LE(named, 1) << w.item << ": " << told.join('|').toStdString();
        EXPECT_NE(w.written, named == 1) << w.item << " locks: " << locks.join(' ').toStdString()
                                         << " modes: " << modes.join(' ').toStdString()
                                         << " told: " << told.join('|').toStdString();
    }
    if (locks.size() == 2) {
        EXPECT_TRUE(locks.last().endsWith(QStringLiteral(".0"))) << locks.join(' ').toStdString();
    }
}

// Inside one pass's wait the operator picks slot 2, then chooses Offline, then Online. Served in
// that order: slot 2 is made current, taken off line and brought back on line; slot 2 ends current
// and on line, the list shows it, nothing is said waiting, and no word is told dropped.
TEST_F(WordsInAWriteReview, APickThenOfflineThenOnlineInOneWaitEndOnLineToThePickedController) {
    ASSERT_NO_FATAL_FAILURE(TwoPelms());
    ASSERT_TRUE(PassWithTheOperator(installation_, [this] {
        events_->InstList_Click(1);
        Choose("mnuCommOffline");
    }));
    // Online is offered once the program is off line.
    for (int pass = 0; pass < 3 && CurrentInstrument.Online; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    ASSERT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), 1);
    Choose("mnuCommOnline");
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_TRUE(CurrentInstrument.Online);
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), 1);
    EXPECT_EQ(Messages(installation_), QStringList{})
        << Messages(installation_).join('|').toStdString();
}

// A Pelm current at slot 1, a controller of another family at slot 2, picked inside a pass's wait;
// then a reset from the Pelm's Reset menu. Once the pick has made slot 2 current the reset is
// written to neither controller, and the one box names it as its menu shows it.
TEST_F(WordsInAWriteReview, APelmResetChosenAfterAPickOfAnotherFamilyIsWrittenNowhereAndNamed) {
    for (const sim::Family second : {sim::Family::Tarv, sim::Family::Nesk}) {
        SCOPED_TRACE(second == sim::Family::Tarv ? "a Tarv" : "a Nesk");
        SimInstallation installation;
        ASSERT_NE(InstrumentAt(installation, 1, sim::Family::Pelm, 2), nullptr);
        SlotOneCurrentAndOnLine();
        ASSERT_NE(InstrumentAt(installation, 2, second), nullptr);
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
        frmMainEvents* events = MainEvents(MainWindow());
        ASSERT_NE(events, nullptr);
        PassServingRequests();
        installation.engine.clearRequests();
        installation.prompts.shown.clear();
        const QString reset =
            MainWindow().menu(QStringLiteral("mnuReset"))->title().remove(QLatin1Char('&')) +
            QStringLiteral(" - ") + MenuName("mnuResetCount");
        ASSERT_TRUE(PassWithTheOperator(installation, [events] {
            events->InstList_Click(1);
            Choose("mnuResetCount");
        }));
        for (int pass = 0; pass < 4; ++pass) {
            PassServingRequests();
        }
        ASSERT_EQ(CurrentInstrument.Slot, 2);
        for (const int address : {1, 2}) {
            EXPECT_EQ(CommandsTo(installation, address), QStringList{}) << "at " << address;
        }
        EXPECT_EQ(Messages(installation), QStringList{GetText(9045).arg(reset)})
            << Messages(installation).join('|').toStdString();
        PendingRequests = {};
    }
}

// Inside the first wait of Online's scan (both controllers fallen silent) the operator chooses
// Manual, then Exit. The program ends once; Manual reaches no controller and is named once at
// most; nothing reports the scan's failure.
TEST_F(WordsInAWriteReview, AWordThenExitDuringOnlinesScanEndOnceAndNameTheWordOnceAtMost) {
    ASSERT_NO_FATAL_FAILURE(TwoPelms());
    const std::function<bool(SaveFailure)> previousSave = SaveSettingsOnClose;
    SaveSettingsOnClose = [](SaveFailure) { return true; };
    Choose("mnuCommOffline");
    PassServingRequests();
    ASSERT_FALSE(CurrentInstrument.Online);
    installation_.engine.controller(1)->setSilent(true);
    installation_.engine.controller(2)->setSilent(true);
    installation_.engine.clearRequests();
    installation_.prompts.shown.clear();
    int ended = 0;
    setProcessEnd([&ended](int) { ++ended; });
    const bool inside = WithTheOperatorInsideAJob(
        installation_,
        [] {
            Choose("mnuCommOnline");
            PassServingRequests();
        },
        [] {
            MainWindow().menuItem(QStringLiteral("mnuModeMan"))->trigger();
            frmMainEvents::mnuExit_Click();
        });
    for (int pass = 0; pass < 2 && ended == 0; ++pass) {
        PassServingRequests();
    }
    setProcessEnd({});
    SaveSettingsOnClose = previousSave;
    ASSERT_TRUE(inside);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(WritesOf(installation_, PelmRegister::Mode), QStringList{});
    const QStringList told = Messages(installation_);
    EXPECT_LE(told.size(), 1) << told.join('|').toStdString();
    for (const QString& m : told) {
        EXPECT_TRUE(m.contains(MenuName("mnuModeMan"))) << m.toStdString();
    }
}

// Reboot, or Recalc, chosen from the toolbar for the Pelm in use; inside the wait for its write
// the operator chooses Exit. The end is his: the program ends once, nothing reports a failure,
// and no more than the request under way reaches the controllers after Exit (no scan, no going
// on line again for a program that is ending).
TEST_F(WordsInAWriteReview, ExitInsideARestartOrRecalculationSendsNothingAfterIt) {
    struct Case {
        const char* word;
        int reg;
    };
    for (const Case& c :
         {Case{"Reboot", PelmRegister::Reboot}, Case{"Recalc", PelmRegister::Autoset}}) {
        SCOPED_TRACE(c.word);
        SimInstallation installation;
        ASSERT_NE(InstrumentAt(installation, 1, sim::Family::Pelm, 2), nullptr);
        SlotOneCurrentAndOnLine();
        ASSERT_NE(InstrumentAt(installation, 2, sim::Family::Pelm, 2), nullptr);
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
        PassServingRequests();
        installation.engine.clearRequests();
        installation.prompts.shown.clear();
        const std::function<bool(SaveFailure)> previousSave = SaveSettingsOnClose;
        SaveSettingsOnClose = [](SaveFailure) { return true; };
        int ended = 0;
        setProcessEnd([&ended](int) { ++ended; });
        qsizetype atExit = -1;
        const QMetaObject::Connection hook =
            QObject::connect(&installation.engine, &sim::SimEngine::requestHandled,
                             &installation.engine, [&](const sim::SimRequest& r) {
                                 if (atExit >= 0 || r.function != 6 || r.reg != c.reg) {
                                     return;
                                 }
                                 atExit = installation.engine.requests().size();
                                 QTimer::singleShot(0, [] { frmMainEvents::mnuExit_Click(); });
                             });
        PostCommandWord(QLatin1String(c.word));
        for (int pass = 0; pass < 3 && ended == 0; ++pass) {
            PassServingRequests();
        }
        QObject::disconnect(hook);
        setProcessEnd({});
        SaveSettingsOnClose = previousSave;
        ASSERT_GE(atExit, 0) << "the word was not written";
        EXPECT_EQ(ended, 1);
        QStringList after;
        for (const sim::SimRequest& r : installation.engine.requests().mid(atExit)) {
            after << r.trace();
        }
        EXPECT_LE(after.size(), 1) << after.join(' ').toStdString();
        EXPECT_EQ(Messages(installation), QStringList{})
            << Messages(installation).join('|').toStdString();
        PendingRequests = {};
        InitialConnectionDone = false;
    }
}

// The hourly rescan of slots 1 to 4 (3 and 4 configured, nobody behind them) runs inside a pass;
// inside its first wait the operator chooses Lock, then Unlock, for the Pelm in use. The rescan's
// unanswered identification of slot 3 takes the program off line, as any unanswered
// identification does (ControllerFigures.ARescanWithAnotherSlotSilentGoesOffLine); the words
// chosen before it are then each written to slot 1 or named once as not sent, never both, and
// nothing reaches another slot.
TEST_F(WordsInAWriteReview, WordsChosenDuringARescanThatGoesOffLineAreWrittenOrNamedOnce) {
    ASSERT_NO_FATAL_FAILURE(TwoPelms());
    InstallationRecords::enable(3);
    InstallationRecords::enable(4);
    const bool inside = WithTheOperatorInsideAJob(
        installation_,
        [] {
            const DeviceJob job;
            TaskOrario();
        },
        [] {
            Choose("mnuLock");
            Choose("mnuUnlock");
        });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CurrentInstrument.Slot, 1);
    const QStringList locks = WritesOf(installation_, PelmRegister::KeypadLock);
    for (const QString& w : locks) {
        EXPECT_TRUE(w.startsWith(QStringLiteral("1."))) << locks.join(' ').toStdString();
    }
    const QStringList told = Messages(installation_);
    struct Word {
        const char* item;
        bool written;
    };
    const Word words[] = {
        {"mnuLock", locks.contains(QStringLiteral("1.6.%1.1").arg(PelmRegister::KeypadLock))},
        {"mnuUnlock", locks.contains(QStringLiteral("1.6.%1.0").arg(PelmRegister::KeypadLock))},
    };
    for (const Word& w : words) {
        int named = 0;
        for (const QString& m : told) {
            named += m.contains(QLatin1Char('"') + MenuName(w.item) + QLatin1Char('"')) ||
                             m.contains(QLatin1Char('\n') + MenuName(w.item))
                         ? 1
                         : 0;
        }
        EXPECT_LE(named, 1) << w.item << ": " << told.join('|').toStdString();
        EXPECT_NE(w.written, named == 1) << w.item << " locks: " << locks.join(' ').toStdString()
                                         << " told: " << told.join('|').toStdString();
    }
}

}  // namespace words_in_a_write_review_probe
}  // namespace pelm::test
