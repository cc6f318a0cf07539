// What the main window holds once loaded: its named controls, the 32 step
// panels, the dial's scale dots, toolbar buttons and status-bar panels by key
// and number, the menus with their text ids, and the start-up reveal.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <vector>

#include "base/Twips.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "support/TempDir.h"
#include "support/TextDatabase.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"
#include "ui/main/ImageList.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/Picture.h"
#include "ui/main/SSDisp.h"
#include "ui/main/Shape.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// Restores the shared records a test changes.
class MainWindowBuild : public ::testing::Test {
  protected:
    // Resets the two shared records and closes the text database after every test, so a flag such
    // as ShowStepPower, a ProNaml or BackPic value, or an opened tagged table never leaks into the
    // next test's window.
    void TearDown() override {
        CustomSettings = CustomSettingsRecord{};
        CurrentInstrument = CurrentInstrumentRecord{};
        CloseTextDatabase();
    }

    // A translations table whose text of id n reads "ENG n", so that what the
    // window shows names the id it was given.
    void openTaggedTexts(int from, int to) {
        // Builds one row per id from `from` to `to` inclusive, so openTaggedTexts(1, 400) writes
        // 400 rows and every id a test looks up must fall inside the range it opened.
        std::vector<test::TextRow> rows;
        for (int id = from; id <= to; ++id) {
            rows.push_back(test::taggedRow(id, QString::number(id)));
        }
        // The table must be written to the file before OpenTextDatabase reads it; a failed
        // ASSERT_TRUE here returns only from this helper, and the test then goes on and fails at
        // its caption checks.
        ASSERT_TRUE(test::writeTextDatabase(texts_.file(QStringLiteral("texts.db")), rows));
        ASSERT_TRUE(OpenTextDatabase(texts_.file(QStringLiteral("texts.db"))));
    }

    // Gives the expected caption for an id, e.g. tagged(52) is "ENG 52", which matches what the
    // window shows for id 52 only while a tagged table covering 52 is open.
    static QString tagged(int id) { return QStringLiteral("ENG %1").arg(id); }

  private:
    // Each test gets its own fixture and so its own directory for texts.db.
    test::TempDir texts_;
};

// Counting matches with findChildren, which searches all descendants, means a missing control (0)
// and a duplicated name (2 or more) both fail the same check.
TEST_F(MainWindowBuild, EveryNamedControlExistsOnce) {
    frmMain window;
    // Single controls, plus first elements such as "DeviceLine(0)" and the one-element "Fix"
    // headings spelled out as literal names.
    QStringList names = {"SSPanel1",
                         "SSPanel2",
                         "SSPanel3",
                         "SSPanel4",
                         "SSPanel5",
                         "SSPanel6",
                         "SSPanel7",
                         "SSPanel8",
                         "panInfo",
                         "StepPanel",
                         "Label1",
                         "Label2",
                         "Label6",
                         "Label7",
                         "Label8",
                         "Label9",
                         "Label10",
                         "Label11",
                         "labPhaseAngle",
                         "barVolt",
                         "barCurr",
                         "barOvrl",
                         "barKvarPlu",
                         "barKvarMin",
                         "barTempPlu",
                         "labMaxVolt",
                         "labMaxCurr",
                         "labMaxOvrl",
                         "labMaxTemp",
                         "picMaxVolt",
                         "picMaxCurr",
                         "picMaxOvrl",
                         "picMaxTemp",
                         "labKvar",
                         "labTemp",
                         "sspCosf",
                         "sspSet",
                         "sspWeek",
                         "labDpfInd",
                         "labDpfCap",
                         "labSetInd",
                         "labSetCap",
                         "labWeekInd",
                         "labWeekCap",
                         "labCosf",
                         "labIndCap",
                         "LabSetDpf",
                         "labSetIndCap",
                         "labWeek",
                         "barSetPoint",
                         "udSetPoint",
                         "Shape1",
                         "Shape2",
                         "Shape3",
                         "PanAngle",
                         "shpSet",
                         "linVector",
                         "labOnStep",
                         "labSloErr",
                         "labstepneed",
                         "labStepSlct",
                         "labRifIntg",
                         "labRifNval",
                         "labmeankvar",
                         "lblDeviceName",
                         "lblDeviceName2",
                         "lblDeviceUserName",
                         "lblDeviceUserName2",
                         "DeviceImage",
                         "lblStatusLine",
                         "pnlError",
                         "lblError",
                         "ImageErr",
                         "labTitle",
                         "labStepKvarFix",
                         "Frame6",
                         "Frame7",
                         "scrCond",
                         "InstList",
                         "Toolbar1",
                         "StatusBar1",
                         "DeviceLine(0)",
                         "panStepPercFix(1)",
                         "labStepCountFix(1)",
                         "labStepTimeFix(1)"};
    // Each pair expands into count element names for indices 0 to count-1; e.g. {"labVolt", 3}
    // adds the names for indices 0, 1 and 2, and {"ShpCosScale", 38} adds 0 to 37.
    const std::vector<std::pair<QString, int>> arrays = {
        {"labVolt", 3},      {"labCurr", 3},      {"labOvrl", 3},         {"labVsca", 6},
        {"labtempscale", 6}, {"ssdCosf", 9},      {"shpActDpf", 3},       {"linRadius", 3},
        {"labSfas", 3},      {"ShpCosScale", 38}, {"lblDeviceInfoOL", 4}, {"lblExp", 4},
        {"Image1", 4},       {"panStep", 32},     {"labStep", 32},        {"picStep", 32},
        {"labStepKvar", 32}, {"panStepPerc", 32}, {"labStepCount", 32},   {"labStepTime", 32},
        {"cmdStepIn", 32},   {"cmdStepOut", 32}};
    for (const auto& [name, count] : arrays) {
        for (int i = 0; i < count; ++i) {
            names << arrayName(name, i);
        }
    }
    // lblLabel1 has gaps: only indices 0-3 and 8-11 are expected, eight names in all.
    for (int i : {0, 1, 2, 3, 8, 9, 10, 11}) {
        names << arrayName(QStringLiteral("lblLabel1"), i);
    }
    for (const QString& name : names) {
        EXPECT_EQ(window.findChildren<QWidget*>(name).size(), 1) << name.toStdString();
    }
    // These are looked up as QObject because only their existence is checked here, not that they
    // are widgets.
    for (const QString& name :
         {QStringLiteral("Timer1"), QStringLiteral("ImageList2"), QStringLiteral("ImageListNew")}) {
        EXPECT_NE(window.findChild<QObject*>(name), nullptr) << name.toStdString();
    }
    // The timer fires once per second.
    EXPECT_EQ(window.Timer1()->interval(), 1000);
    // ImageList2 is numbered from 1, so its eight images are image(1) to image(8).
    EXPECT_EQ(window.ImageList2()->count(), 8);
    for (int n = 1; n <= 8; ++n) {
        EXPECT_FALSE(window.ImageList2()->image(n).isNull()) << n;
    }
}

// Ids 1 to 2400 cover the highest caption id checked below, 2380.
TEST_F(MainWindowBuild, CaptionsComeFromTheirTextIds) {
    openTaggedTexts(1, 2400);
    frmMain window;
    // Each label is paired with the text id of its caption; e.g. Label2 must read "ENG 52" and
    // labTitle "ENG 134".
    const std::vector<std::pair<Label*, int>> captions = {
        {window.Label2(), 52},       {window.Label6(), 55},         {window.Label11(), 53},
        {window.Label8(), 56},       {window.Label10(), 51},        {window.Label7(), 57},
        {window.Label9(), 58},       {window.labPhaseAngle(), 369}, {window.lblLabel1(8), 2377},
        {window.lblLabel1(9), 2378}, {window.lblLabel1(10), 2379},  {window.lblLabel1(11), 2380},
        {window.labTitle(), 134}};
    for (const auto& [label, id] : captions) {
        EXPECT_EQ(label->text(), tagged(id)) << label->objectName().toStdString();
    }
    // Fixed captions keep their wording.
    EXPECT_EQ(window.Label1()->text(), QStringLiteral("DELTA-kVar"));
    // Only elements 8 to 11 of lblLabel1 are translated; element 0 keeps its own wording.
    EXPECT_EQ(window.lblLabel1(0)->text(), QStringLiteral("Exp 1"));
    EXPECT_EQ(window.labStepKvarFix()->text(), QStringLiteral("Kvar"));
    EXPECT_EQ(window.labStepCountFix(1)->text(), QStringLiteral("OpCnt"));
    EXPECT_EQ(window.labStepTimeFix(1)->text(), QStringLiteral("Time"));
}

TEST_F(MainWindowBuild, ThirtyTwoStepPanelsSideBySide) {
    frmMain window;
    // twipRect reports geometry in twips relative to the parent, so the first step panel sits at
    // the origin of Frame7, 975 wide and 3225 high.
    const QRectF first = twipRect(window.panStep(0));
    EXPECT_EQ(first, QRectF(0, 0, 975, 3225));
    // The first step picture is centred in its panel, and every new panel
    // repeats the first one's parts in the same places.
    EXPECT_EQ(leftTw(window.picStep(0)), (975 - 750) / 2.0);
    // With a width of 750 the centring puts the picture's left edge at (975 - 750) / 2 = 112.5
    // twips.
    EXPECT_EQ(widthTw(window.picStep(0)), 750);
    EXPECT_EQ(heightTw(window.picStep(0)), 600);
    // Panel i sits i * 975 twips to the right of the first; e.g. panel 31 starts at 30225, so the
    // row of panels spans 31200 twips.
    for (int i = 0; i < frmMain::kStepCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(window.panStep(i)->parentWidget(), window.Frame7());
        EXPECT_EQ(twipRect(window.panStep(i)), first.translated(i * 975, 0));
        EXPECT_FALSE(window.panStep(i)->isHidden());
        // The number is i + 1 padded to two digits with zeros: index 0 gives "STEP 01", index 8
        // gives "STEP 09".
        EXPECT_EQ(window.labStep(i)->text(),
                  QStringLiteral("STEP %1").arg(i + 1, 2, 10, QLatin1Char('0')));
        // Each part is compared with the same part of panel 0; because geometry is relative to the
        // parent panel, equal rects mean the part sits in the same place in every panel.
        const std::vector<std::pair<QWidget*, QWidget*>> parts = {
            {window.labStep(i), window.labStep(0)},
            {window.picStep(i), window.picStep(0)},
            {window.labStepKvar(i), window.labStepKvar(0)},
            {window.panStepPerc(i), window.panStepPerc(0)},
            {window.labStepCount(i), window.labStepCount(0)},
            {window.labStepTime(i), window.labStepTime(0)},
            {window.cmdStepIn(i), window.cmdStepIn(0)},
            {window.cmdStepOut(i), window.cmdStepOut(0)}};
        for (const auto& [part, model] : parts) {
            EXPECT_EQ(part->parentWidget(), window.panStep(i)) << part->objectName().toStdString();
            EXPECT_EQ(twipRect(part), twipRect(model)) << part->objectName().toStdString();
            // Every part must be shown except panStepPerc, whose visibility depends on
            // ShowStepPower as the next test checks.
            EXPECT_FALSE(part->isHidden() && part != window.panStepPerc(i));
        }
        EXPECT_EQ(window.cmdStepIn(i)->text(), QStringLiteral("IN"));
        EXPECT_EQ(window.cmdStepOut(i)->text(), QStringLiteral("OUT"));
    }
    EXPECT_EQ(window.labStep(0)->text(), QStringLiteral("STEP 01"));
    EXPECT_EQ(window.labStep(31)->text(), QStringLiteral("STEP 32"));
    // Index 32 is past the last panel and yields nullptr.
    EXPECT_EQ(window.panStep(32), nullptr);
}

// A fresh window is built for each value because the flag is read only while the window is built;
// TearDown resets CurrentInstrument afterwards.
TEST_F(MainWindowBuild, StepPowerPanelsFollowTheFlagAtLoad) {
    for (const bool shown : {false, true}) {
        CurrentInstrument.ShowStepPower = shown;
        frmMain window;
        for (int i = 0; i < frmMain::kStepCount; ++i) {
            EXPECT_EQ(!window.panStepPerc(i)->isHidden(), shown) << i;
        }
        // The heading panel above the step percentages follows the same flag as the 32 step
        // panels.
        EXPECT_EQ(!window.panStepPercFix(1)->isHidden(), shown);
    }
}

TEST_F(MainWindowBuild, ScaleDotsRingTheDialEveryTenDegrees) {
    frmMain window;
    const QRectF dial = twipRect(window.Shape1());
    // The dial's centre is (180 + 1402.5, 240 + 1402.5) = (1582.5, 1642.5) and the dots lie at
    // 0.52 * 2805 = 1458.6 twips from it, the numbers the checks below use.
    ASSERT_EQ(dial, QRectF(180, 240, 2805, 2805));
    // Element 0 exists but stays hidden; the visible dots are counted from 1.
    EXPECT_TRUE(window.ShpCosScale(0)->isHidden());
    // Dot 1 at 0 degrees (right of the centre), dot 10 at 90 degrees (below it).
    EXPECT_NEAR(leftTw(window.ShpCosScale(1)), 1582.5 + 1458.6 - 20, 0.01);
    EXPECT_NEAR(topTw(window.ShpCosScale(1)), 1642.5 - 20, 0.01);
    // Y grows downward, so 90 degrees is below the centre; dot 19 is at (19 - 1) * 10 = 180
    // degrees, left of the centre at 1582.5 - 1458.6 - 20 = 103.9 twips.
    EXPECT_NEAR(leftTw(window.ShpCosScale(10)), 1582.5 - 20, 0.2);
    EXPECT_NEAR(topTw(window.ShpCosScale(10)), 1642.5 + 1458.6 - 20, 0.01);
    EXPECT_NEAR(leftTw(window.ShpCosScale(19)), 1582.5 - 1458.6 - 20, 0.01);
    // The test takes the point 20 twips right of and below each dot's top-left corner as the dot's
    // position on the ring, and checks its distance from the dial centre.
    for (int k = 1; k <= frmMain::kScaleDots; ++k) {
        SCOPED_TRACE(k);
        Shape* dot = window.ShpCosScale(k);
        EXPECT_FALSE(dot->isHidden());
        EXPECT_EQ(dot->parentWidget(), window.PanAngle());
        EXPECT_EQ(widthTw(dot), 60);
        const QPointF centre = twipRect(dot).topLeft() + QPointF(20, 20) - dial.center();
        EXPECT_NEAR(std::hypot(centre.x(), centre.y()), 0.52 * 2805, 0.01);
    }
    // The last dot lies on the first.
    EXPECT_EQ(window.ShpCosScale(37)->geometry(), window.ShpCosScale(1)->geometry());
    // The twip positions agree within one twip as well as in pixel geometry.
    EXPECT_NEAR(leftTw(window.ShpCosScale(37)), leftTw(window.ShpCosScale(1)), 1);
    EXPECT_NEAR(topTw(window.ShpCosScale(37)), topTw(window.ShpCosScale(1)), 1);
    EXPECT_EQ(window.ShpCosScale(38), nullptr);
}

TEST_F(MainWindowBuild, ToolbarButtonsByNumberAndKey) {
    // Ids 1 to 2300 cover the highest tool-tip id in the table, 2207.
    openTaggedTexts(1, 2300);
    frmMain window;
    // Number, key ("" for a button without one, "-" for a plain separator),
    // tool-tip text id (0 for none).
    struct Button {
        int number;
        const char* key;
        int toolTipId;
    };
    // Buttons are numbered from 1 in toolbar order; "MdmSep" is a separator that still has a key.
    const Button buttons[] = {{1, "Online", 2124},
                              {2, "Offline", 2125},
                              {3, "-", 0},
                              {4, "MdmCall", 298},
                              {5, "MdmWait", 0},
                              {6, "MdmHang", 300},
                              {7, "MdmSep", 0},
                              {8, "Password", 2126},
                              {9, "-", 0},
                              {10, "Man", 2127},
                              {11, "Aut", 2128},
                              {12, "-", 0},
                              {13, "B Setup", 2129},
                              {14, "A Setup", 2130},
                              {15, "F Setup", 2169},
                              {16, "S Setup", 2204},
                              {17, "C Setup", 2196},
                              {18, "M Setup", 2207},
                              {19, "AlarmProp", 2131},
                              {20, "Rtc Setup", 2167},
                              {21, "Save", 2137},
                              {22, "Load", 2142},
                              {23, "Print", 2157},
                              {24, "-", 0},
                              {25, "Front", 2158},
                              {26, "-", 0},
                              {27, "Log", 2106},
                              {28, "Graph", 2108},
                              {29, "EventLog", 2172},
                              {30, "FFT", 2171},
                              {31, "Wave", 2178},
                              {32, "-", 0},
                              {33, "", 0},
                              {34, "", 0},
                              {35, "-", 0},
                              {36, "Lock", 2159},
                              {37, "Unlock", 2160},
                              {38, "-", 0},
                              {39, "Test", 333},
                              {40, "-", 0},
                              {41, "Reboot", 0},
                              {42, "Autoset", 0},
                              {43, "Recalc", 0},
                              {44, "UpdateFw", 0}};
    // Asserting the count first keeps the loop below from reading past the last button.
    ASSERT_EQ(window.toolbarButtonCount(), 44);
    int pictures = 0;
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.number);
        QAction* action = window.toolbarButton(b.number);
        ASSERT_NE(action, nullptr);
        const QString key = QString::fromLatin1(b.key);
        // A button is a separator when its key is "-" or "MdmSep"; only MdmSep can be reached by
        // key, since plain separators skip every check after this one.
        const bool separator = key == QStringLiteral("-") || key == QStringLiteral("MdmSep");
        EXPECT_EQ(action->isSeparator(), separator);
        if (key == QStringLiteral("-")) {
            continue;
        }
        // A tool-tip id of 0 means the tip is not checked here; Reboot and UpdateFw get fixed tips
        // checked after the loop.
        if (b.toolTipId != 0) {
            EXPECT_EQ(action->toolTip(), tagged(b.toolTipId));
        }
        EXPECT_EQ(action->property("key").toString(), key);
        // Buttons 33 and 34 have an empty key and are hidden, so they cannot be looked up by key
        // and are not counted as pictures.
        if (key.isEmpty()) {
            EXPECT_FALSE(action->isVisible());
            continue;
        }
        EXPECT_EQ(window.toolbarButton(key), action);
        EXPECT_EQ(action->objectName(), key);
        // Of the 44 buttons, 9 are "-" separators, one is MdmSep and two are keyless, leaving 44 -
        // 9 - 1 - 2 = 32 buttons that must have a picture in ImageListNew and an icon.
        if (!separator) {
            EXPECT_FALSE(window.ImageListNew()->image(key).isNull());
            EXPECT_FALSE(action->icon().isNull());
            ++pictures;
        }
    }
    EXPECT_EQ(pictures, 32);
    // These tips are fixed wording, not text ids; "UpdateFw" shows as "Update Fw".
    EXPECT_EQ(window.toolbarButton(QStringLiteral("Reboot"))->toolTip(), QStringLiteral("Reboot"));
    EXPECT_EQ(window.toolbarButton(QStringLiteral("UpdateFw"))->toolTip(),
              QStringLiteral("Update Fw"));
    // Only the Online/Offline and Man/Aut pairs are checked as checkable.
    for (const char* pressed : {"Online", "Offline", "Man", "Aut"}) {
        EXPECT_TRUE(window.toolbarButton(QString::fromLatin1(pressed))->isCheckable()) << pressed;
    }
    // Numbers outside 1 to 44 and an empty key all yield nullptr; the empty key does not match the
    // keyless buttons 33 and 34.
    EXPECT_EQ(window.toolbarButton(0), nullptr);
    EXPECT_EQ(window.toolbarButton(45), nullptr);
    EXPECT_EQ(window.toolbarButton(QString()), nullptr);
    EXPECT_EQ(window.Toolbar1()->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST_F(MainWindowBuild, StatusBarPanelsByKeyAndNumber) {
    // Ids 1 to 400 cover the highest panel tool-tip id, 368.
    openTaggedTexts(1, 400);
    frmMain window;
    // Order gives each panel its number from 1 to 9; a tool-tip id of 0 means the panel has no tip
    // at all.
    const std::pair<const char*, int> panels[] = {
        {"PELMModel", 368}, {"Online", 310},  {"Settings", 0},  {"ManAut", 367}, {"Alarm", 47},
        {"Refresh", 309},   {"Autoset", 366}, {"UserLevel", 0}, {"Modem", 307}};
    int number = 0;
    for (const auto& [key, toolTipId] : panels) {
        ++number;
        Label* panel = window.statusPanel(QString::fromLatin1(key));
        ASSERT_NE(panel, nullptr) << key;
        // The number and the key must lead to the same Label object.
        EXPECT_EQ(window.statusPanel(number), panel) << key;
        EXPECT_EQ(panel->parentWidget(), window.StatusBar1()) << key;
        EXPECT_EQ(panel->toolTip(), toolTipId == 0 ? QString() : tagged(toolTipId)) << key;
        // Writing through one lookup and reading through another confirms that key lookup returns
        // the live panel.
        panel->setText(QStringLiteral("x"));
        EXPECT_EQ(window.statusPanel(QString::fromLatin1(key))->text(), QStringLiteral("x"));
    }
    // Number 10 is past the last panel and an unknown key finds nothing; both yield nullptr.
    EXPECT_EQ(window.statusPanel(10), nullptr);
    EXPECT_EQ(window.statusPanel(QStringLiteral("Nothing")), nullptr);
}

TEST_F(MainWindowBuild, MenusWithTheirTextIdsAndDesignStates) {
    // Ids 1 to 4100 cover the highest menu text id, 4099.
    openTaggedTexts(1, 4100);
    frmMain window;
    QStringList topLevel;
    // The menu bar's top-level order is compared by object name.
    for (QAction* a : window.menuBar()->actions()) {
        topLevel << a->objectName();
    }
    EXPECT_EQ(topLevel, QStringList({"mnuView", "mnuPassword", "mnuConfiguration", "mnuMode",
                                     "mnuComm", "mnuPar", "mnuTools", "mnuHelp"}));

    struct Item {
        const char* name;
        const char* parent;
        int textId;
    };
    // The parent can be a submenu rather than a top-level menu, e.g. mnuComandiTop under
    // mnuComandi and the reset items under mnuReset.
    const Item items[] = {{"mnuViewFrontPanel", "mnuView", 2007},
                          {"mnuViewDatalog", "mnuView", 2002},
                          {"mnuViewGraph", "mnuView", 2005},
                          {"mnuViewEvents", "mnuView", 2003},
                          {"mnuViewWaveFFT", "mnuView", 2171},
                          {"mnuViewHarEvents", "mnuView", 2178},
                          {"mnuViewProtArmoniche", "mnuView", 3725},
                          {"mnuExit", "mnuView", 2004},
                          {"mnuConfOptions", "mnuConfiguration", 2012},
                          {"mnuModeMan", "mnuMode", 2015},
                          {"mnuModeAut", "mnuMode", 2014},
                          {"mnuCommOnline", "mnuComm", 2010},
                          {"mnuCommOffline", "mnuComm", 2009},
                          {"mnuMdmCall", "mnuComm", 289},
                          {"mnuMdmHang", "mnuComm", 215},
                          {"mnuParBase", "mnuPar", 2132},
                          {"mnuParAdv", "mnuPar", 2133},
                          {"mnuParFun", "mnuPar", 2170},
                          {"mnuParSta", "mnuPar", 2206},
                          {"mnuParAlarm", "mnuPar", 2150},
                          {"mnuParSetup", "mnuPar", 101},
                          {"mnuParGenera", "mnuPar", 2568},
                          {"mnuParSave", "mnuPar", 2134},
                          {"mnuParLoad", "mnuPar", 2135},
                          {"mnuParPrint", "mnuPar", 2136},
                          {"mnuLogoDisplay", "mnuPar", 3607},
                          {"mnuInfoPage", "mnuPar", 3608},
                          {"mnuOrologio", "mnuPar", 2167},
                          {"mnuParModem", "mnuPar", 2207},
                          {"mnuComandi", "mnuTools", 4099},
                          {"mnuComandiTop", "mnuComandi", 4098},
                          {"mnuTest", "mnuTools", 333},
                          {"mnuLock", "mnuTools", 2159},
                          {"mnuUnlock", "mnuTools", 2160},
                          {"mnuReset", "mnuTools", 2115},
                          {"mnuResetVoltPeak", "mnuReset", 2122},
                          {"mnuResetCurrPeak", "mnuReset", 2117},
                          {"mnuResetWeekPF", "mnuReset", 2123},
                          {"mnuResetOvrlPeak", "mnuReset", 2118},
                          {"mnuResetTempPeak", "mnuReset", 2120},
                          {"mnuResetCount", "mnuReset", 2116},
                          {"mnuResetTime", "mnuReset", 2121},
                          {"mnuResetKvar", "mnuReset", 2194},
                          {"mnuResetEventLog", "mnuReset", 2172},
                          {"mnuResetHarmEvents", "mnuReset", 2178},
                          {"mnuResetAll", "mnuReset", 2165},
                          {"mnuHelpAbout", "mnuHelp", 2200}};
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        QAction* action = window.menuItem(QString::fromLatin1(item.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->objectName(), QString::fromLatin1(item.name));
        // The id stored on the action must equal the table's id, and the shown text must be that
        // id's tagged text.
        EXPECT_EQ(textId(action), item.textId);
        EXPECT_EQ(action->text(), tagged(item.textId));
        EXPECT_TRUE(window.menu(QString::fromLatin1(item.parent))->actions().contains(action));
    }
    // The top-level ids are not listed here, so each one's stored id is read back and its text
    // must match it.
    for (const char* top : {"mnuView", "mnuPassword", "mnuConfiguration", "mnuMode", "mnuComm",
                            "mnuPar", "mnuTools", "mnuHelp"}) {
        QAction* action = window.menuItem(QString::fromLatin1(top));
        EXPECT_EQ(action->text(), tagged(textId(action))) << top;
    }
    // Separators are named items reachable through menuItem like any other entry.
    for (const char* separator : {"sep1", "mnuMdmSep", "sepPar1", "sep3", "sep2", "mnuComandi_sep",
                                  "sept1", "sept2", "sepres"}) {
        ASSERT_NE(window.menuItem(QString::fromLatin1(separator)), nullptr) << separator;
        EXPECT_TRUE(window.menuItem(QString::fromLatin1(separator))->isSeparator()) << separator;
    }
    // These four top-level menus are disabled when the window is built.
    for (const char* disabled : {"mnuView", "mnuMode", "mnuPar", "mnuTools"}) {
        EXPECT_FALSE(window.menuItem(QString::fromLatin1(disabled))->isEnabled()) << disabled;
    }
    // These three items exist, with text ids, but start hidden.
    for (const char* hidden : {"mnuParSta", "mnuParSetup", "mnuParGenera"}) {
        EXPECT_FALSE(window.menuItem(QString::fromLatin1(hidden))->isVisible()) << hidden;
    }
    // Going online and offline have the F5 and F6 shortcuts.
    EXPECT_EQ(window.menuItem(QStringLiteral("mnuCommOnline"))->shortcut(),
              QKeySequence(Qt::Key_F5));
    EXPECT_EQ(window.menuItem(QStringLiteral("mnuCommOffline"))->shortcut(),
              QKeySequence(Qt::Key_F6));
}

// Only element 0 of the command list exists after building; higher indices are created on demand
// by LoadMnuComandiList.
TEST_F(MainWindowBuild, CommandItemsAreCreatedFromTheFirstInIndexOrder) {
    frmMain window;
    QMenu* commands = window.menu(QStringLiteral("mnuComandi"));
    ASSERT_NE(window.mnuComandiList(0), nullptr);
    EXPECT_EQ(window.mnuComandiList(0)->text(), QStringLiteral("Comando 1"));
    EXPECT_EQ(window.mnuComandiList(1), nullptr);
    // Loading 3 before 2 still places 2 ahead of 3 in the menu, and loading 2 again returns the
    // same action rather than adding another.
    QAction* third = window.LoadMnuComandiList(3);
    QAction* second = window.LoadMnuComandiList(2);
    EXPECT_EQ(window.LoadMnuComandiList(2), second);
    EXPECT_EQ(second->objectName(), QStringLiteral("mnuComandiList(2)"));
    const QList<QAction*> actions = commands->actions();
    EXPECT_LT(actions.indexOf(window.mnuComandiList(0)), actions.indexOf(second));
    EXPECT_LT(actions.indexOf(second), actions.indexOf(third));
    // Index 27 yields nullptr instead of creating an item.
    EXPECT_EQ(window.LoadMnuComandiList(27), nullptr);
}

TEST_F(MainWindowBuild, LoadingSetsCaptionPanelsAndBackground) {
    // One valid 8 by 8 picture and one text file that no image loader can read, used as good and
    // bad background paths.
    test::TempDir dir;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(dir.file("back.png")));
    QFile notAPicture(dir.file("back.txt"));
    ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.write("no picture here");
    notAPicture.close();

    // The title must be ProNaml, a space and then a version of three dotted numbers at the end.
    CustomSettings.ProNaml = QStringLiteral("PELM Control Centre");
    CustomSettings.BackPic = dir.file("back.png");
    {
        frmMain window;
        EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("PELM Control Centre ")));
        EXPECT_TRUE(window.windowTitle().contains(QRegularExpression("\\d+\\.\\d+\\.\\d+$")));
        EXPECT_EQ(window.backPicture().size(), QSize(8, 8));
        // The three digit panels start fully flooded in dark red.
        for (Panel3D* digits : {window.sspCosf(), window.sspSet(), window.sspWeek()}) {
            EXPECT_EQ(digits->floodPercent(), 100);
            EXPECT_EQ(digits->floodColor(), QColor(128, 0, 0));
        }
        // Both frames get a light grey background.
        for (QFrame* f : {window.Frame6(), window.Frame7()}) {
            EXPECT_EQ(f->palette().color(QPalette::Window), QColor(226, 226, 226));
        }
    }
    // An empty path, a missing file and a file that is not a picture all leave the background
    // picture null; each case builds a new window because the path is read at build time.
    for (const QString& missing : {QString(), dir.file("none.png"), dir.file("back.txt")}) {
        CustomSettings.BackPic = missing;
        frmMain window;
        EXPECT_TRUE(window.backPicture().isNull()) << missing.toStdString();
    }
}

// A highlighted label is both opaque and drawn with a single border; the others are neither.
TEST_F(MainWindowBuild, OneLabelOfAGaugeIsHighlighted) {
    frmMain window;
    // At start the first label of each gauge is highlighted.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(window.labVolt(i)->isOpaque(), i == 0);
        EXPECT_EQ(window.labCurr(i)->hasSingleBorder(), i == 0);
    }
    // The first argument picks which of the three labels becomes highlighted; here labOvrl(2) is
    // chosen and labOvrl(0) and labOvrl(1) lose their highlight.
    window.StileScritte(window.labOvrl(2), window.labOvrl(0), window.labOvrl(1), window.labOvrl(2));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(window.labOvrl(i)->isOpaque(), i == 2) << i;
        EXPECT_EQ(window.labOvrl(i)->hasSingleBorder(), i == 2) << i;
    }
    // The voltage labels carry the line pair they measure as their tool-tip.
    EXPECT_EQ(window.labVolt(0)->toolTip(), QStringLiteral("L1-L2"));
    EXPECT_EQ(window.labVolt(2)->toolTip(), QStringLiteral("L3-L1"));
}

TEST_F(MainWindowBuild, MostraPannelliRevealsThePanelsInOrder) {
    frmMain window;
    // Records the object name of each watched panel as it receives a Show event, and returns false
    // so the event still reaches the panel.
    class ShowRecorder : public QObject {
      public:
        QStringList shown;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show) {
                shown << watched->objectName();
            }
            return false;
        }
    } recorder;
    // The panels are listed in the expected reveal order, which is not their numeric order.
    const QList<Panel3D*> panels = {window.SSPanel3(), window.SSPanel4(), window.SSPanel2(),
                                    window.SSPanel5(), window.SSPanel6(), window.SSPanel7(),
                                    window.StepPanel()};
    // Every panel must start hidden, so each one is shown exactly once by MostraPannelli and
    // recorded.
    for (Panel3D* p : panels) {
        EXPECT_TRUE(p->isHidden()) << p->objectName().toStdString();
        p->installEventFilter(&recorder);
    }
    // MostraPannelli shows the window itself as well as the panels.
    MostraPannelli(window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(recorder.shown, QStringList({"SSPanel3", "SSPanel4", "SSPanel2", "SSPanel5",
                                           "SSPanel6", "SSPanel7", "StepPanel"}));
    for (Panel3D* p : panels) {
        EXPECT_TRUE(p->isVisible()) << p->objectName().toStdString();
    }
}

// The shared window must not be loaded yet, so no earlier test may leave it built.
TEST_F(MainWindowBuild, TheProgramWindowIsBuiltAtFirstUse) {
    ASSERT_FALSE(MainWindowLoaded());
    // The first call builds the window, and later calls return the same object until
    // UnloadMainWindow drops it.
    frmMain& window = MainWindow();
    EXPECT_TRUE(MainWindowLoaded());
    EXPECT_EQ(&MainWindow(), &window);
    UnloadMainWindow();
    EXPECT_FALSE(MainWindowLoaded());
}

}  // namespace
}  // namespace pelm
