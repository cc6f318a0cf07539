#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

class QAction;
class QWidget;

namespace pelm {

// The four tables that show and enable the main window's menu items and
// toolbar buttons by the family of the current instrument, the login level,
// the connection state and a few configuration flags. The tables are data:
// every cell leaves its property alone, sets it false, or sets it to whether
// a set of conditions all hold (no condition: true).

// Conditions a cell can require, read afresh from the shared state on every run.
enum AccessCondition : uint16_t {
    kCondOnline = 1U << 0,        // CurrentInstrument.Online
    kCondUser = 1U << 1,          // UserLogin
    kCondAdvanced = 1U << 2,      // AdvancedLogin
    kCondDataLog = 1U << 3,       // LogSettings.Active
    kCondModem = 1U << 4,         // LinkSettings.ModemMode
    kCondStatic = 1U << 5,        // CurrentInstrument.StaticSetup
    kCondManual = 1U << 6,        // DeviceStatus.Manual
    kCondRev8 = 1U << 7,          // CurrentInstrument.SwRevision > 7
    kCondHideRes = 1U << 8,       // CustomSettings.HideRes
    kCondCustomValues = 1U << 9,  // CustomSettings.CustPar > 0
    kCondDebug = 1U << 10,        // CommandLineOptions.DebugMode
};
using AccessConditions = uint16_t;

// One cell of a table.
struct AccessCell {
    enum class Kind : uint8_t { Keep, No, Need };
    Kind kind = Kind::Keep;
    AccessConditions need = 0;  // with Need: every one of these must hold
};

// The value a cell gives with the current conditions; nullopt leaves the property alone.
[[nodiscard]] std::optional<bool> EvaluateCell(AccessCell cell, AccessConditions current);

// The conditions as they stand in the shared state now.
[[nodiscard]] AccessConditions CurrentAccessConditions();

// The edition made for the customer whose company name is CustomSettings.FendraComName
// (case-sensitive).
[[nodiscard]] bool IsFendraEdition();

// Column of a family code in the tables: 0 Pelm (1, 2), 1 Tarv (3), 2 Nesk (4);
// nullopt for any other code (0 before the current slot is identified).
[[nodiscard]] std::optional<int> FamilyColumn(uint8_t familyCode);

// The family code of the current slot; 0 when the slot lies outside the table.
[[nodiscard]] uint8_t CurrentFamilyCode();

// A row of the menu table. Several items on one row share its rules.
struct MenuTableRow {
    const char* items;                  // names separated by ", "
    std::array<int, 5> textIds;         // text id of each item in order; 0 for a separator
    std::array<AccessCell, 3> shown;    // Pelm, Tarv, Nesk
    std::array<AccessCell, 3> enabled;  // Pelm, Tarv, Nesk
};

// A row of the command-item table (elements of mnuComandiList).
struct CommandItemRow {
    int column;         // family column: 1 Tarv, 2 Nesk
    const char* items;  // element indexes separated by ", "
    AccessCell fendra;  // in the Fendra edition
    AccessCell other;   // in every other edition
};

// A row of the toolbar table. The button is found by its key, or by its
// number on the bar when it has none.
struct ToolbarTableRow {
    int number;       // 1 to 44
    const char* key;  // "" when the button has none
    bool separator;
    int toolTipTextId;                  // 0 when none
    const char* fixedToolTip;           // the tool tip of a button without a text id
    std::array<AccessCell, 3> shown;    // Pelm, Tarv, Nesk
    std::array<AccessCell, 4> enabled;  // Pelm, Tarv, Nesk, other family codes
};

[[nodiscard]] std::span<const MenuTableRow> MenuTable();
[[nodiscard]] std::span<const CommandItemRow> CommandItemTable();
[[nodiscard]] std::span<const ToolbarTableRow> ToolbarTable();

// The names (or indexes) of a row's items.
[[nodiscard]] QStringList RowItems(const char* items);

// How the tables reach the controls of a window: menu items are actions found
// by object name anywhere in the window; toolbar buttons are the actions of
// the tool bar "Toolbar1", by key (object name) or by number; the command
// items are the actions "mnuComandiList(i)".
[[nodiscard]] QAction* FindMenuItem(const QWidget& window, const QString& name);
[[nodiscard]] QAction* FindToolbarButton(const QWidget& window, const QString& key);
[[nodiscard]] QAction* FindToolbarButton(const QWidget& window, int number);
[[nodiscard]] QAction* FindCommandItem(const QWidget& window, int index);

// Pelm (family 1 or 2) first raises UserLogin when AdvancedLogin is set; then
// every item gets Visible by its family's column. Other codes change nothing.
void ImpostaVisibilitaMenu(QWidget& window, uint8_t familyCode);

// Enabled of every item, and of the command items for Tarv and Nesk, by the
// family's column. Other codes change nothing.
void ImpostaAbilitazioneMenu(QWidget& window, uint8_t familyCode);

// Visible of the toolbar buttons by the family's column; other codes change nothing.
void ImpostaVisibilitaToolbar(QWidget& window, uint8_t familyCode);

// Enabled of the toolbar buttons by the family's column, or by the column for
// other family codes.
void ImpostaAbilitazioneToolbar(QWidget& window, uint8_t familyCode);

// The four tables in order with the family code of the current slot.
void AbilitaMenu(QWidget& window);

// The same on the main window, when it is loaded.
void AbilitaMenu();

}  // namespace pelm
