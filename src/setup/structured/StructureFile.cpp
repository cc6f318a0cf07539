#include "setup/structured/StructureFile.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "base/DebugLog.h"
#include "base/Files.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "setup/structured/BulkValues.h"
#include "setup/structured/CodePages.h"
#include "setup/structured/HeaderLine.h"
#include "setup/structured/ParamAccess.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/RecordFile.h"
#include "setup/structured/StructuredSettings.h"
#include "state/AppFolders.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kInt16Min = std::numeric_limits<int16_t>::min();
constexpr int kInt16Max = std::numeric_limits<int16_t>::max();
constexpr int kNotAStructureFile = 8261;
constexpr int kNotReadBack = 8633;
const QByteArray kRule = "',--------------------";
static_assert(kRelayNameTexts.last == kMaxSubmenu, "every submenu of the relay menu has a name");

const InstrumentRecord& currentSlot() {
    const int slot = CurrentInstrument.Slot;
    return InstrumentTable[static_cast<size_t>(slot >= 1 && slot <= 32 ? slot : 0)];
}

QString structureFileName() {
    const InstrumentRecord& r = currentSlot();
    if (r.ModelCode < 10 || r.ModelCode > 14) {
        return {};
    }
    return QStringLiteral("ParStr_%1_%2.dat")
        .arg(r.ModelCode, 2, 10, QLatin1Char('0'))
        .arg(r.ParRevision, 2, 10, QLatin1Char('0'));
}

QString userSetupFolder() {
    return AppFolders.UserDataDir + QStringLiteral("Setup");
}

QByteArray two(int n) {
    return QByteArray::number(n).rightJustified(2, '0');
}

// The language-0 name of a line, or the placeholder of its numbers.
QByteArray nameOf(const RecordLine& line, int f0, const QList<int>& numbers) {
    if (line.has(f0)) {
        return line.field(f0);
    }
    QByteArray placeholder = "Empty ";
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        placeholder += (i == 0 ? "" : ".") + QByteArray::number(numbers[i]);
    }
    return placeholder;
}

void setNames(LanguageTexts& texts, const RecordLine& line, int f0, const QList<int>& numbers) {
    const QByteArray name0 = nameOf(line, f0, numbers);
    texts[0] = name0;
    for (int k = 1; k < kLanguages; ++k) {
        const QByteArray own = line.field(f0 + k);
        texts[static_cast<size_t>(k)] = own.isEmpty() ? name0 : own;
    }
}

// Submenu names of the relay menu carry the program's own name of each output.
void setRelayNames(LanguageTexts& texts, const RecordLine& line, int s) {
    const QByteArray name0 = nameOf(line, 5, {kRelayNameMenu, s, 0});
    const QString base = DecodeLanguageText(name0, 0);
    for (int k = 0; k <= 3; ++k) {
        const QString extended =
            base + QStringLiteral(" - ") + GetTextLang(kRelayNameTexts.idOf(s), k + 1);
        texts[static_cast<size_t>(k)] = EncodeLanguageText(extended, k);
    }
    for (int k = 4; k < kLanguages; ++k) {
        texts[static_cast<size_t>(k)] = texts[0];
    }
}

bool accessRuleApplies() {
    return CustomSettings.ComName == StructuredSettings.AccessRuleCompany &&
           currentSlot().DeviceType == 3;
}

uint8_t ruleAccess(int m) {
    const bool advanced = (m >= 5 && m <= 13) || m == 19 || (m >= 21 && m <= 24);
    return advanced ? 1 : 0;
}

bool restricted(uint8_t access) {
    return !ParametroAccessibile(0, access, true, false, false) ||
           !ParametroAccessibile(0, access, false, false, true);
}

// The edition's access rule, when it applies, in place of every parameter's byte; then a
// submenu's own access byte: 0 when one of its parameters is not restricted at user level, else
// the byte of its last parameter.
void deriveSubmenuAccess(ParamTreeModel& tree) {
    if (accessRuleApplies()) {
        for (int m = 1; m <= tree.MenuCount; ++m) {
            for (int s = 0; s <= tree.SubmenuCount(m); ++s) {
                for (int p = 1; p <= tree.ParamCount(m, s); ++p) {
                    tree.edit(m, s, p).Access = ruleAccess(m);
                }
            }
        }
    }
    for (int m = 1; m <= tree.MenuCount; ++m) {
        for (int s = 0; s <= tree.SubmenuCount(m); ++s) {
            const int n = tree.ParamCount(m, s);
            if (n == 0) {
                continue;
            }
            bool all = true;
            for (int p = 1; p <= n && all; ++p) {
                all = restricted(tree.node(m, s, p).Access);
            }
            tree.edit(m, s, 0).Access = all ? tree.node(m, s, n).Access : 0;
        }
    }
}

class StructureReader {
  public:
    // False when the line is refused.
    bool menu(const RecordLine& line);
    bool submenu(const RecordLine& line);
    bool parameter(const RecordLine& line);
    bool item(const RecordLine& line);
    // Every parameter the tree counts has its own P line: a number left out, or given by a line
    // that was refused, would stand in the tree without limits or type and go to the controller.
    [[nodiscard]] bool everyParameterGiven() const;

    ParamTreeModel tree;

  private:
    bool haveParameter_ = false;
    QSet<quint32> given_;
};

bool StructureReader::menu(const RecordLine& line) {
    const auto m = line.whole(1, 1, kMaxMenu);
    const auto id = line.whole(3, kInt16Min, kInt16Max);
    if (!m || !id) {
        return false;
    }
    SetupXState.FileMenu = static_cast<uint8_t>(*m);
    SetupXState.FileSubmenu = 0;
    SetupXState.FileParam = 0;
    haveParameter_ = false;
    // A line that numbers a menu again, or one before it, takes none of the later ones away.
    tree.MenuCount = std::max(tree.MenuCount, static_cast<uint8_t>(*m));
    TreeNode& n = tree.edit(*m, 0, 0);
    n.TextId = static_cast<int16_t>(*id);
    setNames(n.Text, line, 4, {*m, 0, 0});
    return true;
}

bool StructureReader::submenu(const RecordLine& line) {
    const auto m = line.whole(1, 1, kMaxMenu);
    const auto s = line.whole(2, 1, kMaxSubmenu);
    const auto id = line.whole(4, kInt16Min, kInt16Max);
    // A submenu of a menu no line has named yet would stand outside the tree, unseen.
    if (!m || !s || !id || *m > tree.MenuCount) {
        return false;
    }
    SetupXState.FileMenu = static_cast<uint8_t>(*m);
    SetupXState.FileSubmenu = static_cast<uint8_t>(*s);
    SetupXState.FileParam = 0;
    haveParameter_ = false;
    tree.SetSubmenuCount(*m, std::max(tree.SubmenuCount(*m), static_cast<uint8_t>(*s)));
    TreeNode& n = tree.edit(*m, *s, 0);
    n.TextId = static_cast<int16_t>(*id);
    if (*m == kRelayNameMenu) {
        setRelayNames(n.Text, line, *s);
    } else {
        setNames(n.Text, line, 5, {*m, *s, 0});
    }
    return true;
}

bool StructureReader::everyParameterGiven() const {
    for (int m = 1; m <= tree.MenuCount; ++m) {
        for (int s = 0; s <= tree.SubmenuCount(m); ++s) {
            for (int p = 1; p <= tree.ParamCount(m, s); ++p) {
                if (!given_.contains(static_cast<quint32>((m << 16) | (s << 8) | p))) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool StructureReader::parameter(const RecordLine& line) {
    // The L lines of a refused P line belong to no parameter of the tree.
    haveParameter_ = false;
    const auto m = line.whole(1, 1, kMaxMenu);
    const auto s = line.whole(2, 0, kMaxSubmenu);
    const auto p = line.whole(3, 1, kMaxParam);
    const auto min = line.number(5);
    const auto max = line.number(6);
    const auto spare = line.boolean(8);
    const auto type = line.whole(9, 0, 255);
    const auto unit = line.whole(10, kInt16Min, kInt16Max);
    const auto access = line.whole(11, 0, 255);
    const auto bit7 = line.boolean(12);
    const auto spareByte = line.whole(13, 0, 255);
    const auto decimals = line.whole(14, 0, 255);
    const auto id = line.whole(16, kInt16Min, kInt16Max);
    if (!m || !s || !p || !min || !max || !spare || !type || !unit || !access || !bit7 ||
        !spareByte || !decimals || !id) {
        return false;
    }
    // A parameter of a menu or submenu no line has named yet would stand outside the tree.
    if (*m > tree.MenuCount || *s > tree.SubmenuCount(*m)) {
        return false;
    }
    const auto typeCode = static_cast<uint8_t>(*type);
    if (IsListType(typeCode) && (*max < 0 || *max > kMaxItem || *max != static_cast<int>(*max))) {
        return false;
    }
    // A blank default is 0; one with damage inside is no number, not the digits before it.
    const bool numberDefault =
        line.has(7) && !IsTextType(typeCode) && !line.text(7).trimmed().isEmpty();
    const std::optional<double> defaultNumber = numberDefault ? line.number(7) : 0.0;
    if (!defaultNumber) {
        return false;
    }
    SetupXState.FileMenu = static_cast<uint8_t>(*m);
    SetupXState.FileSubmenu = static_cast<uint8_t>(*s);
    SetupXState.FileParam = static_cast<uint8_t>(*p);
    haveParameter_ = true;
    // A parameter numbered again, or one before it, takes none of the later ones away.
    tree.SetParamCount(*m, *s, std::max(tree.ParamCount(*m, *s), static_cast<uint8_t>(*p)));
    given_.insert(static_cast<quint32>((*m << 16) | (*s << 8) | *p));

    TreeNode& n = tree.edit(*m, *s, *p);
    n.Min = *min;
    n.Max = *max;
    n.SpareFlag = *spare;
    n.Type = typeCode;
    n.Unit = static_cast<int16_t>(*unit);
    n.Access = static_cast<uint8_t>(*access);  // the edition's rule applies to the whole tree
    n.Bit7Flag = *bit7;
    n.SpareByte = static_cast<uint8_t>(*spareByte);
    n.Decimals = static_cast<uint8_t>(*decimals);
    if (IsTextType(typeCode)) {
        n.DefaultText = line.field(7);
        n.ValueText = n.DefaultText;
    } else {
        n.Default = *defaultNumber;
        if (typeCode == ParTypeIpAddress) {
            n.ValueIp = n.Default;
        } else {
            n.Value = RoundHalfEvenTo<int32_t>(n.Default);
        }
    }
    n.TextId = static_cast<int16_t>(*id);
    setNames(n.Text, line, 17, {*m, *s, *p});
    return true;
}

bool StructureReader::item(const RecordLine& line) {
    const auto i = line.whole(1, 0, kMaxItem);
    const auto id = line.whole(3, kInt16Min, kInt16Max);
    if (!i || !id || !haveParameter_) {
        return false;
    }
    SetupXState.FileItem = static_cast<uint8_t>(*i);
    const int m = SetupXState.FileMenu;
    const int s = SetupXState.FileSubmenu;
    const int p = SetupXState.FileParam;
    ListItem& it = tree.edit(m, s, p).editItem(*i);
    it.TextId = static_cast<int16_t>(*id);
    setNames(it.Text, line, 4, {m, s, p, *i});
    return true;
}

QString numberPath(const QList<int>& numbers) {
    QStringList parts;
    for (const int n : numbers) {
        parts << QString::number(n);
    }
    return parts.join(QLatin1Char('.'));
}

// Where two trees differ in what a structure file holds for the program (the shape, and of
// every node its text id and access byte, its type, limits, default, unit, decimals, flags and
// list item ids), or nothing. The names are checked as they are written (FieldHolds): the reader
// adds the placeholders of empty names and the program's relay names to them.
std::optional<QString> firstDifference(const ParamTreeModel& a, const ParamTreeModel& b) {
    if (a.MenuCount != b.MenuCount) {
        return QStringLiteral("M %1/%2").arg(a.MenuCount).arg(b.MenuCount);
    }
    const auto sameNode = [](const TreeNode& x, const TreeNode& y) {
        return x.TextId == y.TextId && x.Access == y.Access;
    };
    const auto sameParameter = [](const TreeNode& x, const TreeNode& y) {
        if (x.Type != y.Type || x.Min != y.Min || x.Max != y.Max || x.Unit != y.Unit ||
            x.Decimals != y.Decimals || x.SpareFlag != y.SpareFlag || x.Bit7Flag != y.Bit7Flag ||
            x.SpareByte != y.SpareByte) {
            return false;
        }
        if (IsTextType(x.Type) ? x.DefaultText != y.DefaultText : x.Default != y.Default) {
            return false;
        }
        if (!IsListType(x.Type)) {
            return true;
        }
        for (int i = 0; i <= static_cast<int>(x.Max) && i <= kMaxItem; ++i) {
            if (x.item(i).TextId != y.item(i).TextId) {
                return false;
            }
        }
        return true;
    };
    for (int m = 1; m <= a.MenuCount; ++m) {
        if (a.SubmenuCount(m) != b.SubmenuCount(m) || !sameNode(a.node(m, 0, 0), b.node(m, 0, 0))) {
            return numberPath({m, 0, 0});
        }
        for (int s = 0; s <= a.SubmenuCount(m); ++s) {
            if (a.ParamCount(m, s) != b.ParamCount(m, s) ||
                !sameNode(a.node(m, s, 0), b.node(m, s, 0))) {
                return numberPath({m, s, 0});
            }
            for (int p = 1; p <= a.ParamCount(m, s); ++p) {
                const TreeNode& x = a.node(m, s, p);
                const TreeNode& y = b.node(m, s, p);
                if (!sameNode(x, y) || !sameParameter(x, y)) {
                    return numberPath({m, s, p});
                }
            }
        }
    }
    return std::nullopt;
}

// The lines as the reader takes them, against the tree they were written from: the first node
// that would come back otherwise, or nothing.
std::optional<QString> notReadBack(const QList<QByteArray>& out) {
    const SetupXStateRecord position = SetupXState;
    StructureReader reader;
    bool refused = false;
    for (const RecordLine& line : FramedRecordBody(SplitRecordLines(JoinRecordLines(out))).lines) {
        const QByteArray kind = line.kind();
        const bool taken = kind == "M"   ? reader.menu(line)
                           : kind == "S" ? reader.submenu(line)
                           : kind == "P" ? reader.parameter(line)
                           : kind == "L" ? reader.item(line)
                                         : true;
        refused = refused || !taken;
    }
    SetupXState = position;
    if (refused || !reader.everyParameterGiven()) {
        return QStringLiteral("-");
    }
    deriveSubmenuAccess(reader.tree);
    return firstDifference(ParamTree, reader.tree);
}

void failLoad(int textId, const QString& path, const QString& reason = QString()) {
    ParamTree = ParamTreeModel{};
    ShowFileError(textId, path, reason);
}

// The parameter revision a structure file describes: its "I" line's, else (a line without one)
// that of the instrument it was chosen for.
uint8_t structureRevision(const FileHeaderRecord& header) {
    const auto revision = WholeNumber(header.ParRevision);
    return revision && *revision >= 0 && *revision <= 255 ? static_cast<uint8_t>(*revision)
                                                          : currentSlot().ParRevision;
}

// A node's numbers as the placeholder names and the messages show them: "3.2.5".
QByteArray boolText(bool b) {
    return b ? "True" : "False";
}

// The data folder is installed read-only: a structure meant for it goes to the per-user
// folder's "Setup" folder, where the reader looks first.
QString writablePath(const QString& path) {
    const QString dataFolder = QDir(DataPath()).absolutePath() + QLatin1Char('/');
    if (AppFolders.UserDataDir.isEmpty() ||
        !QFileInfo(path).absoluteFilePath().startsWith(dataFolder)) {
        return path;
    }
    static_cast<void>(MakeOwnerOnlyPath(userSetupFolder()));
    return userSetupFolder() + QLatin1Char('/') + FileNameOnly(path);
}

}  // namespace

QString PercorsoFileStruttura() {
    const QString name = structureFileName();
    if (name.isEmpty()) {
        return {};
    }
    const QString own = userSetupFolder() + QLatin1Char('/') + name;
    if (!AppFolders.UserDataDir.isEmpty() && FileExists(own)) {
        return own;
    }
    return DataPath() + QStringLiteral("/Setup/") + name;
}

QString PercorsoFileStrutturaGenerata() {
    const QString name = structureFileName();
    if (name.isEmpty() || AppFolders.UserDataDir.isEmpty()) {
        return {};
    }
    static_cast<void>(MakeOwnerOnlyPath(userSetupFolder()));
    return userSetupFolder() + QLatin1Char('/') + name;
}

void LeggoFile_StrutturaParametri(const QString& path) {
    WriteLog(QStringLiteral("LeggoFile_StrutturaParametri: ") + path);
    if (path.isEmpty() || !FileExists(path)) {
        failLoad(180, path);
        return;
    }
    QString why;
    const std::optional<QList<RecordLine>> lines = ReadRecordLines(path, &why);
    if (!lines) {
        failLoad(180, path, why);
        return;
    }
    StructureReader reader;
    RejectedLines rejected;
    std::optional<FileHeaderRecord> header;
    const RecordBody body = FramedRecordBody(*lines);
    for (const RecordLine& line : body.lines) {
        const QByteArray kind = line.kind();
        bool taken = true;
        if (kind == "I") {
            if (!NamesFileKind(line, kStructureFileKind)) {
                failLoad(kNotAStructureFile, path);
                return;
            }
            header = ReadHeaderLine(line, path);
            if (!FitsInstrument(*header)) {
                failLoad(2203, path);
                return;
            }
        } else if (kind == "M") {
            taken = reader.menu(line);
        } else if (kind == "S") {
            taken = reader.submenu(line);
        } else if (kind == "P") {
            taken = reader.parameter(line);
        } else if (kind == "L") {
            taken = reader.item(line);
        } else if (kind != "'") {
            prompts().beep();
        }
        if (!taken) {
            rejected.add(line);
        }
    }
    if (!body.begun) {
        failLoad(2567, path);
        return;
    }
    if (!body.ended) {
        failLoad(2143, path);
        return;
    }
    // A structure must name the model it describes before it is used with a controller.
    if (!header) {
        failLoad(kNamesNoModel, path);
        return;
    }
    if (!reader.everyParameterGiven()) {
        failLoad(2143, path);
        return;
    }
    deriveSubmenuAccess(reader.tree);
    reader.tree.Loaded = true;
    reader.tree.Family = currentSlot().DeviceType;
    reader.tree.Model = InstrumentModelName();
    reader.tree.ParRevision = structureRevision(*header);
    reader.tree.SwRevision = CurrentInstrument.SwRevision;
    ParamTree = std::move(reader.tree);
    if (header) {
        ParamFileHeader[0] = std::move(*header);
    }
    Genero_MenuSetup();
    rejected.show(7401, path);
}

QByteArray CampoTesti(int m, int s, int p) {
    const TreeNode& n = ParamTree.node(m, s, p);
    QByteArray block = "$," + QByteArray::number(n.TextId) + ",";
    for (const QByteArray& text : n.Text) {
        block += text + ",";
    }
    return block;
}

QByteArray CampoTestiLista(int m, int s, int p, int i) {
    const ListItem& it = ParamTree.node(m, s, p).item(i);
    QList<QByteArray> fields = {"$", QByteArray::number(it.TextId)};
    for (const QByteArray& text : it.Text) {
        fields.append(text);
    }
    return fields.join(',');
}

void TakeAccessAsRead(ParamTreeModel& tree) {
    deriveSubmenuAccess(tree);
}

void ScrivoFile_StrutturaParametri(const QString& requested) {
    const QString path = writablePath(requested);
    Genero_Intestazione(0);
    const bool maker = CustomSettings.ComName.left(6) == StructuredSettings.MakerCompanyPrefix;
    // Every name, list text and default goes into the file as it is, or the file is not written:
    // a text its field cannot hold would come back changed, and under the file's name it would
    // replace the structure the controller's setup is read with.
    std::optional<QString> lost = HeaderTextNotHeld(ParamFileHeader[0]);
    const auto hold = [&lost](const LanguageTexts& texts, const QList<int>& numbers) {
        for (size_t k = 0; k < texts.size() && !lost; ++k) {
            if (!FieldHolds(texts[k])) {
                lost = numberPath(numbers) + QLatin1Char(' ') +
                       DecodeLanguageText(texts[k], static_cast<int>(k));
            }
        }
    };
    QList<QByteArray> out;
    out.append(maker ? "',_||_ Nerbis Electric S.p.A. - File struttura parametri"
                     : "',File struttura parametri");
    out.append("E,BegFile,");
    out.append(HeaderLine(ParamFileHeader[0]));
    out.append(kRule);
    for (int m = 1; m <= ParamTree.MenuCount; ++m) {
        hold(ParamTree.node(m, 0, 0).Text, {m, 0, 0});
        out.append("M," + two(m) + "," + CampoTesti(m, 0, 0));
        for (int s = 0; s <= ParamTree.SubmenuCount(m); ++s) {
            if (s > 0) {
                hold(ParamTree.node(m, s, 0).Text, {m, s, 0});
                out.append("  S," + two(m) + "," + two(s) + "," + CampoTesti(m, s, 0));
            }
            for (int p = 1; p <= ParamTree.ParamCount(m, s); ++p) {
                const TreeNode& n = ParamTree.node(m, s, p);
                hold(n.Text, {m, s, p});
                if (!lost && !FieldHolds(TestoDefault(m, s, p))) {
                    lost = numberPath({m, s, p}) + QLatin1Char(' ') +
                           ShownValueText(TestoDefault(m, s, p));
                }
                const QList<QByteArray> fields = {"    P",
                                                  two(m),
                                                  two(s),
                                                  two(p),
                                                  "#",
                                                  FileNumber(n.Min).toLatin1(),
                                                  FileNumber(n.Max).toLatin1(),
                                                  TestoDefault(m, s, p),
                                                  boolText(n.SpareFlag),
                                                  QByteArray::number(n.Type),
                                                  QByteArray::number(n.Unit),
                                                  QByteArray::number(n.Access),
                                                  boolText(n.Bit7Flag),
                                                  QByteArray::number(n.SpareByte),
                                                  QByteArray::number(n.Decimals)};
                out.append(fields.join(',') + "," + CampoTesti(m, s, p));
                if (!IsListType(n.Type)) {
                    continue;
                }
                for (int i = 0; i <= static_cast<int>(n.Max) && i <= kMaxItem; ++i) {
                    hold(n.item(i).Text, {m, s, p, i});
                    out.append("      L," + two(i) + "," + CampoTestiLista(m, s, p, i));
                }
            }
        }
        out.append(kRule);
    }
    out.append("E,EndFile,");
    if (!lost) {
        lost = notReadBack(out);
    }
    if (lost) {
        WriteLog(QStringLiteral("ScrivoFile_StrutturaParametri: not read back ") + path);
        prompts().message(
            GetText(kNotReadBack) + QLatin1Char('\n') + *lost + QLatin1Char('\n') + path,
            GetText(104), PromptIcon::Critical);
        return;
    }
    // Structure files go into the program's own folders (the generated one, the debug folder).
    if (!WriteRecordLines(FileChosenBy::Program, path, out)) {
        WriteLog(QStringLiteral("ScrivoFile_StrutturaParametri: not written ") + path);
        ShowFileError(7404, path);
    }
}

}  // namespace pelm
