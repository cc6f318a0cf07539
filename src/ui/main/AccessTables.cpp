/*
 * Decides from data tables whether each main-window menu item, numbered command item and toolbar
 * button is shown and enabled, per instrument family. CurrentAccessConditions packs the shared
 * state into a bit set, EvaluateCell turns a cell into "leave alone", false or true against it,
 * and applyVisible or applyEnabled writes the result onto the QAction it finds. AbilitaMenu runs
 * four passes in a fixed order: menu visibility, then menu and command-item enabling, then toolbar
 * visibility, then toolbar enabling. The first pass can raise UserLogin, and the later passes read
 * that raised value. Menu items are looked up through a MenuItemIndex built afresh for each pass,
 * and toolbar buttons on "Toolbar1" by key or by position.
 */
#include "ui/main/AccessTables.h"

#include "state/CurrentDevice.h"

#include <QAction>
#include <QHash>
#include <QToolBar>
#include <QWidget>

#include "base/OpenWindows.h"
#include "state/AccessFlags.h"
#include "state/CommandLineOptions.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/DeviceStatus.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/LogSettings.h"

namespace pelm {
namespace {

// The cells, named as the tables write them.
constexpr AccessCell Keep{AccessCell::Kind::Keep, 0};
// No always gives false, whatever the conditions.
constexpr AccessCell No{AccessCell::Kind::No, 0};
// Yes is a Need cell with no bits set, so AllHold(0, current) is (current & 0) == 0 and gives true
// in every state.
constexpr AccessCell Yes{AccessCell::Kind::Need, 0};
// Wraps a bit set of conditions into a Need cell; the named cells below each require a single bit.
constexpr AccessCell need(AccessConditions c) {
    return {AccessCell::Kind::Need, c};
}
constexpr AccessCell On = need(kCondOnline);
constexpr AccessCell User = need(kCondUser);
constexpr AccessCell Adv = need(kCondAdvanced);
constexpr AccessCell Log = need(kCondDataLog);
constexpr AccessCell Modem = need(kCondModem);
constexpr AccessCell Static = need(kCondStatic);
constexpr AccessCell Manual = need(kCondManual);
constexpr AccessCell Rev8 = need(kCondRev8);
constexpr AccessCell HideRes = need(kCondHideRes);
constexpr AccessCell CustPar = need(kCondCustomValues);
constexpr AccessCell Debug = need(kCondDebug);

// "A and B and ...": every condition required.
template <typename... Cells>
constexpr AccessCell All(Cells... cells) {
    // Folds the need bits of every argument with OR; only the need field is read, not the kind.
    // Example: All(User, On) gives kCondUser | kCondOnline = 2 | 1 = 3.
    return need((cells.need | ...));
}

// Holds only when both bit 0 (online) and bit 1 (user login) are set, e.g. current 3 or 7, not 1
// or 2.
constexpr AccessCell UserOn = All(User, On);

// Menu items in menu order (nesting as in the window).
constexpr MenuTableRow kMenuTable[] = {
    // items, text ids, shown: Pelm Tarv Nesk, enabled: Pelm Tarv Nesk
    {"mnuView", {2000}, {Yes, Yes, Yes}, {Yes, Yes, Yes}},
    {"mnuViewFrontPanel", {2007}, {Yes, Yes, Yes}, {On, UserOn, UserOn}},
    {"mnuViewDatalog", {2002}, {Yes, Yes, No}, {Log, Yes, No}},
    {"mnuViewGraph", {2005}, {Yes, No, No}, {Log, No, No}},
    {"mnuViewEvents", {2003}, {Yes, Yes, No}, {On, Yes, Yes}},
    {"mnuViewWaveFFT, mnuViewHarEvents", {2171, 2178}, {Yes, No, No}, {On, No, No}},
    {"mnuViewProtArmoniche", {3725}, {No, Yes, No}, {No, UserOn, No}},
    {"sep1", {0}, {Yes, Yes, Yes}, {Yes, Yes, Yes}},
    {"mnuExit", {2004}, {Yes, Yes, Yes}, {Yes, Yes, Yes}},
    {"mnuPassword", {2013}, {Yes, Yes, Yes}, {Yes, Yes, Yes}},
    {"mnuConfiguration", {2011}, {Yes, Yes, Yes}, {User, User, User}},
    {"mnuConfOptions", {2012}, {Yes, Yes, Yes}, {Yes, Yes, Yes}},
    {"mnuMode", {2001}, {Yes, Yes, Yes}, {UserOn, UserOn, UserOn}},
    {"mnuModeMan, mnuModeAut", {2015, 2014}, {Yes, Yes, Yes}, {Yes, Yes, Yes}},
    {"mnuComm", {2008}, {Yes, Yes, Yes}, {Yes, Yes, Yes}},
    {"mnuCommOnline, mnuCommOffline", {2010, 2009}, {Yes, Yes, Yes}, {Yes, Yes, Yes}},
    {"mnuMdmSep", {0}, {Yes, Yes, No}, {Yes, Keep, No}},
    {"mnuMdmCall, mnuMdmHang", {289, 215}, {Yes, Yes, No}, {Modem, Modem, No}},
    {"mnuPar", {2100}, {Yes, Yes, Yes}, {On, Yes, Yes}},
    {"mnuParBase, mnuParAdv, mnuParFun", {2132, 2133, 2170}, {Yes, No, No}, {Yes, No, No}},
    {"mnuParSta", {2206}, {Yes, No, No}, {Static, No, No}},
    {"mnuParAlarm", {2150}, {Yes, No, No}, {Yes, No, No}},
    {"mnuParSetup", {101}, {No, Yes, Yes}, {Yes, All(User, On, Manual), All(User, On, Manual)}},
    {"mnuParGenera", {2568}, {No, Yes, No}, {Yes, UserOn, No}},
    {"sepPar1", {0}, {Yes, No, No}, {Keep, No, No}},
    {"mnuParSave, mnuParLoad", {2134, 2135}, {Yes, No, No}, {UserOn, No, No}},
    {"mnuParPrint", {2136}, {Yes, No, No}, {Yes, No, No}},
    {"sep3", {0}, {No, Yes, No}, {No, Keep, Keep}},
    {"mnuLogoDisplay, mnuInfoPage, mnuOrologio",
     {3607, 3608, 2167},
     {No, Yes, No},
     {No, UserOn, No}},
    {"sep2", {0}, {Yes, Yes, No}, {Yes, Yes, Yes}},
    {"mnuParModem", {2207}, {Yes, Yes, No}, {All(User, On, Rev8), UserOn, UserOn}},
    {"mnuTools", {2166}, {Yes, Yes, Yes}, {On, Yes, Yes}},
    {"mnuComandi", {4099}, {No, Yes, Yes}, {No, UserOn, UserOn}},
    {"mnuComandiTop, mnuComandi_sep", {4098, 0}, {Keep, Keep, Keep}, {Keep, Keep, Keep}},
    {"mnuComandiList", {0}, {Keep, Keep, Keep}, {Keep, Keep, Keep}},  // command-item table
    {"mnuTest", {333}, {Yes, No, No}, {UserOn, No, No}},
    {"sept1", {0}, {Yes, No, No}, {Keep, No, No}},
    {"mnuLock, mnuUnlock", {2159, 2160}, {Yes, No, No}, {UserOn, No, No}},
    {"sept2", {0}, {Yes, No, No}, {Keep, No, No}},
    {"mnuReset", {2115}, {Yes, No, No}, {UserOn, No, No}},
    {"mnuResetVoltPeak, mnuResetCurrPeak, mnuResetWeekPF, mnuResetOvrlPeak, mnuResetTempPeak",
     {2122, 2117, 2123, 2118, 2120},
     {Yes, No, No},
     {Yes, No, No}},
    {"mnuResetCount, mnuResetTime, mnuResetKvar",
     {2116, 2121, 2194},
     {Yes, No, No},
     {All(HideRes, Adv), No, No}},
    {"mnuResetEventLog, mnuResetHarmEvents", {2172, 2178}, {Yes, No, No}, {Yes, No, No}},
    {"sepres", {0}, {Yes, No, No}, {Keep, No, No}},
    {"mnuResetAll", {2165}, {Yes, Yes, Yes}, {All(HideRes, Adv), No, No}},
    {"mnuHelp", {2199}, {Yes, Yes, Yes}, {Yes, Yes, Yes}},
    {"mnuHelpAbout", {2200}, {Yes, Yes, Yes}, {Yes, Yes, Yes}},
};

// Elements of mnuComandiList: 1 to 17 Tarv commands, 18 to 26 Nesk commands.
constexpr CommandItemRow kCommandItemTable[] = {
    // column, items, Fendra edition, other editions
    {1, "3, 4, 5, 6, 7, 8, 9, 10, 11, 12", Adv, User},
    {1, "13, 15, 16, 17", Keep, User},
    {1, "1, 2, 14", Keep, Keep},
    {2, "18, 23, 26", Yes, Yes},
    {2, "19, 20, 21, 22, 24, 25", Adv, Yes},
};

// The enabled column shared by the four modem rows: Modem for Pelm, Tarv and Nesk, and No for any
// other family code.
constexpr std::array<AccessCell, 4> kModemEnabled{Modem, Modem, Modem, No};

// Toolbar buttons in bar order.
constexpr ToolbarTableRow kToolbarTable[] = {
    // number, key, separator, tool tip id, fixed tool tip,
    // shown: Pelm Tarv Nesk, enabled: Pelm Tarv Nesk other
    {1, "Online", false, 2124, nullptr, {Yes, Yes, Yes}, {Yes, Yes, Yes, Yes}},
    {2, "Offline", false, 2125, nullptr, {Yes, Yes, Yes}, {User, Yes, Yes, Yes}},
    {3, "", true, 0, nullptr, {Yes, Yes, Yes}, {Yes, Yes, Yes, Yes}},
    {4, "MdmCall", false, 298, nullptr, {Yes, Modem, Modem}, kModemEnabled},
    {5, "MdmWait", false, 0, nullptr, {Yes, Modem, Modem}, kModemEnabled},
    {6, "MdmHang", false, 300, nullptr, {Yes, Modem, Modem}, kModemEnabled},
    {7, "MdmSep", true, 0, nullptr, {Yes, Modem, Modem}, kModemEnabled},
    {8, "Password", false, 2126, nullptr, {Yes, Yes, Yes}, {Yes, Yes, Yes, Yes}},
    {9, "", true, 0, nullptr, {Yes, Yes, Yes}, {Yes, Yes, Yes, Yes}},
    {10, "Man", false, 2127, nullptr, {Yes, Yes, Yes}, {UserOn, UserOn, UserOn, No}},
    {11, "Aut", false, 2128, nullptr, {Yes, Yes, Yes}, {UserOn, UserOn, UserOn, No}},
    {12, "", true, 0, nullptr, {Yes, Yes, Yes}, {Yes, Yes, Yes, Yes}},
    {13, "B Setup", false, 2129, nullptr, {Yes, No, No}, {Yes, No, No, No}},
    {14, "A Setup", false, 2130, nullptr, {Yes, No, No}, {Yes, No, No, No}},
    {15, "F Setup", false, 2169, nullptr, {Yes, No, No}, {Yes, No, No, No}},
    {16,
     "S Setup",
     false,
     2204,
     nullptr,
     {Yes, Yes, Yes},
     {Static, All(User, Manual), All(User, Manual), No}},
    {17, "C Setup", false, 2196, nullptr, {Yes, No, No}, {All(Adv, CustPar), No, No, No}},
    {18, "M Setup", false, 2207, nullptr, {Yes, No, No}, {All(User, On, Rev8), No, No, No}},
    {19, "AlarmProp", false, 2131, nullptr, {Yes, No, No}, {Yes, No, No, No}},
    {20, "Rtc Setup", false, 2167, nullptr, {Yes, No, No}, {Yes, No, No, No}},
    {21, "Save", false, 2137, nullptr, {Yes, No, No}, {UserOn, No, No, No}},
    {22, "Load", false, 2142, nullptr, {Yes, No, No}, {UserOn, No, No, No}},
    {23, "Print", false, 2157, nullptr, {Yes, No, No}, {Yes, No, No, No}},
    {24, "", true, 0, nullptr, {Yes, No, No}, {Yes, No, No, No}},
    {25, "Front", false, 2158, nullptr, {Yes, Yes, Yes}, {On, UserOn, UserOn, No}},
    {26, "", true, 0, nullptr, {Yes, No, No}, {Yes, Yes, Yes, Yes}},
    {27, "Log", false, 2106, nullptr, {Yes, Yes, No}, {Log, Yes, Yes, No}},
    {28, "Graph", false, 2108, nullptr, {Yes, No, No}, {Log, Yes, Yes, No}},
    {29, "EventLog", false, 2172, nullptr, {Yes, No, No}, {On, No, No, No}},
    {30, "FFT", false, 2171, nullptr, {Yes, No, No}, {On, No, No, No}},
    {31, "Wave", false, 2178, nullptr, {Yes, No, No}, {On, No, No, No}},
    {32, "", true, 0, nullptr, {No, No, No}, {No, No, No, No}},
    {33, "", false, 0, nullptr, {Keep, Keep, Keep}, {Keep, Keep, Keep, Keep}},
    {34, "", false, 0, nullptr, {Keep, Keep, Keep}, {Keep, Keep, Keep, Keep}},
    {35, "", true, 0, nullptr, {Yes, No, No}, {Yes, No, No, No}},
    {36, "Lock", false, 2159, nullptr, {Yes, No, No}, {UserOn, No, No, No}},
    {37, "Unlock", false, 2160, nullptr, {Yes, No, No}, {UserOn, No, No, No}},
    {38, "", true, 0, nullptr, {Yes, No, No}, {Yes, No, No, No}},
    {39, "Test", false, 333, nullptr, {Yes, No, No}, {UserOn, No, No, No}},
    {40, "", true, 0, nullptr, {Yes, Yes, Yes}, {Debug, Yes, Yes, Yes}},
    {41, "Reboot", false, 0, "Reboot", {Yes, No, No}, {Debug, No, No, No}},
    {42, "Autoset", false, 0, "Autoset", {Yes, No, No}, {Debug, No, No, No}},
    {43, "Recalc", false, 0, "Recalc", {No, No, No}, {No, No, No, No}},
    {44, "UpdateFw", false, 0, "Update Fw", {No, Yes, Yes}, {No, Yes, Yes, No}},
};

// Index of the fourth cell of ToolbarTableRow::enabled, used only when FamilyColumn gives no
// column for the toolbar enabling pass.
constexpr int kOtherFamilyColumn = 3;

// Every bit of need must be present in current. Example: need 3 with current 1 (online, nobody
// logged in) gives 1 != 3, so false.
bool AllHold(AccessConditions need, AccessConditions current) {
    return (current & need) == need;
}

// A Keep cell (nullopt) leaves Visible untouched, and a table name that matches no action in the
// window is skipped without effect.
void applyVisible(QAction* action, AccessCell cell, AccessConditions current) {
    const std::optional<bool> value = EvaluateCell(cell, current);
    if (action != nullptr && value.has_value()) {
        action->setVisible(*value);
    }
}

// The same rules as applyVisible, applied to Enabled.
void applyEnabled(QAction* action, AccessCell cell, AccessConditions current) {
    const std::optional<bool> value = EvaluateCell(cell, current);
    if (action != nullptr && value.has_value()) {
        action->setEnabled(*value);
    }
}

// Found by object name anywhere under the window; when it is absent every toolbar lookup below
// returns null and the toolbar passes change nothing.
QToolBar* toolbarOf(const QWidget& window) {
    return window.findChild<QToolBar*>(QStringLiteral("Toolbar1"));
}

// The toolbar's Refresh.
void refreshToolbar(const QWidget& window) {
    // Only schedules a repaint; the button states were already set on the actions.
    if (QToolBar* bar = toolbarOf(window)) {
        bar->update();
    }
}

// The window's menu items by name, taken in one walk of the window rather than a search of the
// whole window per item (a table names some two hundred, and the tables are applied on every
// slow tick while on line). For a name that several items share it keeps the one FindMenuItem
// finds: the walk takes an object's own children before their children, in order, as the search
// does.
class MenuItemIndex {
  public:
    // The index is filled once, here, so it reflects the window as it stands at construction;
    // actions added later are not in it.
    explicit MenuItemIndex(const QWidget& window) { take(window); }

    // QHash::value gives nullptr for a name not in the index, which the apply helpers then skip.
    [[nodiscard]] QAction* find(const QString& name) const { return items_.value(name); }
    // Builds the element name, e.g. index 3 becomes "mnuComandiList(3)".
    [[nodiscard]] QAction* command(int index) const {
        return find(QStringLiteral("mnuComandiList(%1)").arg(index));
    }

  private:
    // First records the actions among this object's direct children, then descends into every
    // child, widgets and actions alike.
    void take(const QObject& parent) {
        const QObjectList& children = parent.children();
        for (QObject* child : children) {
            auto* action = qobject_cast<QAction*>(child);
            // The contains check keeps the first action met for a name; a later action with the
            // same object name is ignored.
            if (action != nullptr && !items_.contains(action->objectName())) {
                items_.insert(action->objectName(), action);
            }
        }
        for (const QObject* child : children) {
            take(*child);
        }
    }

    // Object name to action.
    QHash<QString, QAction*> items_;
};

// A row with a non-empty key is matched by object name; a row with key "" is matched by position.
// For example, row 33 takes actions()[32] of the bar.
QAction* buttonOf(const QWidget& window, const ToolbarTableRow& row) {
    if (row.key[0] != '\0') {
        return FindToolbarButton(window, QString::fromLatin1(row.key));
    }
    return FindToolbarButton(window, row.number);
}

}  // namespace

// Keep gives nullopt, No gives false, and Need gives whether all its bits hold. Example: a cell
// needing kCondOnline with current 0 gives false.
std::optional<bool> EvaluateCell(AccessCell cell, AccessConditions current) {
    switch (cell.kind) {
        case AccessCell::Kind::Keep:
            return std::nullopt;
        case AccessCell::Kind::No:
            return false;
        case AccessCell::Kind::Need:
            return AllHold(cell.need, current);
    }
    // Reached only for a kind outside the three enumerators; it behaves like Keep.
    return std::nullopt;
}

// Each condition that holds ORs its bit in. Example: online and logged in as user with nothing
// else gives 1 | 2 = 3; an SwRevision of 8 or more adds 128.
AccessConditions CurrentAccessConditions() {
    AccessConditions c = 0;
    const auto set = [&c](bool holds, AccessCondition condition) {
        if (holds) {
            c |= condition;
        }
    };
    set(CurrentInstrument.Online, kCondOnline);
    set(UserLogin, kCondUser);
    set(AdvancedLogin, kCondAdvanced);
    set(LogSettings.Active, kCondDataLog);
    set(LinkSettings.ModemMode, kCondModem);
    set(CurrentInstrument.StaticSetup, kCondStatic);
    set(DeviceStatus.Manual, kCondManual);
    set(CurrentInstrument.SwRevision > 7, kCondRev8);
    set(CustomSettings.HideRes, kCondHideRes);
    set(CustomSettings.CustPar > 0, kCondCustomValues);
    set(CommandLineOptions.DebugMode, kCondDebug);
    return c;
}

// An exact, case-sensitive QString comparison of the two settings.
bool IsFendraEdition() {
    return CustomSettings.ComName == CustomSettings.FendraComName;
}

std::optional<int> FamilyColumn(uint8_t familyCode) {
    return FamilyIndex(familyCode);
}

uint8_t CurrentFamilyCode() {
    return CurrentDeviceType();
}

// Read-only views over the static tables, valid for the whole run of the program.
std::span<const MenuTableRow> MenuTable() {
    return kMenuTable;
}
std::span<const CommandItemRow> CommandItemTable() {
    return kCommandItemTable;
}
std::span<const ToolbarTableRow> ToolbarTable() {
    return kToolbarTable;
}

// Splits on exactly ", " and drops empty parts. "mnuModeMan, mnuModeAut" gives two names, while
// "3,4" would stay one part and toInt would give 0 for it.
QStringList RowItems(const char* items) {
    return QString::fromLatin1(items).split(QStringLiteral(", "), Qt::SkipEmptyParts);
}

// A recursive findChild that returns the first match; MenuItemIndex keeps that same match for a
// shared name.
QAction* FindMenuItem(const QWidget& window, const QString& name) {
    return window.findChild<QAction*>(name);
}

// Compares the object names of the bar's actions in bar order and returns the first match; an
// empty key gives null.
QAction* FindToolbarButton(const QWidget& window, const QString& key) {
    QToolBar* bar = toolbarOf(window);
    if (bar == nullptr || key.isEmpty()) {
        return nullptr;
    }
    const QList<QAction*> buttons = bar->actions();
    for (QAction* button : buttons) {
        if (button->objectName() == key) {
            return button;
        }
    }
    return nullptr;
}

// Numbers are 1-based positions in actions(), separators included since they are actions too.
// value() returns nullptr past the end, so number 44 on a bar of 40 actions gives null.
QAction* FindToolbarButton(const QWidget& window, int number) {
    QToolBar* bar = toolbarOf(window);
    if (bar == nullptr || number < 1) {
        return nullptr;
    }
    return bar->actions().value(number - 1, nullptr);
}

// Element index i maps to the action named "mnuComandiList(i)".
QAction* FindCommandItem(const QWidget& window, int index) {
    return FindMenuItem(window, QStringLiteral("mnuComandiList(%1)").arg(index));
}

void ImpostaVisibilitaMenu(QWidget& window, uint8_t familyCode) {
    const std::optional<int> column = FamilyColumn(familyCode);
    if (!column) {
        return;
    }
    // For Pelm the expert level implies the user level, and the enabling
    // tables that run next see it so.
    if (*column == 0 && AdvancedLogin) {
        UserLogin = true;
    }
    // Read after the possible raise, so for a Pelm with an advanced login, User cells count as
    // holding in this pass as well.
    const AccessConditions current = CurrentAccessConditions();
    // Built once, so all the table rows of this pass share a single walk of the window.
    const MenuItemIndex items(window);
    for (const MenuTableRow& row : kMenuTable) {
        for (const QString& name : RowItems(row.items)) {
            // at() is bounds-checked against the three family columns of shown.
            applyVisible(items.find(name), row.shown.at(*column), current);
        }
    }
}

void ImpostaAbilitazioneMenu(QWidget& window, uint8_t familyCode) {
    const std::optional<int> column = FamilyColumn(familyCode);
    if (!column) {
        return;
    }
    const AccessConditions current = CurrentAccessConditions();
    const MenuItemIndex items(window);
    for (const MenuTableRow& row : kMenuTable) {
        for (const QString& name : RowItems(row.items)) {
            applyEnabled(items.find(name), row.enabled.at(*column), current);
        }
    }
    // Chooses between the fendra and other cells of every command row for this whole run.
    const bool fendra = IsFendraEdition();
    for (const CommandItemRow& row : kCommandItemTable) {
        // Only the rows of the current family's column apply, and no row has column 0, so for Pelm
        // the command items are left as they are. Example: Tarv outside the Fendra edition enables
        // elements 3 to 12 only with a user login.
        if (row.column != *column) {
            continue;
        }
        for (const QString& index : RowItems(row.items)) {
            applyEnabled(items.command(index.toInt()), fendra ? row.fendra : row.other, current);
        }
    }
}

void ImpostaVisibilitaToolbar(QWidget& window, uint8_t familyCode) {
    const std::optional<int> column = FamilyColumn(familyCode);
    // An unknown family skips the table but still refreshes the bar below.
    if (column) {
        const AccessConditions current = CurrentAccessConditions();
        for (const ToolbarTableRow& row : kToolbarTable) {
            applyVisible(buttonOf(window, row), row.shown.at(*column), current);
        }
    }
    refreshToolbar(window);
}

void ImpostaAbilitazioneToolbar(QWidget& window, uint8_t familyCode) {
    // Unlike the other three passes, an unknown family code (0 included) falls back to the fourth
    // column. For example, Online stays enabled while Man and Aut are disabled.
    const int column = FamilyColumn(familyCode).value_or(kOtherFamilyColumn);
    const AccessConditions current = CurrentAccessConditions();
    for (const ToolbarTableRow& row : kToolbarTable) {
        applyEnabled(buttonOf(window, row), row.enabled.at(static_cast<size_t>(column)), current);
    }
    refreshToolbar(window);
}

void AbilitaMenu(QWidget& window) {
    // The family is read once, so all four passes use the same column. Menu visibility runs first
    // because it may raise UserLogin, which the other passes then see.
    const uint8_t family = CurrentFamilyCode();
    ImpostaVisibilitaMenu(window, family);
    ImpostaAbilitazioneMenu(window, family);
    ImpostaVisibilitaToolbar(window, family);
    ImpostaAbilitazioneToolbar(window, family);
}

void AbilitaMenu() {
    // When no form named "frmMain" is found, nothing happens.
    if (QWidget* main = FindForm(QStringLiteral("frmMain"))) {
        AbilitaMenu(*main);
    }
}

}  // namespace pelm
