// The Pelm front panel: opened by "Front", refreshed from the simulated controller, and its
// keys posted only while logged in, released, and sent through the main loop's pass.

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "base/DroppedWork.h"
#include "base/OpenWindows.h"
#include "base/PostedCommands.h"
#include "core/GoOnline.h"
#include "core/MainLoop.h"
#include "devices/main/CommandsFixture.h"
#include "sim/SimFault.h"
#include "sim/SimPelmFront.h"
#include "state/InstrumentTable.h"
#include "state/PendingRequests.h"
#include "ui/main/SSDisp.h"
#include "ui/main/Shape.h"

namespace pelm {
namespace {

using test::T;

class FrontPanel : public test::CommandsFixture {
  protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        CustomSettings.FamilyName[1] = QStringLiteral("PELM");
        CurrentInstrument.StepCount = 12;
        rec_.ops.ShowForm = &pelm::ShowForm;
        MainWindow().InstList()->addItem(QStringLiteral("Bank A"));
        OpenPanel();
    }

    // The panel as the View menu opens it.
    void OpenPanel() {
        MainWindow().menuItem(QStringLiteral("mnuViewFrontPanel"))->trigger();
        ASSERT_TRUE(MainLoopPass());
        window_ = qobject_cast<frmFrontOrvo*>(FindForm(QStringLiteral("frmFrontOrvo")));
        ASSERT_NE(window_, nullptr);
        ClearRecords();
    }

    // A mouse press and release on the picture at a point in twips of the picture.
    QPoint At(double xTw, double yTw) const {
        const QWidget* image = window_->Image1();
        return {static_cast<int>(xTw * image->width() / frmFrontOrvo::kPictureTw),
                static_cast<int>(yTw * image->height() / frmFrontOrvo::kPictureTw)};
    }
    void Press(double xTw, double yTw) {
        QTest::mousePress(window_->Image1(), Qt::LeftButton, {}, At(xTw, yTw));
    }
    void Release(double xTw, double yTw) {
        QTest::mouseRelease(window_->Image1(), Qt::LeftButton, {}, At(xTw, yTw));
    }

    [[nodiscard]] QList<int16_t> Digits() const {
        QList<int16_t> out;
        for (int i = 0; i < 3; ++i) {
            out << window_->digit(i)->caption();
        }
        for (int i = 0; i < 4; ++i) {
            out << window_->digi2(i)->caption();
        }
        return out;
    }

    // The LEDs of a row: "1" lit, "0" unlit, "-" not on the panel.
    [[nodiscard]] QString Row(int row) const {
        QString out;
        for (int k = 0; k < frmFrontOrvo::kLedsPerRow; ++k) {
            const Shape* led = window_->shpLed(row, k);
            if (!led->isVisibleTo(window_)) {
                out += QLatin1Char('-');
            } else {
                out +=
                    led->fillColor() == frmFrontOrvo::kLedOn ? QLatin1Char('1') : QLatin1Char('0');
            }
        }
        return out;
    }

    // The key at 1400 twips held in the controller when asked (pressed and sent), then the
    // records started afresh: answers how many keys the controller has taken.
    qsizetype AfreshWithTheKey(bool held) {
        if (held) {
            Press(1400, 6480);
            EXPECT_TRUE(MainLoopPass());
        }
        ClearRecords();
        return pelm_->frontKeys().size();
    }

    // A second Pelm, "Bank B", in slot 2 of the list; the first one current, the user logged in.
    void WithASecondPelmAndTheFirstCurrent() {
        InstrumentTable[2].DeviceType = 1;
        InstrumentTable[2].ModelCode = 2;
        InstrumentTable[2].SlotEnable = 1;
        MainWindow().InstList()->addItem(QStringLiteral("Bank B"));
        UserLogin = true;
        MainWindow().InstList()->setCurrentIndex(0);
        CurrentInstrument.Slot = 1;
        CurrentInstrument.RequestedSlot = 1;
    }

    // The key at 1400 twips let go, pressed first unless it is held.
    void LetGoOfTheKey(bool held) {
        if (!held) {
            Press(1400, 6480);
        }
        Release(1400, 6480);
    }

    // Runs the operator's actions inside the wait for the reply to the next key write (a reply
    // the test delays): the flag answered is set once they have been posted.
    std::shared_ptr<bool> DuringTheNextKeyWrite(std::function<void()> actions) {
        auto posted = std::make_shared<bool>(false);
        auto hook = std::make_shared<QMetaObject::Connection>();
        *hook = QObject::connect(&engine_, &sim::SimEngine::requestHandled,
                                 [hook, posted, actions](const sim::SimRequest& request) {
                                     if (request.function != 6 || request.reg != 0x300B) {
                                         return;
                                     }
                                     QObject::disconnect(*hook);
                                     *posted = true;
                                     QTimer::singleShot(0, actions);
                                 });
        return posted;
    }

    frmFrontOrvo* window_ = nullptr;
};

TEST_F(FrontPanel, OpensOwnedByTheMainWindowAndShowsTheController) {
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->parentWidget(), &MainWindow());
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Front panel"));
    EXPECT_EQ(Digits(), (QList<int16_t>{255, 255, 255, 255, 255, 255, 255}));

    AggiornaFront();
    EXPECT_EQ(Requests(), (QStringList{"1.4.8197.8", "1.4.8320.4"}));
    EXPECT_EQ(window_->windowTitle(), T(2158) + QStringLiteral(" - Bank A"));
    EXPECT_EQ(Digits(), (QList<int16_t>{0x92, 0x90, 0x40, 0xC0, 0xC0, 0x99, 0xFF}));
    EXPECT_EQ(window_->digit(2)->shownText(), QStringLiteral("0"));
    EXPECT_TRUE(window_->digit(2)->pointLit());
    EXPECT_EQ(Row(1), QStringLiteral("1-100000"));
    EXPECT_EQ(Row(3), QStringLiteral("0010000-"));

    pelm_->setRegister(0x2008, 0x0081);
    pelm_->setRegister(0x200B, 0x00FF);
    pelm_->setRegister(0x200C, 0xFF05);  // bits above 7 mean nothing
    pelm_->setRegister(0x2006, 300);     // not a segment code: a dark digit
    AggiornaFront();
    EXPECT_EQ(Row(1), QStringLiteral("1-000001"));
    EXPECT_EQ(Row(4), QStringLiteral("11111111"));
    EXPECT_EQ(Row(5), QStringLiteral("1010----"));
    EXPECT_EQ(window_->digit(1)->caption(), 255);
}

TEST_F(FrontPanel, AFailedReadLeavesWhatThePanelShows) {
    AggiornaFront();
    const QList<int16_t> before = Digits();
    const QString row1 = Row(1);
    pelm_->setRegister(0x2008, 0);
    pelm_->setSilent(true);
    LetTimeOutsPass();
    AggiornaFront();
    EXPECT_EQ(Digits(), before);
    EXPECT_EQ(Row(1), row1);
}

TEST_F(FrontPanel, AKeyGoesToTheControllerPressedAndReleased) {
    UserLogin = true;
    Press(1400, 6480);
    EXPECT_EQ(PendingRequests.FrontKey, 64);
    EXPECT_TRUE(window_->shpKey(0)->isVisibleTo(window_));
    ASSERT_TRUE(MainLoopPass());
    EXPECT_EQ(Writes(), QStringList{"1:300b=64"});

    ClearRecords();
    ASSERT_TRUE(MainLoopPass());
    EXPECT_TRUE(Writes().isEmpty());  // held: nothing more until the release

    Release(1400, 6480);
    EXPECT_FALSE(window_->shpKey(0)->isVisibleTo(window_));
    EXPECT_EQ(PendingRequests.FrontKeyRelease, 1);
    ASSERT_TRUE(MainLoopPass());
    EXPECT_EQ(Writes(), QStringList{"1:300b=0"});
    EXPECT_EQ(pelm_->frontKeys(), QList<quint16>{64});
}

TEST_F(FrontPanel, OnlyAPressOnAKeyWhileLoggedInPostsAnything) {
    struct Case {
        double x;
        double y;
        bool login;
        int16_t code;  // 0: nothing posted, nothing released
    };
    const std::vector<Case> cases{
        {1400, 6480, true, 64}, {2700, 6480, true, 32}, {4000, 6480, true, 16},
        {5300, 6480, true, 8},  {6600, 6480, true, 4},  {2020, 6480, true, 0},
        {1400, 6000, true, 0},  {1400, 6950, true, 0},  {7400, 6480, true, 0},
        {1400, 6480, false, 0}, {6600, 6100, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.x).arg(c.y).toStdString());
        PendingRequests = {};
        UserLogin = c.login;
        Press(c.x, c.y);
        EXPECT_EQ(PendingRequests.FrontKey, c.code);
        Release(c.x, c.y);
        EXPECT_EQ(PendingRequests.FrontKeyRelease, c.code != 0 ? 1 : 0);
    }
    ClearRecords();
    PendingRequests = {};
    ASSERT_TRUE(MainLoopPass());
    EXPECT_TRUE(Writes().isEmpty());
}

TEST_F(FrontPanel, ClosingWhileAKeyIsHeldReleasesItAndTheNextRefreshUnloads) {
    // The close box and Esc are one way out.
    const std::pair<const char*, std::function<void(frmFrontOrvo*)>> ways[] = {
        {"close box", [](frmFrontOrvo* window) { window->close(); }},
        {"Esc", [](frmFrontOrvo* window) { QTest::keyClick(window, Qt::Key_Escape); }},
    };
    for (const auto& [name, closeIt] : ways) {
        SCOPED_TRACE(name);
        if (window_ == nullptr) {
            OpenPanel();
        }
        UserLogin = true;
        Press(4000, 6480);
        ASSERT_TRUE(MainLoopPass());
        closeIt(window_);
        EXPECT_TRUE(PendingRequests.CloseFrontPanel);
        EXPECT_EQ(PendingRequests.FrontKeyRelease, 1);
        ASSERT_TRUE(MainLoopPass());
        EXPECT_EQ(Writes(), (QStringList{"1:300b=16", "1:300b=0"}));

        ClearRecords();
        AggiornaFront();
        EXPECT_FALSE(IsFormLoaded(QStringLiteral("frmFrontOrvo")));
        EXPECT_FALSE(PendingRequests.CloseFrontPanel);
        EXPECT_TRUE(Requests().isEmpty());
        window_ = nullptr;
    }
}

// A key the panel pressed goes with the panel when it closes before the key was sent; the
// controller gets the release only, so that no key stays held there.
TEST_F(FrontPanel, ClosingBeforeAKeyWasSentDropsIt) {
    UserLogin = true;
    Press(4000, 6480);
    window_->close();
    ASSERT_TRUE(MainLoopPass());
    EXPECT_EQ(Writes(), QStringList{"1:300b=0"});
    EXPECT_TRUE(pelm_->frontKeys().isEmpty());
}

// The operator lets the key go and presses the next one while the first is written (the pass
// waits for its reply): both reach the controller, each pressed and released in turn.
TEST_F(FrontPanel, AKeyPressedWhileThePreviousOneIsWrittenFollowsIt) {
    UserLogin = true;
    pelm_->addFault(sim::Fault::delay(20).onFunction(6));
    const std::shared_ptr<bool> posted = DuringTheNextKeyWrite([this] {
        Release(1400, 6480);
        Press(2700, 6480);
    });
    Press(1400, 6480);
    ASSERT_TRUE(MainLoopPass());
    ASSERT_TRUE(MainLoopPass());
    ASSERT_TRUE(*posted);
    Release(2700, 6480);
    ASSERT_TRUE(MainLoopPass());
    EXPECT_EQ(Writes(), (QStringList{"1:300b=64", "1:300b=0", "1:300b=32", "1:300b=0"}));
    EXPECT_EQ(pelm_->frontKeys(), (QList<quint16>{64, 32}));
}

// The controller does not answer a key's write: the writes not answered go again at the next
// pass, in order, so that the key still reaches it and no key stays held there. A key whose
// panel closed meanwhile goes with the panel; its release does not.
TEST_F(FrontPanel, AKeyWriteNotAnsweredGoesAgainAtTheNextPass) {
    struct Case {
        const char* name;
        bool heldBefore;    // the key was sent before: the release meets the silence
        bool closeBetween;  // the panel closes before the next pass (the last case)
        QStringList writes;
        QList<quint16> taken;  // the keys the controller took
        sim::Fault fault = sim::Fault::silence();
    };
    // A controller that answers "busy" asks for the request later: no refusal, the key goes again
    // as after silence. One that answers "acknowledged, still at work on it" has taken the key:
    // it is not written again, and its release follows (the simulator's fault answers without
    // doing the write, so it records no key taken).
    const std::vector<Case> cases{
        {"key not answered", false, false, {"1:300b=64", "1:300b=64", "1:300b=0"}, {64}},
        {"release not answered", true, false, {"1:300b=0", "1:300b=0"}, {}},
        {"controller busy",
         false,
         false,
         {"1:300b=64", "1:300b=64", "1:300b=0"},
         {64},
         sim::Fault::exception(6)},
        {"acknowledged only",
         false,
         false,
         {"1:300b=64", "1:300b=0"},
         {},
         sim::Fault::exception(5)},
        {"key not answered, then the panel closed", false, true, {"1:300b=64", "1:300b=0"}, {}},
    };
    UserLogin = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype takenBefore = AfreshWithTheKey(c.heldBefore);
        pelm_->addFault(c.fault.onFunction(6).onRegister(0x300B).forTimes(1));
        LetGoOfTheKey(c.heldBefore);
        if (c.fault.kind == sim::Fault::Kind::Silence) {
            LetTimeOutsPass();
        }
        ASSERT_TRUE(MainLoopPass());
        rec_.onEvents = nullptr;
        if (c.closeBetween) {
            window_->close();
        }
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_TRUE(MainLoopPass());
        }
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_EQ(pelm_->frontKeys().mid(takenBefore), c.taken);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
        pelm_->clearFaults();
    }
}

// The controller refuses a key's write (an exception reply): it would refuse it again, so the
// write is not repeated. The key goes, with the keys the operator pressed after it before being
// told (one let go and pressed while the refused write waits for its reply), and the operator is
// told once. A release refused leaves the key held in the controller: that is told too. A key
// pressed afterwards reaches the controller as usual.
TEST_F(FrontPanel, AKeyWriteRefusedIsWrittenOnceAndToldOnce) {
    struct Case {
        const char* name;
        bool heldBefore;  // the key was sent before: the release meets the refusal
        QString refused;  // the one write of the pass
        QStringList told;
    };
    const QString box = T(104) + QLatin1Char('|');
    const std::vector<Case> cases{
        {"key refused", false, QStringLiteral("1:300b=64"), {box + T(8606)}},
        {"release refused", true, QStringLiteral("1:300b=0"), {box + T(8607), box + T(8606)}},
    };
    UserLogin = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype takenBefore = AfreshWithTheKey(c.heldBefore);
        // The refusal comes after a while, for the operator's clicks to land in its wait.
        pelm_->addFault(sim::Fault::exception(3).onFunction(6).onRegister(0x300B).forTimes(1));
        pelm_->addFault(sim::Fault::delay(20).onFunction(6).onRegister(0x300B).forTimes(1));
        const std::shared_ptr<bool> posted = DuringTheNextKeyWrite([this] {
            Press(2700, 6480);
            Release(2700, 6480);
        });
        LetGoOfTheKey(c.heldBefore);
        for (int pass = 0; pass < 3; ++pass) {
            ASSERT_TRUE(MainLoopPass());
        }
        ASSERT_TRUE(*posted);
        EXPECT_EQ(Writes(), QStringList{c.refused});
        EXPECT_EQ(pelm_->frontKeys().mid(takenBefore), QList<quint16>{});
        EXPECT_EQ(Messages(), c.told);

        ClearRecords();
        Press(4000, 6480);
        Release(4000, 6480);
        ASSERT_TRUE(MainLoopPass());
        EXPECT_EQ(Writes(), (QStringList{"1:300b=16", "1:300b=0"}));
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
        pelm_->clearFaults();
    }
}

// A key held in the controller and let go, then another controller picked: the release goes to
// the controller left before the switch. When it does not get through (refused, or not answered),
// it is not sent again, the switch goes on as asked, and the operator is told that the controller
// left may hold the key still.
TEST_F(FrontPanel, AReleaseThatFailsBeforeASwitchIsTold) {
    InstrumentTable[2].DeviceType = 1;
    InstrumentTable[2].ModelCode = 2;
    InstrumentTable[2].SlotEnable = 1;
    MainWindow().InstList()->addItem(QStringLiteral("Bank B"));
    const std::pair<const char*, sim::Fault> faults[] = {
        {"refused", sim::Fault::exception(4)},
        {"not answered (a damaged reply)", sim::Fault::badChecksum()},
    };
    UserLogin = true;
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        CurrentInstrument.Slot = 1;
        CurrentInstrument.RequestedSlot = 1;
        MainWindow().InstList()->setCurrentIndex(0);
        prompts_.shown.clear();
        Press(4000, 6480);
        ASSERT_TRUE(MainLoopPass());
        ClearRecords();
        pelm_->addFault(fault.onFunction(6).onRegister(0x300B).forTimes(1));
        Release(4000, 6480);
        MainWindow().InstList()->setCurrentIndex(1);
        ASSERT_TRUE(MainLoopPass());
        ASSERT_TRUE(MainLoopPass());
        EXPECT_EQ(CurrentInstrument.Slot, 2);
        EXPECT_EQ(Writes(), QStringList{"1:300b=0"});
        EXPECT_EQ(Messages(), QStringList{T(104) + QLatin1Char('|') + T(8607)});
        pelm_->clearFaults();
    }
}

// Key sent, then let go and the panel closed before the release's pass.
TEST_F(FrontPanel, ReleaseLetGoThenClosedBeforeItsPassStillReachesTheController) {
    UserLogin = true;
    Press(4000, 6480);
    ASSERT_TRUE(MainLoopPass());
    EXPECT_EQ(Writes(), QStringList{"1:300b=16"});
    ClearRecords();
    Release(4000, 6480);
    EXPECT_EQ(PendingRequests.FrontKeyRelease, 1);
    window_->close();
    EXPECT_EQ(PendingRequests.FrontKeyRelease, 1) << "release dropped with the panel";
    ASSERT_TRUE(MainLoopPass());
    EXPECT_EQ(Writes(), QStringList{"1:300b=0"});
}

// A click whose release and the panel's close land inside the wait of the key's
// own write.
TEST_F(FrontPanel, ClickThenCloseDuringTheKeysWriteReleasesTheKey) {
    UserLogin = true;
    pelm_->addFault(sim::Fault::delay(20).onFunction(6));
    const std::shared_ptr<bool> posted = DuringTheNextKeyWrite([this] {
        Release(4000, 6480);
        QTest::keyClick(window_, Qt::Key_Escape);
    });
    Press(4000, 6480);
    ASSERT_TRUE(MainLoopPass());
    ASSERT_TRUE(*posted);
    ASSERT_TRUE(MainLoopPass());
    EXPECT_EQ(Writes(), (QStringList{"1:300b=16", "1:300b=0"}));
}

// The key let go and another controller picked in the list, both while the key is written: the
// key's controller is released before the switch, and nothing of the key reaches the one picked.
TEST_F(FrontPanel, APickWhileTheKeyIsWrittenStillReleasesTheKeysController) {
    UserLogin = true;
    InstrumentTable[2].DeviceType = 1;
    InstrumentTable[2].ModelCode = 2;
    InstrumentTable[2].SlotEnable = 1;
    MainWindow().InstList()->addItem(QStringLiteral("Bank B"));
    pelm_->addFault(sim::Fault::delay(20).onFunction(6));
    const std::shared_ptr<bool> posted = DuringTheNextKeyWrite([this] {
        Release(4000, 6480);
        MainWindow().InstList()->setCurrentIndex(1);
    });
    Press(4000, 6480);
    ASSERT_TRUE(MainLoopPass());
    ASSERT_TRUE(*posted);
    ASSERT_TRUE(MainLoopPass());
    ASSERT_TRUE(MainLoopPass());
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(Writes(), (QStringList{"1:300b=16", "1:300b=0"}));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
}

// A key sent and still held down (the mouse button not let go) when a pick of slot 2, asked
// while the key was written, switches: the key is let go in slot 1 before the program leaves it,
// and letting go of the mouse afterwards sends slot 2 nothing, as no key went there.
TEST_F(FrontPanel, AKeyHeldDownAcrossAPickIsLetGoInItsOwnControllerOnly) {
    WithASecondPelmAndTheFirstCurrent();
    pelm_->addFault(sim::Fault::delay(20).onFunction(6));
    const std::shared_ptr<bool> posted =
        DuringTheNextKeyWrite([] { MainWindow().InstList()->setCurrentIndex(1); });
    Press(4000, 6480);
    ASSERT_TRUE(MainLoopPass());
    ASSERT_TRUE(*posted);
    ASSERT_TRUE(MainLoopPass());
    ASSERT_TRUE(MainLoopPass());
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    Release(4000, 6480);
    ASSERT_TRUE(MainLoopPass());
    ASSERT_TRUE(MainLoopPass());
    EXPECT_EQ(Writes(), (QStringList{"1:300b=16", "1:300b=0"}));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
}

// A key pressed and let go, then Options chosen, all before the pass: the release that Options
// writes first must not leave the key, written after it, held in the controller when Options is
// cancelled and the same controller stays current.
TEST_F(FrontPanel, AKeyLetGoBeforeOptionsIsCancelledIsNotLeftHeld) {
    UserLogin = true;
    // The Options window closes with Cancel as soon as it is shown.
    rec_.ops.ShowForm = [](const QString& name, FormShow how) {
        if (name != QLatin1String("frmOptions")) {
            pelm::ShowForm(name, how);
        }
    };
    Press(4000, 6480);
    Release(4000, 6480);
    MainWindow().menuItem(QStringLiteral("mnuConfOptions"))->trigger();
    ASSERT_TRUE(MainLoopPass());
    ASSERT_TRUE(MainLoopPass());
    const QStringList writes = Writes();
    ASSERT_FALSE(writes.isEmpty());
    EXPECT_EQ(writes.last(), QStringLiteral("1:300b=0"))
        << writes.join(QLatin1Char(' ')).toStdString();
}

// Keys pressed and let go faster than the pass sends them queue up to the most that may wait; a
// key beyond them is refused with a beep (its frame not shown, no release sent) and the others
// all reach the controller in the order pressed.
TEST_F(FrontPanel, AKeyBeyondTheMostThatWaitIsRefusedWithABeep) {
    UserLogin = true;
    const std::array<double, 2> keys{1400, 2700};  // codes 64 and 32
    for (int i = 0; i < kMostFrontKeysWaiting; ++i) {
        const double x = keys[static_cast<size_t>(i % 2)];
        Press(x, 6480);
        Release(x, 6480);
    }
    EXPECT_EQ(prompts_.beeps(), 0);
    Press(4000, 6480);
    EXPECT_EQ(prompts_.beeps(), 1);
    EXPECT_FALSE(window_->shpKey(2)->isVisibleTo(window_));
    Release(4000, 6480);
    ASSERT_TRUE(MainLoopPass());
    QStringList expected;
    for (int i = 0; i < kMostFrontKeysWaiting; ++i) {
        expected << (i % 2 == 0 ? "1:300b=64" : "1:300b=32") << "1:300b=0";
    }
    EXPECT_EQ(Writes(), expected);
}

TEST_F(FrontPanel, ThePanelFollowsTheModelAndTheEditionsPicture) {
    test::TempDir data;
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("FRONT")));
    QImage art(64, 64, QImage::Format_RGB32);
    art.fill(Qt::darkCyan);
    ASSERT_TRUE(art.save(data.file(QStringLiteral("FRONT/PELM08.bmp")), "BMP"));
    qputenv("PELM_DATA_DIR", data.path().toUtf8());

    struct Case {
        uint8_t steps;
        QString file;
        QString row5;
        bool picture;
    };
    const std::vector<Case> cases{
        {12, QStringLiteral("PELM12.bmp"), QStringLiteral("0000----"), false},
        {8, QStringLiteral("PELM08.bmp"), QStringLiteral("--------"), true},
        {0, QStringLiteral("PELM12.bmp"), QStringLiteral("0000----"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        CurrentInstrument.StepCount = c.steps;
        window_->Image1()->setPicture({});
        window_->Form_Activate();
        EXPECT_EQ(frmFrontOrvo::PanelPicturePath(), data.file(QStringLiteral("FRONT/")) + c.file);
        EXPECT_EQ(Row(5), c.row5);
        EXPECT_EQ(Row(3), QStringLiteral("0000000-"));
        EXPECT_EQ(!window_->Image1()->picture().isNull(), c.picture);
    }
    // A family name that is not a plain file name names no picture.
    CustomSettings.FamilyName[1] = QStringLiteral("../PELM");
    EXPECT_TRUE(frmFrontOrvo::PanelPicturePath().isEmpty());
    qunsetenv("PELM_DATA_DIR");
}

TEST_F(FrontPanel, GoingOffLineDarkensTheDisplayAndEveryLed) {
    AggiornaFront();
    GoOffline();
    EXPECT_EQ(Digits().mid(0, 3), (QList<int16_t>{255, 255, 255}));
    for (int row = 1; row <= frmFrontOrvo::kLedRows; ++row) {
        for (int k = 0; k < frmFrontOrvo::kLedsPerRow; ++k) {
            EXPECT_EQ(window_->shpLed(row, k)->fillColor(), frmFrontOrvo::kLedOff);
        }
    }
}

// The operator takes the program off line (the status bar's Online panel posts "Offline") and
// then presses and lets go of a key on the panel still open: as for the other families' panels,
// nothing reaches the controller the program is off line from, and the operator is told that
// the key was not sent.
TEST_F(FrontPanel, AKeyPressedOffLineIsNotSentAndIsTold) {
    UserLogin = true;
    rec_.ops.GoOffline = &pelm::GoOffline;
    PostCommandWord(QStringLiteral("Offline"));
    ASSERT_TRUE(MainLoopPass());
    ASSERT_FALSE(CurrentInstrument.Online);
    ClearRecords();
    Press(1400, 6480);
    Release(1400, 6480);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    EXPECT_EQ(Writes(), QStringList());
    EXPECT_EQ(pelm_->frontKeys(), QList<quint16>{});
    EXPECT_EQ(Messages(), QStringList{T(104) + QLatin1Char('|') + T(8602)});
}

// A key sent and held in the controller, then let go with "Offline" chosen before the next
// pass: the controller holds the key until its release comes, so the release still reaches it
// (as before the options, a call or the loader), and nothing tells the operator that a key
// pressed on line was pressed off line.
TEST_F(FrontPanel, AKeyHeldAsTheProgramGoesOffLineIsLetGoInTheController) {
    UserLogin = true;
    rec_.ops.GoOffline = &pelm::GoOffline;
    Press(1400, 6480);
    ASSERT_TRUE(MainLoopPass());
    ASSERT_EQ(Writes(), QStringList{"1:300b=64"});
    ClearRecords();
    Release(1400, 6480);
    PostCommandWord(QStringLiteral("Offline"));
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    ASSERT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(Writes(), QStringList{"1:300b=0"});
    EXPECT_EQ(pelm_->frontKeys(), QList<quint16>{64});
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
}

// The drawn panel carries the model's name as the main window shows it.
TEST_F(FrontPanel, TheDrawnPanelNamesTheModel) {
    InstrumentTable[static_cast<size_t>(CurrentInstrument.Slot)].ModelName =
        QStringLiteral("PELM 12");
    window_->Form_Activate();
    EXPECT_EQ(window_->Image1()->familyName(), QStringLiteral("PELM 12"));
    InstrumentTable[static_cast<size_t>(CurrentInstrument.Slot)].ModelName.clear();
    window_->Form_Activate();
    EXPECT_EQ(window_->Image1()->familyName(), CustomSettings.FamilyName[1]);
}

// The simulated Pelm of the demo draws its panel from its own state, and its keys act on it as
// the device's keys do: the program's panel follows.
TEST_F(FrontPanel, TheSimulatedPanelLivesWithItsController) {
    sim::PelmFront front;
    UserLogin = true;
    pelm_->setAutomatic();
    pelm_->setStep(0, true);
    pelm_->setStep(2, true);
    pelm_->setStep(9, true);
    pelm_->setRegister32(0x0014, 72);  // 18 degrees inductive: cos phi 0.95
    front.update(*pelm_);
    AggiornaFront();
    EXPECT_EQ(Row(4), QStringLiteral("10100000"));
    EXPECT_EQ(Row(5), QStringLiteral("0100----"));
    EXPECT_EQ(Row(1), QStringLiteral("1-001000")) << "automatic, inductive";
    EXPECT_EQ(window_->digit(2)->shownText(), QStringLiteral("0"));
    EXPECT_EQ(window_->digit(1)->shownText(), QStringLiteral("9"));
    EXPECT_EQ(window_->digit(0)->shownText(), QStringLiteral("5"));

    const auto key = [&](int index) {
        const frmFrontOrvo::Key& k = frmFrontOrvo::kKeyRanges[static_cast<size_t>(index)];
        const double x = (k.left + k.right) / 2;
        Press(x, 6480);
        ASSERT_TRUE(MainLoopPass());
        Release(x, 6480);
        ASSERT_TRUE(MainLoopPass());
        front.update(*pelm_);
        AggiornaFront();
    };
    key(0);  // MODE: manual
    EXPECT_TRUE(pelm_->isManual());
    EXPECT_EQ(Row(1), QStringLiteral("0-101000"));
    key(4);  // IN: the first step out goes in
    EXPECT_EQ(Row(4), QStringLiteral("11100000"));
    key(3);  // OUT: the last step in goes out
    EXPECT_EQ(Row(5), QStringLiteral("0000----"));
    EXPECT_FALSE(pelm_->stepOn(9));

    const QString page0 = Row(3);
    key(2);  // next page
    EXPECT_NE(Row(3), page0);
    key(1);  // and back
    EXPECT_EQ(Row(3), page0);
}

// Off line, a key pressed and let go, then another controller picked before the pass: the key
// was never sent, so the controller left holds nothing of it. No release is written to the
// controller the program is off line from, and the operator is not told that it may hold a key
// still: neither where going off line closed the link (TCP) nor where the link stays open off
// line (a serial port, here the TCP link left open). The key is told as pressed off line.
TEST_F(FrontPanel, AKeyPressedOffLineThenAPickWritesNothingAndClaimsNoKeyHeld) {
    InstrumentTable[2].DeviceType = 1;
    InstrumentTable[2].ModelCode = 2;
    InstrumentTable[2].SlotEnable = 1;
    MainWindow().InstList()->addItem(QStringLiteral("Bank B"));
    UserLogin = true;
    const std::function<void()> recordedGoOffline = rec_.ops.GoOffline;
    // The link left open first: going off line for real closes it.
    for (const bool linkClosed : {false, true}) {
        SCOPED_TRACE(linkClosed ? "link closed off line" : "link open off line");
        rec_.ops.GoOffline =
            linkClosed ? std::function<void()>(&pelm::GoOffline) : recordedGoOffline;
        CurrentInstrument.Slot = 1;
        CurrentInstrument.RequestedSlot = 1;
        MainWindow().InstList()->setCurrentIndex(0);
        CurrentInstrument.Online = true;
        PostCommandWord(QStringLiteral("Offline"));
        ASSERT_TRUE(MainLoopPass());
        CurrentInstrument.Online = false;
        ClearRecords();
        // Each case is told afresh, not as the same controller's drop told before.
        ForgetDropsTold();
        const qsizetype keysBefore = pelm_->frontKeys().size();
        Press(1400, 6480);
        Release(1400, 6480);
        MainWindow().InstList()->setCurrentIndex(1);
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_TRUE(MainLoopPass());
        }
        EXPECT_EQ(CurrentInstrument.Slot, 2);
        EXPECT_EQ(Writes(), QStringList());
        EXPECT_EQ(pelm_->frontKeys().mid(keysBefore), QList<quint16>{});
        EXPECT_EQ(Messages(), QStringList{T(104) + QLatin1Char('|') + T(8602)});
    }
}

// A controller that refuses every write of the key register (no front-panel keys there): a key
// pressed, sent while the mouse button is still down, is refused and told. It is held nowhere,
// so the operator is told of the refusal alone, not also that the controller may hold a key it
// never took: neither when the key is let go, nor when it is let go and another controller is
// picked (the release before a switch).
TEST_F(FrontPanel, AKeyRefusedWhileHeldIsNotFollowedByARefusedReleaseToldAsAKeyHeld) {
    InstrumentTable[2].DeviceType = 1;
    InstrumentTable[2].ModelCode = 2;
    InstrumentTable[2].SlotEnable = 1;
    MainWindow().InstList()->addItem(QStringLiteral("Bank B"));
    UserLogin = true;
    pelm_->addFault(sim::Fault::exception(2).onFunction(6).onRegister(0x300B));
    for (const bool pick : {false, true}) {
        SCOPED_TRACE(pick ? "let go, then another controller picked" : "let go");
        ClearRecords();
        Press(1400, 6480);
        ASSERT_TRUE(MainLoopPass());
        Release(1400, 6480);
        if (pick) {
            MainWindow().InstList()->setCurrentIndex(1);
        }
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_TRUE(MainLoopPass());
        }
        EXPECT_EQ(CurrentInstrument.Slot, pick ? 2 : 1);
        ASSERT_FALSE(Writes().isEmpty());
        EXPECT_EQ(Writes().first(), QStringLiteral("1:300b=64"));
        EXPECT_EQ(Messages(), QStringList{T(104) + QLatin1Char('|') + T(8606)});
    }
}

// A key the controller took, its release not answered, and then the link lost before the release
// went again (a modem's carrier gone): the controller may still hold the key. Off line nothing is
// written, but the operator hears that it may be held, at the next pass as at a pick of another
// controller.
class ReleaseLeftOffLine : public FrontPanel, public ::testing::WithParamInterface<bool> {};

TEST_P(ReleaseLeftOffLine, IsToldAsAKeyThatMayBeHeld) {
    const bool pick = GetParam();
    WithASecondPelmAndTheFirstCurrent();
    static_cast<void>(AfreshWithTheKey(true));
    pelm_->addFault(sim::Fault::silence().onFunction(6).onRegister(0x300B).forTimes(1));
    LetGoOfTheKey(true);
    LetTimeOutsPass();
    ASSERT_TRUE(MainLoopPass());
    rec_.onEvents = nullptr;
    // The release met the silence: it waits for the next pass, and the key may be held.
    ASSERT_TRUE(PendingRequests.FrontKeyRelease != 0 ||
                std::any_of(PendingRequests.FrontKeysEarlier.begin(),
                            PendingRequests.FrontKeysEarlier.end(),
                            [](const PelmKeyWrite& w) { return w.write == 0; }));
    ASSERT_TRUE(PendingRequests.FrontKeyHeldBy.has_value());
    // The carrier is lost: the program goes off line as the modem's watch makes it.
    pelm::GoOffline();
    ClearRecords();
    if (pick) {
        MainWindow().InstList()->setCurrentIndex(1);
    }
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    EXPECT_EQ(CurrentInstrument.Slot, pick ? 2 : 1);
    EXPECT_EQ(Writes(), QStringList());
    EXPECT_TRUE(Messages().join(QLatin1Char('\n')).contains(T(8607)))
        << Messages().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(FrontPanel, ReleaseLeftOffLine, ::testing::Bool());

// A key the controller took, its release not answered, then another controller picked on line:
// the release before the switch meets silence too and the operator hears that the key may be
// held. Back at the first controller off line, a key pressed and let go there is told as pressed
// off line only: the held key was told already.
TEST_F(FrontPanel, AReleaseToldAtAPickIsNotToldAgainOffLine) {
    WithASecondPelmAndTheFirstCurrent();
    static_cast<void>(AfreshWithTheKey(true));
    pelm_->addFault(sim::Fault::silence().onFunction(6).onRegister(0x300B).forTimes(2));
    LetGoOfTheKey(true);
    LetTimeOutsPass();
    ASSERT_TRUE(MainLoopPass());
    ASSERT_TRUE(PendingRequests.FrontKeyHeldBy.has_value());
    ClearRecords();
    MainWindow().InstList()->setCurrentIndex(1);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    ASSERT_TRUE(Messages().join(QLatin1Char('\n')).contains(T(8607)));
    MainWindow().InstList()->setCurrentIndex(0);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    ASSERT_EQ(CurrentInstrument.Slot, 1);
    pelm::GoOffline();
    ClearRecords();
    LetGoOfTheKey(false);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    EXPECT_FALSE(Messages().join(QLatin1Char('\n')).contains(T(8607)))
        << Messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(FrontPanel, LooksLikeAControllersPanel) {
    pelm_->setRegister(0x200B, 0x0037);
    pelm_->setRegister(0x200C, 0x0001);
    UserLogin = true;
    AggiornaFront();
    Press(2700, 6480);
    const QString path = QStringLiteral(PELM_TEST_BINARY_DIR "/front_panel.png");
    ASSERT_TRUE(window_->grab().save(path));
    Release(2700, 6480);
}

}  // namespace
}  // namespace pelm
