#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "state/ControllerIdentity.h"

namespace pelm {

// The parameter tree of the current Tarv or Nesk instrument: menus 1 to 30, submenus 0 to
// 36 (0: directly under the menu), parameters 0 to 50 (0: the menu or submenu itself), list
// items 0 to 128 and names in ten structure languages, with the current values. Entries that
// were never set read as empty, 0 or false.

inline constexpr int kMaxMenu = 30;
inline constexpr int kMaxSubmenu = 36;
inline constexpr int kMaxParam = 50;
inline constexpr int kMaxItem = 128;
inline constexpr int kMaxDeviceText = 1000;
inline constexpr int kLanguages = 10;

// Parameter type codes.
inline constexpr uint8_t ParTypeNumber = 0;
inline constexpr uint8_t ParTypeNumberOffAtMin = 1;
inline constexpr uint8_t ParTypeShortTextList = 2;
inline constexpr uint8_t ParTypeNumberOffAtMax = 3;
inline constexpr uint8_t ParTypeNumberAutAtMin = 4;
inline constexpr uint8_t ParTypeIdList6 = 6;
inline constexpr uint8_t ParTypeIdList7 = 7;
inline constexpr uint8_t ParTypeCosPhiOff = 12;
inline constexpr uint8_t ParTypeCosPhi = 14;
inline constexpr uint8_t ParTypeIpAddress = 15;
inline constexpr uint8_t ParTypeText6 = 25;
inline constexpr uint8_t ParTypeText16 = 26;
inline constexpr uint8_t ParTypeText20 = 27;
inline constexpr uint8_t ParTypeIdList30 = 30;

[[nodiscard]] bool IsListType(uint8_t type);    // 2, 6, 7, 30
[[nodiscard]] bool IsIdListType(uint8_t type);  // 6, 7, 30: item texts are device text ids
[[nodiscard]] bool IsTextType(uint8_t type);    // 25, 26, 27
// The control the editor gives a parameter of the type: none for a type it does not know.
enum class ValueControl { None, Number, List, Address, Text };
[[nodiscard]] ValueControl ControlOfType(uint8_t type);
// Characters of a text type's value: 6, 16 or 20; 0 for the other types.
[[nodiscard]] int TextTypeWidth(uint8_t type);
// A text type's value as shown and printed: empty when the controller never stored it (every
// byte 0xFF), else without its leading and trailing blanks. The value keeps the bytes read,
// so a write gives them back unless edited.
[[nodiscard]] QString ShownValueText(const QByteArray& value);

// The bytes of one name in each structure language.
using LanguageTexts = std::array<QByteArray, kLanguages>;

struct ListItem {
    LanguageTexts Text;
    int16_t TextId = 0;  // device text number of the item (types 6, 7, 30)
};

// A menu (m, 0, 0), a submenu (m, s, 0) or a parameter (m, s, p).
struct TreeNode {
    LanguageTexts Text;
    int16_t TextId = 0;
    uint8_t Access = 0;  // bit 0 edit needs advanced, bit 1 hidden, bit 2 view needs advanced

    // Parameters only.
    uint8_t Type = 0;
    double Min = 0;
    double Max = 0;  // list types: number of the last item
    double Default = 0;
    QByteArray DefaultText;  // text types
    uint8_t Decimals = 0;
    int16_t Unit = 0;
    int32_t Value = 0;       // every type but the address and the text types
    QByteArray ValueText;    // text types, Windows-1252
    double ValueIp = 0;      // address type, 0 to 4294967295
    bool SpareFlag = false;  // carried through the structure file unchanged
    bool Bit7Flag = false;   // bit 7 of the descriptor's flag byte, carried through
    uint8_t SpareByte = 0;   // the descriptor's spare byte, carried through
    // The controller holds a value outside the limits: the default is shown in its place, and
    // it is sent to no controller until the operator sets the parameter or a file gives it.
    bool Substituted = false;
    // The value is one the operator may send: read from the controller, entered (a row, a
    // bulk button) or taken from a value file. A structure's default is none of these, so it
    // goes to no controller.
    bool Known = false;
    // The operator set the value (a row, a bulk button, a value file) and no store of the
    // controller has taken it since: a transmit that may not send it names it and keeps the
    // mark of its menu.
    bool Edited = false;
    std::vector<ListItem> Items;

    [[nodiscard]] const ListItem& item(int i) const;
    // Grows the item table up to i; i must be 0 to kMaxItem.
    [[nodiscard]] ListItem& editItem(int i);
};

class ParamTreeModel {
  public:
    [[nodiscard]] static bool InRange(int m, int s, int p);

    uint8_t MenuCount = 0;
    [[nodiscard]] uint8_t SubmenuCount(int m) const;
    void SetSubmenuCount(int m, uint8_t count);
    [[nodiscard]] uint8_t ParamCount(int m, int s) const;
    void SetParamCount(int m, int s, uint8_t count);

    // The node, or an empty node when it was never set or lies outside the ranges.
    [[nodiscard]] const TreeNode& node(int m, int s, int p) const;
    // The node to change; the numbers must be within the ranges (InRange).
    [[nodiscard]] TreeNode& edit(int m, int s, int p);

    // The name of a node in language k, decoded by the language's code page.
    [[nodiscard]] QString Text(int m, int s, int p, int k) const;

    // The device's own text table, by text number 0 to 1000.
    [[nodiscard]] const LanguageTexts& DeviceText(int id) const;
    [[nodiscard]] LanguageTexts& EditDeviceText(int id);

    // By menu 1 to 30; element 0 unused.
    std::array<bool, kMaxMenu + 1> MenuChanged{};
    std::array<bool, kMaxMenu + 1> MenuFromDevice{};
    // Values of menu m were loaded from a value file (kept when the tree view is rebuilt).
    std::array<bool, kMaxMenu + 1> MenuFromFile{};
    // The controller the values of menu m were last read from (none before a read); a value
    // file loaded since keeps it. They are written into no other controller.
    std::array<ControllerIdentity, kMaxMenu + 1> MenuReadFrom{};
    // Menu m holds the values the controller in use gave at its last read, whole: a read of
    // another controller (the one before a pick) is no read of this one, and its values are not
    // shown as this device's nor taken for a read of it.
    [[nodiscard]] bool MenuReadOfCurrent(int m) const;

    // A structure was loaded completely and may be used against the device.
    bool Loaded = false;
    // The family (3 Tarv, 4 Nesk) and the model name of the instrument the structure was
    // loaded for: its values go into no controller of another family or model.
    uint8_t Family = 0;
    QString Model;
    // The parameter revision the structure describes: another revision may place its
    // parameters elsewhere.
    uint8_t ParRevision = 0;
    // The firmware revision of that instrument, which the printout names with the structure.
    int16_t SwRevision = 0;

  private:
    [[nodiscard]] static quint32 key(int m, int s, int p);

    std::array<uint8_t, kMaxMenu + 1> submenuCounts_{};
    std::array<std::array<uint8_t, kMaxSubmenu + 1>, kMaxMenu + 1> paramCounts_{};
    QHash<quint32, TreeNode> nodes_;
    QHash<int, LanguageTexts> deviceTexts_;
};

// The one tree of the run.
inline ParamTreeModel ParamTree;

// The identification of a structure file (record 0) or a value file (record 1).
struct FileHeaderRecord {
    QString FileName;  // without its folder; set only when a file is read
    QString ProgramVersion;
    QString FormatVersion;
    QString ParRevision;
    uint8_t FileKind = 0;  // 0 structure file, 1 value file
    QString ModelName;
    QString Date;
    QString ProductName;
    QString CompanyName;
    QString Spare;
};

inline std::array<FileHeaderRecord, 5> ParamFileHeader{};

// Shared state of the structured setup window and its transfers.
struct SetupXStateRecord {
    uint8_t Language = 0;  // structure language 0 to 9
    uint8_t SelMenu = 0;
    uint8_t SelSubmenu = 0;
    uint8_t SelFirstParam = 0;
    uint8_t SelKind = 0;  // 1 menu without submenus, 2 submenu, 3 one parameter
    uint8_t SelRowCount = 0;
    QString SelNode;  // key of the node last clicked
    int16_t FindIndex = 0;
    int16_t PopupRow = 0;
    bool AutoRead = false;
    bool NodeClickBusy = false;
    int16_t TransferTotal = 0;
    uint8_t FileMenu = 0;
    uint8_t FileSubmenu = 0;
    uint8_t FileParam = 0;
    uint8_t FileItem = 0;
};

inline SetupXStateRecord SetupXState;

// The number a numeric parameter holds, as its limits mean it: a parameter whose limits reach
// beyond the signed 32-bit range (a Nesk two-register value, 0 to 4294967295) keeps its value's
// 32 bits in Value, so a negative Value stands for a value from 2147483648 up.
[[nodiscard]] double NumericValue(const TreeNode& n);
// Stores a whole number of the parameter's range into Value (its low 32 bits).
void SetNumericValue(TreeNode& n, double value);

// The family the loaded structure belongs to; the current instrument's before one is loaded.
[[nodiscard]] uint8_t StructureFamily();

// Unit text of a unit code ("xxx" for an unknown code).
[[nodiscard]] QString NomeUnita(int16_t code);

// The default of a parameter as written in a structure file: the default text of the text
// types, else the default as a number with "." as the decimal point.
[[nodiscard]] QByteArray TestoDefault(int m, int s, int p);

// Text of list item i in language k (0 to 9); empty for any other k.
[[nodiscard]] QString TestoLista(int m, int s, int p, int i, int k);

// Font character set of structure language k: 238 for Polish and Czech, 204 for Russian.
[[nodiscard]] uint8_t CharsetLingua(int k);

// Fills header record r for a file about to be written (0 structure, 1 value file).
void Genero_Intestazione(int r);

// The model name of the current instrument, as file headers give it.
[[nodiscard]] QString InstrumentModelName();
// The parameter revision of the current instrument, as its structure file is named by.
[[nodiscard]] uint8_t InstrumentParRevision();

// Whether the loaded structure belongs to the current instrument: its family, its model and
// its parameter revision (any model and revision for the exempt model).
[[nodiscard]] bool StructureFitsInstrument();

// Whether the file whose header was read into record r may be used with the connected
// instrument.
[[nodiscard]] bool VerificoModello(int r);
// The same test for a header not yet taken into a record.
[[nodiscard]] bool FitsInstrument(const FileHeaderRecord& header);

// A number as the files write it: "." as the decimal point, no separator for a whole number,
// and as many digits as read back the same number.
[[nodiscard]] QString FileNumber(double value);

}  // namespace pelm
