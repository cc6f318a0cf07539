#include "setup/structured/StructureRead.h"

#include <QByteArray>

#include <algorithm>
#include <functional>
#include <optional>

#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/JobFailure.h"
#include "base/Prompts.h"
#include "link/CursorRead.h"
#include "link/LinkBuffers.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "link/QueryResult.h"
#include "link/ReadInStep.h"
#include "setup/structured/ParamAccess.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/RegisterWindows.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/TransferWait.h"
#include "state/CoreFlags.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kItemsPerBlock = 20;       // 100 registers: a block that fits any reply
constexpr int kMaxReplyRegisters = 125;  // the most registers one reply holds
constexpr int kStructureFailedText = 7407;
constexpr int kRefusedText = 9623;
constexpr int kNotAnsweredText = 9624;
// The short texts of a list fill at most three blocks (0x5400, 0x5464, 0x54C8); what lies
// beyond them belongs to the text table and the menu shapes.
constexpr int kMaxShortItems = 60;
const QByteArray kError = "------- ERRORE -------";

// The tree being read from the device; it replaces the current tree when the texts are
// resolved.
std::optional<ParamTreeModel>& generated() {
    static std::optional<ParamTreeModel> tree;
    return tree;
}

// The data of the last reply, registers long.
QByteArray replyData(int registers) {
    return QByteArray(reinterpret_cast<const char*>(RxBuf.data()) + 3, 2 * registers);
}

// One read of the structure window, in a pass of its own: the structure is built from it at once
// (a count or a shape decides what is read next). An answer proven another request's is read
// again once, the link quiet: the selection it depends on stands. Nothing when it stays unread.
std::optional<QByteArray> read(int32_t reg, int registers) {
    QByteArray data;
    const bool stands = ReadInStep(
        QStringLiteral("[LeggoDev_StrutturaParametri]"), [&](const std::function<void()>& voided) {
            if (!ModBusQuery(CurrentInstrument.Slot, 4, reg, registers)) {
                return false;
            }
            TookFromLastAnswer(u"structure register", reg, voided);
            data = replyData(registers);
            return true;
        });
    if (!stands) {
        return std::nullopt;
    }
    return data;
}

std::optional<int> readWord(int32_t reg) {
    const std::optional<QByteArray> d = read(reg, 1);
    if (!d) {
        return std::nullopt;
    }
    return (static_cast<uint8_t>((*d)[0]) << 8) | static_cast<uint8_t>((*d)[1]);
}

bool select(int32_t reg, int value) {
    return ModBusQuery(CurrentInstrument.Slot, 6, reg, value);
}

// Where in the structure a request was: "3" a menu, "3.1" a submenu, "3.1.5" a parameter.
QString node(int m, int s = -1, int p = -1) {
    QString text = QString::number(m);
    for (const int n : {s, p}) {
        if (n >= 0) {
            text += QLatin1Char('.') + QString::number(n);
        }
    }
    return text;
}

// Stops the generation: the tree read so far is dropped and the caller sees a cancel. The
// message says what failed, when a request did.
void fail(const QString& why, const QString& detail = QString()) {
    WriteLog(QStringLiteral("LeggoDev_StrutturaParametri: ") + why);
    generated().reset();
    TransferWaitText(QString());
    TransferWaitClose();
    QString text = GetText(kStructureFailedText);
    if (!detail.isEmpty()) {
        text += QStringLiteral("\r\n") + detail;
    }
    TellJobFailure(text, GetText(104), PromptIcon::Critical);
    WaitCancel = true;
}

// A request of the generation failed: a file built without its answer would be wrong, so the
// generation stops, and says which request and whether the device refused it or was silent.
void failRequest(int32_t reg, const QString& where) {
    const bool silent = LastAnsweredRequest() != RequestsSent();
    const QString registerText =
        QStringLiteral("0x") +
        QString::number(reg, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    fail(QStringLiteral("%1 (%2) %3")
             .arg(registerText, where,
                  silent ? QStringLiteral("not answered") : QStringLiteral("refused")),
         GetText(silent ? kNotAnsweredText : kRefusedText).arg(registerText, where));
}

// The operator cancelled in the wait window, or closed the program.
bool cancelled() {
    return WaitCancel || DeviceJob::EndAsked();
}

bool readShapes(ParamTreeModel& tree) {
    for (int m = 1; m <= tree.MenuCount; ++m) {
        if (!select(kParamWindowMenu, m)) {
            failRequest(kParamWindowMenu, node(m));
            return false;
        }
        const std::optional<int> shape = readWord(kStructMenuShape);
        if (!shape) {
            failRequest(kStructMenuShape, node(m));
            return false;
        }
        const int submenus = *shape >> 8;
        const int params = *shape & 0xFF;
        if (submenus > kMaxSubmenu || params > kMaxParam) {
            fail(QStringLiteral("shape of menu %1 out of range: %2").arg(m).arg(*shape));
            return false;
        }
        tree.SetSubmenuCount(m, static_cast<uint8_t>(submenus));
        for (int s = 1; s <= submenus; ++s) {
            tree.SetParamCount(m, s, static_cast<uint8_t>(params));
        }
        tree.SetParamCount(m, 0, static_cast<uint8_t>(submenus > 0 ? 0 : params));
    }
    return true;
}

bool readItemTexts(ParamTreeModel& tree, int m, int s, int p) {
    const int items = static_cast<int>(tree.node(m, s, p).Max) + 1;
    if (items > kMaxShortItems) {
        WriteLog(QStringLiteral("%1.%2.%3: %4 items, no item texts read")
                     .arg(m)
                     .arg(s)
                     .arg(p)
                     .arg(items));
        return true;
    }
    for (int first = 0; first < items; first += kItemsPerBlock) {
        const int count = std::min(kItemsPerBlock, items - first);
        const int32_t reg = kStructTextArea + 5 * first;
        const std::optional<QByteArray> block = read(reg, 5 * count);
        if (!block) {
            failRequest(reg, node(m, s, p));
            return false;
        }
        for (int j = 0; j < count; ++j) {
            const QByteArray text = block->mid(kShortItemWidth * j, kShortItemWidth).trimmed();
            LanguageTexts& texts = tree.edit(m, s, p).editItem(first + j).Text;
            texts.fill(text);
        }
    }
    return true;
}

// The item ids of a list, in requests that each fit a reply.
std::optional<QByteArray> readIds(int items, const QString& where) {
    QByteArray ids;
    for (int first = 0; first < items; first += kMaxReplyRegisters) {
        const int count = std::min(kMaxReplyRegisters, items - first);
        const std::optional<QByteArray> part = read(kStructListIds + first, count);
        if (!part) {
            WriteLog(QString::fromLatin1(kError));
            failRequest(kStructListIds + first, where);
            return std::nullopt;
        }
        ids += *part;
    }
    return ids;
}

bool readItemIds(ParamTreeModel& tree, int m, int s, int p) {
    const int items = static_cast<int>(tree.node(m, s, p).Max) + 1;
    const std::optional<QByteArray> ids = readIds(items, node(m, s, p));
    if (!ids) {
        return false;
    }
    for (int i = 0; i < items; ++i) {
        const int id =
            (static_cast<uint8_t>((*ids)[2 * i]) << 8) | static_cast<uint8_t>((*ids)[2 * i + 1]);
        if (id > kMaxDeviceText) {
            fail(QStringLiteral("item text %1 of %2.%3.%4 out of range")
                     .arg(id)
                     .arg(m)
                     .arg(s)
                     .arg(p));
            return false;
        }
        tree.edit(m, s, p).editItem(i).TextId = static_cast<int16_t>(id);
    }
    return true;
}

bool readParameter(ParamTreeModel& tree, int m, int s, int p) {
    if (!select(kParamWindowParameter, p)) {
        failRequest(kParamWindowParameter, node(m, s, p));
        return false;
    }
    const std::optional<QByteArray> data = read(kStructDescriptor, kDescriptorRegisters);
    if (!data) {
        failRequest(kStructDescriptor, node(m, s, p));
        return false;
    }
    const ParameterDescriptor d = DecodeDescriptor(*data);
    const bool list = d.Type <= 255 && IsListType(static_cast<uint8_t>(d.Type));
    if (d.Type > 255 || (list && (d.Max < 0 || d.Max > kMaxItem))) {
        fail(QStringLiteral("descriptor of %1.%2.%3 out of range").arg(m).arg(s).arg(p));
        return false;
    }
    TreeNode& n = tree.edit(m, s, p);
    n.Min = d.Min;
    n.Max = d.Max;
    n.Default = d.Default;
    n.Type = static_cast<uint8_t>(d.Type);
    n.TextId = d.TextId;
    n.Unit = d.Unit;
    n.Bit7Flag = d.Bit7Flag;
    n.Access = d.Access;
    n.SpareByte = d.SpareByte;
    n.Decimals = d.Decimals;
    n.Value = n.Type == ParTypeIpAddress ? 0 : static_cast<int32_t>(d.Default);
    n.ValueIp = n.Type == ParTypeIpAddress ? d.Default : 0;
    if (IsTextType(n.Type)) {
        const int width = TextTypeWidth(n.Type);
        const std::optional<QByteArray> text = read(kStructTextArea, width);
        if (!text) {
            failRequest(kStructTextArea, node(m, s, p));
            return false;
        }
        n.DefaultText = text->left(width).trimmed();
        n.ValueText = n.DefaultText;
        return true;
    }
    if (n.Type == ParTypeShortTextList) {
        return readItemTexts(tree, m, s, p);
    }
    if (IsIdListType(n.Type)) {
        return readItemIds(tree, m, s, p);
    }
    return true;
}

// The same parameter in both structures: the same place, name and type.
bool sameParameter(const TreeNode& before, const TreeNode& after) {
    return before.Type == after.Type && before.TextId == after.TextId;
}

// A value the operator had stays when its parameter is still there (sameParameter) and the
// value fits the new limits; true when it stayed.
bool keepValue(const TreeNode& before, TreeNode& after) {
    if (!sameParameter(before, after)) {
        return false;
    }
    if (IsTextType(after.Type)) {
        after.ValueText = before.ValueText;
        after.Substituted = before.Substituted;
        after.Known = before.Known;
        after.Edited = before.Edited;
        return true;
    }
    if (after.Type == ParTypeIpAddress) {
        after.ValueIp = before.ValueIp;
        after.Substituted = before.Substituted;
        after.Known = before.Known;
        after.Edited = before.Edited;
        return true;
    }
    const double lo = IsListType(after.Type) ? 0 : after.Min;
    if (before.Value < lo || before.Value > after.Max) {
        return false;
    }
    after.Value = before.Value;
    after.Substituted = before.Substituted;
    after.Known = before.Known;
    after.Edited = before.Edited;
    return true;
}

// A structure read from the device leaves the values of the current tree alone wherever the
// new structure still has the same parameter, for the same model and parameter revision; a
// menu stays read, edited or loaded as a whole only when every value of it stayed.
void keepValues(const ParamTreeModel& before, ParamTreeModel& after) {
    if (!before.Loaded || before.Family != after.Family || before.Model != after.Model ||
        before.ParRevision != after.ParRevision) {
        return;
    }
    const int menus = std::min(before.MenuCount, after.MenuCount);
    for (int m = 1; m <= menus; ++m) {
        const auto i = static_cast<size_t>(m);
        bool whole = before.SubmenuCount(m) == after.SubmenuCount(m);
        bool any = false;
        for (int s = 0; s <= after.SubmenuCount(m); ++s) {
            whole = whole && before.ParamCount(m, s) == after.ParamCount(m, s);
            for (int p = 1; p <= after.ParamCount(m, s); ++p) {
                const bool kept = p <= before.ParamCount(m, s) && s <= before.SubmenuCount(m) &&
                                  keepValue(before.node(m, s, p), after.edit(m, s, p));
                whole = whole && kept;
                any = any || kept;
            }
        }
        // Values kept are still the controller's and the operator's: an edit among them is
        // still unsent.
        after.MenuChanged[i] = any && before.MenuChanged[i];
        after.MenuReadFrom[i] = any ? before.MenuReadFrom[i] : ControllerIdentity{};
        after.MenuFromFile[i] = any && before.MenuFromFile[i];
        after.MenuFromDevice[i] = whole && before.MenuFromDevice[i];
    }
}

enum class TextTableRead { Read, Failed, Cancelled };

// The text table into tree, from entry 0 on. Each read of an entry moves the device's pointer on:
// a failed one would shift every later text, and one the link proves out of step cannot be asked
// again alone, so the table is then left (voided()) to be read again whole. Each entry taken is
// noted as taken (voided() should it prove another request's). A failure is told, a cancel
// drops the tree.
TextTableRead readTextTable(ParamTreeModel& tree, const std::function<void()>& voided) {
    if (!select(kStructTextPointer, 0)) {
        failRequest(kStructTextPointer, QStringLiteral("-"));
        return TextTableRead::Failed;
    }
    for (int i = 0; i <= 999; ++i) {
        TransferWaitStep(static_cast<int16_t>(i));
        if (cancelled()) {
            generated().reset();
            WaitCancel = true;
            TransferWaitClose();
            return TextTableRead::Cancelled;
        }
        bool answered = false;
        {
            const CursorRead next;
            answered =
                ModBusQuery(CurrentInstrument.Slot, 4, kStructTextEntry, kTextEntryRegisters);
        }
        if (!answered && LastQueryResult() == QueryResult::OutOfStep) {
            voided();
            return TextTableRead::Read;
        }
        if (!answered) {
            failRequest(kStructTextEntry, QStringLiteral("#%1").arg(i));
            return TextTableRead::Failed;
        }
        TookFromLastAnswer(u"text entry", i, voided);
        const QByteArray entry = replyData(kTextEntryRegisters);
        LanguageTexts& texts = tree.EditDeviceText(i);
        for (int k = 0; k < kLanguages; ++k) {
            texts[static_cast<size_t>(k)] =
                entry.mid(kTextEntryWidth * k, kTextEntryWidth).trimmed();
        }
        const QByteArray first = tree.DeviceText(i)[0];
        WriteLog(QString::number(i) + QStringLiteral(" - ") + QString::fromLatin1(first));
        if (first == kTextTableEnd) {
            break;
        }
    }
    return TextTableRead::Read;
}

}  // namespace

void ImpostoTestoLista(uint8_t m, uint8_t s, uint8_t p, uint8_t i, const QByteArray& text) {
    ParamTreeModel& tree = generated() ? *generated() : ParamTree;
    if (!ParamTreeModel::InRange(m, s, p) || i > kMaxItem) {
        return;
    }
    tree.edit(m, s, p).editItem(i).Text.fill(text);
}

void LeggoDev_StrutturaParametri() {
    WaitCancel = false;
    generated().reset();
    const std::optional<int> menus = readWord(kStructMenuCount);
    if (!menus) {
        failRequest(kStructMenuCount, QStringLiteral("-"));
        return;
    }
    if (*menus < 1 || *menus > kMaxMenu) {
        fail(QStringLiteral("menu count %1").arg(menus.value_or(-1)));
        return;
    }
    generated().emplace();
    ParamTreeModel& tree = *generated();
    tree.MenuCount = static_cast<uint8_t>(*menus);
    if (!readShapes(tree)) {
        return;
    }
    const int total = [&tree] {
        int count = 0;
        for (int m = 1; m <= tree.MenuCount; ++m) {
            for (int s = 0; s <= tree.SubmenuCount(m); ++s) {
                count += tree.ParamCount(m, s);
            }
        }
        return count;
    }();
    SetupXState.TransferTotal = static_cast<int16_t>(total);
    TransferWaitStart(static_cast<int16_t>(total), QString());
    int counter = 0;
    for (int m = 1; m <= tree.MenuCount; ++m) {
        if (!select(kParamWindowMenu, m)) {
            failRequest(kParamWindowMenu, node(m));
            return;
        }
        const std::optional<int> id = readWord(kStructMenuTextId);
        if (!id) {
            WriteLog(QString::fromLatin1(kError));
            failRequest(kStructMenuTextId, node(m));
            return;
        }
        tree.edit(m, 0, 0).TextId = static_cast<int16_t>(*id);
        TransferWaitText(QStringLiteral("M%1").arg(m, 2, 10, QLatin1Char('0')));
        for (int s = 0; s <= tree.SubmenuCount(m); ++s) {
            if (s >= 1) {
                if (!select(kParamWindowSubmenu, s)) {
                    failRequest(kParamWindowSubmenu, node(m, s));
                    return;
                }
                const std::optional<QByteArray> name = read(kStructSubmenuName, 5);
                if (!name) {
                    WriteLog(QString::fromLatin1(kError));
                    failRequest(kStructSubmenuName, node(m, s));
                    return;
                }
                tree.edit(m, s, 0).Text.fill(name->trimmed());
            }
            for (int p = 1; p <= tree.ParamCount(m, s); ++p) {
                TransferWaitStep(static_cast<int16_t>(counter));
                ++counter;
                WriteLog(
                    QStringLiteral("%1/%2  %3.%4.%5").arg(counter).arg(total).arg(m).arg(s).arg(p));
                if (cancelled()) {
                    generated().reset();
                    TransferWaitText(QString());
                    TransferWaitClose();
                    WaitCancel = true;
                    return;
                }
                if (!readParameter(tree, m, s, p)) {
                    return;
                }
            }
        }
    }
    TransferWaitText(QString());
    TransferWaitClose();
}

void LeggoDev_Testi() {
    WaitCancel = false;
    if (!generated()) {
        WaitCancel = true;
        return;
    }
    TransferWaitStart(999, QString());
    // Told already: a failure, or the operator's cancel.
    bool ended = false;
    const bool stands =
        ReadInStep(QStringLiteral("[LeggoDev_Testi]"), [&](const std::function<void()>& voided) {
            const TextTableRead read = readTextTable(*generated(), voided);
            ended = read != TextTableRead::Read;
            return !ended;
        });
    if (ended) {
        return;
    }
    if (!stands) {
        // The table's entries proved another request's twice: a file built from it would put
        // texts under the wrong ids.
        failRequest(kStructTextEntry, QStringLiteral("-"));
        return;
    }
    TransferWaitClose();
}

void Associa_Testi() {
    if (!generated()) {
        return;
    }
    ParamTreeModel& tree = *generated();
    for (int m = 1; m <= tree.MenuCount; ++m) {
        for (int s = 0; s <= tree.SubmenuCount(m); ++s) {
            for (int p = 1; p <= tree.ParamCount(m, s); ++p) {
                TreeNode& n = tree.edit(m, s, p);
                n.Text = tree.DeviceText(n.TextId);
                if (p == 1) {
                    TreeNode& menu = tree.edit(m, 0, 0);
                    menu.Text = tree.DeviceText(menu.TextId);
                }
                if (!IsIdListType(n.Type)) {
                    continue;
                }
                for (int i = 0; i <= static_cast<int>(n.Max); ++i) {
                    ListItem& item = n.editItem(i);
                    item.Text = tree.DeviceText(item.TextId);
                }
            }
        }
    }
    tree.Family = CurrentDeviceType();
    tree.Model = InstrumentModelName();
    tree.ParRevision = InstrumentParRevision();
    tree.SwRevision = CurrentInstrument.SwRevision;
    // The structure is used as its file will read it back.
    TakeAccessAsRead(tree);
    keepValues(ParamTree, tree);
    tree.Loaded = true;
    ParamTree = std::move(tree);
    generated().reset();
}

}  // namespace pelm
