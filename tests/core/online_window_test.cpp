// Going on line and off line against simulated controllers: the main window's state
// afterwards, control by control, the step panels of each model, and the decisions on the way.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "base/Twips.h"
#include "core/GoOnline.h"
#include "core/InstrumentScan.h"
#include "core/PasswordStore.h"
#include "core/SettingsFile.h"
#include "devices/main/PelmCycle.h"
#include "devices/main/frmFrontOrvo.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "support/LogCapture.h"
#include "support/SimInstallation.h"
#include "support/TempDir.h"
#include "ui/main/ImageList.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/Picture.h"
#include "ui/main/SSDisp.h"
#include "ui/main/Shape.h"

namespace pelm {
namespace {

using sim::ControllerSpec;
using sim::Family;
using test::spec;

class OnlineTest : public ::testing::Test {
  protected:
    // Scans the installation, then goes on line to the slot.
    void connect(int slot) {
        // The order matters: the scan fills InstrumentTable first, and GoOnline then works from
        // the entry of the slot set here. Several tests change that entry between the scan and
        // GoOnline, so they call the steps one by one instead of this helper.
        ScanDevice(false);
        // The slot field is 16 bits wide, hence the narrowing cast; the tests only use slots 1 and
        // 2.
        CurrentInstrument.Slot = static_cast<int16_t>(slot);
        GoOnline();
    }
    frmMain& w() { return MainWindow(); }
    // Returns the text of the status-bar panel whose key is given, converting the Latin-1 literal
    // to a QString first.
    QString panel(const char* key) { return w().statusPanel(QString::fromLatin1(key))->text(); }
    bool checked(const char* item) { return w().menuItem(QString::fromLatin1(item))->isChecked(); }
    bool pressed(const char* key) {
        return w().toolbarButton(QString::fromLatin1(key))->isChecked();
    }

    // The simulated installation: tests add controllers to it by slot, and it also exposes the
    // request engine, the socket counters and the prompts shown.
    test::SimInstallation sim_;
};

// One control's state, as text, and what it must be.
struct Expect {
    // The control's name, streamed into the failure message so a mismatch says which row failed.
    QString control;
    // Reads the control's current state and renders it as text, so labels, colours, flags and
    // numbers can all be compared as strings in one table.
    std::function<QString(frmMain&)> actual;
    QString expected;
};

// Uses EXPECT_EQ rather than ASSERT_EQ, so every row is checked and every mismatch is reported,
// not just the first one.
void checkAll(frmMain& window, const std::vector<Expect>& table) {
    for (const Expect& e : table) {
        EXPECT_EQ(e.actual(window), e.expected) << e.control.toStdString();
    }
}

// Turns checked and enabled flags into text so they fit the string comparison of Expect rows.
QString yesNo(bool value) {
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

TEST_F(OnlineTest, GoingOnLineToAPelmSetsTheWindowUp) {
    sim_.add(1, spec(Family::Pelm, 2, 8, 0, 3));
    // Created before connecting so that it records the banner that going on line writes;
    // lines("##") keeps only the banner lines, and exactly one is expected.
    test::LogCapture log;
    connect(1);

    // ASSERT here, because none of the window checks below mean anything if the connection failed.
    ASSERT_TRUE(CurrentInstrument.Online);
    EXPECT_TRUE(CurrentInstrument.RefreshAll);
    EXPECT_EQ(log.lines(QStringLiteral("##")),
              QStringList({QStringLiteral("################## GO ONLINE ##")}));
    // Per the rows: the on-line status line is green (#00c000), the Online menu item and toolbar
    // button are checked while their Offline counterparts are not, and the first device-info label
    // shows 8, the same figure as SwRevision below.
    const std::vector<Expect> table = {
        {"lblStatusLine", [](frmMain& m) { return m.lblStatusLine()->text(); }, "ON-LINE"},
        {"lblStatusLine colour", [](frmMain& m) { return m.lblStatusLine()->backColor().name(); },
         "#00c000"},
        {"Online panel", [](frmMain& m) { return m.statusPanel("Online")->text(); }, "ONLINE"},
        {"lblDeviceName", [](frmMain& m) { return m.lblDeviceName()->text(); }, "PELM 12"},
        {"lblDeviceName2", [](frmMain& m) { return m.lblDeviceName2()->text(); }, "PELM 12"},
        {"model panel", [](frmMain& m) { return m.statusPanel("PELMModel")->text(); }, "PELM 12"},
        {"labTitle", [](frmMain& m) { return m.labTitle()->text(); }, "Capacitor steps"},
        {"lblDeviceInfoOL(0)", [](frmMain& m) { return m.lblDeviceInfoOL(0)->text(); }, "8"},
        {"lblDeviceInfoOL(1)", [](frmMain& m) { return m.lblDeviceInfoOL(1)->text(); }, "0"},
        {"lblDeviceInfoOL(2)", [](frmMain& m) { return m.lblDeviceInfoOL(2)->text(); }, "0"},
        {"lblDeviceInfoOL(3)", [](frmMain& m) { return m.lblDeviceInfoOL(3)->text(); }, "0"},
        {"mnuCommOnline",
         [](frmMain& m) { return yesNo(m.menuItem("mnuCommOnline")->isChecked()); }, "yes"},
        {"mnuCommOffline",
         [](frmMain& m) { return yesNo(m.menuItem("mnuCommOffline")->isChecked()); }, "no"},
        {"toolbar Online", [](frmMain& m) { return yesNo(m.toolbarButton("Online")->isChecked()); },
         "yes"},
        {"toolbar Offline",
         [](frmMain& m) { return yesNo(m.toolbarButton("Offline")->isChecked()); }, "no"},
        {"labStep(0)", [](frmMain& m) { return m.labStep(0)->text(); }, "STEP 01"},
        {"labStep(10)", [](frmMain& m) { return m.labStep(10)->text(); }, "STEP 11"},
        {"labStep(11)", [](frmMain& m) { return m.labStep(11)->text(); }, "FAN"},
    };
    // Step captions: index 0 reads "STEP 01" and index 10 reads "STEP 11", while index 11, the
    // last of the twelve, is captioned FAN instead of "STEP 12".
    checkAll(w(), table);

    const CurrentInstrumentRecord& c = CurrentInstrument;
    // Twelve steps of which eleven are normal, because index 11 is taken by the FAN output; this
    // matches the row for the same spec in kStepCases.
    EXPECT_EQ(c.StepCount, 12);
    EXPECT_EQ(c.NormalSteps, 11);
    EXPECT_FALSE(c.StaticSetup);
    EXPECT_EQ(c.SwRevision, 8);
    // This Pelm gets the larger waveform sizes, 256 points and 128 samples; compare the rows of
    // StaticSetupAndWaveformSizesFollowTheModel.
    EXPECT_EQ(WavePoints, 256);
    EXPECT_EQ(WaveSamples, 128);
    // The nominal data were read once more for the current slot.
    const QStringList traces = sim_.engine.traces();
    // Two occurrences of this trace are expected, one from the scan and one from going on line,
    // and CtPrimary then holds the value the simulated device returned.
    EXPECT_EQ(traces.count(QStringLiteral("1.4.8212.1")), 2);
    EXPECT_EQ(InstrumentTable[1].CtPrimary, 500);
}

// How each step panel looks after going on line: [enabled, shown parts, percentage figure].
struct StepCase {
    // The label passed to SCOPED_TRACE, naming the failing case.
    const char* name;
    ControllerSpec spec;
    // Panels with an index below this count are enabled and show their parts; those at or above it
    // are disabled and have their parts hidden.
    int stepCount;
    // Only indices below this count get a percentage figure; special outputs and indices past this
    // count get none.
    int normalSteps;
    std::map<int, QString> captions;  // the special captions; the rest "STEP nn"
};

// Worked rows: "Pelm 12, both special" gives 12 steps with 10 normal, ALARM at index 10 and FAN at
// 11; "Pelm 8, second-to-last alarm" gives 8 steps with 6 normal and ALARM at index 6, while index
// 7 keeps "STEP 08". The Tarv needs 32 panels, so kStepCount is at least 32.
const StepCase kStepCases[] = {
    {"Pelm 8 steps", spec(Family::Pelm, 1, 7), 8, 8, {}},
    {"Pelm 12, last output fan", spec(Family::Pelm, 2, 8, 0, 3), 12, 11, {{11, "FAN"}}},
    {"Pelm 12, both special", spec(Family::Pelm, 4, 8, 1, 3), 12, 10, {{10, "ALARM"}, {11, "FAN"}}},
    {"Pelm 8, second-to-last alarm", spec(Family::Pelm, 3, 8, 2, 0), 8, 6, {{6, "ALARM"}}},
    {"Tarv", spec(Family::Tarv, 10), 32, 32, {}},
    {"Nesk 12", spec(Family::Nesk, 12), 5, 5, {}},
    {"Nesk 13", spec(Family::Nesk, 13), 7, 7, {}},
    {"Nesk 14", spec(Family::Nesk, 14), 14, 14, {}},
};

TEST_F(OnlineTest, EachModelGetsItsStepPanels) {
    // All cases run in one fixture, each putting its own controller in slot 1 and going through a
    // fresh scan and connection.
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.name);
        // As a Pelm that measures its step powers leaves it: no controller going on line shows
        // them before its own status tells that it measures them.
        CurrentInstrument.ShowStepPower = true;
        sim_.add(1, c.spec);
        connect(1);
        ASSERT_TRUE(CurrentInstrument.Online);
        EXPECT_EQ(CurrentInstrument.StepCount, c.stepCount);
        EXPECT_EQ(CurrentInstrument.NormalSteps, c.normalSteps);
        // Loops over every panel of the window, not only the present ones, so absent panels are
        // checked as well.
        for (int i = 0; i < frmMain::kStepCount; ++i) {
            SCOPED_TRACE(i);
            const bool present = i < c.stepCount;
            // A panel is never hidden: an absent step is only disabled, while its parts are
            // hidden.
            EXPECT_FALSE(w().panStep(i)->isHidden());
            EXPECT_EQ(w().panStep(i)->isEnabled(), present);
            EXPECT_EQ(w().labStep(i)->isEnabled(), present);
            const std::initializer_list<QWidget*> parts = {w().labStepKvar(i), w().labStepCount(i),
                                                           w().labStepTime(i), w().picStep(i),
                                                           w().cmdStepIn(i),   w().cmdStepOut(i)};
            for (QWidget* part : parts) {
                EXPECT_EQ(!part->isHidden(), present) << part->objectName().toStdString();
            }
            // The percentage panels stay hidden right after going on line whatever the model; only
            // the status flag shows them, as the next test checks.
            EXPECT_TRUE(w().panStepPerc(i)->isHidden());
            // The percentage-figure setting is still prepared for each normal step, so it is ready
            // once the panel is shown.
            EXPECT_EQ(w().panStepPerc(i)->floodShowPercent(), i < c.normalSteps);
            const auto special = c.captions.find(i);
            // Worked example: i = 6 with no special caption gives "STEP 07" (i + 1, padded to two
            // digits with '0'), and i = 30 gives "STEP 31".
            const QString caption =
                special != c.captions.end()
                    ? special->second
                    : QStringLiteral("STEP %1").arg(i + 1, 2, 10, QLatin1Char('0'));
            EXPECT_EQ(w().labStep(i)->text(), caption);
        }
    }
}

TEST_F(OnlineTest, TheStepPowerPanelsFollowTheStatusFlag) {
    // add returns the simulated controller, kept so the test can change its status bits after
    // connecting.
    sim::SimController* pelm = sim_.add(1, Family::Pelm, 1);
    connect(1);
    // Right after going on line, both the first and the fifth percentage panels are hidden until a
    // status read reports the flag.
    EXPECT_TRUE(w().panStepPerc(0)->isHidden());
    EXPECT_TRUE(w().panStepPerc(4)->isHidden());
    pelm->setStatusBits(0x20, true);  // the controller holds measured step powers
    // A status read picks up the new bit and shows the percentage panels, as the following check
    // on panel 4 expects.
    LeggoDev_Status();
    EXPECT_FALSE(w().panStepPerc(4)->isHidden());
    // Going on line again, they wait for the controller's status once more.
    GoOnline();
    EXPECT_TRUE(w().panStepPerc(4)->isHidden());
}

TEST_F(OnlineTest, AStaleTarvKeepsPlainStepCaptions) {
    // The slot held a Pelm with special outputs before; a Tarv has none, and its identification
    // keeps none of the Pelm's.
    sim_.add(1, spec(Family::Pelm, 4, 8, 1, 3));
    ScanDevice(false);
    sim_.add(1, spec(Family::Tarv, 10));
    connect(1);
    // After the scan made by connect, LastStepUse is 0 for the Tarv, so none of the Pelm's special
    // outputs carries over.
    EXPECT_EQ(InstrumentTable[1].LastStepUse, 0);
    // All 32 of the Tarv's steps are normal, and its last two keep plain "STEP nn" captions.
    EXPECT_EQ(CurrentInstrument.NormalSteps, 32);
    EXPECT_EQ(w().labStep(30)->text(), QStringLiteral("STEP 31"));
    EXPECT_EQ(w().labStep(31)->text(), QStringLiteral("STEP 32"));
}

TEST_F(OnlineTest, GoingOffLineBlanksTheWindow) {
    sim_.add(1, Family::Pelm, 2);
    connect(1);
    ASSERT_TRUE(CurrentInstrument.Online);
    // Values a poll might have drawn.
    w().labVolt(0)->setText(QStringLiteral("400 V"));
    w().labMaxCurr()->setText(QStringLiteral("12.0 A"));
    w().barVolt()->setFloodPercent(40);
    w().panStepPerc(3)->setFloodPercent(70);
    w().ssdCosf(4)->setCaption(0x40);
    setTopTw(w().picMaxCurr(), 3000);
    w().statusPanel(QStringLiteral("Alarm"))->setText(QStringLiteral("ALARM A03"));
    DeviceStatus.AlarmWord = 4;
    DeviceStatus.AlarmBits = QStringLiteral("0000000000000100");
    // Started after connecting, so it captures only the off-line banner.
    test::LogCapture log;
    GoOffline();

    // Wraps a control getter into an Expect reader that casts the control to QLabel and returns
    // its text; it is used only for label controls.
    const auto text = [](std::function<QWidget*(frmMain&)> control) {
        return [control](frmMain& m) { return static_cast<QLabel*>(control(m))->text(); };
    };
    // Live readings go back to "---", while the four maximum labels go to an empty string; the
    // status line turns red (#ff0000), and the menu and toolbar flip to Offline.
    std::vector<Expect> table = {
        {"lblStatusLine", text([](frmMain& m) { return m.lblStatusLine(); }), "OFF-LINE"},
        {"lblStatusLine colour", [](frmMain& m) { return m.lblStatusLine()->backColor().name(); },
         "#ff0000"},
        {"mnuCommOnline",
         [](frmMain& m) { return yesNo(m.menuItem("mnuCommOnline")->isChecked()); }, "no"},
        {"mnuCommOffline",
         [](frmMain& m) { return yesNo(m.menuItem("mnuCommOffline")->isChecked()); }, "yes"},
        {"toolbar Online", [](frmMain& m) { return yesNo(m.toolbarButton("Online")->isChecked()); },
         "no"},
        {"toolbar Offline",
         [](frmMain& m) { return yesNo(m.toolbarButton("Offline")->isChecked()); }, "yes"},
        {"labKvar", text([](frmMain& m) { return m.labKvar(); }), "---"},
        {"labCosf", text([](frmMain& m) { return m.labCosf(); }), "---"},
        {"labTemp", text([](frmMain& m) { return m.labTemp(); }), "---"},
        {"labIndCap", text([](frmMain& m) { return m.labIndCap(); }), "---"},
        {"LabSetDpf", text([](frmMain& m) { return m.LabSetDpf(); }), "---"},
        {"labSetIndCap", text([](frmMain& m) { return m.labSetIndCap(); }), "---"},
        {"labWeek", text([](frmMain& m) { return m.labWeek(); }), "---"},
        {"labMaxVolt", text([](frmMain& m) { return m.labMaxVolt(); }), ""},
        {"labMaxCurr", text([](frmMain& m) { return m.labMaxCurr(); }), ""},
        {"labMaxOvrl", text([](frmMain& m) { return m.labMaxOvrl(); }), ""},
        {"labMaxTemp", text([](frmMain& m) { return m.labMaxTemp(); }), ""},
    };
    // These five status panels are emptied, while the Online panel alone gets new text, OFFLINE.
    for (const char* key : {"PELMModel", "ManAut", "Alarm", "Refresh", "Autoset"}) {
        table.push_back({key, [key](frmMain& m) { return m.statusPanel(key)->text(); }, ""});
    }
    table.push_back(
        {"Online panel", [](frmMain& m) { return m.statusPanel("Online")->text(); }, "OFFLINE"});
    // The four readings of each of the three phases, each named through arrayName for its failure
    // message.
    for (int k = 0; k < 3; ++k) {
        table.push_back(
            {arrayName("labVolt", k), text([k](frmMain& m) { return m.labVolt(k); }), "---"});
        table.push_back(
            {arrayName("labOvrl", k), text([k](frmMain& m) { return m.labOvrl(k); }), "---"});
        table.push_back(
            {arrayName("labCurr", k), text([k](frmMain& m) { return m.labCurr(k); }), "---"});
        table.push_back(
            {arrayName("labSfas", k), text([k](frmMain& m) { return m.labSfas(k); }), "---"});
    }
    // All four device-info labels and the four lblExp labels read "Off-Line".
    for (int k = 0; k < 4; ++k) {
        table.push_back({arrayName("lblDeviceInfoOL", k),
                         text([k](frmMain& m) { return m.lblDeviceInfoOL(k); }), "Off-Line"});
        table.push_back(
            {arrayName("lblExp", k), text([k](frmMain& m) { return m.lblExp(k); }), "Off-Line"});
    }
    // All nine ssdCosf displays end on caption 191, including display 4, which was set to 0x40
    // above.
    for (int k = 0; k < 9; ++k) {
        table.push_back({arrayName("ssdCosf", k),
                         [k](frmMain& m) { return QString::number(m.ssdCosf(k)->caption()); },
                         "191"});
    }
    // These six bars are looked up by object name and must all be back to a flood of 0, including
    // barVolt, which was set to 40.
    for (const char* bar :
         {"barVolt", "barCurr", "barOvrl", "barKvarPlu", "barKvarMin", "barTempPlu"}) {
        table.push_back({bar,
                         [bar](frmMain& m) {
                             return QString::number(m.findChild<Panel3D*>(bar)->floodPercent());
                         },
                         "0"});
    }
    // All four maximum markers return to a top of 4150 twips; picMaxCurr started at 3000.
    for (const char* marker : {"picMaxCurr", "picMaxOvrl", "picMaxTemp", "picMaxVolt"}) {
        table.push_back(
            {marker,
             [marker](frmMain& m) { return QString::number(topTw(m.findChild<Picture*>(marker))); },
             "4150"});
    }
    // The picture at index 2 of ImageList2 is captured once, and every step picture must equal it
    // after going off line.
    const QImage stepOut = w().ImageList2()->image(2).toImage();
    // For each step: the panel is disabled, its count, time and kvar labels read "----", and its
    // percentage drops to 0, including panel 3, which was set to 70.
    for (int i = 0; i < frmMain::kStepCount; ++i) {
        table.push_back({arrayName("panStep", i),
                         [i](frmMain& m) { return yesNo(m.panStep(i)->isEnabled()); }, "no"});
        table.push_back({arrayName("picStep", i),
                         [i, stepOut](frmMain& m) {
                             return yesNo(m.picStep(i)->picture().toImage() == stepOut);
                         },
                         "yes"});
        for (const char* name : {"labStepCount", "labStepTime", "labStepKvar"}) {
            table.push_back(
                {arrayName(name, i),
                 [name, i](frmMain& m) { return m.findChild<Label*>(arrayName(name, i))->text(); },
                 "----"});
        }
        table.push_back(
            {arrayName("panStepPerc", i),
             [i](frmMain& m) { return QString::number(m.panStepPerc(i)->floodPercent()); }, "0"});
    }
    checkAll(w(), table);

    // The link ends up closed, and AlarmWord, set to 4 above, goes back to 0.
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(Stato_TCP(), TcpState::Closed);
    EXPECT_EQ(DeviceStatus.AlarmWord, 0);
    // No alarm of a controller no longer read: unknown, not "no alarm".
    EXPECT_EQ(DeviceStatus.AlarmBits, QString());
    // The view cache gets these fixed values: angle -1000; temperature, status byte, week power
    // factor and every phase measure and overload -1; and a step bitmap of 0x4000.
    const PelmViewCacheRecord& v = PelmViewCache;
    EXPECT_EQ(v.Angle, -1000);
    EXPECT_EQ(v.Temperature, -1);
    EXPECT_EQ(v.StatusByte, -1);
    EXPECT_EQ(v.WeekPf, -1);
    EXPECT_EQ(v.StepBitmap, 0x4000);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(v.Measures[static_cast<size_t>(k)], -1);
        EXPECT_EQ(v.Overloads[static_cast<size_t>(k)], -1);
    }
    EXPECT_EQ(log.lines(QStringLiteral("##")),
              QStringList({QStringLiteral("################## GO OFFLINE ##")}));
    // The step panels keep the model's layout: only disabled and blanked.
    EXPECT_EQ(CurrentInstrument.StepCount, 12);
    EXPECT_FALSE(w().labStepKvar(3)->isHidden());
}

TEST_F(OnlineTest, GoingOffLineBeforeAnyConnectionGivesTwelveSteps) {
    // Two pushes on Qt's override-cursor stack; afterwards none may remain, so GoOffline has to
    // restore until the stack is empty, not just once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GoOffline();
    // With no connection ever made, the step layout comes out at 12 steps.
    EXPECT_EQ(CurrentInstrument.StepCount, 12);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(OnlineTest, GoingOffLineDarkensAnOpenFrontPanelAndOpensNone) {
    GoOffline();
    // Even with no connection made, going off line aborts the socket exactly once and opens no
    // front-panel window.
    EXPECT_EQ(sim_.socket.aborts, 1);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        EXPECT_NE(top->objectName(), QStringLiteral("frmFrontOrvo"));
    }

    // The front panel, its two displays lit and its LEDs on: going off line darkens both
    // displays (the four small digits too) and every LED.
    auto front = std::make_unique<frmFrontOrvo>();
    for (int k = 0; k < 3; ++k) {
        front->digit(k)->setCaption(0x06);
    }
    for (int k = 0; k < 4; ++k) {
        front->digi2(k)->setCaption(0x06);
    }
    // LED rows are numbered from 1 to kLedRows, and each row is lit with pattern 0xFF.
    for (int row = 1; row <= frmFrontOrvo::kLedRows; ++row) {
        front->paintLedRow(row, 0xFF);
    }
    GoOffline();
    for (int k = 0; k < 3; ++k) {
        // Every digit of both displays must end on caption 255.
        EXPECT_EQ(front->digit(k)->caption(), 255) << "digit " << k;
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(front->digi2(k)->caption(), 255) << "small digit " << k;
    }
    for (int row = 1; row <= frmFrontOrvo::kLedRows; ++row) {
        for (int k = 0; k < frmFrontOrvo::kLedsPerRow; ++k) {
            // Every LED of every row is filled with QColor(128, 64, 64).
            EXPECT_EQ(front->shpLed(row, k)->fillColor(), QColor(128, 64, 64))
                << "LED " << row << "/" << k;
        }
    }
}

TEST_F(OnlineTest, GoingOnLineDecidesOnTheCurrentSlotsOwnRequests) {
    // The last slot of the scan is silent: the scan goes off line and closes the link, but the
    // current slot answered, so going on line reopens the link and connects.
    sim_.add(1, Family::Pelm, 1);
    // setSilent on the returned controller makes slot 2 give no answer during the scan.
    sim_.add(2, Family::Tarv)->setSilent(true);
    connect(1);
    EXPECT_TRUE(CurrentInstrument.Online);
    EXPECT_EQ(w().lblStatusLine()->text(), QStringLiteral("ON-LINE"));
    // Once made anew after the silent slot's first time-out, once reopened to go on line.
    EXPECT_EQ(sim_.socket.connects, 2);
    // The nominal data came from the device, not the defaults of a closed link.
    EXPECT_EQ(InstrumentTable[1].CtPrimary, 500);

    // The other way round: the current slot did not answer, though the last request did.
    sim_.engine.controller(2)->setSilent(false);
    sim_.engine.controller(1)->setSilent(true);
    connect(1);
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(w().lblStatusLine()->text(), QStringLiteral("OFF-LINE"));
}

TEST_F(OnlineTest, AnUnknownModelStaysOffLineWithAMessage) {
    // The Tarv is scanned normally, and its table entry is then given ModelCode 11, which GoOnline
    // does not accept as a model.
    sim_.add(1, Family::Tarv);
    ScanDevice(false);
    InstrumentTable[1].ModelCode = 11;
    // Set beforehand to show that the failed attempt clears StaticSetup as well as StepCount.
    CurrentInstrument.StaticSetup = true;
    // Cleared so that only the prompts GoOnline shows are counted; exactly one critical prompt,
    // titled Error, is expected.
    sim_.prompts.shown.clear();
    GoOnline();
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(CurrentInstrument.StepCount, 12);
    EXPECT_FALSE(CurrentInstrument.StaticSetup);
    ASSERT_EQ(sim_.prompts.shown.size(), 1U);
    EXPECT_EQ(sim_.prompts.shown[0].text,
              QStringLiteral("Unknown DEVICE model: scan the instruments again."));
    EXPECT_EQ(sim_.prompts.shown[0].title, QStringLiteral("Error"));
    EXPECT_EQ(sim_.prompts.shown[0].icon, PromptIcon::Critical);
    EXPECT_EQ(w().lblStatusLine()->text(), QStringLiteral("OFF-LINE"));
}

TEST_F(OnlineTest, ADisabledCurrentSlotIsNotConnected) {
    sim_.add(1, Family::Tarv);
    ScanDevice(false);
    // The slot is disabled after the scan, and the request log is cleared, so any request GoOnline
    // sent would show up.
    InstrumentTable[1].SlotEnable = 0;
    sim_.engine.clearRequests();
    // A marker text, to show that the disabled slot changes only the Online panel and leaves the
    // status line as it was.
    w().lblStatusLine()->setText(QStringLiteral("unchanged"));
    GoOnline();
    EXPECT_EQ(panel("Online"), QStringLiteral("INSTRUMENT DISABLED"));
    EXPECT_EQ(w().lblStatusLine()->text(), QStringLiteral("unchanged"));
    EXPECT_FALSE(CurrentInstrument.RefreshAll);
    EXPECT_TRUE(sim_.engine.requests().isEmpty());
}

TEST_F(OnlineTest, ComingFromFewStepsToMoreReenablesThem) {
    // The Nesk 13 has 7 steps (see kStepCases), so index 7 is its first absent panel: disabled and
    // with its parts hidden.
    sim_.add(1, Family::Nesk, 13);
    sim_.add(2, Family::Tarv);
    connect(1);
    EXPECT_FALSE(w().panStep(7)->isEnabled());
    EXPECT_TRUE(w().labStepKvar(7)->isHidden());
    GoOffline();
    CurrentInstrument.Slot = 2;
    // Going on line to the Tarv in slot 2 without a new scan must enable and show every panel
    // again, including those the Nesk had disabled.
    GoOnline();
    for (int i = 0; i < frmMain::kStepCount; ++i) {
        EXPECT_TRUE(w().panStep(i)->isEnabled()) << i;
        EXPECT_TRUE(w().labStep(i)->isEnabled()) << i;
        EXPECT_FALSE(w().cmdStepIn(i)->isHidden()) << i;
    }
}

TEST_F(OnlineTest, OpenEventWindowsAreAskedToReload) {
    sim_.add(1, Family::Tarv);
    // Parentless widgets with the event windows' object names, which GoOnline finds when going on
    // line; they are destroyed at the end of the test.
    QWidget live;
    live.setObjectName(QStringLiteral("frmLiveEvents"));
    connect(1);
    // With only the live-events window open, only the event-log poll is requested.
    EXPECT_TRUE(PendingRequests.EventLogPoll);
    EXPECT_FALSE(PendingRequests.HarEvents);
    // Reset so that the second GoOnline can be seen setting it again, now together with the
    // harmonic-events request.
    PendingRequests.EventLogPoll = false;
    QWidget harmonic;
    harmonic.setObjectName(QStringLiteral("frmHarEve"));
    GoOnline();
    EXPECT_TRUE(PendingRequests.EventLogPoll);
    EXPECT_TRUE(PendingRequests.HarEvents);
}

TEST_F(OnlineTest, AnEditionThatTakesCodesFromTheDeviceResetsThePelmPassword) {
    sim_.add(1, Family::Pelm, 1);
    UserPassword = QStringLiteral("typed");
    CustomSettings.DefPass = QStringLiteral("1234");
    connect(1);
    // Without FromDev, going on line leaves the typed password alone.
    EXPECT_EQ(UserPassword, QStringLiteral("typed"));
    CustomSettings.FromDev = true;
    GoOnline();
    // With FromDev set, the Pelm's login password becomes DefPass, while UserPassword, the
    // operator's own, keeps its value.
    EXPECT_EQ(UserLoginPassword(), QStringLiteral("1234"));
    EXPECT_EQ(UserPassword, QStringLiteral("typed")) << "the operator's own stays";
    // These values are global and outlive the test, so they are reset here.
    UserPassword.clear();
    DeviceAccessCodes = {};
}

// An edition that takes the access codes from the device uses the controller's user code (the
// default password for a Pelm) as the user password for the run; saving the settings afterwards
// keeps the operator's own password in the settings file, never the code read from a device.
TEST_F(OnlineTest, ACodeTakenFromTheDeviceIsNeverSavedAsTheOperatorsPassword) {
    struct Case {
        const char* name;
        ControllerSpec spec;
        // The login password expected in memory while the device is current: the device's user
        // code for Tarv and Nesk, and DefPass for the Pelm.
        const char* inMemory;
    };
    const Case cases[] = {{"Tarv", spec(Family::Tarv, 10), "4711"},
                          {"Nesk", spec(Family::Nesk, 13), "4711"},
                          {"Pelm", spec(Family::Pelm, 1), "1234"}};
    test::TempDir user;
    // Points the user-data folder at a temporary folder, with a trailing slash added, so the
    // settings file written below goes there.
    AppFolders.UserDataDir = user.path() + QLatin1Char('/');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimController* device = sim_.add(1, c.spec);
        // Both codes are set on every device; each family reads only its own, and the Pelm takes
        // DefPass instead.
        device->parameters().set(15, 0, 2, 4711);  // the Tarv's user code
        device->parameters().set(0, 0, 22, 4711);  // the Nesk's
        SetOperatorUserPassword(QStringLiteral("OWN"));
        CustomSettings.DefPass = QStringLiteral("1234");
        CustomSettings.FromDev = true;
        connect(1);
        ASSERT_TRUE(CurrentInstrument.Online);
        EXPECT_EQ(UserLoginPassword(), QLatin1String(c.inMemory));
        EXPECT_EQ(UserPassword, QStringLiteral("OWN"));

        // Saves the settings, then reads the file back line by line and unseals the value of the
        // "[PAS]=" entry; mid(6) skips that six-character prefix, and trimmed drops a trailing
        // carriage return. If several entries exist, the last one wins.
        ASSERT_TRUE(SalvaOpzioni());
        QFile f(SettingsFilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        std::optional<QString> stored;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.startsWith("[PAS]=")) {
                stored = UnprotectPassword(QString::fromLatin1(line.mid(6).trimmed()),
                                           AppFolders.UserDataDir);
            }
        }
        // stored stays empty when no entry was written, so a missing entry fails this check
        // instead of comparing as an empty password.
        EXPECT_EQ(stored, std::optional<QString>(QStringLiteral("OWN")));
        // The code stays the controller's while it is current.
        EXPECT_EQ(UserLoginPassword(), QLatin1String(c.inMemory));
    }
    // Resets the process-wide password, access codes and folders so later tests start from
    // defaults.
    SetOperatorUserPassword(QString());
    DeviceAccessCodes = {};
    AppFolders = {};
}

TEST_F(OnlineTest, TheOverridingStepsOptionNeedsTheVariantEditionAndARevision) {
    struct Case {
        const char* name;
        ControllerSpec spec;
        // The edition number written into CustomSettings.CustCod before connecting.
        int custCod;
        bool option;
    };
    // By these rows, the option needs edition 1 and a Pelm: model 1 needs revision 1 or above,
    // models 2 and 3 pass at the revisions shown, and edition 0 and the Tarv never get it.
    const Case cases[] = {
        {"model 1 rev 0", spec(Family::Pelm, 1, 0), 1, false},
        {"model 1 rev 1", spec(Family::Pelm, 1, 1), 1, true},
        {"model 2 rev 7", spec(Family::Pelm, 2, 7), 1, true},
        {"model 3 rev 0", spec(Family::Pelm, 3, 0), 1, true},
        {"other edition", spec(Family::Pelm, 4, 8), 0, false},
        {"Tarv", spec(Family::Tarv, 10), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim_.add(1, c.spec);
        CustomSettings.CustCod = c.custCod;
        connect(1);
        ASSERT_TRUE(CurrentInstrument.Online);
        // OvrSteOption is decided anew on every connection, since each case connects again with
        // its own edition set beforehand.
        EXPECT_EQ(CurrentInstrument.OvrSteOption, c.option);
    }
}

TEST_F(OnlineTest, StaticSetupAndWaveformSizesFollowTheModel) {
    struct Case {
        ControllerSpec spec;
        bool staticSetup;
        int points, samples;
    };
    // By these rows, only the model-4 Pelm has a static setup, and only the first Pelm gets 256
    // points and 128 samples; all the others get 128 and 64.
    const Case cases[] = {{spec(Family::Pelm, 1), false, 256, 128},
                          {spec(Family::Pelm, 4), true, 128, 64},
                          {spec(Family::Tarv, 10), false, 128, 64},
                          {spec(Family::Nesk, 12), false, 128, 64}};
    for (const Case& c : cases) {
        sim_.add(1, c.spec);
        connect(1);
        EXPECT_EQ(CurrentInstrument.StaticSetup, c.staticSetup);
        EXPECT_EQ(WavePoints, c.points);
        EXPECT_EQ(WaveSamples, c.samples);
    }
}

}  // namespace
}  // namespace pelm
