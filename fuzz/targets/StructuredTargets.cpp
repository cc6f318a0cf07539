// The structured setup's files of Tarv and Nesk: the structure file, the value file and the
// record frame they share.
#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "FuzzTargets.h"
#include "base/Files.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "setup/structured/HeaderLine.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/RecordFile.h"
#include "setup/structured/RegisterWindows.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructuredSettings.h"
#include "setup/structured/ValueFile.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "support/FuzzSupport.h"

namespace pelm::fuzz {
namespace {

// A Tarv 8 of parameter revision 1 at slot 1, as the shipped structure "ParStr_10_01.dat"
// describes it, with a scratch per-user folder.
void useTarv() {
    static const bool ready = [] {
        AppFolders.UserDataDir = QDir(ScratchFolder()).filePath(QStringLiteral("user/"));
        QDir().mkpath(AppFolders.UserDataDir);
        CustomSettings.FamilyName[3] = QStringLiteral("TARV ");
        return true;
    }();
    static_cast<void>(ready);
    InstrumentTable[1].DeviceType = 3;
    InstrumentTable[1].ModelCode = 10;
    InstrumentTable[1].ModelSteps = 8;
    InstrumentTable[1].ParRevision = 1;
    CurrentInstrument.Slot = 1;
}

// A file of our own writer without what differs from one writing to the next: the "I" line
// carries the time of writing, and each reading extends the submenu names of the relay menu by
// the program's own names of the outputs.
QByteArray comparable(const QString& path) {
    QList<QByteArray> lines = FileBytes(path).split('\n');
    lines.removeIf([](const QByteArray& line) {
        return line.startsWith("I,") || line.trimmed().startsWith("S,26,");
    });
    return lines.join('\n');
}

using Writer = void (*)(const QString&);
using Reader = void (*)(const QString&);

void readValues(const QString& path) {
    static_cast<void>(LeggoFile_ValoriParametri(path));
}

// What was read is written by our own writer; that file reads back into what writes the same
// file again. A writer may refuse what its file cannot hold (a comma, CR or LF in a text read
// from inside a line): it then writes nothing.
void writtenFileReadsTheSame(Writer write, Reader read, const char* name) {
    const QString first = QDir(ScratchFolder()).filePath(QLatin1String(name) + QLatin1Char('1'));
    const QString second = QDir(ScratchFolder()).filePath(QLatin1String(name) + QLatin1Char('2'));
    QFile::remove(first);
    QFile::remove(second);
    write(first);
    if (!QFile::exists(first)) {
        return;
    }
    read(first);
    write(second);
    if (comparable(first) != comparable(second)) {
        std::abort();
    }
}

// The shipped structure of the Tarv, read once.
const ParamTreeModel& shippedTree() {
    static const ParamTreeModel tree = [] {
        useTarv();
        LeggoFile_StrutturaParametri(DataPath() + QStringLiteral("/Setup/ParStr_10_01.dat"));
        return ParamTree;
    }();
    return tree;
}

// Whether the "P" line gives the parameter m, s, p of the tree exactly the attributes it holds:
// its limits, type, unit, access (or the access the company's rule gives its menu), flags,
// decimals, text and its default (a text for the text types, else the number the field holds).
bool lineGives(const RecordLine& line, int m, int s, int p, const TreeNode& n, bool accessRule) {
    if (line.kind() != "P" || line.whole(1, 1, kMaxMenu) != m ||
        line.whole(2, 0, kMaxSubmenu) != s || line.whole(3, 1, kMaxParam) != p) {
        return false;
    }
    const bool ruled = accessRule && n.Access <= 1;
    const bool attributes =
        line.number(5) == n.Min && line.number(6) == n.Max && line.boolean(8) == n.SpareFlag &&
        line.whole(9, 0, 255) == n.Type && line.whole(10, INT16_MIN, INT16_MAX) == n.Unit &&
        (ruled || line.whole(11, 0, 255) == n.Access) && line.boolean(12) == n.Bit7Flag &&
        line.whole(13, 0, 255) == n.SpareByte && line.whole(14, 0, 255) == n.Decimals &&
        line.whole(16, INT16_MIN, INT16_MAX) == n.TextId;
    if (!attributes) {
        return false;
    }
    if (IsTextType(n.Type)) {
        return line.field(7) == n.DefaultText && n.ValueText == n.DefaultText;
    }
    // A blank default is 0; any other is the number the field holds, nothing else in it.
    const bool blank = !line.has(7) || line.text(7).trimmed().isEmpty();
    const std::optional<double> given = blank ? 0.0 : line.number(7);
    return given == n.Default &&
           (n.Type == ParTypeIpAddress ? n.ValueIp == n.Default
                                       : n.Value == RoundHalfEvenTo<int32_t>(n.Default));
}

// Every parameter of the tree read has a "P" line in the input that gives it all the
// attributes it holds: the tree holds no parameter, and no attribute, that the file did not
// say. (Menus between those the file names stand empty.)
bool parametersAsTheFileSays(const QString& path) {
    const std::optional<QList<RecordLine>> lines = ReadRecordLines(path);
    if (!lines) {
        return false;
    }
    const RecordBody body = FramedRecordBody(*lines);
    const bool accessRule = CustomSettings.ComName == StructuredSettings.AccessRuleCompany &&
                            InstrumentTable[CurrentInstrument.Slot].DeviceType == 3;
    for (int m = 1; m <= ParamTree.MenuCount; ++m) {
        for (int s = 0; s <= ParamTree.SubmenuCount(m); ++s) {
            for (int p = 1; p <= ParamTree.ParamCount(m, s); ++p) {
                const TreeNode& n = ParamTree.node(m, s, p);
                if (std::none_of(body.lines.begin(), body.lines.end(), [&](const RecordLine& line) {
                        return lineGives(line, m, s, p, n, accessRule);
                    })) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Whether the operator was told of the refused line: its number heads a line of a message, or a
// message names more refused lines than it shows.
bool told(const RecordLine& line, const QStringList& shown) {
    const QString numbered =
        QLatin1Char('\n') + QString::number(line.lineNumber) + QLatin1String(": ");
    return std::any_of(shown.begin(), shown.end(), [&](const QString& text) {
        return text.contains(numbered) || text.endsWith(QLatin1String("\n..."));
    });
}

// Every parameter the file gives is in the tree as the last "P" line that names it gives it, or
// that line was refused where the operator is told: no line is passed over in silence.
bool everyParameterLineTaken(const QString& path, const QStringList& shown) {
    const std::optional<QList<RecordLine>> lines = ReadRecordLines(path);
    if (!lines) {
        return false;
    }
    QHash<quint32, RecordLine> last;
    for (const RecordLine& line : FramedRecordBody(*lines).lines) {
        const auto m = line.whole(1, 1, kMaxMenu);
        const auto s = line.whole(2, 0, kMaxSubmenu);
        const auto p = line.whole(3, 1, kMaxParam);
        if (line.kind() == "P" && m && s && p) {
            last.insert(static_cast<quint32>((*m << 16) | (*s << 8) | *p), line);
        }
    }
    const bool accessRule = CustomSettings.ComName == StructuredSettings.AccessRuleCompany &&
                            InstrumentTable[CurrentInstrument.Slot].DeviceType == 3;
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        const int m = static_cast<int>(it.key() >> 16);
        const int s = static_cast<int>((it.key() >> 8) & 0xFF);
        const int p = static_cast<int>(it.key() & 0xFF);
        const bool inTree = m <= ParamTree.MenuCount && s <= ParamTree.SubmenuCount(m) &&
                            p <= ParamTree.ParamCount(m, s);
        if (!(inTree && lineGives(*it, m, s, p, ParamTree.node(m, s, p), accessRule)) &&
            !told(*it, shown)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// A structure is taken whole or not at all: what is taken is what the file says, and a line
// not taken is told.
int StructureFile(const uint8_t* data, std::size_t size) {
    Prepare();
    useTarv();
    const QString path = WriteScratchFile(QStringLiteral("ParStr_10_01.dat"), Bytes(data, size));
    ForgetMessagesShown();
    LeggoFile_StrutturaParametri(path);
    if (!ParamTree.Loaded) {
        if (ParamTree.MenuCount != 0 || MessagesShown().isEmpty()) {
            std::abort();
        }
        return 0;
    }
    if (!parametersAsTheFileSays(path) || !everyParameterLineTaken(path, MessagesShown())) {
        std::abort();
    }
    writtenFileReadsTheSame(&ScrivoFile_StrutturaParametri, &LeggoFile_StrutturaParametri,
                            "structure");
    return 0;
}

// Answers every question as told and shows nothing, counting the questions: the paths behind
// both answers are taken.
class AnsweringPrompts final : public Prompts {
  public:
    explicit AnsweringPrompts(bool yes) : yes_(yes) {}
    void message(const QString& text, const QString&, PromptIcon) override { shown << text; }
    bool question(const QString&, const QString&) override { return answer(); }
    PromptAnswer questionWithCancel(const QString&, const QString&) override {
        return answer() ? PromptAnswer::Yes : PromptAnswer::No;
    }
    bool okCancel(const QString&, const QString&, PromptIcon) override { return answer(); }
    void beep() override {}

    int asked = 0;
    QStringList shown;

  private:
    bool answer() {
        ++asked;
        return yes_;
    }

    bool yes_;
};

// Every parameter holds the same value in both trees.
bool sameValues(const ParamTreeModel& a, const ParamTreeModel& b) {
    for (int m = 1; m <= a.MenuCount; ++m) {
        for (int s = 0; s <= a.SubmenuCount(m); ++s) {
            for (int p = 1; p <= a.ParamCount(m, s); ++p) {
                const TreeNode& x = a.node(m, s, p);
                const TreeNode& y = b.node(m, s, p);
                if (x.Value != y.Value || x.ValueText != y.ValueText || x.ValueIp != y.ValueIp) {
                    return false;
                }
            }
        }
    }
    return true;
}

// The input as the checks need it, read once: whether an "I" line names another kind than a
// value file, and the "P" lines by the parameter they name.
struct ValueLines {
    bool otherKind = false;
    QHash<quint32, QList<RecordLine>> byParameter;

    static quint32 key(int m, int s, int p) {
        return static_cast<quint32>((m << 16) | (s << 8) | p);
    }

    // Whether a "P" line names the parameter and gives it what matches says.
    template <typename Matches>
    [[nodiscard]] bool said(int m, int s, int p, const Matches& matches) const {
        const auto found = byParameter.constFind(key(m, s, p));
        return found != byParameter.cend() && std::any_of(found->begin(), found->end(), matches);
    }
};

ValueLines valueLinesOf(const QString& path) {
    ValueLines read;
    const std::optional<QList<RecordLine>> lines = ReadRecordLines(path);
    if (!lines) {
        return read;
    }
    for (const RecordLine& line : FramedRecordBody(*lines).lines) {
        if (line.kind() == "I") {
            bool number = false;
            const double kind = line.field(4).trimmed().toDouble(&number);
            read.otherKind = read.otherKind || !number || kind != kValueFileKind;
            continue;
        }
        const auto m = line.whole(1, 1, kMaxMenu);
        const auto s = line.whole(2, 0, kMaxSubmenu);
        const auto p = line.whole(3, 1, kMaxParam);
        if (line.kind() == "P" && m && s && p) {
            read.byParameter[ValueLines::key(*m, *s, *p)].append(line);
        }
    }
    return read;
}

// Every parameter whose value the reading changed has a "P" line in the input that gives it
// that value: nothing was taken that the file did not say.
bool changedValuesAreTheFilesOwn(const ValueLines& file, const ParamTreeModel& before) {
    const auto rounded = [](const RecordLine& line) {
        const std::optional<double> n = line.number(5);
        return n ? std::optional<double>(static_cast<double>(RoundHalfEven(*n))) : std::nullopt;
    };
    for (int m = 1; m <= before.MenuCount; ++m) {
        for (int s = 0; s <= before.SubmenuCount(m); ++s) {
            for (int p = 1; p <= before.ParamCount(m, s); ++p) {
                const TreeNode& was = before.node(m, s, p);
                const TreeNode& now = ParamTree.node(m, s, p);
                if (now.ValueText != was.ValueText && !file.said(m, s, p, [&](const RecordLine& l) {
                        return l.field(5) == now.ValueText;
                    })) {
                    return false;
                }
                if (now.ValueIp != was.ValueIp && !file.said(m, s, p, [&](const RecordLine& l) {
                        return rounded(l) == now.ValueIp;
                    })) {
                    return false;
                }
                if (now.Value != was.Value && !file.said(m, s, p, [&](const RecordLine& l) {
                        return rounded(l) == static_cast<double>(now.Value);
                    })) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Every parameter of the tree that a "P" line of the file names holds what the last such line
// gives it, or that line was refused where the operator is told; only the Modbus address a file
// names is kept back without a word (each controller keeps its own).
bool everyValueLineTaken(const ValueLines& file, const QStringList& shown) {
    for (auto it = file.byParameter.cbegin(); it != file.byParameter.cend(); ++it) {
        const RecordLine& line = it->last();
        const int m = static_cast<int>(it.key() >> 16);
        const int s = static_cast<int>((it.key() >> 8) & 0xFF);
        const int p = static_cast<int>(it.key() & 0xFF);
        if (told(line, shown) || IsIdentityParameter(ParamTree.Family, m, s, p)) {
            continue;
        }
        if (m > ParamTree.MenuCount || s > ParamTree.SubmenuCount(m) ||
            p > ParamTree.ParamCount(m, s)) {
            return false;
        }
        const TreeNode& n = ParamTree.node(m, s, p);
        const std::optional<double> number = line.number(5);
        const std::optional<double> whole =
            number ? std::optional<double>(static_cast<double>(RoundHalfEven(*number)))
                   : std::nullopt;
        const bool holds = IsTextType(n.Type)           ? n.ValueText == line.field(5)
                           : n.Type == ParTypeIpAddress ? whole == n.ValueIp
                                                        : whole == static_cast<double>(n.Value);
        if (!holds) {
            return false;
        }
    }
    return true;
}

// Values go into the shipped structure of the Tarv, every parameter visible, once with every
// question answered No and once with Yes (a file that asks nothing goes the same way with either,
// and is read once). A file of another kind takes no value.
int ValueFile(const uint8_t* data, std::size_t size) {
    Prepare();
    const ParamTreeModel& shipped = shippedTree();
    const QString path = WriteScratchFile(QStringLiteral("values.par"), Bytes(data, size));
    const ValueLines file = valueLinesOf(path);
    Prompts& before = prompts();
    for (const bool yes : {false, true}) {
        AnsweringPrompts answers(yes);
        setPrompts(&answers);
        useTarv();
        ParamTree = shipped;
        AccessLevel = 1;
        const bool taken = LeggoFile_ValoriParametri(path);
        if (!ParamTree.Loaded || ParamTree.MenuCount != shipped.MenuCount ||
            (file.otherKind && (taken || !sameValues(ParamTree, shipped))) ||
            (!taken && !sameValues(ParamTree, shipped)) ||
            !changedValuesAreTheFilesOwn(file, shipped) ||
            (taken && !everyValueLineTaken(file, answers.shown)) ||
            (!taken && answers.shown.isEmpty() && answers.asked == 0)) {
            std::abort();
        }
        writtenFileReadsTheSame([](const QString& path) { ScrivoFile_ValoriParametri(path); },
                                &readValues, "values");
        setPrompts(&before);
        if (answers.asked == 0) {
            break;
        }
    }
    return 0;
}

// The lines that were read are written back field by field and read again the same; the frame
// holds only lines of a kind, none of them the frame's own.
int RecordFile(const uint8_t* data, std::size_t size) {
    Prepare();
    const QString path = WriteScratchFile(QStringLiteral("records.dat"), Bytes(data, size));
    const std::optional<QList<RecordLine>> lines = ReadRecordLines(path);
    if (!lines) {
        std::abort();
    }
    const RecordBody body = FramedRecordBody(*lines);
    for (const RecordLine& line : body.lines) {
        if (line.kind().isEmpty() || line.kind() == "E") {
            std::abort();
        }
    }
    QList<QByteArray> joined;
    for (const RecordLine& line : *lines) {
        joined.append(line.fields.join(','));
    }
    const QString again = QDir(ScratchFolder()).filePath(QStringLiteral("records-again.dat"));
    const std::optional<QList<RecordLine>> back =
        WriteRecordLines(FileChosenBy::Operator, again, joined) ? ReadRecordLines(again)
                                                                : std::nullopt;
    if (!back || back->size() != lines->size()) {
        std::abort();
    }
    for (qsizetype i = 0; i < back->size(); ++i) {
        if ((*back)[i].fields != (*lines)[i].fields ||
            (*back)[i].lineNumber != (*lines)[i].lineNumber) {
            std::abort();
        }
    }
    return 0;
}

}  // namespace pelm::fuzz
