// The options window as a whole: loading, the language page, OK, Cancel and the close box, and
// a picture of every page.
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include "base/OpenWindows.h"
#include "core/OptionsFixture.h"
#include "core/PhoneBookModel.h"
#include "link/SerialPort.h"
#include "state/PendingRequests.h"
#include "support/FileSizeLimit.h"
#include "texts/TranslateForm.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// Each test opens the window through the fixture's open(), acts on it, and checks the globals, the
// settings file and the fixture's recorded calls once closed() reports the window gone.
class OptionsPages : public test::OptionsFixture {
  protected:
    // The records that the settings file holds, to compare after Cancel.
    struct Snapshot {
        // The records are copied by value when the snapshot is taken, so later edits to the
        // globals by the window cannot reach a snapshot held by a test.
        LinkSettingsRecord link;
        int16_t slotCount;
        // Element 0 of names and enables is never filled by take(), so it compares equal as a
        // default value in every snapshot; only slots 1 to 3 carry data.
        std::array<QString, 4> names;
        std::array<int16_t, 4> enables;
        LogSettingsRecord log;
        QString language;

        // Reads every record straight from the program's globals, so a snapshot taken after OK,
        // Cancel or the close box shows what the window left behind.
        static Snapshot take() {
            Snapshot s{LinkSettings, CurrentInstrument.SlotCount, {}, {}, LogSettings,
                       LanguageCode};
            // The loop starts at 1 to match the slot numbering of InstrumentTable, where the first
            // slot is index 1.
            for (size_t i = 1; i < 4; ++i) {
                s.names[i] = InstrumentTable[i].SlotName;
                s.enables[i] = InstrumentTable[i].SlotEnable;
            }
            return s;
        }
        // Compares field by field, so a failure names the field that differs; of the log items
        // only the first entry is checked, the one changeEverything removes.
        void expectEqual(const Snapshot& o) const {
            EXPECT_EQ(link.LinkType, o.link.LinkType);
            EXPECT_EQ(link.ComPort, o.link.ComPort);
            EXPECT_EQ(link.ComSettings, o.link.ComSettings);
            EXPECT_EQ(link.IpAddress, o.link.IpAddress);
            EXPECT_EQ(link.TcpPort, o.link.TcpPort);
            EXPECT_EQ(link.ModemMode, o.link.ModemMode);
            EXPECT_EQ(link.ServerMode, o.link.ServerMode);
            EXPECT_EQ(slotCount, o.slotCount);
            EXPECT_EQ(names, o.names);
            EXPECT_EQ(enables, o.enables);
            EXPECT_EQ(log.Interval, o.log.Interval);
            EXPECT_EQ(log.Days, o.log.Days);
            EXPECT_EQ(log.ItemCount, o.log.ItemCount);
            EXPECT_EQ(log.Items[1].Entry, o.log.Items[1].Entry);
            EXPECT_EQ(language, o.language);
        }
    };

    // Changes on every page.
    void changeEverything(frmOptions& w) {
        // Button 4 of the language row switches the language to ESP, as
        // OkWritesTheSettingsAndReadsThemBack shows.
        w.Command1[4]->click();
        w.SSTab1->setCurrentIndex(frmOptions::TabInstruments);
        // A new slot is added and then renamed through the description box, so that both the slot
        // count and a name differ from the stored records.
        w.btnAddN->click();
        w.txtDesc->setText(QStringLiteral("new one"));
        w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
        w.txtLogSamp->setText(QStringLiteral("20"));
        // The first row of the log grid is made current so that cmdRemoveLog has an item to
        // remove.
        w.griLog->setCurrentCell(0, 0);
        w.cmdRemoveLog->click();
        w.SSTab1->setCurrentIndex(frmOptions::TabConnection);
        w.chkServer->click();
        // Choosing the TCP tab applies that link at once: LinkType becomes 3 and the serial port
        // closes, as CancelRestoresTheStoredRecordsAndTheLink checks.
        w.SSTabCom->setCurrentIndex(2);  // the TCP link, live at once
    }
};

// A serial port that failed to open sends the operator to the connection page.
TEST_F(OptionsPages, OpensOnTheConnectionPageAfterAPortFailure) {
    // Both passes run in one test: without a port error the window opens on the language page, and
    // with one it opens on the connection page.
    for (const bool failed : {false, true}) {
        LinkSettings.ComOpenError = failed;
        frmOptions& w = open();
        EXPECT_EQ(w.SSTab1->currentIndex(),
                  failed ? frmOptions::TabConnection : frmOptions::TabLanguage);
        w.cmdCancel->click();
        ASSERT_TRUE(closed());
    }
    // ComOpenError is a global that the second pass left set, so it is cleared before the test
    // ends.
    LinkSettings.ComOpenError = false;
}

TEST_F(OptionsPages, OkWritesTheSettingsAndReadsThemBack) {
    // The label is registered under text id 35, so it shows whether OK carries the new language
    // over to the main window's own texts.
    auto* caption = new QLabel(&MainWindow());
    setTextId(caption, 35);
    CurrentInstrument.Online = true;
    frmOptions& w = open();
    EXPECT_EQ(w.SSTab1->currentIndex(), frmOptions::TabLanguage);
    w.Command1[4]->click();
    EXPECT_EQ(LanguageCode, QStringLiteral("ESP"));
    // The test takes 5 as the language column that ESP selects, both for the window's title and
    // for the parameter list.
    EXPECT_EQ(w.windowTitle(), GetTextLang(35, 5)) << "the window follows at once";
    EXPECT_EQ(w.OptPar->itemText(0), GetTextLang(2373, 5));
    EXPECT_NE(caption->text(), GetTextLang(35, 5)) << "the main window follows at OK";
    EXPECT_FALSE(w.Command1[3]->isVisibleTo(&w));

    w.cmdOK->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(caption->text(), GetTextLang(35, 5));
    EXPECT_TRUE(settingsLines().contains(QStringLiteral("[LAN]=ESP")));
    EXPECT_EQ(LanguageCode, QStringLiteral("ESP")) << "read back";
    // OK does not call GoOnline directly; it clears InitialConnectionDone, so that the program's
    // next pass makes the automatic connection again.
    EXPECT_FALSE(InitialConnectionDone) << "the automatic connection is made again";
    EXPECT_TRUE(loop.called(QStringLiteral("CalcolaUnitaLog")));
    EXPECT_TRUE(loop.called(QStringLiteral("AbilitaMenu")));
    EXPECT_FALSE(loop.called(QStringLiteral("GoOnline")));
    // The stored link is the serial one, so reading the settings back after OK leaves the port
    // open.
    EXPECT_TRUE(port.isOpen());
}

TEST_F(OptionsPages, CancelRestoresTheStoredRecordsAndTheLink) {
    // A local server gives the TCP tab a peer to reach; its port is set after the window opens, so
    // the live link the tab makes points at it.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const auto before = Snapshot::take();
    const QStringList fileBefore = settingsLines();
    CurrentInstrument.Online = true;
    frmOptions& w = open();
    LinkSettings.TcpPort = server.serverPort();
    changeEverything(w);
    EXPECT_EQ(LinkSettings.LinkType, 3);
    EXPECT_FALSE(port.isOpen());
    // Waits until the tab's link is really connected, so Cancel is tested against a live TCP
    // connection and not one still pending.
    ASSERT_TRUE(QTest::qWaitFor([] { return Stato_TCP() == TcpState::Connected; }, 20000));

    w.cmdCancel->click();
    ASSERT_TRUE(closed());
    Snapshot::take().expectEqual(before);
    EXPECT_EQ(settingsLines(), fileBefore);
    EXPECT_EQ(Stato_TCP(), TcpState::Closed) << "the link the tab made live is closed";
    EXPECT_TRUE(port.isOpen()) << "and the stored serial link is open again";
    // The stored serial link names /dev/ttyS2 in the fixture's settings, and Cancel reopens that
    // same device.
    EXPECT_EQ(port.device, QStringLiteral("/dev/ttyS2"));
    // A log table change count of zero shows that the log item removal was undone.
    EXPECT_EQ(LogTableChanges, 0);
    // The instrument was on line, so Cancel asks for GoOnline again but, unlike OK, does not
    // refresh the menus through AbilitaMenu.
    EXPECT_TRUE(loop.called(QStringLiteral("GoOnline")));
    EXPECT_FALSE(loop.called(QStringLiteral("AbilitaMenu")));
}

// Reading the settings back after OK or Cancel names slot 1 current, as at start-up; the
// instrument that was in use must stay current while its slot is still configured, so that OK
// on a Nesk in slot 2 does not bring the Pelm of slot 1 back.
TEST_F(OptionsPages, OkAndCancelKeepTheInstrumentInUse) {
    // The hook fills the main window's list the way reading the settings back would, choosing
    // index 0 only when asked to and when there are names, otherwise no entry.
    SettingsHooks.showInstrumentList = [](const QStringList& names, bool selectFirst) {
        QComboBox* list = MainWindow().InstList();
        list->clear();
        list->addItems(names);
        list->setCurrentIndex(selectFirst && !names.isEmpty() ? 0 : -1);
    };
    struct Case {
        const char* name;
        int16_t inUse;
        bool ok;
        bool removeLastSlot;
        int16_t current;
    };
    // Each case gives the slot in use, OK or Cancel, whether the last slot is removed, and the
    // slot expected current afterwards; for example, slot 3 in use, removed, then OK leaves slot 1
    // current and the list on index 0.
    const Case cases[] = {
        {"OK", 2, true, false, 2},
        {"Cancel", 2, false, false, 2},
        {"Cancel after removing the slot in use", 3, false, true, 3},
        {"OK, the slot in use removed", 3, true, true, 1},  // last: it changes the stored file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are read again at the start of every case, so the stored file restores the
        // slots before each pass.
        ASSERT_TRUE(LeggoOpzioni());
        CurrentInstrument.Slot = c.inUse;
        CurrentInstrument.RequestedSlot = c.inUse;
        // The list holds one entry per slot in order, so slot n sits at index n minus 1.
        MainWindow().InstList()->setCurrentIndex(c.inUse - 1);
        CurrentInstrument.Online = true;
        frmOptions& w = open();
        if (c.removeLastSlot) {
            w.SSTab1->setCurrentIndex(frmOptions::TabInstruments);
            // The answer is queued before the click so that the question btnRemN asks is answered
            // Yes without waiting for input.
            prompts.answer(PromptAnswer::Yes);  // text 76: remove the slot
            w.btnRemN->click();
        }
        (c.ok ? w.cmdOK : w.cmdCancel)->click();
        ASSERT_TRUE(closed());
        EXPECT_EQ(CurrentInstrument.Slot, c.current);
        EXPECT_EQ(CurrentInstrument.RequestedSlot, c.current);
        EXPECT_EQ(MainWindow().InstList()->currentIndex(), c.current - 1);
    }
}

// OK opens the chosen serial port when it applies the connection page and again when it reads
// the settings back; a port that cannot be opened is one error for the one OK.
TEST_F(OptionsPages, APortThatCannotBeOpenedIsReportedOnceForOneOk) {
    frmOptions& w = open();
    // The stored link is the serial one, so OK tries to open the port both when it applies the
    // page and when it reads the settings back.
    ASSERT_EQ(w.SSTabCom->currentIndex(), 0);
    port.refuseOpen = true;
    w.cmdOK->click();
    ASSERT_TRUE(closed());
    EXPECT_TRUE(LinkSettings.ComOpenError);
    ASSERT_EQ(prompts.messages(), 1);
    EXPECT_TRUE(prompts.shown.back().text.startsWith(GetText(217)));
    // The port error leaves a request to reopen the options window; it is cleared at once so it
    // does not linger after the test.
    EXPECT_EQ(PendingRequests.ToolbarCommand, QStringLiteral("Options"));
    PendingRequests = {};
    port.refuseOpen = false;
}

TEST_F(OptionsPages, CloseBoxAndEscapeActAsCancel) {
    // A single snapshot is taken before the loop, and both the close box and Esc must restore it.
    const auto before = Snapshot::take();
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "close box");
        loop.clear();
        // With the instrument off line, undoing the changes must not call GoOnline.
        CurrentInstrument.Online = false;
        frmOptions& w = open();
        changeEverything(w);
        if (escape) {
            QTest::keyClick(&w, Qt::Key_Escape);
        } else {
            w.close();
        }
        ASSERT_TRUE(closed());
        Snapshot::take().expectEqual(before);
        EXPECT_FALSE(loop.called(QStringLiteral("GoOnline"))) << "it was not on line";
    }
}

TEST_F(OptionsPages, ChangesStayWhenTheSettingsCannotBeWritten) {
    const QStringList fileBefore = settingsLines();
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabInstruments);
    w.txtDesc->setText(QStringLiteral("renamed"));
    {
        // While the limit is in scope, writes above 64 bytes fail, so OK cannot store the
        // settings; the limit is lifted when the block ends, before any check.
        const test::FileSizeLimit full(64);
        w.cmdOK->click();
    }
    ASSERT_TRUE(closed());
    EXPECT_EQ(settingsLines(), fileBefore) << "the old file is whole";
    // The name reads back as the upper-case form of what was typed, and the rename is still there
    // although the file kept its old contents.
    EXPECT_EQ(InstrumentTable[1].SlotName, QStringLiteral("RENAMED"))
        << "not thrown away by reading the old file back";
    ASSERT_EQ(prompts.messages(), 1);
    EXPECT_EQ(prompts.shown.back().icon, PromptIcon::Critical);
}

TEST_F(OptionsPages, OpensModallyFromTheRegistryAndGoesAwayAfterOk) {
    bool shownModal = false;
    // The single shot runs inside the modal loop of ShowForm; it finds the window through the
    // registry, records that it is modal and visible, and clicks OK, which ends ShowForm.
    QTimer::singleShot(0, [&shownModal] {
        auto* w = qobject_cast<frmOptions*>(FindForm(QStringLiteral("frmOptions")));
        ASSERT_NE(w, nullptr);
        shownModal = w->isModal() && w->isVisible();
        w->cmdOK->click();
    });
    CaricaOpzioniConnessione();
    ShowForm(QStringLiteral("frmOptions"), FormShow::Modal);
    // Deferred deletions are run so that the closed window is actually destroyed and removed from
    // the registry before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shownModal);
    EXPECT_EQ(FindForm(QStringLiteral("frmOptions")), nullptr);
    EXPECT_TRUE(ConnectionPageWindow.show == nullptr) << "the page's hooks went with it";
    EXPECT_TRUE(loop.called(QStringLiteral("AbilitaMenu")));
}

TEST_F(OptionsPages, Screens) {
    // Two entries are stored first so that the phone-book page's picture shows rows.
    PhoneBookModel book;
    ASSERT_TRUE(book.add({0, "N01", "North substation", "+39 0444 123456", "1", ""}));
    ASSERT_TRUE(book.add({0, "S02", "South plant, line 2", "+39 0444 654321", "2", ""}));
    frmOptions& w = open();
    for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
        w.SSTab1->setCurrentIndex(tab);
        shoot(QStringLiteral("tab%1").arg(tab));
    }
    w.SSTab1->setCurrentIndex(frmOptions::TabConnection);
    // The connection page has three link tabs, and each one gets its own picture.
    for (int tab = 0; tab < 3; ++tab) {
        w.SSTabCom->setCurrentIndex(tab);
        shoot(QStringLiteral("com%1").arg(tab));
    }
    EXPECT_GE(w.width(), w.SSTab1->tabBar()->sizeHint().width()) << "every tab caption shows";
}

}  // namespace
}  // namespace pelm
