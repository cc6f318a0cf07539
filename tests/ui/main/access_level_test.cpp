/*
 * Checks MostraLivelloUtente, which turns the global login flags into AccessLevel and a level
 * text, then runs the access tables over the window's menus. Each case presets AccessLevel to 7,
 * so a pass that skipped writing it would be caught. The test window exposes the written text
 * through level(). The flags, level and instrument table are globals, so TearDown clears them for
 * the next test.
 */
#include <gtest/gtest.h>

#include <QAction>

#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "support/AccessTestWindow.h"
#include "ui/main/AccessLevelDisplay.h"
#include "ui/main/AccessTables.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

class AccessLevelDisplay : public ::testing::Test {
  protected:
    void TearDown() override {
        UserLogin = false;
        AdvancedLogin = false;
        AccessLevel = 0;
        InstrumentTable = {};
    }
    test::AccessTestWindow window;
};

TEST_F(AccessLevelDisplay, ShowsTheLevelOfTheLoginFlags) {
    struct Case {
        uint8_t family;
        bool user;
        bool advanced;
        uint8_t level;
        const char* text;
        bool userAfter;
    };
    // AccessLevel follows AdvancedLogin alone. "ADVANCED" needs both flags, and "USER" needs the
    // user flag without the expert one. userAfter is UserLogin after the call, and only family 1
    // changes it.
    const Case cases[] = {
        {3, false, false, 0, "---", false},
        {3, true, false, 0, "USER", true},
        {3, true, true, 1, "ADVANCED", true},
        // The expert flag alone gives level 1 but nobody counts as logged in.
        {3, false, true, 1, "---", false},
        {4, false, true, 1, "---", false},
        // For Pelm the menu tables, run after the panel is written, raise the user login.
        {1, false, true, 1, "---", true},
        {0, false, true, 1, "---", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.family} << c.user << c.advanced);
        InstrumentTable[CurrentInstrument.Slot].DeviceType = c.family;
        UserLogin = c.user;
        AdvancedLogin = c.advanced;
        AccessLevel = 7;
        MostraLivelloUtente();
        EXPECT_EQ(AccessLevel, c.level);
        EXPECT_EQ(window.level(), QString::fromLatin1(c.text));
        EXPECT_EQ(UserLogin, c.userAfter);
    }
}

// Without a login mnuConfiguration is disabled. After UserLogin is set, the same call runs the
// tables again and enables it.
TEST_F(AccessLevelDisplay, AppliesTheTablesAfterALoginChange) {
    InstrumentTable[CurrentInstrument.Slot].DeviceType = 3;
    MostraLivelloUtente();
    EXPECT_FALSE(FindMenuItem(window, QStringLiteral("mnuConfiguration"))->isEnabled());
    UserLogin = true;
    MostraLivelloUtente();
    EXPECT_TRUE(FindMenuItem(window, QStringLiteral("mnuConfiguration"))->isEnabled());
}

TEST_F(AccessLevelDisplay, WritesTheMainWindowsPanel) {
    frmMain main;
    InstrumentTable[CurrentInstrument.Slot].DeviceType = 2;
    UserLogin = true;
    AdvancedLogin = true;
    // The frmMain overload writes the "UserLevel" panel of that window and applies the tables to
    // that window's own menus.
    MostraLivelloUtente(main);
    EXPECT_EQ(main.statusPanel(QStringLiteral("UserLevel"))->text(), QStringLiteral("ADVANCED"));
    EXPECT_TRUE(main.menuItem(QStringLiteral("mnuConfiguration"))->isEnabled());
}

}  // namespace
}  // namespace pelm
