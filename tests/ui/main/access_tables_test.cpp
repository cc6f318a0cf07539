/*
 * Drives AbilitaMenu, which sets the Visible and Enabled properties of menu items, command items
 * and toolbar buttons from shared global state. Each Case pairs a family and a State, copied into
 * the globals by applyState, with a list of Expect checks. Before each case every action is shown
 * and enabled again, so the results come only from the tables. control() finds each named action,
 * and enabledValue() reads the enabling a hidden action keeps. The same cases run on a bare test
 * window and on frmMain; further tests cover unmatched families and slots outside the instrument
 * table.
 */
#include <gtest/gtest.h>

#include <QAction>

#include <limits>
#include <map>
#include <vector>

#include "state/AccessFlags.h"
#include "state/CommandLineOptions.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/DeviceStatus.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/LogSettings.h"
#include "support/AccessTestWindow.h"
#include "ui/main/AccessTables.h"
#include "ui/main/CommandsMenu.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// The shared state a case starts from; everything else at its default.
struct State {
    bool online = false;
    bool user = false;
    bool adv = false;
    bool log = false;
    bool modem = false;
    bool staticSetup = false;
    bool manual = false;
    // On a Pelm, revision 7 leaves modem setup disabled, while revision 8 on family 2 enables it.
    int16_t revision = 0;
    bool hideRes = false;
    // C Setup needs the expert password and a value above 0; 0 and INT32_MIN both leave it
    // disabled.
    int32_t custPar = 0;
    bool debug = false;
    // Nerbis Electric, like lower-case "fendra", follows the rules of an edition other than
    // Fendra.
    const char* company = "Nerbis Electric";
};

// One expected property of a named control. A name starting with "mnu" or
// "sep" is a menu item, "#n" command item n, "@n" toolbar button n, anything
// else a toolbar key.
struct Expect {
    const char* name;
    bool visibleProperty;  // else Enabled
    bool value;
};

// Shorthands for the four kinds of check, so each case reads as a list such as
// disabled("mnuMode").
Expect shown(const char* n) {
    return {n, true, true};
}
Expect hidden(const char* n) {
    return {n, true, false};
}
Expect enabled(const char* n) {
    return {n, false, true};
}
Expect disabled(const char* n) {
    return {n, false, false};
}

struct Case {
    const char* what;
    uint8_t family;
    State state;
    std::vector<Expect> expect;
    // 1 expects UserLogin set after AbilitaMenu, and 0 expects it clear.
    int userLoginAfter = -1;  // -1: not checked
};

// Every global is reset before the fields are copied, so a case depends only on its own State. The
// family goes into slot 5, so it is found through CurrentInstrument.Slot rather than at slot 0.
void applyState(const State& s, uint8_t family) {
    CurrentInstrument = {};
    CurrentInstrument.Slot = 5;
    InstrumentTable = {};
    InstrumentTable[5].DeviceType = family;
    CurrentInstrument.Online = s.online;
    UserLogin = s.user;
    AdvancedLogin = s.adv;
    LogSettings = {};
    LogSettings.Active = s.log;
    LinkSettings = {};
    LinkSettings.ModemMode = s.modem;
    CurrentInstrument.StaticSetup = s.staticSetup;
    DeviceStatus = {};
    DeviceStatus.Manual = s.manual;
    CurrentInstrument.SwRevision = s.revision;
    CustomSettings = {};
    CustomSettings.HideRes = s.hideRes;
    CustomSettings.CustPar = s.custPar;
    CustomSettings.ComName = QString::fromLatin1(s.company);
    CommandLineOptions = {};
    CommandLineOptions.DebugMode = s.debug;
}

// mid(1).toInt turns "#13" into command item 13 and "@40" into toolbar button 40. Any other name,
// such as "Save", is looked up as a button name.
QAction* control(const QWidget& w, const QString& name) {
    if (name.startsWith(QLatin1String("mnu")) || name.startsWith(QLatin1String("sep"))) {
        return FindMenuItem(w, name);
    }
    if (name.startsWith(QLatin1Char('#'))) {
        return FindCommandItem(w, name.mid(1).toInt());
    }
    if (name.startsWith(QLatin1Char('@'))) {
        return FindToolbarButton(w, name.mid(1).toInt());
    }
    return FindToolbarButton(w, name);
}

// Enabled as the tables set it. Qt reports a hidden action as disabled but
// keeps the value it was given and shows it again with the action.
bool enabledValue(QAction* a) {
    if (a->isVisible()) {
        return a->isEnabled();
    }
    // Reading Visible back to false leaves the action as it was found.
    a->setVisible(true);
    const bool value = a->isEnabled();
    a->setVisible(false);
    return value;
}

// For example, range("#", 3, 5, disabled) gives disabled("#3"), disabled("#4") and disabled("#5").
std::vector<Expect> range(const char* prefix, int first, int last, Expect (*make)(const char*)) {
    // Expect keeps only a const char*, so the generated names sit in a static list that outlives
    // every case table built from them.
    static std::vector<QByteArray> names;  // keeps the texts alive for the whole run
    std::vector<Expect> out;
    for (int i = first; i <= last; ++i) {
        names.push_back(QByteArray(prefix) + QByteArray::number(i));
        out.push_back(make(names.back().constData()));
    }
    return out;
}

// Groups are joined in order. A name may appear in several checks, and each one is checked on its
// own.
std::vector<Expect> join(std::initializer_list<std::vector<Expect>> parts) {
    std::vector<Expect> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Family codes as stored in DeviceType; in these cases both 1 and 2 count as Pelm.
constexpr uint8_t kPelm = 1;
constexpr uint8_t kPelm2 = 2;
constexpr uint8_t kTarv = 3;
constexpr uint8_t kNesk = 4;

// Built once on the first call. Each case names only the controls it is about, and the others go
// unchecked.
const std::vector<Case>& cases() {
    // For Pelm the expert flag raises UserLogin before the tables run, so login-only items are
    // enabled; Tarv and Nesk stay below the user level. Many cases pair a shown check with a
    // disabled one, proving that visibility and enabling are set independently.
    static const std::vector<Case> all = {
        // Menus.
        {"Pelm, expert password only: raised to the user level before the enabling tables",
         kPelm,
         {.online = true, .adv = true},
         {enabled("mnuConfiguration"), enabled("mnuMode"), enabled("mnuTest"), enabled("Offline"),
          enabled("Man"), enabled("Save")},
         1},
        {"Tarv, expert password only: stays below the user level",
         kTarv,
         {.online = true, .adv = true},
         {disabled("mnuConfiguration"), disabled("mnuMode"), disabled("mnuComandi")},
         0},
        {"Nesk, expert password only: stays below the user level",
         kNesk,
         {.online = true, .adv = true},
         {disabled("mnuConfiguration"), disabled("mnuParSetup")},
         0},
        {"Pelm, logged in, on line, revision 7",
         kPelm,
         {.online = true, .user = true, .revision = 7},
         {disabled("mnuParModem"), disabled("M Setup"), shown("mnuParModem")}},
        {"Pelm, logged in, on line, revision 8",
         kPelm2,
         {.online = true, .user = true, .revision = 8},
         {enabled("mnuParModem"), enabled("M Setup")}},
        {"Pelm, expert password without HIDE_RES",
         kPelm,
         {.online = true, .adv = true},
         {disabled("mnuResetCount"), disabled("mnuResetTime"), disabled("mnuResetKvar"),
          disabled("mnuResetAll"), enabled("mnuResetVoltPeak"), enabled("mnuResetEventLog"),
          enabled("mnuReset")}},
        {"Pelm, HIDE_RES with the user password only",
         kPelm,
         {.online = true, .user = true, .hideRes = true},
         {disabled("mnuResetCount"), disabled("mnuResetTime"), disabled("mnuResetKvar"),
          disabled("mnuResetAll")}},
        {"Pelm, HIDE_RES with the expert password",
         kPelm,
         {.online = true, .user = true, .adv = true, .hideRes = true},
         {enabled("mnuResetCount"), enabled("mnuResetTime"), enabled("mnuResetKvar"),
          enabled("mnuResetAll")}},
        {"Tarv, logged in, on line, automatic mode",
         kTarv,
         {.online = true, .user = true},
         {disabled("mnuParSetup"), shown("mnuParSetup")}},
        {"Tarv, logged in, on line, manual mode",
         kTarv,
         {.online = true, .user = true, .manual = true},
         {enabled("mnuParSetup")}},
        {"Tarv, logged in, off line, last mode manual",
         kTarv,
         {.user = true, .manual = true},
         {disabled("mnuParSetup")}},
        {"Nesk, logged in, on line, automatic mode",
         kNesk,
         {.online = true, .user = true},
         {disabled("mnuParSetup")}},
        {"Nesk, logged in, on line, manual mode",
         kNesk,
         {.online = true, .user = true, .manual = true},
         {enabled("mnuParSetup")}},
        {"Nesk, logged in, off line, last mode manual",
         kNesk,
         {.user = true, .manual = true},
         {disabled("mnuParSetup")}},
        {"Pelm off line with data-log items",
         kPelm,
         {.user = true, .log = true},
         {enabled("mnuViewDatalog"), enabled("mnuViewGraph"), disabled("mnuViewFrontPanel"),
          disabled("mnuViewEvents"), disabled("mnuViewWaveFFT"), disabled("mnuViewHarEvents"),
          disabled("mnuPar"), disabled("mnuTools")}},
        {"Pelm without data-log items",
         kPelm,
         {.online = true},
         {disabled("mnuViewDatalog"), disabled("mnuViewGraph"), disabled("Log"),
          disabled("Graph")}},
        {"Pelm, not logged in",
         kPelm,
         {.online = true},
         {disabled("mnuConfiguration"), enabled("mnuConfOptions"), disabled("mnuMode")}},
        {"Tarv, not logged in",
         kTarv,
         {.online = true},
         {disabled("mnuConfiguration"), enabled("mnuConfOptions")}},
        {"Nesk, not logged in",
         kNesk,
         {.online = true},
         {disabled("mnuConfiguration"), enabled("mnuConfOptions")}},
        {"Pelm, modem mode off",
         kPelm,
         {.online = true, .user = true},
         {shown("mnuMdmCall"), shown("mnuMdmHang"), disabled("mnuMdmCall"),
          disabled("mnuMdmHang")}},
        {"Tarv, modem mode off",
         kTarv,
         {.online = true, .user = true},
         {shown("mnuMdmCall"), shown("mnuMdmHang"), disabled("mnuMdmCall"),
          disabled("mnuMdmHang")}},
        {"Tarv, modem mode on",
         kTarv,
         {.modem = true},
         {shown("mnuMdmCall"), enabled("mnuMdmCall"), enabled("mnuMdmHang")}},
        {"Nesk, modem mode on",
         kNesk,
         {.modem = true},
         {hidden("mnuMdmCall"), hidden("mnuMdmHang"), hidden("mnuMdmSep"), disabled("mnuMdmCall"),
          hidden("mnuParModem")}},
        {"Tarv and Nesk: mnuResetAll set shown, yet its menu is hidden",
         kTarv,
         {.online = true, .user = true},
         {shown("mnuResetAll"), hidden("mnuReset"), disabled("mnuResetAll")}},
        {"Pelm: the commands menu is hidden and disabled",
         kPelm,
         {.online = true, .user = true, .adv = true},
         {hidden("mnuComandi"), disabled("mnuComandi"), hidden("mnuViewProtArmoniche")}},
        {"Pelm static setup page",
         kPelm,
         {.staticSetup = true},
         {enabled("mnuParSta"), enabled("S Setup")}},
        {"Pelm without static setup page",
         kPelm,
         {.online = true, .user = true, .manual = true},
         {disabled("mnuParSta"), disabled("S Setup")}},

        // Command items.
        {"Tarv, Fendra edition, user password only",
         kTarv,
         {.online = true, .user = true, .company = "Fendra"},
         join({range("#", 3, 12, disabled),
               {enabled("#13"), enabled("#15"), enabled("#16"), enabled("#17")},
               {enabled("#1"), enabled("#2"), enabled("#14")}})},
        {"Tarv, Fendra edition, expert password",
         kTarv,
         {.online = true, .user = true, .adv = true, .company = "Fendra"},
         range("#", 1, 17, enabled)},
        {"Tarv, Fendra edition, nobody logged in: 13, 15, 16, 17 untouched",
         kTarv,
         {.company = "Fendra"},
         join({range("#", 3, 12, disabled), range("#", 13, 17, enabled)})},
        {"Tarv, another edition, nobody logged in",
         kTarv,
         {.online = true},
         join({range("#", 3, 13, disabled),
               range("#", 15, 17, disabled),
               {enabled("#1"), enabled("#2"), enabled("#14")}})},
        {"Tarv, the company name compares case-sensitively",
         kTarv,
         {.company = "fendra"},
         join({range("#", 13, 13, disabled), range("#", 15, 17, disabled)})},
        {"Tarv, another edition, user password", kTarv, {.user = true}, range("#", 1, 17, enabled)},
        {"Nesk, another edition, nobody logged in", kNesk, {}, range("#", 18, 26, enabled)},
        {"Nesk, Fendra edition, user password only",
         kNesk,
         {.user = true, .company = "Fendra"},
         {enabled("#18"), enabled("#23"), enabled("#26"), disabled("#19"), disabled("#20"),
          disabled("#21"), disabled("#22"), disabled("#24"), disabled("#25")}},
        {"Nesk, Fendra edition, expert password",
         kNesk,
         {.adv = true, .company = "Fendra"},
         range("#", 18, 26, enabled)},
        {"Pelm leaves the command items alone",
         kPelm,
         {.company = "Fendra"},
         range("#", 0, 26, enabled)},

        // Toolbar.
        {"Pelm, not logged in",
         kPelm,
         {.online = true},
         {disabled("Offline"), enabled("Online"), enabled("Password"), disabled("Man"),
          disabled("Aut"), disabled("Save"), disabled("Load"), disabled("Lock"), disabled("Unlock"),
          disabled("Test"), enabled("B Setup"), enabled("A Setup"), enabled("F Setup"),
          enabled("AlarmProp"), enabled("Rtc Setup"), enabled("Print")}},
        {"Pelm without /DEBUG",
         kPelm,
         {.online = true, .user = true},
         {shown("Reboot"), shown("Autoset"), disabled("Reboot"), disabled("Autoset"),
          disabled("@40")}},
        {"Pelm with /DEBUG, nobody logged in, off line",
         kPelm,
         {.debug = true},
         {enabled("Reboot"), enabled("Autoset"), enabled("@40")}},
        {"Tarv with /DEBUG",
         kTarv,
         {.debug = true},
         {hidden("Reboot"), hidden("Autoset"), disabled("Reboot"), shown("@40"), enabled("@40")}},
        {"Pelm, expert password, custom-value mask 0",
         kPelm,
         {.online = true, .adv = true},
         {disabled("C Setup")}},
        {"Pelm, expert password, custom-value mask above 0, off line",
         kPelm,
         {.adv = true, .custPar = 1},
         {enabled("C Setup")}},
        {"Pelm, user password, custom-value mask above 0",
         kPelm,
         {.online = true, .user = true, .custPar = 5},
         {disabled("C Setup")}},
        {"Pelm, expert password, negative custom-value mask",
         kPelm,
         {.adv = true, .custPar = std::numeric_limits<int32_t>::min()},
         {disabled("C Setup")}},
        {"Tarv, off line, last mode manual, logged in",
         kTarv,
         {.user = true, .manual = true},
         {enabled("S Setup"), shown("S Setup")}},
        {"Nesk, off line, last mode manual, logged in",
         kNesk,
         {.user = true, .manual = true},
         {enabled("S Setup")}},
        {"Tarv without modem mode",
         kTarv,
         {.online = true, .user = true},
         {hidden("MdmCall"), hidden("MdmWait"), hidden("MdmHang"), hidden("MdmSep"),
          disabled("MdmCall"), disabled("MdmWait"), disabled("MdmHang"), disabled("MdmSep")}},
        {"Nesk without modem mode",
         kNesk,
         {},
         {hidden("MdmCall"), hidden("MdmWait"), hidden("MdmHang"), hidden("MdmSep"),
          disabled("MdmCall"), disabled("MdmSep")}},
        {"Nesk in modem mode",
         kNesk,
         {.modem = true},
         {shown("MdmCall"), shown("MdmSep"), enabled("MdmWait"), enabled("MdmHang")}},
        {"Pelm without modem mode",
         kPelm,
         {.online = true, .user = true},
         {shown("MdmCall"), shown("MdmWait"), shown("MdmHang"), shown("MdmSep"),
          disabled("MdmCall"), disabled("MdmWait"), disabled("MdmHang"), disabled("MdmSep")}},
        {"Nesk: Log and Graph hidden but enabled",
         kNesk,
         {},
         {hidden("Log"), enabled("Log"), hidden("Graph"), enabled("Graph")}},
        {"Tarv without data-log items", kTarv, {}, {shown("Log"), enabled("Log")}},
        {"Tarv with data-log items", kTarv, {.log = true}, {shown("Log"), enabled("Log")}},
        {"Pelm, everything granted: Recalc and separator 32 stay off",
         kPelm,
         {.online = true,
          .user = true,
          .adv = true,
          .log = true,
          .modem = true,
          .staticSetup = true,
          .manual = true,
          .revision = 9,
          .hideRes = true,
          .custPar = 3,
          .debug = true},
         {hidden("Recalc"), disabled("Recalc"), hidden("@32"), disabled("@32"), hidden("UpdateFw"),
          disabled("UpdateFw")}},
        {"Tarv: Recalc and separator 32 stay off, UpdateFw on",
         kTarv,
         {.online = true, .user = true, .adv = true},
         {hidden("Recalc"), disabled("Recalc"), hidden("@32"), shown("UpdateFw"),
          enabled("UpdateFw")}},
        {"Nesk: Recalc off, UpdateFw on",
         kNesk,
         {},
         {hidden("Recalc"), disabled("Recalc"), hidden("@32"), enabled("UpdateFw")}},
        {"Tarv: Front needs a login, Offline does not",
         kTarv,
         {.online = true},
         {disabled("Front"), enabled("Offline"), disabled("Man")}},
    };
    return all;
}

class AccessTables : public ::testing::Test {
  protected:
    // The empty State with family 0 puts back every global that applyState touches.
    void TearDown() override { applyState({}, 0); }
    test::AccessTestWindow window;
};

// On the bare window and on the main window itself.
TEST_F(AccessTables, EveryCaseGivesItsVisibilityAndEnabling) {
    // frmMain has command items only after CreaMenuComandi, so the "#n" checks can find them
    // there.
    frmMain main;
    CreaMenuComandi(main);
    // Each case runs twice, first on the bare window and then on frmMain; both runs share the
    // globals that applyState resets.
    for (QWidget* w : {static_cast<QWidget*>(&window), static_cast<QWidget*>(&main)}) {
        SCOPED_TRACE(w == &main ? "frmMain" : "bare window");
        for (const Case& c : cases()) {
            SCOPED_TRACE(c.what);
            // Every action goes back to shown and enabled, so a property the tables leave alone
            // reads as true.
            test::ShowAndEnableAll(*w);
            applyState(c.state, c.family);
            AbilitaMenu(*w);
            for (const Expect& e : c.expect) {
                SCOPED_TRACE(e.name);
                QAction* a = control(*w, QString::fromLatin1(e.name));
                // An unknown name stops the whole test before the null action is used.
                ASSERT_NE(a, nullptr);
                // Visible is read directly, and Enabled through enabledValue, so a hidden action
                // reports the enabling the tables gave it.
                EXPECT_EQ(e.visibleProperty ? a->isVisible() : enabledValue(a), e.value)
                    << (e.visibleProperty ? "Visible" : "Enabled");
            }
            // Only cases that set userLoginAfter to 0 or 1 check the flag.
            if (c.userLoginAfter >= 0) {
                EXPECT_EQ(UserLogin, c.userLoginAfter == 1);
            }
        }
    }
}

// The state of every action, by name (or toolbar position).
std::map<QString, std::pair<bool, bool>> snapshot(const QWidget& w) {
    // Keys join each name with a running index in findChildren order, so unnamed or same-named
    // actions still get distinct keys in both snapshots.
    std::map<QString, std::pair<bool, bool>> out;
    const QList<QAction*> actions = w.findChildren<QAction*>();
    int n = 0;
    for (QAction* a : actions) {
        out[a->objectName() + QLatin1Char('/') + QString::number(n++)] = {a->isVisible(),
                                                                          enabledValue(a)};
    }
    return out;
}

TEST_F(AccessTables, UnidentifiedFamilyTouchesNoMenuAndLeavesThreeButtonsEnabled) {
    // 0 matches no family, and 5 and 255 lie beyond the four known codes.
    for (const uint8_t family : {uint8_t{0}, uint8_t{5}, uint8_t{255}}) {
        SCOPED_TRACE(family);
        // Each family starts from every action shown and enabled before the mixed layout below is
        // applied.
        test::ShowAndEnableAll(window);
        // A mixed layout state, so that "unchanged" can be told from "set".
        FindMenuItem(window, QStringLiteral("mnuParSta"))->setVisible(false);
        FindMenuItem(window, QStringLiteral("mnuTools"))->setEnabled(false);
        FindToolbarButton(window, 33)->setEnabled(false);
        FindToolbarButton(window, 34)->setVisible(false);
        // Every flag is granted, which also shows that the call leaves both login flags as they
        // were.
        applyState({.online = true, .user = true, .adv = true, .debug = true}, family);
        const auto before = snapshot(window);
        AbilitaMenu(window);
        const auto after = snapshot(window);

        // Menu items and separators keep both properties; buttons keep only their visibility,
        // since their enabling is set here.
        for (const auto& [name, state] : before) {
            const bool isButton = [&] {
                const QString objectName = name.section(QLatin1Char('/'), 0, 0);
                return !objectName.startsWith(QLatin1String("mnu")) &&
                       !objectName.startsWith(QLatin1String("sep"));
            }();
            // Menu items keep both properties, buttons their visibility.
            EXPECT_EQ(after.at(name).first, state.first) << name.toStdString();
            if (!isButton) {
                EXPECT_EQ(after.at(name).second, state.second) << name.toStdString();
            }
        }
        EXPECT_TRUE(UserLogin);
        EXPECT_TRUE(AdvancedLogin);

        // Buttons 33 and 34 are checked apart because the layout above changed them. Of the
        // others, exactly these eight end up enabled.
        std::vector<int> enabledButtons;
        for (int n = 1; n <= 44; ++n) {
            if (n != 33 && n != 34 && enabledValue(FindToolbarButton(window, n))) {
                enabledButtons.push_back(n);
            }
        }
        EXPECT_EQ(enabledButtons, (std::vector<int>{1, 2, 3, 8, 9, 12, 26, 40}));
        // Button 33 stays disabled even with every flag granted, and button 34 stays hidden.
        EXPECT_FALSE(enabledValue(FindToolbarButton(window, 33)));
        EXPECT_FALSE(FindToolbarButton(window, 34)->isVisible());
    }
}

TEST_F(AccessTables, SlotOutsideTheTableCountsAsUnidentified) {
    applyState({}, kTarv);
    // With slot 5 the family is read from the table entry that applyState filled.
    EXPECT_EQ(CurrentFamilyCode(), kTarv);
    // Slots -1, 33 and 1000 each give 0, the unidentified family, rather than a table entry.
    for (const int16_t slot : {int16_t{-1}, int16_t{33}, int16_t{1000}}) {
        CurrentInstrument.Slot = slot;
        EXPECT_EQ(CurrentFamilyCode(), 0);
    }
}

}  // namespace
}  // namespace pelm
