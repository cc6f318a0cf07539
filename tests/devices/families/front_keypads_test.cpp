// The Tarv and Nesk keypad windows: which window "Front" opens, the keys that clicks and the PC
// keyboard post, and the masks that the main loop's key sender then writes to the simulated
// controller.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "base/OpenWindows.h"
#include "base/PostedCommands.h"
#include "core/CommandWords.h"
#include "core/RequestDispatch.h"
#include "devices/families/FamilyLive.h"
#include "devices/families/frmFrontNesk.h"
#include "devices/families/frmFrontTarv8.h"
#include "state/PendingRequests.h"
#include "support/FifoInPlace.h"
#include "support/JobHarness.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "ui/main/SSDisp.h"
#include "ui/main/Shape.h"

namespace pelm::test {
namespace {

using sim::Family;

class FrontKeypads : public FamilyLive {
  protected:
    void SetUp() override { UserLogin = true; }
    void TearDown() override {
        for (const char* name : {"frmFrontTarv8", "frmFrontNesk"}) {
            delete FindForm(QString::fromLatin1(name));
        }
        UserLogin = false;
    }

    // As the menu item does: the command word, served by the next pass's dispatcher.
    static FamilyFrontWindow* openFront() {
        PendingRequests.ToolbarCommand = QStringLiteral("Front");
        GestioneToolbar();
        for (const char* name : {"frmFrontTarv8", "frmFrontNesk"}) {
            if (auto* w = qobject_cast<FamilyFrontWindow*>(FindForm(QString::fromLatin1(name)))) {
                return w;
            }
        }
        return nullptr;
    }

    static void click(FamilyFrontWindow* w, int i) {
        QWidget* key = w->Puls(i);
        ASSERT_NE(key, nullptr) << i;
        QTest::mousePress(key, Qt::LeftButton, {}, key->rect().center());
        QTest::mouseRelease(key, Qt::LeftButton, {}, key->rect().center());
    }

    static void sendKey(QWidget* w, QEvent::Type type, int key, Qt::KeyboardModifiers mods = {},
                        bool autoRepeat = false) {
        QKeyEvent event(type, key, mods, QString(), autoRepeat);
        QApplication::sendEvent(w, &event);
    }

    // The key sender's pass: the requests that reached the controller.
    QStringList send() {
        clearRequests();
        PressionePulsante();
        return requests();
    }
};

TEST_F(FrontKeypads, FrontOpensTheKeypadOfTheFamilyAndModel) {
    const struct {
        Family family;
        int model;
        const char* window;
        int keys;
    } cases[] = {{Family::Tarv, 10, "frmFrontTarv8", 5},
                 {Family::Nesk, 14, "frmFrontTarv8", 5},
                 {Family::Nesk, 13, "frmFrontNesk", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        connect(c.family, c.model);
        FamilyFrontWindow* w = openFront();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(c.window));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->parentWidget(), nullptr);
        EXPECT_FALSE(w->isModal());
        EXPECT_EQ(w->windowTitle(), GetText(2158));
        int keys = 0;
        for (int i = 0; i < FamilyFrontWindow::kKeyImages; ++i) {
            keys += w->Puls(i) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_TRUE(w->ImgPanel()->picture().isNull());  // no picture file: the drawn keypad
        delete w;
    }
}

TEST_F(FrontKeypads, EachKeyWritesTheMaskOfTheFamilyAndModel) {
    const struct {
        Family family;
        int model;
        int image;  // element of Puls
        int reg;
        int mask;
    } cases[] = {
        {Family::Tarv, 10, 0, 0x2200, 2},   {Family::Tarv, 10, 1, 0x2200, 8},
        {Family::Tarv, 10, 2, 0x2200, 4},   {Family::Tarv, 10, 3, 0x2200, 16},
        {Family::Tarv, 10, 4, 0x2200, 1},   {Family::Nesk, 14, 0, 0x300B, 8},
        {Family::Nesk, 14, 1, 0x300B, 32},  {Family::Nesk, 14, 2, 0x300B, 16},
        {Family::Nesk, 14, 3, 0x300B, 64},  {Family::Nesk, 14, 4, 0x300B, 128},
        {Family::Nesk, 13, 5, 0x300B, 128}, {Family::Nesk, 13, 3, 0x300B, 64},
        {Family::Nesk, 13, 1, 0x300B, 32},  {Family::Nesk, 13, 6, 0x300B, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("model %1 Puls(%2)").arg(c.model).arg(c.image).toStdString());
        sim::SimController* device = connect(c.family, c.model);
        FamilyFrontWindow* w = openFront();
        ASSERT_NE(w, nullptr);
        click(w, c.image);
        EXPECT_EQ(PendingRequests.FamilyFrontKey, c.image + 1);
        EXPECT_EQ(send(), QStringList{trace(6, c.reg, c.mask)});
        EXPECT_EQ(PendingRequests.FamilyFrontKey, 0);
        EXPECT_EQ(device->frontKeys(), QList<quint16>{static_cast<quint16>(c.mask)});
        delete w;
    }
}

TEST_F(FrontKeypads, TheKeyboardGivesTheKeysOfTheWindow) {
    const auto pad = Qt::KeypadModifier;
    const struct {
        FrontKeypad keypad;
        int key;
        Qt::KeyboardModifiers mods;
        uint8_t number;
    } cases[] = {
        {FrontKeypad::Cross, Qt::Key_Left, {}, 1},   {FrontKeypad::Cross, Qt::Key_Backspace, {}, 1},
        {FrontKeypad::Cross, Qt::Key_4, pad, 1},     {FrontKeypad::Cross, Qt::Key_Left, pad, 1},
        {FrontKeypad::Cross, Qt::Key_Up, {}, 2},     {FrontKeypad::Cross, Qt::Key_8, pad, 2},
        {FrontKeypad::Cross, Qt::Key_Right, {}, 3},  {FrontKeypad::Cross, Qt::Key_6, pad, 3},
        {FrontKeypad::Cross, Qt::Key_Down, {}, 4},   {FrontKeypad::Cross, Qt::Key_2, pad, 4},
        {FrontKeypad::Cross, Qt::Key_Return, {}, 5}, {FrontKeypad::Cross, Qt::Key_Enter, pad, 5},
        {FrontKeypad::Cross, Qt::Key_5, pad, 5},     {FrontKeypad::Cross, Qt::Key_Clear, pad, 5},
        {FrontKeypad::Cross, Qt::Key_4, {}, 0},      {FrontKeypad::Cross, Qt::Key_Space, {}, 0},
        {FrontKeypad::Row, Qt::Key_Left, {}, 6},     {FrontKeypad::Row, Qt::Key_Backspace, {}, 6},
        {FrontKeypad::Row, Qt::Key_4, pad, 6},       {FrontKeypad::Row, Qt::Key_Up, {}, 2},
        {FrontKeypad::Row, Qt::Key_8, pad, 2},       {FrontKeypad::Row, Qt::Key_Right, {}, 7},
        {FrontKeypad::Row, Qt::Key_6, pad, 7},       {FrontKeypad::Row, Qt::Key_Down, {}, 4},
        {FrontKeypad::Row, Qt::Key_2, pad, 4},       {FrontKeypad::Row, Qt::Key_Return, {}, 0},
        {FrontKeypad::Row, Qt::Key_Enter, pad, 0},   {FrontKeypad::Row, Qt::Key_5, pad, 0},
        {FrontKeypad::Row, Qt::Key_Clear, {}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrontKeyOfKeyboard(c.keypad, c.key, c.mods), c.number)
            << int(c.keypad) << " key " << std::hex << c.key;
    }
}

TEST_F(FrontKeypads, TypedKeysReachTheController) {
    sim::SimController* nesk = connect(Family::Nesk, 13);
    FamilyFrontWindow* w = openFront();
    ASSERT_NE(w, nullptr);
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        QStringList sent;
    } nesk13[] = {{Qt::Key_Left, {}, {trace(6, 0x300B, 128)}},
                  {Qt::Key_Down, {}, {trace(6, 0x300B, 64)}},
                  {Qt::Key_8, Qt::KeypadModifier, {trace(6, 0x300B, 32)}},
                  {Qt::Key_Right, {}, {trace(6, 0x300B, 16)}},
                  {Qt::Key_Return, {}, {}}};
    for (const auto& c : nesk13) {
        sendKey(w, QEvent::KeyPress, c.key, c.mods);
        sendKey(w, QEvent::KeyRelease, c.key, c.mods);
        EXPECT_EQ(send(), c.sent) << std::hex << c.key;
    }
    EXPECT_TRUE(w->isVisible());  // Enter closes nothing
    EXPECT_EQ(nesk->frontKeys(), (QList<quint16>{128, 64, 32, 16}));
    delete w;

    sim::SimController* tarv = connect(Family::Tarv);
    w = openFront();
    ASSERT_NE(w, nullptr);
    sendKey(w, QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(send(), QStringList{trace(6, 0x2200, 1)});
    EXPECT_EQ(tarv->frontKeys(), QList<quint16>{1});
}

// Every key pressed reaches the controller, clicked or typed, in the order pressed, also when the
// operator presses several before the key sender's pass.
TEST_F(FrontKeypads, EveryKeyPressedIsSentInTheOrderPressed) {
    sim::SimController* tarv = connect(Family::Tarv);
    FamilyFrontWindow* w = openFront();
    ASSERT_NE(w, nullptr);
    click(w, 1);
    click(w, 3);  // before the main loop ran
    sendKey(w, QEvent::KeyPress, Qt::Key_Down);
    sendKey(w, QEvent::KeyRelease, Qt::Key_Down);
    click(w, 1);
    EXPECT_EQ(send(), (QStringList{trace(6, 0x2200, 8), trace(6, 0x2200, 16), trace(6, 0x2200, 16),
                                   trace(6, 0x2200, 8)}));
    EXPECT_TRUE(send().isEmpty());
    EXPECT_EQ(tarv->frontKeys(), (QList<quint16>{8, 16, 16, 8}));

    // A write that fails keeps its key, and the keys pressed after it, for the next pass.
    tarv->addFault(failing(0x2200).forTimes(1));
    click(w, 4);
    EXPECT_EQ(send(), QStringList{trace(6, 0x2200, 1)});
    EXPECT_EQ(PendingRequests.FamilyFrontKey, 5);
    EXPECT_EQ(send(), QStringList{trace(6, 0x2200, 1)});
    EXPECT_EQ(PendingRequests.FamilyFrontKey, 0);
    tarv->addFault(failing(0x2200).forTimes(1));
    click(w, 4);
    click(w, 0);
    EXPECT_EQ(send(), QStringList{trace(6, 0x2200, 1)});
    EXPECT_EQ(send(), (QStringList{trace(6, 0x2200, 1), trace(6, 0x2200, 2)}));
}

// A key pressed while the most keys wait is refused with a beep, not queued and not sent; a held
// key's repeats are one press while it waits.
TEST_F(FrontKeypads, AKeyBeyondTheMostThatWaitIsRefusedWithABeep) {
    sim::SimController* tarv = connect(Family::Tarv);
    FamilyFrontWindow* w = openFront();
    ASSERT_NE(w, nullptr);
    sendKey(w, QEvent::KeyPress, Qt::Key_Up);
    for (int i = 0; i < 5; ++i) {
        sendKey(w, QEvent::KeyRelease, Qt::Key_Up, {}, true);
        sendKey(w, QEvent::KeyPress, Qt::Key_Up, {}, true);
    }
    sendKey(w, QEvent::KeyRelease, Qt::Key_Up);
    for (int i = 1; i < kMostFrontKeysWaiting; ++i) {
        click(w, 4);
    }
    EXPECT_EQ(installation.prompts.beeps(), 0);
    click(w, 1);
    EXPECT_EQ(installation.prompts.beeps(), 1);
    EXPECT_FALSE(w->keyFrame(1)->isVisibleTo(w));
    QStringList sent{trace(6, 0x2200, 8)};
    for (int i = 1; i < kMostFrontKeysWaiting; ++i) {
        sent << trace(6, 0x2200, 1);
    }
    EXPECT_EQ(send(), sent);
    EXPECT_EQ(tarv->frontKeys().size(), kMostFrontKeysWaiting);
}

// The operator's clicks come inside the wait for the reply to the next request that reaches
// the controller.
void ClickDuringTheNextReply(SimInstallation& installation, std::function<void()> clicks) {
    auto hook = std::make_shared<QMetaObject::Connection>();
    *hook = QObject::connect(&installation.engine, &sim::SimEngine::requestHandled,
                             [hook, clicks](const sim::SimRequest&) {
                                 QObject::disconnect(*hook);
                                 QTimer::singleShot(0, clicks);
                             });
}

// A key clicked while the one before is written (the key sender waits for its reply) is sent in
// the next pass.
TEST_F(FrontKeypads, AKeyClickedWhileTheLastIsWrittenFollowsIt) {
    sim::SimController* tarv = connect(Family::Tarv);
    FamilyFrontWindow* w = openFront();
    ASSERT_NE(w, nullptr);
    click(w, 1);
    ClickDuringTheNextReply(installation, [w] { click(w, 4); });
    EXPECT_EQ(send(), QStringList{trace(6, 0x2200, 8)});
    EXPECT_EQ(send(), QStringList{trace(6, 0x2200, 1)});
    EXPECT_EQ(tarv->frontKeys(), (QList<quint16>{8, 1}));
}

// The controller refuses a key's write (an exception reply): it would refuse it again, so the
// write is not repeated. The key goes, with the keys pressed after it before the operator is told
// (one taken with it, one clicked while it is written), and the operator is told once. A key
// clicked afterwards reaches the controller as usual.
TEST_F(FrontKeypads, AKeyTheControllerRefusesIsWrittenOnceAndToldOnce) {
    sim::SimController* tarv = connect(Family::Tarv);
    FamilyFrontWindow* w = openFront();
    ASSERT_NE(w, nullptr);
    installation.prompts.shown.clear();
    tarv->addFault(sim::Fault::exception(3).onRegister(0x2200).forTimes(1));
    click(w, 1);
    click(w, 3);
    ClickDuringTheNextReply(installation, [w] { click(w, 4); });
    EXPECT_EQ(send(), QStringList{trace(6, 0x2200, 8)});
    EXPECT_TRUE(send().isEmpty());
    EXPECT_EQ(FamilyFrontKeysWaiting(), 0);
    EXPECT_TRUE(tarv->frontKeys().isEmpty());
    const auto told = [this] {
        QStringList out;
        for (const RecordingPrompts::Shown& shown : installation.prompts.shown) {
            if (shown.kind == RecordingPrompts::Kind::Message) {
                out << shown.title + QLatin1Char('|') + shown.text;
            }
        }
        return out;
    };
    const QStringList once{GetText(104) + QLatin1Char('|') + GetText(8606)};
    EXPECT_EQ(told(), once);

    click(w, 4);
    EXPECT_EQ(send(), QStringList{trace(6, 0x2200, 1)});
    EXPECT_EQ(tarv->frontKeys(), QList<quint16>{1});
    EXPECT_EQ(told(), once);
}

// A controller that answers a key's write "taken, still at work on it" (exception 5) does the
// key: it is not written again. One that answers "busy" (exception 6) did not take it: the key
// goes again at the next pass. Neither is a refusal the operator hears of.
TEST_F(FrontKeypads, AnAcknowledgedKeyIsWrittenOnceABusyOneGoesAgain) {
    sim::SimController* tarv = connect(Family::Tarv);
    FamilyFrontWindow* w = openFront();
    ASSERT_NE(w, nullptr);
    installation.prompts.shown.clear();
    for (const auto& [code, again] : {std::pair{5, false}, std::pair{6, true}}) {
        SCOPED_TRACE(code);
        tarv->addFault(sim::Fault::exception(code).onRegister(0x2200).forTimes(1));
        click(w, 1);
        EXPECT_EQ(send(), QStringList{trace(6, 0x2200, 8)});
        EXPECT_EQ(send(), again ? QStringList{trace(6, 0x2200, 8)} : QStringList{});
        EXPECT_EQ(FamilyFrontKeysWaiting(), 0);
    }
    EXPECT_TRUE(installation.prompts.shown.empty());
}

// A key clicked and its keypad closed while a job waits for a reply (a pass reading the
// controller): the key goes with its window and is never sent.
TEST_F(FrontKeypads, AKeyOfAKeypadClosedBeforeItsTurnIsNotSent) {
    sim::SimController* tarv = connect(Family::Tarv);
    const QPointer<FamilyFrontWindow> w = openFront();
    ASSERT_NE(w, nullptr);
    ClickDuringTheNextReply(installation, [w] {
        click(w, 4);  // the centre key
        w->close();
    });
    AnotherJobReads(installation);
    ASSERT_TRUE(w == nullptr || !w->isVisible());
    EXPECT_TRUE(send().isEmpty());
    EXPECT_EQ(PendingRequests.FamilyFrontKey, 0);
    EXPECT_TRUE(tarv->frontKeys().isEmpty());
}

TEST_F(FrontKeypads, TheFrameShowsWhileTheKeyIsHeldAndRepeatsAreSent) {
    sim::SimController* tarv = connect(Family::Tarv);
    FamilyFrontWindow* w = openFront();
    ASSERT_NE(w, nullptr);
    Shape* up = w->keyFrame(1);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->borderColor(), QColor(255, 255, 0));
    EXPECT_EQ(up->borderWidth(), 4);
    EXPECT_EQ(up->geometry(), w->Puls(1)->geometry());
    EXPECT_FALSE(up->isVisibleTo(w));

    QTest::mousePress(w->Puls(1), Qt::LeftButton);
    EXPECT_TRUE(up->isVisibleTo(w));
    QTest::mouseRelease(w->Puls(1), Qt::LeftButton);
    EXPECT_FALSE(up->isVisibleTo(w));
    static_cast<void>(send());

    sendKey(w, QEvent::KeyPress, Qt::Key_Up);
    EXPECT_EQ(send(), QStringList{trace(6, 0x2200, 8)});
    sendKey(w, QEvent::KeyRelease, Qt::Key_Up, {}, true);
    sendKey(w, QEvent::KeyPress, Qt::Key_Up, {}, true);
    EXPECT_TRUE(up->isVisibleTo(w));
    EXPECT_EQ(send(), QStringList{trace(6, 0x2200, 8)});
    sendKey(w, QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_FALSE(up->isVisibleTo(w));
    EXPECT_EQ(tarv->frontKeys(), (QList<quint16>{8, 8, 8}));
}

TEST_F(FrontKeypads, KeysNeedTheUserLogin) {
    connect(Family::Tarv);
    FamilyFrontWindow* w = openFront();
    ASSERT_NE(w, nullptr);
    UserLogin = false;
    click(w, 4);
    sendKey(w, QEvent::KeyPress, Qt::Key_Up);
    sendKey(w, QEvent::KeyPress, Qt::Key_Up, {}, true);  // a held key beeps once
    sendKey(w, QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_EQ(PendingRequests.FamilyFrontKey, 0);
    EXPECT_FALSE(w->keyFrame(4)->isVisibleTo(w));
    EXPECT_EQ(installation.prompts.beeps(), 2);
    EXPECT_TRUE(send().isEmpty());

    UserLogin = true;
    click(w, 4);
    EXPECT_EQ(send(), QStringList{trace(6, 0x2200, 1)});
}

TEST_F(FrontKeypads, AKeyLeftForAnotherModelIsDroppedUnsent) {
    connect(Family::Nesk, 14);
    FamilyFrontWindow* w = openFront();
    ASSERT_NE(w, nullptr);
    click(w, 0);  // key 1, which other Nesk models do not have
    connect(Family::Nesk, 13);
    EXPECT_TRUE(send().isEmpty());
    EXPECT_EQ(PendingRequests.FamilyFrontKey, 0);
}

TEST_F(FrontKeypads, ThePictureFileOfTheFamilyReplacesTheDrawnKeypad) {
    // A one-pixel GIF.
    const QByteArray gif = QByteArray::fromHex(
        "47494638396101000100800000ff000000000021f90401000000002c00000000010001000002024401003b");
    TempDir data;
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("Pic")));
    const auto write = [&](const QString& name) {
        QFile f(data.file(QStringLiteral("Pic/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(gif);
    };
    write(QStringLiteral("panel_14.gif"));
    write(QStringLiteral("panel_13.gif"));
    qputenv("PELM_DATA_DIR", data.path().toLocal8Bit());

    const struct {
        Family family;
        int model;
        bool picture;
    } cases[] = {{Family::Tarv, 10, false}, {Family::Nesk, 14, true}, {Family::Nesk, 13, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        connect(c.family, c.model);
        FamilyFrontWindow* w = openFront();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(!w->ImgPanel()->picture().isNull(), c.picture);
        delete w;
    }
    EXPECT_TRUE(frmFrontTarv8().panelPicturePath().endsWith(QStringLiteral("/Pic/panel_14.gif")));

    // A FIFO in the picture's place is not read, even one that offers a picture: the drawn
    // keypad stays, and the log names the file refused.
    const QString fifoPath = data.file(QStringLiteral("Pic/panel_14.gif"));
    ASSERT_TRUE(QFile::remove(fifoPath));
    {
        const FifoInPlace fifo(fifoPath, gif);
        ASSERT_TRUE(fifo.made());
        const LogCapture log;
        connect(Family::Nesk, 14);
        FamilyFrontWindow* w = openFront();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->ImgPanel()->picture().isNull());
        EXPECT_FALSE(log.all().filter(fifoPath + QStringLiteral(" refused: ")).isEmpty());
        delete w;
    }
    connect(Family::Tarv);
    EXPECT_EQ(frmFrontTarv8().panelPicturePath(),
              data.path() + QStringLiteral("/Pic/panel_10.gif"));
    qputenv("PELM_DATA_DIR", PELM_DATA_BUILD_DIR);
}

// Nothing is read back from a Nesk's display: its keypad draws no display that would stay dark,
// only its name above its keys.
TEST_F(FrontKeypads, TheNeskPanelDrawsNoDisplay) {
    connect(Family::Nesk, 13);
    auto* w = qobject_cast<frmFrontNesk*>(openFront());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->findChildren<SSDisp*>().isEmpty());
    for (int i = 0; i < FamilyFrontWindow::kKeyImages; ++i) {
        if (const KeypadKey* key = w->Puls(i)) {
            EXPECT_TRUE(w->rect().contains(key->geometry())) << i;
            EXPECT_GT(key->geometry().top(), w->height() / 3) << i << ": below the name";
        }
    }
    delete w;
}

// Keeps pictures of both keypads for a look.
TEST_F(FrontKeypads, DrawnKeypadsForALook) {
    for (const auto& [family, model, file] : {std::tuple{Family::Tarv, 10, "front_tarv8.png"},
                                              std::tuple{Family::Nesk, 13, "front_nesk.png"}}) {
        connect(family, model);
        FamilyFrontWindow* w = openFront();
        ASSERT_NE(w, nullptr);
        const QImage shot = w->grab().toImage();
        EXPECT_TRUE(
            shot.save(QStringLiteral(PELM_TEST_BINARY_DIR "/") + QString::fromLatin1(file)));
        // The plate is dark, the keys light.
        const QPoint keyCentre = w->Puls(1)->geometry().center();
        EXPECT_LT(qGray(shot.pixel(8, shot.height() / 2)), 90);
        EXPECT_GT(qGray(shot.pixel(keyCentre.x(), keyCentre.y() - 12)), 150);
        delete w;
    }
}

}  // namespace
}  // namespace pelm::test
