/*
 * Holds the parameter tree and the rules on its types and values. Nodes live in one map keyed by
 * menu, submenu and parameter; node() reads without creating an entry, while edit() creates one on
 * first use. Type checks choose the control, the text width and the list kind of a parameter.
 * Signed 32-bit storage is turned to and from numeric values whose limits may run past the signed
 * range. The loaded structure and a file header are checked against the instrument picked now, by
 * family, model name and parameter revision.
 */
#include "setup/structured/ParamTree.h"

#include <QLocale>

#include <cmath>
#include <span>

#include "base/AppVersion.h"
#include "base/Clock.h"
#include "base/Cp1252.h"
#include "base/ErasedField.h"
#include "base/ModelName.h"
#include "base/NumberText.h"
#include "setup/structured/CodePages.h"
#include "setup/structured/StructuredSettings.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"

namespace pelm {
namespace {

// A slot outside 1 to 32 falls back to record 0, so callers always get a record to read.
const InstrumentRecord& currentSlot() {
    const int slot = CurrentInstrument.Slot;
    return InstrumentTable[static_cast<size_t>(slot >= 1 && slot <= 32 ? slot : 0)];
}

QString currentModelName() {
    const InstrumentRecord& r = currentSlot();
    return DeviceModelName(r.DeviceType, r.ModelSteps, QStringLiteral("#0"));
}

}  // namespace

bool IsListType(uint8_t type) {
    return type == ParTypeShortTextList || IsIdListType(type);
}

bool IsIdListType(uint8_t type) {
    return type == ParTypeIdList6 || type == ParTypeIdList7 || type == ParTypeIdList30;
}

// Number types are tested first, then the address, then the list types, then text; any other type
// gets no control.
ValueControl ControlOfType(uint8_t type) {
    switch (type) {
        case ParTypeNumber:
        case ParTypeNumberOffAtMin:
        case ParTypeNumberOffAtMax:
        case ParTypeNumberAutAtMin:
        case ParTypeCosPhiOff:
        case ParTypeCosPhi:
            return ValueControl::Number;
        case ParTypeIpAddress:
            return ValueControl::Address;
        default:
            break;
    }
    if (IsListType(type)) {
        return ValueControl::List;
    }
    return IsTextType(type) ? ValueControl::Text : ValueControl::None;
}

bool IsTextType(uint8_t type) {
    return TextTypeWidth(type) != 0;
}

// A nonzero width is what makes a type a text type (IsTextType), so a new text type needs its
// width here.
int TextTypeWidth(uint8_t type) {
    switch (type) {
        case ParTypeText6:
            return 6;
        case ParTypeText16:
            return 16;
        case ParTypeText20:
            return 20;
        default:
            return 0;
    }
}

// An erased field shows as empty; otherwise the trim drops the centring blanks only in what is
// shown, while ValueText keeps them.
QString ShownValueText(const QByteArray& value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(value.constData());
    if (IsErased(std::span(bytes, static_cast<size_t>(value.size())))) {
        return {};
    }
    return fromCp1252(value).trimmed();
}

// An index outside Items gives a shared empty item and never grows the list.
const ListItem& TreeNode::item(int i) const {
    static const ListItem empty;
    if (i < 0 || static_cast<size_t>(i) >= Items.size()) {
        return empty;
    }
    return Items[static_cast<size_t>(i)];
}

// Grows Items to i + 1 default items when needed: i = 5 on a list of 2 leaves 6.
ListItem& TreeNode::editItem(int i) {
    Q_ASSERT(i >= 0 && i <= kMaxItem);
    if (static_cast<size_t>(i) >= Items.size()) {
        Items.resize(static_cast<size_t>(i) + 1);
    }
    return Items[static_cast<size_t>(i)];
}

// p may be 0, so ParamCount can check only the menu and submenu with InRange(m, s, 0).
bool ParamTreeModel::InRange(int m, int s, int p) {
    return m >= 1 && m <= kMaxMenu && s >= 0 && s <= kMaxSubmenu && p >= 0 && p <= kMaxParam;
}

// Packs the three numbers into one key, one byte each for s and p: (2, 1, 3) gives 0x020103.
quint32 ParamTreeModel::key(int m, int s, int p) {
    return (static_cast<quint32>(m) << 16) | (static_cast<quint32>(s) << 8) |
           static_cast<quint32>(p);
}

// Unlike InRange, this accepts m = 0 and reads slot 0 of the counts.
uint8_t ParamTreeModel::SubmenuCount(int m) const {
    return m >= 0 && m <= kMaxMenu ? submenuCounts_[static_cast<size_t>(m)] : 0;
}

void ParamTreeModel::SetSubmenuCount(int m, uint8_t count) {
    Q_ASSERT(m >= 1 && m <= kMaxMenu && count <= kMaxSubmenu);
    submenuCounts_[static_cast<size_t>(m)] = count;
}

uint8_t ParamTreeModel::ParamCount(int m, int s) const {
    if (!InRange(m, s, 0)) {
        return 0;
    }
    return paramCounts_[static_cast<size_t>(m)][static_cast<size_t>(s)];
}

// InRange(m, s, count) also checks that count does not pass kMaxParam.
void ParamTreeModel::SetParamCount(int m, int s, uint8_t count) {
    Q_ASSERT(InRange(m, s, count));
    paramCounts_[static_cast<size_t>(m)][static_cast<size_t>(s)] = count;
}

// A missing or out-of-range parameter reads as a shared default node, so loops over counts can
// read it without inserting it.
const TreeNode& ParamTreeModel::node(int m, int s, int p) const {
    static const TreeNode empty;
    if (!InRange(m, s, p)) {
        return empty;
    }
    const auto it = nodes_.constFind(key(m, s, p));
    return it == nodes_.constEnd() ? empty : *it;
}

// The map's operator[] inserts a default node when the key is absent.
TreeNode& ParamTreeModel::edit(int m, int s, int p) {
    Q_ASSERT(InRange(m, s, p));
    return nodes_[key(m, s, p)];
}

QString ParamTreeModel::Text(int m, int s, int p, int k) const {
    if (k < 0 || k >= kLanguages) {
        return {};
    }
    return DecodeLanguageText(node(m, s, p).Text[static_cast<size_t>(k)], k);
}

const LanguageTexts& ParamTreeModel::DeviceText(int id) const {
    static const LanguageTexts empty;
    const auto it = deviceTexts_.constFind(id);
    return it == deviceTexts_.constEnd() ? empty : *it;
}

LanguageTexts& ParamTreeModel::EditDeviceText(int id) {
    Q_ASSERT(id >= 0 && id <= kMaxDeviceText);
    return deviceTexts_[id];
}

// Any code not listed shows as "xxx".
QString NomeUnita(int16_t code) {
    switch (code) {
        case 10:
            return QStringLiteral("s");
        case 11:
            return QStringLiteral("min");
        case 12:
            return QStringLiteral("h");
        case 20:
            return QStringLiteral("A");
        case 30:
            return QStringLiteral("V");
        case 40:
            return QStringLiteral("kVar");
        case 41:
            return QStringLiteral("kCnt");
        case 101:
            return QStringLiteral("%");
        case 102:
            return QStringLiteral("Cyc");
        case 103:
            return QStringLiteral("\u00B0");
        case 998:
            return QStringLiteral("CAP");
        case 999:
            return QStringLiteral("IND");
        default:
            return QStringLiteral("xxx");
    }
}

// A whole finite value below 1e15 is written without a fraction, so 12.0 gives "12" and 2.5 gives
// "2.5".
QString FileNumber(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        return QString::number(static_cast<qint64>(value));
    }
    // The fewest digits that read back as the same number: 15 digits would round the largest
    // limits beyond the range of a number.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A text type gives its default bytes as they stand; any other type gives its default as
// file-number text.
QByteArray TestoDefault(int m, int s, int p) {
    const TreeNode& n = ParamTree.node(m, s, p);
    if (IsTextType(n.Type)) {
        return n.DefaultText;
    }
    return FileNumber(n.Default).toLatin1();
}

QString TestoLista(int m, int s, int p, int i, int k) {
    if (k < 0 || k >= kLanguages) {
        return {};
    }
    return DecodeLanguageText(ParamTree.node(m, s, p).item(i).Text[static_cast<size_t>(k)], k);
}

uint8_t CharsetLingua(int k) {
    switch (k) {
        case 6:
        case 7:
            return 238;
        case 8:
            return 204;
        default:
            return 0;
    }
}

// Fills header record r from the instrument picked now; a loaded structure with a model name
// replaces the model and revision.
void Genero_Intestazione(int r) {
    FileHeaderRecord& h = ParamFileHeader[static_cast<size_t>(r)];
    h.ProgramVersion = AppVersion();
    h.FormatVersion = QStringLiteral("01");
    h.ParRevision = QString::number(currentSlot().ParRevision);
    h.FileKind = static_cast<uint8_t>(r);
    h.ModelName = currentModelName();
    // A file holds the structure loaded, or its values, whatever controller is picked now: it
    // names the model and parameter revision of that structure.
    if (ParamTree.Loaded && !ParamTree.Model.isEmpty()) {
        h.ModelName = ParamTree.Model;
        h.ParRevision = QString::number(ParamTree.ParRevision);
    }
    // The date uses the system locale's short format.
    h.Date = QLocale::system().toString(clock().now(), QLocale::ShortFormat);
    h.ProductName = CustomSettings.ProNams;
    h.CompanyName = CustomSettings.ComName;
    h.Spare.clear();
}

// Value holds 32 bits as a signed number; when the limits are unsigned and reach past the signed
// top, a negative Value is read as unsigned: -1 with Min 0 and Max 4294967295 gives 4294967295.
double NumericValue(const TreeNode& n) {
    constexpr double kSignedTop = 2147483647.0;
    if (n.Value < 0 && n.Min >= 0 && n.Max > kSignedTop) {
        return static_cast<double>(n.Value) + 4294967296.0;
    }
    return n.Value;
}

// Rounds half to even and keeps only the low 32 bits, the reverse of NumericValue: 4294967295 is
// stored as -1, and 2.5 becomes 2.
void SetNumericValue(TreeNode& n, double value) {
    const qint64 whole = RoundHalfEven(value);
    n.Value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<quint64>(whole)));
}

// A loaded structure with a known family wins over the device picked now.
uint8_t StructureFamily() {
    return ParamTree.Loaded && ParamTree.Family != 0 ? ParamTree.Family : CurrentDeviceType();
}

// True only when the menu was wholly read and the controller it was read from is the current one.
bool ParamTreeModel::MenuReadOfCurrent(int m) const {
    if (m < 1 || m > kMaxMenu) {
        return false;
    }
    const auto i = static_cast<size_t>(m);
    return MenuFromDevice[i] && MenuReadFrom[i] == CurrentController();
}

QString InstrumentModelName() {
    return currentModelName();
}

uint8_t InstrumentParRevision() {
    return currentSlot().ParRevision;
}

// The family must always match; the exempt model name skips the model and revision checks.
bool StructureFitsInstrument() {
    const QString name = currentModelName();
    const bool exempt = name == StructuredSettings.ExemptModel;
    return ParamTree.Loaded && ParamTree.Family == CurrentDeviceType() &&
           (exempt ||
            (ParamTree.Model == name && ParamTree.ParRevision == currentSlot().ParRevision));
}

bool VerificoModello(int r) {
    return FitsInstrument(ParamFileHeader[static_cast<size_t>(r)]);
}

// A file header is checked by model name alone, without family or revision.
bool FitsInstrument(const FileHeaderRecord& header) {
    const QString name = currentModelName();
    return name == StructuredSettings.ExemptModel || header.ModelName == name;
}

}  // namespace pelm
