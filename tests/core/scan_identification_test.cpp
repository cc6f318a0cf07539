// Identification of every family and model through the device link (TCP framing, in process
// and on virtual time) against the simulated controllers, and what the scan stores and shows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QScrollBar>

#include "base/EventPump.h"
#include "core/InstrumentScan.h"
#include "core/MeasureTable.h"
#include "core/windows/frmScan.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/ModemState.h"
#include "support/LogCapture.h"
#include "support/SimInstallation.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/UpDown.h"

namespace pelm {
namespace {

using sim::ControllerSpec;
using sim::Family;
using test::spec;

// The function-17 requests that went to a slot (the program's "18" goes out as 17).
int identificationRequests(const sim::SimEngine& engine, int slot) {
    return static_cast<int>(engine.traces().count(QStringLiteral("%1.17.0.0").arg(slot)));
}

class ScanTest : public ::testing::Test {
  protected:
    const InstrumentRecord& slot(int i) const { return InstrumentTable[static_cast<size_t>(i)]; }
    QString panel(const char* key) const {
        return MainWindow().statusPanel(QString::fromLatin1(key))->text();
    }

    test::SimInstallation sim_;
};

struct IdCase {
    const char* name;
    ControllerSpec spec;
    uint8_t deviceType;
    uint8_t modelCode;
    uint8_t modelSteps;
    uint8_t swRevision;
    uint8_t hwRevision;
    uint8_t parRevision;
    uint8_t stepsInUse;
    int16_t penultimate;
    int16_t last;
    const char* gridModel;  // column 3 of the scan grid
    int requests;           // function-17 requests: 2 for a Pelm (17 fails by length, then 18)
};

const IdCase kIdCases[] = {
    {"Pelm 8 steps rev 7", spec(Family::Pelm, 1, 7, 0, 0, 8), 1, 1, 8, 7, 0, 0, 0, 0, 0,
     "PELM 8 Rev. 07", 2},
    {"Pelm 12 steps rev 8", spec(Family::Pelm, 2, 8, 0, 3, 12), 1, 2, 12, 8, 0, 0, 0, 0, 3,
     "PELM 12 Rev. 08", 2},
    {"Pelm variant 2, 8 steps", spec(Family::Pelm, 3, 7, 1), 2, 3, 8, 7, 0, 0, 0, 1, 0,
     "PELM-S 8 Rev. 07", 2},
    {"Pelm variant 2, 12 steps", spec(Family::Pelm, 4, 8, 2, 3, 12), 2, 4, 12, 8, 0, 0, 0, 2, 3,
     "PELM-S 12 Rev. 08", 2},
    {"Tarv", spec(Family::Tarv, 10, 5, 0, 0, 16), 3, 10, 8, 5, 1, 1, 16, 0, 0, "TARV 8 Rev. 05", 1},
    {"Nesk model 12", spec(Family::Nesk, 12, 4, 0, 0, 5), 4, 12, 3, 4, 1, 1, 5, 0, 0,
     "NESK 3 Rev. 04", 1},
    {"Nesk model 13", spec(Family::Nesk, 13), 4, 13, 5, 5, 1, 1, 7, 0, 0, "NESK 5 Rev. 05", 1},
    // The letter "I" gives 8 steps, not the 9 of its low nibble.
    {"Nesk model 14", spec(Family::Nesk, 14, 6, 0, 0, 14), 4, 14, 8, 6, 1, 1, 14, 0, 0,
     "NESK 8 Rev. 06", 1},
};

TEST_F(ScanTest, EachFamilyAndModelIsIdentifiedThroughTheLink) {
    int address = 0;
    for (const IdCase& c : kIdCases) {
        ASSERT_NE(sim_.add(++address, c.spec), nullptr) << c.name;
    }
    ScanDevice(false);

    address = 0;
    for (const IdCase& c : kIdCases) {
        SCOPED_TRACE(c.name);
        const InstrumentRecord& r = slot(++address);
        EXPECT_EQ(r.DeviceType, c.deviceType);
        EXPECT_EQ(r.ModelCode, c.modelCode);
        EXPECT_EQ(r.ModelSteps, c.modelSteps);
        EXPECT_EQ(r.SwRevision, c.swRevision);
        EXPECT_EQ(r.HwRevision, c.hwRevision);
        EXPECT_EQ(r.ParRevision, c.parRevision);
        EXPECT_EQ(r.StepsInUse, c.stepsInUse);
        EXPECT_EQ(r.PenultimateStepUse, c.penultimate);
        EXPECT_EQ(r.LastStepUse, c.last);
        EXPECT_EQ(r.ModelName + QStringLiteral(" Rev. ") +
                      QStringLiteral("%1").arg(r.SwRevision, 2, 10, QLatin1Char('0')),
                  QString::fromLatin1(c.gridModel));
        EXPECT_EQ(r.Present, 1);
        EXPECT_TRUE(r.IdAnswered);
        EXPECT_EQ(identificationRequests(sim_.engine, address), c.requests);
        // Every recognised slot has its nominal data read.
        EXPECT_EQ(r.CtPrimary, 500);
    }
    EXPECT_EQ(InstrumentsFound, 8);
    EXPECT_EQ(panel("Online"), QStringLiteral("ONLINE"));
    // Each recognition loads its family's measure table.
    for (const uint8_t family : {1, 3, 4}) {
        EXPECT_GT(MeasureTableOf(family).LoggableCount, 0) << int(family);
    }
}

TEST_F(ScanTest, TheRequestsOfAScanFollowEachOtherSlotBySlot) {
    sim_.add(1, Family::Tarv);
    sim_.add(2, Family::Pelm, 1);
    ScanDevice(false);
    const QStringList traces = sim_.engine.traces();
    const auto t = [](int slot, int function, int reg, int value) {
        return QStringLiteral("%1.%2.%3.%4").arg(slot).arg(function).arg(reg).arg(value);
    };
    // Tarv: 17 answered, then its CT and voltage parameters through the parameter window.
    const QStringList tarv = {t(1, 17, 0, 0),     t(1, 6, 0x5000, 2),  t(1, 6, 0x5002, 1),
                              t(1, 4, 0x5004, 1), t(1, 4, 0x5004, 1),  t(1, 6, 0x5002, 20),
                              t(1, 4, 0x5004, 1), t(1, 6, 0x5000, 2),  t(1, 6, 0x5002, 8),
                              t(1, 4, 0x5004, 1), t(1, 6, 0x5002, 21), t(1, 4, 0x5004, 1),
                              t(1, 4, 0x5004, 1), t(1, 4, 0x5004, 1)};
    // Pelm: 17 refused on its length, 18 answered, then its four nominal registers.
    const QStringList pelm = {t(2, 17, 0, 0),     t(2, 17, 0, 0),     t(2, 4, 0x2014, 1),
                              t(2, 4, 0x200E, 1), t(2, 4, 0x2028, 1), t(2, 4, 0x2013, 1)};
    EXPECT_EQ(traces, tarv + pelm);
}

TEST_F(ScanTest, UnrecognisedRepliesLeaveTheSlotAbsentAndTheLineAlone) {
    // Model letter "L" (code 11 is never stored), another letter, and a Pelm identification
    // code followed by a letter, which is a Pelm whatever follows (in the Pelm's 8-byte form,
    // the only one a Pelm code comes in, so "18" reads it).
    sim_.add(1, Family::Tarv)
        ->setIdentification(QByteArray::fromHex("011107") + "L" +
                            QByteArray::fromHex("050101000010"));
    sim_.add(2, Family::Tarv)
        ->setIdentification(QByteArray::fromHex("021107") + "Z" +
                            QByteArray::fromHex("050101000010"));
    sim_.add(3, Family::Tarv)
        ->setIdentification(QByteArray::fromHex("0311CC") + "H" + QByteArray::fromHex("0203"));
    InstrumentTable[2].ModelCode = 13;  // left by an earlier identification
    CurrentInstrument.Online = true;
    test::LogCapture log;
    ScanDevice(false);

    EXPECT_EQ(slot(1).Present, 0);
    EXPECT_EQ(slot(1).ModelCode, 0);
    EXPECT_EQ(slot(2).Present, 0);
    EXPECT_EQ(slot(2).ModelCode, 13);
    EXPECT_EQ(slot(3).Present, 1);
    EXPECT_EQ(slot(3).DeviceType, 2);
    EXPECT_EQ(slot(3).ModelCode, 4);
    EXPECT_EQ(slot(3).SwRevision, 'H');
    EXPECT_EQ(slot(3).PenultimateStepUse, 2);
    EXPECT_EQ(slot(3).LastStepUse, 3);
    EXPECT_EQ(InstrumentsFound, 1);
    EXPECT_EQ(panel("Online"), QStringLiteral("ONLINE: 1 - OFFLINE: 2"));
    EXPECT_TRUE(CurrentInstrument.Online);
    EXPECT_FALSE(log.contains(QStringLiteral("################## GO OFFLINE ##")));
    EXPECT_EQ(log.lines(QStringLiteral("[RiconDevice]")).size(), 3);
}

TEST_F(ScanTest, ASilentSlotIsAbsentAndPutsTheProgramOffLine) {
    sim_.add(1, Family::Pelm, 2);
    sim_.add(2, Family::Nesk, 13);
    sim_.add(3, Family::Tarv)->setSilent(true);
    CurrentInstrument.Online = true;
    ScanDevice(false);

    EXPECT_EQ(slot(1).Present, 1);
    EXPECT_EQ(slot(2).Present, 1);
    EXPECT_EQ(slot(3).Present, 0);
    EXPECT_FALSE(slot(3).IdAnswered);
    EXPECT_EQ(identificationRequests(sim_.engine, 3), 2);
    EXPECT_EQ(InstrumentsFound, 2);
    EXPECT_EQ(panel("Online"), QStringLiteral("ONLINE: 2 - OFFLINE: 1"));
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(MainWindow().lblStatusLine()->text(), QStringLiteral("OFF-LINE"));
    // The connection was made anew after the silent slot's first time-out (its reply might
    // still come), and going off line closed the TCP link.
    EXPECT_EQ(sim_.socket.aborts, 2);
    EXPECT_EQ(Stato_TCP(), TcpState::Closed);
}

TEST_F(ScanTest, TheScanReopensALinkThatIsClosedClosedByThePeerOrFailed) {
    sim_.add(1, Family::Tarv);
    sim_.add(2, Family::Tarv)->setSilent(true);
    sim_.add(3, Family::Nesk, 12);
    ScanDevice(false);
    // The silent slot's first time-out made the connection anew before its second request, and
    // the slot closed the link; the next slot found it closed and reopened it.
    EXPECT_EQ(sim_.socket.connects, 2);
    EXPECT_EQ(slot(3).Present, 1);
    EXPECT_EQ(InstrumentsFound, 2);

    struct Case {
        const char* name;
        std::function<void()> before;
        int reconnections;
    };
    const Case cases[] = {
        {"connected", [] {}, 0},
        {"closed by the peer", [this] { sim_.socket.drop(); }, 1},
        {"failed", [this] { sim_.socket.drop(QAbstractSocket::NetworkError); }, 1},
        {"closed", [] { Close_TCP(); }, 1},
    };
    sim_.engine.controller(2)->setSilent(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim_.engine.clearRequests();
        sim_.socket.connects = 0;
        c.before();
        ScanDevice(false);
        EXPECT_EQ(sim_.socket.connects, c.reconnections);
        EXPECT_EQ(InstrumentsFound, 3);
        EXPECT_EQ(identificationRequests(sim_.engine, 1), 1);
    }
}

// A TCP link the settings file kept shut (its address line did not read) stays shut whatever
// the scan does: it is tried once per scan, not at every slot.
TEST_F(ScanTest, ALinkTheFileKeptShutIsTriedOncePerScan) {
    sim_.add(1, Family::Tarv);
    sim_.add(2, Family::Tarv);
    sim_.add(3, Family::Nesk, 12);
    LinkSettings.UnreadLines.insert(QStringLiteral("[IP2]"), QStringLiteral("[IP2]=300"));
    static_cast<void>(Close_TCP());
    test::LogCapture log;
    ScanDevice(false);
    EXPECT_EQ(log.lines(QStringLiteral("[CambiaConnessione] link 3 not opened")).size(), 1);
    EXPECT_EQ(sim_.socket.connects, 0);
    EXPECT_EQ(InstrumentsFound, 0);
    LinkSettings.UnreadLines.clear();
}

TEST_F(ScanTest, DisabledSlotsAreNeverQueried) {
    sim_.add(1, Family::Tarv);
    sim_.add(2, Family::Pelm, 1);
    InstrumentTable[2].SlotEnable = 0;
    InstrumentTable[2].Present = 1;
    ScanDevice(false);
    EXPECT_EQ(identificationRequests(sim_.engine, 2), 0);
    EXPECT_EQ(slot(2).Present, 0);
    EXPECT_EQ(InstrumentsFound, 1);
    EXPECT_EQ(panel("Online"), QStringLiteral("ONLINE: 1 - OFFLINE: 1"));
}

TEST_F(ScanTest, NothingRecognisedShowsOffLine) {
    sim_.add(1, Family::Tarv)->setIdentification(QByteArray::fromHex("0111070000000000000000"));
    ScanDevice(false);
    EXPECT_EQ(InstrumentsFound, 0);
    EXPECT_EQ(panel("Online"), QStringLiteral("OFFLINE"));
}

// A slot's record holds the controller identified last, and nothing of the one before: a Tarv
// found where a Pelm was has no step outputs of special use, and the Pelm found there again has
// none of the Tarv's revisions (its parameter files are judged by them).
TEST_F(ScanTest, ADeviceChangedFromPelmToTarvAndBackKeepsNothingOfTheOther) {
    sim_.add(1, spec(Family::Pelm, 2, 8, 1, 3, 12));
    ScanDevice(false);
    EXPECT_EQ(slot(1).PenultimateStepUse, 1);
    sim_.add(1, spec(Family::Tarv, 10, 5, 0, 0, 16));
    ScanDevice(false);
    EXPECT_EQ(slot(1).DeviceType, 3);
    EXPECT_EQ(slot(1).StepsInUse, 16);
    EXPECT_EQ(slot(1).HwRevision, 1);
    EXPECT_EQ(slot(1).PenultimateStepUse, 0);
    EXPECT_EQ(slot(1).LastStepUse, 0);
    sim_.add(1, spec(Family::Pelm, 1, 7, 0, 0, 8));
    ScanDevice(false);
    EXPECT_EQ(slot(1).DeviceType, 1);
    EXPECT_EQ(slot(1).StepsInUse, 0);
    EXPECT_EQ(slot(1).HwRevision, 0);
    EXPECT_EQ(slot(1).ParRevision, 0);
}

// Copies the scan grid at every round of window events while the scan window is open.
class GridWatcher final : public EventPump {
  public:
    GridWatcher() { setEventPump(this); }
    ~GridWatcher() override { setEventPump(nullptr); }
    GridWatcher(const GridWatcher&) = delete;
    GridWatcher& operator=(const GridWatcher&) = delete;

    void pump() override {
        QCoreApplication::processEvents();
        if (frmScan* window = ScanWindow()) {
            visible = visible || window->isVisible();
            owner = window->parentWidget();
            grid.clear();
            for (int row = 0; row < frmScan::kRows; ++row) {
                QStringList cells;
                for (int column = 0; column < frmScan::kColumns; ++column) {
                    cells << window->cell(row, column);
                }
                grid << cells;
            }
        }
    }

    QList<QStringList> grid;
    bool visible = false;
    QWidget* owner = nullptr;
};

TEST_F(ScanTest, TheScanWindowShowsEachSlotAndClosesAfterThePause) {
    sim_.add(1, Family::Pelm, 1);
    test::InstallationRecords::enable(2, QStringLiteral("  boiler room "));
    InstrumentTable[2].SlotEnable = 0;
    sim_.add(3, Family::Tarv)
        ->setIdentification(QByteArray::fromHex("031107") + "Q" +
                            QByteArray::fromHex("050101000010"));
    sim_.add(4, spec(Family::Nesk, 14, 6, 0, 0, 14));
    sim_.add(5, Family::Tarv)->setSilent(true);
    CurrentInstrument.Slot = 4;
    CurrentInstrument.RequestedSlot = 4;
    GridWatcher watcher;
    ScanDevice(true);

    ASSERT_EQ(watcher.grid.size(), frmScan::kRows);
    EXPECT_TRUE(watcher.visible);
    EXPECT_EQ(watcher.owner, &MainWindow());
    const QList<QStringList> expected = {
        {"", "Instrument", "State", "Model"},
        {"01", "DEVICE01", "ONLINE", "PELM 8 Rev. 08"},
        {"02", "BOILER ROOM", "DISABLED", ""},
        {"03", "DEVICE03", "UNRECOGNIZED", ""},
        {"04", "DEVICE04", "ONLINE", "NESK 8 Rev. 06"},
        {"05", "DEVICE05", "Offline", ""},
    };
    for (int row = 0; row < expected.size(); ++row) {
        EXPECT_EQ(watcher.grid[row], expected[row]) << row;
    }
    EXPECT_EQ(watcher.grid[6], QStringList({"", "", "", ""}));
    EXPECT_EQ(ScanWindow(), nullptr);
    EXPECT_EQ(sim_.clock.sleeps.back(), 800);

    QComboBox* list = MainWindow().InstList();
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(list->itemText(1), QStringLiteral("BOILER ROOM"));
    EXPECT_EQ(list->currentIndex(), 3);

    // A scan without the window leaves the list and its selection as they were.
    test::InstallationRecords::enable(6, QStringLiteral("spare"));
    ScanDevice(false);
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(list->currentIndex(), 3);
}

TEST_F(ScanTest, EachAutomaticConnectionStartsWithAnEmptyGrid) {
    sim_.add(1, Family::Tarv);
    sim_.add(2, Family::Tarv);
    ScanDevice(true);
    CurrentInstrument.SlotCount = 1;
    GridWatcher watcher;
    ScanDevice(true);
    ASSERT_EQ(watcher.grid.size(), frmScan::kRows);
    EXPECT_EQ(watcher.grid[2], QStringList({"", "", "", ""}));
}

TEST_F(ScanTest, MultiStationOperationNamesAndEnablesEverySlot) {
    sim_.add(1, Family::Tarv);
    test::InstallationRecords::enable(2, QStringLiteral("kiln"));
    sim_.add(2, Family::Nesk, 12);
    InstrumentTable[2].SlotEnable = 0;
    ModemState.MultiStation = true;
    ScanDevice(true);
    EXPECT_EQ(slot(2).SlotEnable, 1);
    EXPECT_EQ(slot(2).Present, 1);
    EXPECT_EQ(MainWindow().InstList()->itemText(1), QStringLiteral("DEVICE02"));
}

TEST_F(ScanTest, TheSetPointControlsFollowTheCurrentFamily) {
    struct Case {
        uint8_t family;
        bool bar, upDown, weekCaption, weekDigits;
    };
    // A Nesk has a weekly power factor of its own, also after a Tarv hid it; an unknown family
    // leaves every control as it was (here: as the Tarv left it).
    const Case cases[] = {{1, true, false, true, true},   {3, false, true, false, false},
                          {4, false, true, true, true},   {2, true, false, true, true},
                          {3, false, true, false, false}, {0, false, true, false, false}};
    frmMain& w = MainWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.family));
        InstrumentTable[1].DeviceType = c.family;
        MostraSetPoint();
        EXPECT_EQ(!w.barSetPoint()->isHidden(), c.bar);
        EXPECT_EQ(!w.udSetPoint()->isHidden(), c.upDown);
        EXPECT_EQ(!w.Label9()->isHidden(), c.weekCaption);
        EXPECT_EQ(!w.sspWeek()->isHidden(), c.weekDigits);
    }
}

}  // namespace
}  // namespace pelm
