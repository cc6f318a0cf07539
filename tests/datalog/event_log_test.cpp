// The device event logs of the Pelm and the Tarv read from simulated controllers into the live
// events window: the requests in order, the rows, and what a failed or odd reply does.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTableWidget>

#include <array>

#include "base/OpenWindows.h"
#include "datalog/EventLog.h"
#include "datalog/EventViewsFixture.h"
#include "datalog/frmLiveEvents.h"
#include "link/LinkBuffers.h"
#include "sim/SimFault.h"
#include "sim/SimPelmEvents.h"
#include "sim/SimTarvEvents.h"
#include "state/CoreFlags.h"
#include "support/JobHarness.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

using sim::Fault;
using sim::SimPelmEvents;
using sim::SimTarvEvents;

constexpr int kPelmMarker = 0x2026;
constexpr int kPelmEvents = 0x1D00;
constexpr int kTarvMarker = 0x5030;
constexpr int kTarvNext = 0x5032;

class EventLogTest : public EventViewsTest {
  protected:
    frmLiveEvents* openWindow() {
        ShowForm(QStringLiteral("frmLiveEvents"), FormShow::Free);
        frmLiveEvents* window = OpenLiveEventsWindow();
        EXPECT_NE(window, nullptr);
        return window;
    }

    // A Pelm whose ring holds count events with codes 100 + slot, the head at head.
    sim::SimController* pelmWithRing(int count, int head) {
        sim::SimController* pelm = device(1, sim::Family::Pelm);
        for (int slot = 0; slot < SimPelmEvents::kLogSlots; ++slot) {
            SimPelmEvents::writeLogSlot(*pelm, slot,
                                        {static_cast<quint8>(slot % 24), 30, 15, 5, 3, 15,
                                         static_cast<quint16>(100 + slot)});
        }
        pelm->setRegister(SimPelmEvents::kLogHead, static_cast<quint16>(head));
        pelm->setRegister(SimPelmEvents::kLogCount, static_cast<quint16>(count));
        sim_.engine.clearRequests();
        return pelm;
    }

    static QStringList slotReads(std::initializer_list<int> slots) {
        QStringList out;
        for (int s : slots) {
            out << trace(1, 4, kPelmEvents + 4 * s, 4);
        }
        return out;
    }

    // Column 3 of the grid's rows (without the header): the bracketed event codes.
    static QStringList codes(frmLiveEvents* window) {
        QStringList out;
        const QList<QStringList> rows = window->rowTexts();
        for (qsizetype r = 1; r < rows.size(); ++r) {
            out << rows[r][3].section(QLatin1Char(']'), 0, 0).mid(1);
        }
        return out;
    }

    // The link moves to another TCP address, where a controller of the same family answers at the
    // same slot with its ring's head at `head` (the first one's is at 12): going on line there
    // reloads its whole log, and the window lists none of the first controller's events.
    void showsOnlyTheLogReachedAtAnotherAddress(int head) {
        sim::SimController* first = pelmWithRing(40, 12);
        sim::SimEngine elsewhere;
        sim::SimController* second = elsewhere.add(1, first->spec());
        ASSERT_NE(second, nullptr);
        for (int slot = 0; slot < SimPelmEvents::kLogSlots; ++slot) {
            SimPelmEvents::writeLogSlot(*second, slot,
                                        {1, 2, 3, 4, 5, 16, static_cast<quint16>(200 + slot)});
        }
        second->setRegister(SimPelmEvents::kLogHead, static_cast<quint16>(head));
        second->setRegister(SimPelmEvents::kLogCount, 40);
        sim_.socket.reachAt(2001, elsewhere);
        InitialConnectionDone = true;
        frmLiveEvents* window = openWindow();
        PassServingRequests();
        ASSERT_EQ(codes(window).size(), 40);
        ASSERT_EQ(codes(window).first(), QStringLiteral("112"));

        // Off line, the address changed as the Options window changes it, on line again.
        PendingRequests.ToolbarCommand = QStringLiteral("Offline");
        PassServingRequests();
        LinkSettings.TcpPort = 2001;
        PendingRequests.ToolbarCommand = QStringLiteral("Online");
        PassServingRequests();
        ASSERT_TRUE(CurrentInstrument.Online);
        ASSERT_FALSE(elsewhere.requests().isEmpty());
        PendingRequests.EventLogPoll = true;
        PassServingRequests();
        const QStringList shown = codes(window);
        EXPECT_EQ(shown.size(), 40);
        for (const QString& code : shown) {
            EXPECT_TRUE(code.startsWith(QLatin1Char('2'))) << code.toStdString();
        }
        InitialConnectionDone = false;
    }

    static QStringList numbered(int from, int to) {
        QStringList out;
        for (int i = from; i <= to; ++i) {
            out << QString::number(i);
        }
        return out;
    }
};

TEST(EventLogDecoding, PelmEventBytes) {
    struct Case {
        std::array<uint8_t, 8> bytes;
        int16_t language;
        const char *date, *time;
        uint16_t code;
    };
    const Case cases[] = {
        {{9, 4, 7, 5, 3, 15, 0, 7}, 2, "05-03-15", "09:04:07", 7},
        {{9, 4, 7, 5, 3, 15, 0, 7}, 1, "03-05-15", "09:04:07", 7},
        {{23, 59, 59, 31, 12, 0, 0x01, 0x2C}, 3, "31-12-00", "23:59:59", 300},
        // Values the device should never send are shown as numbers all the same.
        {{123, 0, 0, 1, 1, 99, 0xFF, 0xFF}, 2, "01-01-99", "123:00:00", 65535},
    };
    for (const Case& c : cases) {
        const LiveEventRecord e = DecodePelmEvent(c.bytes, c.language);
        EXPECT_EQ(e.Date, QLatin1String(c.date));
        EXPECT_EQ(e.Time, QLatin1String(c.time));
        EXPECT_EQ(e.Code, c.code);
        EXPECT_FALSE(e.ReadFailed);
    }
}

TEST(EventLogDecoding, TarvEventCharactersAreTrimmedAndTheTextCleaned) {
    const QString chars = QString::fromLatin1(SimTarvEvents::eventBytes(
        QStringLiteral(" 5/01/2026"), QStringLiteral("08:20:12"), QStringLiteral(" A7"),
        QStringLiteral("  Voltage     too  high")));
    ASSERT_EQ(chars.size(), 86);
    const LiveEventRecord e = DecodeTarvEvent(chars);
    EXPECT_EQ(e.Date, QStringLiteral("5/01/2026"));
    EXPECT_EQ(e.Time, QStringLiteral("08:20:12"));
    EXPECT_EQ(e.CodeText, QStringLiteral("A7"));
    EXPECT_EQ(e.Text, QStringLiteral("Voltage too high"));
}

TEST_F(EventLogTest, OpeningTheWindowAsksForAFullReload) {
    device(1, sim::Family::Pelm);
    EventLogHead = 12;
    PendingRequests.EventLogPoll = false;
    frmLiveEvents* window = openWindow();
    EXPECT_EQ(EventLogHead, -1);
    EXPECT_TRUE(PendingRequests.EventLogPoll);
    EXPECT_TRUE(window->Timer1()->isActive());
    EXPECT_EQ(window->Timer1()->interval(), 2000);
    EXPECT_FALSE(window->FGrid1()->isVisible());
    EXPECT_EQ(window->labLoading()->text(), GetText(2173) + QStringLiteral("..."));
}

struct RingCase {
    const char* name;
    int count, head;  // of the device
    int shownHead;    // EventLogHead before the poll
    QList<int> slotsRead;
    bool listed;  // the grid is refilled
};

TEST_F(EventLogTest, PelmReadsOnlyWhatIsNewAndListsOldestFirst) {
    const RingCase cases[] = {
        {"not full, full reload", 5, 5, -1, {0, 1, 2, 3, 4}, true},
        {"incremental across the end of the ring", 40, 2, 38, {38, 39, 0, 1}, true},
        {"incremental", 40, 9, 7, {7, 8}, true},
        {"nothing new", 40, 9, 9, {}, false},
        // A head that went back: the log was cleared and refilled since the last poll.
        {"cleared and refilled meanwhile", 3, 3, 10, {0, 1, 2}, true},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        pelmWithRing(c.count, c.head);
        frmLiveEvents* window = openWindow();
        EventLogHead = static_cast<int16_t>(c.shownHead);
        LeggoDev_EventLog();
        QStringList expected{trace(1, 4, kPelmMarker, 2)};
        for (int s : c.slotsRead) {
            expected << trace(1, 4, kPelmEvents + 4 * s, 4);
        }
        EXPECT_EQ(requests(), expected);
        EXPECT_EQ(EventLogHead, c.head);
        EXPECT_EQ(window->FGrid1()->isVisible(), c.listed);
        if (c.listed) {
            // The newest event, the one before the head, ends the list.
            EXPECT_EQ(window->rowTexts().size(), c.count + 1);
            EXPECT_EQ(codes(window).last(), QString::number(100 + (c.head + 39) % 40));
        }
        delete window;
    }
}

TEST_F(EventLogTest, PelmFullRingStartsAtTheHeadAndShowsTheEventText) {
    pelmWithRing(40, 7);
    LanguageIndex = 2;
    frmLiveEvents* window = openWindow();
    LeggoDev_EventLog();
    QStringList expectedCodes;
    for (int i = 0; i < 40; ++i) {
        expectedCodes << QString::number(100 + (7 + i) % 40);
    }
    EXPECT_EQ(codes(window), expectedCodes);
    const QList<QStringList> rows = window->rowTexts();
    EXPECT_EQ(rows[0], EventLogHeader());
    EXPECT_EQ(rows[1], QStringList({"01", "05-03-15", "07:30:15", "[107] - Evento 107"}));
    EXPECT_EQ(rows[40][0], QStringLiteral("40"));
    EXPECT_EQ(window->windowTitle(), GetText(2172) + QStringLiteral(" - Bank 1"));
    // The newest event is selected, at the end of the list.
    EXPECT_EQ(window->FGrid1()->currentRow(), 39);
    EXPECT_EQ(window->FGrid1()->currentColumn(), 1);
    LanguageIndex = 1;
}

TEST_F(EventLogTest, PelmMarkerThatFailsOrIsOutOfRangeReadsNothing) {
    struct Case {
        const char* name;
        int head, count;
        bool fail;
    };
    const Case cases[] = {
        {"marker read fails", 3, 3, true},
        {"head beyond the ring", 40, 3, false},
        {"count above the ring", 3, 41, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimController* pelm = pelmWithRing(c.count, c.head);
        if (c.fail) {
            pelm->addFault(Fault::badChecksum().onRegister(kPelmMarker).forTimes(1));
        }
        frmLiveEvents* window = openWindow();
        LeggoDev_EventLog();
        EXPECT_EQ(requests(), QStringList({trace(1, 4, kPelmMarker, 2)}));
        EXPECT_EQ(EventLogHead, -1);
        EXPECT_FALSE(window->FGrid1()->isVisible());
        delete window;
    }
}

TEST_F(EventLogTest, PelmEventThatFailsShowsReadFailedAndIsReadAgain) {
    sim::SimController* pelm = pelmWithRing(3, 3);
    pelm->addFault(Fault::badChecksum().onRegister(kPelmEvents + 4).forTimes(1));
    frmLiveEvents* window = openWindow();
    LeggoDev_EventLog();
    EXPECT_EQ(requests(), QStringList({trace(1, 4, kPelmMarker, 2)}) + slotReads({0, 1, 2}));
    const QList<QStringList> rows = window->rowTexts();
    EXPECT_EQ(rows[1][3].left(5), QStringLiteral("[100]"));
    EXPECT_EQ(rows[2][3], ReadFailedText());
    EXPECT_EQ(rows[3][3].left(5), QStringLiteral("[102]"));
    // The marker is kept back until every event came, so the next poll reads them again.
    EXPECT_EQ(EventLogHead, -1);
    sim_.engine.clearRequests();
    LeggoDev_EventLog();
    EXPECT_EQ(requests(), QStringList({trace(1, 4, kPelmMarker, 2)}) + slotReads({0, 1, 2}));
    EXPECT_EQ(codes(window), QStringList({"100", "101", "102"}));
    EXPECT_EQ(EventLogHead, 3);
}

// A controller that stops answering costs the reader three time-outs, not one per event slot:
// the slots not reached are read at a later poll.
TEST_F(EventLogTest, PelmSilenceEndsTheReadingOfTheSlots) {
    sim::SimController* pelm = pelmWithRing(10, 10);
    for (int slot = 0; slot < 10; ++slot) {
        pelm->addFault(Fault::silence().onRegister(kPelmEvents + 4 * slot));
    }
    static_cast<void>(openWindow());
    LeggoDev_EventLog();
    EXPECT_EQ(requests(), QStringList({trace(1, 4, kPelmMarker, 2)}) + slotReads({0, 1, 2}));
    EXPECT_EQ(EventLogHead, -1);
}

TEST_F(EventLogTest, AnotherInstrumentGoingOnLineReloadsItsWholeLog) {
    sim::SimController* tarv = device(2, sim::Family::Tarv);
    sim::SimController* pelm = pelmWithRing(4, 4);
    frmLiveEvents* window = openWindow();
    LeggoDev_EventLog();
    ASSERT_EQ(EventLogHead, 4);

    // The Tarv's sequence byte happens to equal the Pelm head shown.
    tarv->extension<SimTarvEvents>()->setSequence(4);
    makeCurrent(2);
    LeggoDev_EventLog_Tarv();
    EXPECT_EQ(requests().size(), 2 + tarv->extension<SimTarvEvents>()->count());
    EXPECT_EQ(EventLogHead, 4);
    EXPECT_EQ(window->rowTexts().size(), 4);

    // Back to the Pelm: a Tarv marker is never taken for a ring slot.
    tarv->extension<SimTarvEvents>()->setSequence(200);
    makeCurrent(2);
    LeggoDev_EventLog_Tarv();
    ASSERT_EQ(EventLogHead, 200);
    makeCurrent(1);
    LeggoDev_EventLog();
    EXPECT_EQ(requests(), QStringList({trace(1, 4, kPelmMarker, 2)}) + slotReads({0, 1, 2, 3}));
    EXPECT_EQ(codes(window), QStringList({"100", "101", "102", "103"}));
    static_cast<void>(pelm);
}

TEST_F(EventLogTest, TarvRewindsOnceAndReadsEveryEvent) {
    sim::SimController* tarv = device(2, sim::Family::Tarv);
    frmLiveEvents* window = openWindow();
    LeggoDev_EventLog_Tarv();
    EXPECT_EQ(requests(), QStringList({trace(2, 4, kTarvMarker, 1), trace(2, 6, kTarvMarker, 1),
                                       trace(2, 4, kTarvNext, 43), trace(2, 4, kTarvNext, 43),
                                       trace(2, 4, kTarvNext, 43)}));
    const QList<QStringList> rows = window->rowTexts();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[2], QStringList({"02", "05/01/2026", "08:20:12", "[A07] - Voltage too high"}));
    EXPECT_EQ(EventLogHead, tarv->extension<SimTarvEvents>()->sequence());
    // The newest list is shown from its top.
    EXPECT_EQ(window->FGrid1()->currentRow(), 0);

    sim_.engine.clearRequests();
    LeggoDev_EventLog_Tarv();
    EXPECT_EQ(requests(), QStringList({trace(2, 4, kTarvMarker, 1)}));
}

TEST_F(EventLogTest, TarvEmptyLogLeavesTheHeaderRow) {
    sim::SimController* tarv = device(2, sim::Family::Tarv);
    frmLiveEvents* window = openWindow();
    LeggoDev_EventLog_Tarv();
    tarv->extension<SimTarvEvents>()->clear();
    LeggoDev_EventLog_Tarv();
    EXPECT_EQ(window->rowTexts(), QList<QStringList>({EventLogHeader()}));
}

TEST_F(EventLogTest, TarvFailedEventKeepsTheListAndTheMarker) {
    sim::SimController* tarv = device(2, sim::Family::Tarv);
    frmLiveEvents* window = openWindow();
    LeggoDev_EventLog_Tarv();
    const QList<QStringList> before = window->rowTexts();
    tarv->extension<SimTarvEvents>()->add(QStringLiteral("06/01/2026"), QStringLiteral("10:00:00"),
                                          QStringLiteral("A02"), QStringLiteral("Overload"));
    const int head = EventLogHead;
    tarv->addFault(Fault::badChecksum().onRegister(kTarvNext).forTimes(1).onFunction(4));
    LogCapture log;
    sim_.engine.clearRequests();
    LeggoDev_EventLog_Tarv();
    EXPECT_EQ(requests(), QStringList({trace(2, 4, kTarvMarker, 1), trace(2, 6, kTarvMarker, 1),
                                       trace(2, 4, kTarvNext, 43)}));
    EXPECT_TRUE(log.contains(QStringLiteral("Err ans: 1")));
    EXPECT_EQ(window->rowTexts(), before);
    EXPECT_EQ(EventLogHead, head);
    // The next poll reads the list again, all of it.
    sim_.engine.clearRequests();
    LeggoDev_EventLog_Tarv();
    EXPECT_EQ(requests().size(), 2 + 4);
    EXPECT_EQ(window->rowTexts().size(), 5);
}

// The controller refuses the rewind before a reread: its next reads would start where its cursor
// stood, and give the list shifted. Nothing is read, the list shown stays as it was and the
// marker too, so the next poll reads the whole list again from its first event.
TEST_F(EventLogTest, TarvRefusedRewindReadsNothingAndKeepsTheMarker) {
    sim::SimController* tarv = device(2, sim::Family::Tarv);
    frmLiveEvents* window = openWindow();
    LeggoDev_EventLog_Tarv();
    const QList<QStringList> before = window->rowTexts();
    tarv->extension<SimTarvEvents>()->add(QStringLiteral("06/01/2026"), QStringLiteral("10:00:00"),
                                          QStringLiteral("A02"), QStringLiteral("Overload"));
    const int head = EventLogHead;
    tarv->addFault(Fault::exception(4).onRegister(kTarvMarker).onFunction(6).forTimes(1));
    sim_.engine.clearRequests();
    LeggoDev_EventLog_Tarv();
    EXPECT_EQ(requests(), QStringList({trace(2, 4, kTarvMarker, 1), trace(2, 6, kTarvMarker, 1)}));
    EXPECT_EQ(window->rowTexts(), before);
    EXPECT_EQ(EventLogHead, head);

    sim_.engine.clearRequests();
    LeggoDev_EventLog_Tarv();
    EXPECT_EQ(requests().size(), 2 + 4);
    const QList<QStringList> rows = window->rowTexts();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[4][3], QStringLiteral("[A02] - Overload"));
}

TEST_F(EventLogTest, TarvRowsBeyond250StartAgainAtTheFirstEntry) {
    sim::SimController* tarv = device(2, sim::Family::Tarv);
    auto* log = tarv->extension<SimTarvEvents>();
    log->clear();
    for (int i = 1; i <= 253; ++i) {
        log->add(QStringLiteral("d"), QStringLiteral("t"), QString::number(i), QStringLiteral("e"));
    }
    frmLiveEvents* window = openWindow();
    LeggoDev_EventLog_Tarv();
    const QList<QStringList> rows = window->rowTexts();
    ASSERT_EQ(rows.size(), 254);
    EXPECT_EQ(rows[250][3], QStringLiteral("[250] - e"));
    EXPECT_EQ(rows[251][0], QStringLiteral("251"));
    EXPECT_EQ(rows[251][3], QStringLiteral("[1] - e"));
    EXPECT_EQ(rows[253][3], QStringLiteral("[3] - e"));
}

TEST_F(EventLogTest, AWindowClosedWhileTheReaderWaitsIsNotWritten) {
    pelmWithRing(5, 5);
    QPointer<frmLiveEvents> window = openWindow();
    // The operator closes the window while the third event is on its way.
    QObject::connect(&sim_.engine, &sim::SimEngine::requestHandled, window,
                     [&window](const sim::SimRequest& r) {
                         if (r.reg == kPelmEvents + 8 && window) {
                             window->close();
                         }
                     });
    LeggoDev_EventLog();
    EXPECT_EQ(requests().size(), 6);  // the reader still completes its reads
    EXPECT_TRUE(window.isNull() || window->rowTexts().size() == 1);
    EXPECT_EQ(OpenLiveEventsWindow(), nullptr);
}

TEST_F(EventLogTest, ACodeWithoutAnEventTextShowsItsNumberAlone) {
    sim::SimController* pelm = pelmWithRing(5, 5);
    // 212 would otherwise reach text 1212, which belongs to the modem's incoming call.
    const std::array<quint16, 5> codes = {1, 0, 200, 212, 65535};
    for (size_t slot = 0; slot < codes.size(); ++slot) {
        SimPelmEvents::writeLogSlot(*pelm, static_cast<int>(slot),
                                    {8, 0, 0, 1, 2, 26, codes[slot]});
    }
    frmLiveEvents* window = openWindow();
    LeggoDev_EventLog();
    QStringList shown;
    for (const QStringList& row : window->rowTexts().mid(1)) {
        shown << row[3];
    }
    EXPECT_EQ(shown,
              QStringList({"[001] - Event 1", "[000] - ", "[200] - ", "[212] - ", "[65535] - "}));
}

TEST_F(EventLogTest, ResetCommandOfTheLogMakesTheNextPollReloadEverything) {
    sim::SimController* pelm = pelmWithRing(3, 3);
    frmLiveEvents* window = openWindow();
    LeggoDev_EventLog();
    pelm->setRegister(0x300A, 0);
    SimPelmEvents::appendLogEvent(*pelm, {1, 2, 3, 4, 5, 6, 9});
    EventLogHead = -1;  // what the reset command leaves
    sim_.engine.clearRequests();
    LeggoDev_EventLog();
    EXPECT_EQ(requests(), QStringList({trace(1, 4, kPelmMarker, 2)}) + slotReads({0, 1, 2, 3}));
    EXPECT_EQ(codes(window), QStringList({"100", "101", "102", "009"}));
}

TEST_F(EventLogTest, AControllerAtAnotherAddressWithTheSameMarkerShowsOnlyItsOwnLog) {
    showsOnlyTheLogReachedAtAnotherAddress(12);
}

TEST_F(EventLogTest, AControllerAtAnotherAddressWithANewerMarkerShowsOnlyItsOwnLog) {
    showsOnlyTheLogReachedAtAnotherAddress(14);
}

}  // namespace
}  // namespace pelm::test
