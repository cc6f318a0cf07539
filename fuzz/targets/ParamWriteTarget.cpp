// The Tarv and Nesk parameter write: values the controller held, a value file and the bulk
// commands go into the tree, and the tree's values into a simulated controller through its
// parameter window.
#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

#include "FuzzTargets.h"
#include "base/Files.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "setup/structured/BulkValues.h"
#include "setup/structured/ParamAccess.h"
#include "setup/structured/ParamTransfer.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/RecordFile.h"
#include "setup/structured/RegisterWindows.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/ValueFile.h"
#include "sim/SimFamily.h"
#include "sim/SimParameterWindow.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "support/FuzzSupport.h"
#include "support/SimDevice.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"

namespace pelm::fuzz {
namespace {

struct Param {
    int m = 0;
    int s = 0;
    int p = 0;
};

// The two families as the shipped structures describe them: a Tarv 8 and a Nesk 5, both of
// parameter revision 1.
struct FamilyCase {
    sim::Family family;
    uint8_t deviceType;
    uint8_t model;
    uint8_t steps;
    const char* structure;
    const char* familyName;
};

constexpr FamilyCase kFamilies[] = {
    {sim::Family::Tarv, 3, 10, 8, "ParStr_10_01.dat", "TARV "},
    {sim::Family::Nesk, 4, 13, 5, "ParStr_13_01.dat", "NESK "},
};

void useInstrument(const FamilyCase& f) {
    CustomSettings.FamilyName[f.deviceType] = QLatin1String(f.familyName);
    InstrumentTable = {};
    InstrumentRecord& slot = InstrumentTable[1];
    slot.DeviceType = f.deviceType;
    slot.ModelCode = f.model;
    slot.ModelSteps = f.steps;
    slot.StepsInUse = f.steps;
    slot.ParRevision = 1;
    slot.SlotEnable = 1;
    slot.IdAnswered = true;
    CurrentInstrument = {};
    CurrentInstrument.Slot = 1;
    CurrentInstrument.RequestedSlot = 1;
    CurrentInstrument.Online = true;
}

// The shipped structure of the family, read once per process.
const ParamTreeModel& shippedTree(const FamilyCase& f) {
    static std::map<uint8_t, ParamTreeModel> trees;
    const auto found = trees.find(f.deviceType);
    if (found != trees.end()) {
        return found->second;
    }
    useInstrument(f);
    ParamTree = {};
    LeggoFile_StrutturaParametri(DataPath() + QStringLiteral("/Setup/") +
                                 QLatin1String(f.structure));
    if (!ParamTree.Loaded) {
        std::abort();
    }
    return trees.emplace(f.deviceType, ParamTree).first->second;
}

std::vector<Param> parametersOf(const ParamTreeModel& tree, int first, int last) {
    std::vector<Param> all;
    for (int m = first; m <= last; ++m) {
        for (int s = 0; s <= tree.SubmenuCount(m); ++s) {
            for (int p = 1; p <= tree.ParamCount(m, s); ++p) {
                all.push_back({m, s, p});
            }
        }
    }
    return all;
}

// Where the simulated controller keeps a parameter: a Tarv by menu, submenu and parameter, a
// Nesk by its flat number alone. Nothing for a parameter the family gives no number.
std::optional<std::tuple<int, int, int>> deviceKey(uint8_t deviceType, const Param& x) {
    if (deviceType == 3) {
        return std::tuple{x.m, x.s, x.p};
    }
    const int flat = x.s == 0 ? NeskFlatParameter(x.m, x.p) : 0;
    return flat == 0 ? std::nullopt : std::optional(std::tuple{0, 0, flat});
}

// The words a read of the parameter's registers gives from the controller now.
QList<quint16> deviceWords(const sim::ParameterWindow& window, uint8_t deviceType, const Param& x) {
    const auto key = deviceKey(deviceType, x);
    const int registers = NumeroRegistri(x.m, x.s, x.p);
    if (!key || registers == 0) {
        return {};
    }
    sim::ParameterWindow copy = window;
    copy.selectMenu(std::get<0>(*key));
    copy.selectSubmenu(std::get<1>(*key));
    copy.selectParameter(std::get<2>(*key));
    return copy.readValue(registers);
}

// The words the tree's value of the parameter goes out as, high word first: a text blank-padded
// to its width, an address and a number by their low bits.
QList<quint16> treeWords(const TreeNode& n, int registers) {
    QList<quint16> words;
    if (IsTextType(n.Type)) {
        const QByteArray text =
            n.ValueText.left(TextTypeWidth(n.Type)).leftJustified(2 * registers, ' ', true);
        for (int i = 0; i < registers; ++i) {
            words.append(static_cast<quint16>((static_cast<uint8_t>(text[2 * i]) << 8) |
                                              static_cast<uint8_t>(text[2 * i + 1])));
        }
        return words;
    }
    const auto bits = n.Type == ParTypeIpAddress ? static_cast<uint32_t>(n.ValueIp)
                                                 : static_cast<uint32_t>(n.Value);
    for (int i = registers - 1; i >= 0; --i) {
        words.append(static_cast<quint16>((bits >> (16 * i)) & 0xFFFF));
    }
    return words;
}

// Whether the value the tree holds lies within what the parameter allows: a list item from 0
// to the last, a number within its limits, an address within 32 bits, a text within its width.
bool withinLimits(const TreeNode& n) {
    if (IsTextType(n.Type)) {
        return n.ValueText.size() <= TextTypeWidth(n.Type);
    }
    if (n.Type == ParTypeIpAddress) {
        return n.ValueIp >= 0 && n.ValueIp <= 4294967295.0;
    }
    const double v = NumericValue(n);
    return v >= (IsListType(n.Type) ? 0 : n.Min) && v <= n.Max;
}

// Whether the operator may set the parameter in the window, read from the structure's own bytes
// apart from the window's rule: with the edition's access control on, the menu, the submenu and
// the parameter each open at the level (the edit bit 1 asks for the advanced level, the view bit 4
// too, the hidden bit 2 shuts it), and its row has a control that leaves a choice (a text always,
// a number, address or list only between two different limits).
bool operatorMaySet(const ParamTreeModel& tree, const Param& x) {
    const auto open = [](uint8_t access) {
        return !CustomSettings.CtrlDir || ((access & 1) <= AccessLevel &&
                                           (access & 4) <= 4 * AccessLevel && (access & 2) == 0);
    };
    const TreeNode& n = tree.node(x.m, x.s, x.p);
    const bool rows = open(tree.node(x.m, 0, 0).Access) &&
                      (x.s == 0 || open(tree.node(x.m, x.s, 0).Access)) && open(n.Access);
    const ValueControl control = ControlOfType(n.Type);
    return rows && control != ValueControl::None &&
           (control == ValueControl::Text || n.Min != n.Max);
}

// Answers every question with Yes and shows nothing.
class YesPrompts final : public Prompts {
  public:
    void message(const QString&, const QString&, PromptIcon) override {}
    bool question(const QString&, const QString&) override { return true; }
    PromptAnswer questionWithCancel(const QString&, const QString&) override {
        return PromptAnswer::Yes;
    }
    bool okCancel(const QString&, const QString&, PromptIcon) override { return true; }
    void beep() override {}
};

// The controller's values from the input: records of a parameter's index (one byte) and four
// bytes, a number high byte first or the characters of a text.
void setDeviceValues(sim::ParameterWindow& window, uint8_t deviceType,
                     const std::vector<Param>& all, const QByteArray& records) {
    for (qsizetype at = 0; at + 5 <= records.size(); at += 5) {
        const Param& x = all[static_cast<uint8_t>(records[at]) % all.size()];
        const auto key = deviceKey(deviceType, x);
        if (!key) {
            continue;
        }
        const QByteArray bytes = records.mid(at + 1, 4);
        const auto [m, s, p] = *key;
        if (IsTextType(ParamTree.node(x.m, x.s, x.p).Type)) {
            window.setText(m, s, p, bytes);
            continue;
        }
        qint64 v = 0;
        for (const char c : bytes) {
            v = (v << 8) | static_cast<uint8_t>(c);
        }
        window.set(m, s, p, static_cast<qint32>(v));
    }
}

// The values the value file's "P" lines give each parameter of the tree, as the words they go
// out as: a text as it stands, an address or a number rounded to a whole. Only parameters with a
// line whose value the parameter can take are listed (a number within the limits, a text within
// its width); a file may name a parameter twice, so every value it gives is kept.
std::map<std::tuple<int, int, int>, std::vector<QList<quint16>>> valuesOfTheFile(
    const QString& path) {
    std::map<std::tuple<int, int, int>, std::vector<QList<quint16>>> given;
    const std::optional<QList<RecordLine>> lines = ReadRecordLines(path);
    if (!lines) {
        return given;
    }
    for (const RecordLine& line : FramedRecordBody(*lines).lines) {
        const auto m = line.whole(1, 1, kMaxMenu);
        const auto s = line.whole(2, 0, kMaxSubmenu);
        const auto p = line.whole(3, 1, kMaxParam);
        if (line.kind() != "P" || !m || !s || !p || !line.has(5) || *m > ParamTree.MenuCount ||
            *s > ParamTree.SubmenuCount(*m) || *p > ParamTree.ParamCount(*m, *s)) {
            continue;
        }
        TreeNode n = ParamTree.node(*m, *s, *p);
        const int registers = NumeroRegistri(*m, *s, *p);
        if (IsTextType(n.Type)) {
            n.ValueText = line.field(5);
            if (n.ValueText.size() <= TextTypeWidth(n.Type)) {
                given[{*m, *s, *p}].push_back(treeWords(n, registers));
            }
            continue;
        }
        const std::optional<double> number = line.number(5);
        if (!number) {
            continue;
        }
        const auto whole = static_cast<double>(RoundHalfEven(*number));
        if (n.Type == ParTypeIpAddress) {
            n.ValueIp = whole;
        } else if (whole >= (IsListType(n.Type) ? 0 : n.Min) && whole <= n.Max) {
            SetNumericValue(n, whole);
        } else {
            continue;
        }
        if (withinLimits(n)) {
            given[{*m, *s, *p}].push_back(treeWords(n, registers));
        }
    }
    return given;
}

}  // namespace

// The first piece sets the case: byte 0 bit 0 the Nesk (else the Tarv), bit 1 the advanced
// level, bit 2 the edition's access control on, bit 3 a read of the menu before, bits 4-5 a bulk
// command (none, defaults, minima, maxima), bit 6 a Yes to every question (else No); byte 1 the
// menu written (0 all), byte 2 the menu of the bulk command. The second piece gives the
// controller's values, the third a value file loaded before the write.
//
// What goes out is what the tree holds, and the tree holds only what the input gave it: every
// parameter of the menus written that the level may edit and see, and whose value was not
// substituted for one outside the limits, holds the tree's value in the controller afterwards;
// every other parameter keeps the controller's own. No value written lies outside its limits.
// Which parameters the level may set is read from the structure's bytes apart from the window's
// rule. When the value file was taken and no bulk command followed, every parameter written that
// the file gives a value it can take holds the last such value the file gives it (the address
// that names the controller and the access codes excepted: no file sets them).
int ParamWrite(const uint8_t* data, std::size_t size) {
    Prepare();
    static const bool ready = [] {
        static_cast<void>(OpenTextDatabaseIn(DataPath()));
        static_cast<void>(MainWindow());
        AppFolders.UserDataDir = QDir(ScratchFolder()).filePath(QStringLiteral("paramwrite/"));
        QDir().mkpath(AppFolders.UserDataDir);
        return true;
    }();
    static_cast<void>(ready);
    const NoPainting quiet;
    const QList<QByteArray> pieces = Pieces(Bytes(data, size));
    const QByteArray head = pieces.front().leftJustified(3, '\0');
    const auto flags = static_cast<uint8_t>(head[0]);
    const FamilyCase& f = kFamilies[flags & 1];
    const ParamTreeModel& shipped = shippedTree(f);

    useInstrument(f);
    sim::ControllerSpec spec;
    spec.family = f.family;
    spec.model = f.model;
    spec.steps = f.steps;
    spec.parRevision = 1;
    const std::optional<sim::ControllerSpec> normal = sim::normalizedSpec(spec);
    sim::SimController* controller = normal ? SimDevices().add(1, *normal) : nullptr;
    if (controller == nullptr) {
        std::abort();
    }
    ParamTree = shipped;
    AccessLevel = (flags & 2) != 0 ? 1 : 0;
    const bool accessControl = CustomSettings.CtrlDir;
    CustomSettings.CtrlDir = (flags & 4) != 0;
    const std::vector<Param> all = parametersOf(ParamTree, 1, ParamTree.MenuCount);
    setDeviceValues(controller->parameters(), f.deviceType, all, pieces.value(1));

    Prompts& asked = prompts();
    YesPrompts yes;
    if ((flags & 64) != 0) {
        setPrompts(&yes);
    }
    const auto menu =
        static_cast<uint8_t>(static_cast<uint8_t>(head[1]) % (ParamTree.MenuCount + 1));
    const auto bulkMenu =
        static_cast<uint8_t>(static_cast<uint8_t>(head[2]) % (ParamTree.MenuCount + 1));
    if ((flags & 8) != 0) {
        LeggoDev_Parametri(menu);
    }
    std::map<std::tuple<int, int, int>, std::vector<QList<quint16>>> fileValues;
    if (!pieces.value(2).isEmpty()) {
        const QString path = WriteScratchFile(QStringLiteral("paramwrite/values.par"), pieces[2]);
        if (LeggoFile_ValoriParametri(path) && ((flags >> 4) & 3) == 0) {
            fileValues = valuesOfTheFile(path);
        }
    }
    switch ((flags >> 4) & 3) {
        case 1:
            ImpostoDefault(bulkMenu);
            break;
        case 2:
            ImpostoMin(bulkMenu);
            break;
        case 3:
            ImpostoMax(bulkMenu);
            break;
        default:
            break;
    }

    const sim::ParameterWindow before = controller->parameters();
    const ParamTreeModel sent = ParamTree;
    SimDevices().clearRequests();
    ScrivoDev_Parametri(menu);
    setPrompts(&asked);

    const int first = menu == 0 ? 1 : menu;
    const int last = menu == 0 ? sent.MenuCount : menu;
    for (const Param& x : all) {
        const TreeNode& n = sent.node(x.m, x.s, x.p);
        const QList<quint16> now = deviceWords(controller->parameters(), f.deviceType, x);
        // Sent: what the level may edit and see, and the operator had (read, entered or loaded
        // from a file); every other parameter keeps the controller's own value.
        const bool written = x.m >= first && x.m <= last && !n.Substituted && n.Known &&
                             operatorMaySet(sent, x) && deviceKey(f.deviceType, x).has_value();
        if (!written) {
            if (now != deviceWords(before, f.deviceType, x)) {
                std::abort();
            }
            continue;
        }
        if (!withinLimits(n) || now != treeWords(n, NumeroRegistri(x.m, x.s, x.p))) {
            std::abort();
        }
        // The last value the file gives that the parameter can take is the one the load took.
        const auto said = fileValues.find({x.m, x.s, x.p});
        if (said != fileValues.end() && !IsIdentityParameter(sent.Family, x.m, x.s, x.p) &&
            !IsAccessCodeParameter(sent.Family, x.m, x.s, x.p) && now != said->second.back()) {
            std::abort();
        }
    }

    CustomSettings.CtrlDir = accessControl;
    AccessLevel = 0;
    ParamTree = {};
    InstrumentTable = {};
    CurrentInstrument = {};
    return 0;
}

}  // namespace pelm::fuzz
