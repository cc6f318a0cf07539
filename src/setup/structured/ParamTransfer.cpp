#include "setup/structured/ParamTransfer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/DebugLog.h"
#include "base/JobFailure.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "devices/families/FamilyCommands.h"
#include "devices/main/WindowValueRead.h"
#include "link/JobSilence.h"
#include "link/LinkBuffers.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "link/ReadAgain.h"
#include "link/ReplyLedger.h"
#include "link/SecretRequest.h"
#include "setup/structured/NodeNames.h"
#include "setup/structured/NodeRows.h"
#include "setup/structured/ParamAccess.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/RegisterWindows.h"
#include "setup/structured/TransferWait.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/QueryOk.h"
#include "texts/OtherController.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int32_t kCommandRegister = 0x2F03;
constexpr int kSaveRefusedText = 8262;
constexpr int kOtherModelText = 8632;
constexpr int kNothingToSendText = 7412;
constexpr int kHeldBackText = 8860;
constexpr int kOutsideLimitsText = 8868;

uint8_t family() {
    const int slot = CurrentInstrument.Slot;
    return slot >= 1 && slot <= 32 ? InstrumentTable[static_cast<size_t>(slot)].DeviceType : 0;
}

bool write6(int32_t reg, int value) {
    return ModBusQuery(CurrentInstrument.Slot, 6, reg, value & 0xFFFF);
}

// Writes the registers WriteBuf holds: the values are put together there, and nowhere else, so
// that the wipe after an access code reaches every copy.
bool write16(int32_t reg) {
    return ModBusQuery(CurrentInstrument.Slot, 16, reg, static_cast<int32_t>(WriteBuf.size() / 2));
}

void putBigEndian32(uint32_t value) {
    WriteBuf.clear();
    for (int shift = 24; shift >= 0; shift -= 8) {
        WriteBuf.push_back(static_cast<quint8>((value >> shift) & 0xFF));
    }
}

QString padded(int m, int s, int p) {
    return TwoDigits(m) + QLatin1Char('.') + TwoDigits(s) + QLatin1Char('.') + TwoDigits(p);
}

QString plain(int m, int s, int p) {
    return QStringLiteral("%1.%2.%3").arg(m).arg(s).arg(p);
}

// The device number of a parameter, or nothing when the family gives it none: a Nesk numbers
// the parameters of its menus flat, without submenus, each menu within its own range.
std::optional<int> deviceNumber(int m, int s, int p) {
    switch (family()) {
        case 3:
            return p;
        case 4: {
            const int flat = s == 0 ? NeskFlatParameter(m, p) : 0;
            return flat == 0 ? std::nullopt : std::optional<int>(flat);
        }
        default:
            return std::nullopt;
    }
}

// The data of the last reply, read where it lies: no copy of an access code is made.
std::span<const quint8> replyData(int registers) {
    return std::span<const quint8>(RxBuf).subspan(3, static_cast<std::size_t>(2 * registers));
}

uint32_t unsignedOf(std::span<const quint8> data) {
    uint32_t v = 0;
    for (const quint8 c : data) {
        v = (v << 8) | c;
    }
    return v;
}

struct MenuRange {
    int first = 0;
    int last = 0;
};

MenuRange rangeOf(uint8_t menu) {
    return menu == 0 ? MenuRange{1, ParamTree.MenuCount} : MenuRange{menu, menu};
}

class Transfer {
  public:
    // Advances the bar; false when the transfer must stop (stopped()).
    bool next() {
        TransferWaitStep(static_cast<int16_t>(counter_));
        ++counter_;
        return !stopped();
    }
    // The operator cancelled, closed the window or ended the program, or the controller
    // stopped answering.
    [[nodiscard]] bool stopped() const { return WaitCancel || silence_.stop(); }
    [[nodiscard]] bool silenced() const { return silence_.silenced(); }

    int failures = 0;

  private:
    int counter_ = 0;
    JobSilence silence_;
};

void tellSilence() {
    TellJobFailure(GetText(kControllerSilentText), GetText(104), PromptIcon::Warning);
}

// The controller a menu's values belong to after a read that brought some of them. A read cut
// short, or with values that failed, over values of another controller leaves the menu holding
// both: it then matches no controller, and goes into none before a whole read.
ControllerIdentity menuReadFromAfter(const ControllerIdentity& before, bool whole) {
    const ControllerIdentity current = CurrentController();
    if (whole || !before.Known() || before == current) {
        return current;
    }
    ControllerIdentity mixed;
    mixed.Slot = -1;
    return mixed;
}

// Selects parameter (m, s, p) whose menu and submenu are already selected.
bool selectParameter(int m, int s, int p) {
    const std::optional<int> number = deviceNumber(m, s, p);
    if (!number) {
        WriteLog(QStringLiteral("== Parametro senza numero ") + padded(m, s, p));
        return false;
    }
    if (!write6(kParamWindowParameter, *number)) {
        WriteLog(QStringLiteral("== Errore Puntamento Parametro ") + padded(m, s, p));
        return false;
    }
    return true;
}

// What a read of a parameter sets, to be put back should its answer prove another request's.
struct ReadFields {
    int32_t Value = 0;
    QByteArray ValueText;
    double ValueIp = 0;
    bool Substituted = false;
    bool Known = false;
    bool Edited = false;
};

ReadFields readFieldsOf(const TreeNode& n) {
    return {n.Value, n.ValueText, n.ValueIp, n.Substituted, n.Known, n.Edited};
}

// Should the answer just taken for parameter (m, s, p) prove another request's, the parameter
// holds again what it held before the read, is no longer named as outside its limits, and
// voided() is called so that it is read once more.
void noteTaking(int m, int s, int p, QStringList& outside, const std::function<void()>& voided) {
    TookFromLastAnswer(QStringLiteral("parameter ") + plain(m, s, p),
                       [m, s, p, before = readFieldsOf(ParamTree.node(m, s, p)),
                        name = ParameterNodeName(m, s, p), &outside, voided] {
                           TreeNode& n = ParamTree.edit(m, s, p);
                           if (n.Substituted) {
                               outside.removeOne(name);
                           }
                           n.Value = before.Value;
                           n.ValueText = before.ValueText;
                           n.ValueIp = before.ValueIp;
                           n.Substituted = before.Substituted;
                           n.Known = before.Known;
                           n.Edited = before.Edited;
                           voided();
                       });
}

// Reads parameter (m, s, p), selected; a value outside the limits is shown as the default, and
// the parameter goes into outside, so that the operator hears which. The value is noted as taken
// from the last answer (see noteTaking). A read the link proves out of step has moved the window
// on: the parameter keeps what it held and voided() has it selected and read again.
bool readValue(int m, int s, int p, QStringList& outside, const std::function<void()>& voided) {
    std::optional<SecretRequest> secret;
    if (IsAccessCodeParameter(family(), m, s, p)) {
        secret.emplace();
    }
    const int registers = NumeroRegistri(m, s, p);
    if (registers == 0) {
        return false;
    }
    if (!AskWindowValue([registers] {
            return ModBusQuery(CurrentInstrument.Slot, 4, kParamWindowValue, registers);
        })) {
        if (!LastReadOutOfStep()) {
            return false;
        }
        voided();
        return true;
    }
    noteTaking(m, s, p, outside, voided);
    const std::span<const quint8> data = replyData(registers);
    TreeNode& n = ParamTree.edit(m, s, p);
    if (IsTextType(n.Type)) {
        // The bytes as the controller holds them (blanks that centre a line included): a
        // write of the menu gives them back unchanged unless the operator edits the row.
        const auto width = std::min<std::size_t>(data.size(), TextTypeWidth(n.Type));
        n.ValueText =
            QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(width));
        n.Substituted = false;
        n.Known = true;
        n.Edited = false;
        if (n.Type == ParTypeText20) {
            WriteLog(QStringLiteral("         \\-------- testo: ") +
                     QString::fromLatin1(n.ValueText));
        }
        return true;
    }
    const uint32_t raw = unsignedOf(data);
    if (n.Type == ParTypeIpAddress) {
        n.ValueIp = raw;
        n.Substituted = false;
        n.Known = true;
        n.Edited = false;
        return true;
    }
    double value = raw;
    if (family() == 3) {
        value = registers == 1 ? static_cast<int16_t>(raw) : static_cast<int32_t>(raw);
    }
    WriteLog(QStringLiteral("         \\-------- valore: ") + QString::number(value, 'f', 0));
    // The default is shown in place of a value outside the limits; it was not read, so it goes
    // to the controller only once the operator sets the parameter.
    n.Substituted = value > n.Max || value < n.Min;
    n.Known = !n.Substituted;
    n.Edited = false;
    if (n.Substituted) {
        WriteLog(QStringLiteral("== Errore Max Min =="));
        prompts().beep();
        outside.append(ParameterNodeName(m, s, p));
        value = n.Default;
    }
    SetNumericValue(n, value);
    return true;
}

bool writeValue(int m, int s, int p) {
    std::optional<SecretRequest> secret;
    if (IsAccessCodeParameter(family(), m, s, p)) {
        secret.emplace();
    }
    const TreeNode& n = ParamTree.node(m, s, p);
    if (IsTextType(n.Type)) {
        const auto width = static_cast<std::size_t>(TextTypeWidth(n.Type));
        WriteBuf.assign(width, static_cast<quint8>(' '));
        std::copy_n(n.ValueText.constData(),
                    std::min(width, static_cast<std::size_t>(n.ValueText.size())),
                    WriteBuf.begin());
        return write16(kParamWindowValue);
    }
    if (n.Type == ParTypeIpAddress) {
        putBigEndian32(static_cast<uint32_t>(n.ValueIp));
        return write16(kParamWindowValue);
    }
    switch (NumeroRegistri(m, s, p)) {
        case 1:
            return write6(kParamWindowValue, n.Value);
        case 2:
            putBigEndian32(static_cast<uint32_t>(n.Value));
            return write16(kParamWindowValue);
        default:
            return false;
    }
}

// A value whose read failed stays as it was; a default shown there stands for a value the
// controller holds, which was not read: it goes neither to a controller nor to a file.
void markUnread(int m, int s, int p) {
    TreeNode& n = ParamTree.edit(m, s, p);
    if (!n.Known) {
        n.Substituted = true;
    }
}

// Tells the operator the parameters named, under the text; nothing when there are none.
void tellParameters(int textId, const QStringList& names) {
    if (names.isEmpty()) {
        return;
    }
    prompts().message(GetText(textId) + QLatin1Char('\n') + names.join(QLatin1Char('\n')),
                      GetText(104), PromptIcon::Warning);
}

// Edits of menu m (0: all menus) that the logged-in level no longer lets go (the level fell
// after they were made): a transmit leaves them in the window, unsent, and names them.
QStringList editsHeldBack(uint8_t menu) {
    QStringList names;
    ForEachParameter(menu, [&names](int m, int s, int p) {
        if (ParamTree.node(m, s, p).Edited && !ParametroModificabile(m, s, p)) {
            names.append(ParameterNodeName(m, s, p));
        }
    });
    return names;
}

void showFailures(int failures, int textId) {
    if (failures == 0) {
        return;
    }
    // A read the operator ended failed nothing.
    TellJobFailure(GetText(textId) + QLatin1Char(' ') + QString::number(failures), GetText(104),
                   PromptIcon::Warning);
}

}  // namespace

namespace {
// The answers the values in the tree were last read from: a late proof that one was another
// request's holds back their write.
AnswerWatch& treeAnswers() {
    static AnswerWatch watch;
    return watch;
}

// A value of the read whose answer a later request proved another request's: which one cannot
// be told, so none of the menus read stands; their values count as not read, and go neither to a
// controller nor to a file.
void voidMenusRead(const QList<int>& menus) {
    for (const int m : menus) {
        ParamTree.MenuFromDevice[static_cast<size_t>(m)] = false;
        ForEachParameter(static_cast<uint8_t>(m), [](int mm, int s, int p) {
            ParamTree.edit(mm, s, p).Known = false;
            markUnread(mm, s, p);
        });
    }
}
}  // namespace

void LeggoDev_Parametri(uint8_t menu) {
    const MenuRange range = rangeOf(menu);
    if (range.last < range.first || !ParamTree.Loaded) {
        return;
    }
    // Read through another model's structure, a controller's values would land in parameters
    // that are not theirs.
    if (!StructureFitsInstrument()) {
        prompts().message(GetText(kOtherModelText), GetText(104), PromptIcon::Critical);
        return;
    }
    WaitCancel = false;
    TransferWaitStart(static_cast<int16_t>(ContaParametri(menu)),
                      GetText(98) + QStringLiteral("..."));
    Transfer transfer;
    QStringList outside;
    bool cancelled = false;
    // A value whose answer the request after its pass proves another request's (a proof its pass
    // could not wait for) voids the read.
    AnswerWatch answers;
    std::optional<WatchCollecting> collecting(std::in_place, answers);
    QList<int> menusRead;
    for (int m = range.first; m <= range.last && !cancelled; ++m) {
        if (transfer.stopped()) {
            cancelled = true;
            break;
        }
        TransferWaitText(QStringLiteral("M") + TwoDigits(m));
        int menuFailures = 0;
        int menuValues = 0;
        if (!write6(kParamWindowMenu, m)) {
            WriteLog(QStringLiteral("== Errore Puntamento Menu ") + padded(m, 0, 0));
            transfer.failures += ContaParametri(static_cast<uint8_t>(m));
            ParamTree.MenuFromDevice[static_cast<size_t>(m)] = false;
            cancelled = transfer.stopped();
            continue;
        }
        // The menu's values are read in a pass of their own: those whose answers prove another
        // request's are read again, each selected afresh, once the menu is through.
        std::vector<std::pair<int, int>> again;
        LivePass pass(QStringLiteral("[LeggoDev_Parametri]"));
        for (int s = 0; s <= ParamTree.SubmenuCount(m) && !cancelled; ++s) {
            const bool submenuSelected = s == 0 || write6(kParamWindowSubmenu, s);
            if (!submenuSelected) {
                WriteLog(QStringLiteral("== Errore Puntamento SubMenu ") + padded(m, s, 0));
                if (transfer.stopped()) {
                    cancelled = true;
                    break;
                }
            }
            for (int p = 1; p <= ParamTree.ParamCount(m, s); ++p) {
                WriteLog(QStringLiteral("Lettura parametro ") + padded(m, s, p));
                if (!transfer.next()) {
                    cancelled = true;
                    break;
                }
                const auto voided = [&again, s, p] { again.emplace_back(s, p); };
                if (!submenuSelected || !selectParameter(m, s, p) ||
                    !readValue(m, s, p, outside, voided)) {
                    ++menuFailures;
                    markUnread(m, s, p);
                } else {
                    ++menuValues;
                }
            }
        }
        static_cast<void>(pass.commit());
        const auto unread = ReadAgainOnce(
            QStringLiteral("[LeggoDev_Parametri]"), again,
            [m, &outside, &transfer](std::pair<int, int> sp, const std::function<void()>& voided) {
                const auto [s, p] = sp;
                WriteLog(QStringLiteral("Rilettura parametro ") + padded(m, s, p));
                return !transfer.stopped() && write6(kParamWindowMenu, m) &&
                       (s == 0 || write6(kParamWindowSubmenu, s)) && selectParameter(m, s, p) &&
                       readValue(m, s, p, outside, voided);
            });
        for (const auto& [s, p] : unread) {
            ++menuFailures;
            --menuValues;
            markUnread(m, s, p);
        }
        transfer.failures += menuFailures;
        ParamTree.MenuFromDevice[static_cast<size_t>(m)] = !cancelled && menuFailures == 0;
        if (menuValues > 0) {
            menusRead.append(m);
            ControllerIdentity& readFrom = ParamTree.MenuReadFrom[static_cast<size_t>(m)];
            readFrom =
                menuReadFromAfter(readFrom, ParamTree.MenuFromDevice[static_cast<size_t>(m)]);
        }
    }
    collecting.reset();
    const bool proven = answers.voided();
    if (proven) {
        voidMenusRead(menusRead);
    } else {
        treeAnswers().adopt(answers);
    }
    Genero_Parametri();
    TransferWaitText(QString());
    TransferWaitClose();
    if (proven) {
        prompts().message(GetText(kReadOutOfStepText), GetText(104), PromptIcon::Critical);
        return;
    }
    tellParameters(kOutsideLimitsText, outside);
    if (transfer.silenced()) {
        tellSilence();
        return;
    }
    showFailures(transfer.failures, 7405);
}

bool MaySendMenus(uint8_t menu) {
    // A structure's values go only into a controller of its family and model, whatever was read
    // or edited.
    if (!StructureFitsInstrument()) {
        prompts().message(GetText(kOtherModelText), GetText(104), PromptIcon::Critical);
        return false;
    }
    const MenuRange range = rangeOf(menu);
    for (int m = range.first; m <= range.last; ++m) {
        const ControllerIdentity& readFrom = ParamTree.MenuReadFrom[static_cast<size_t>(m)];
        if (!MayWriteBack(readFrom)) {
            return false;
        }
    }
    return true;
}

int UnsentValues(uint8_t menu) {
    int count = 0;
    ForEachParameter(menu, [&count](int m, int s, int p) {
        const TreeNode& n = ParamTree.node(m, s, p);
        // A value whose read failed, or that the controller holds outside the limits, is one
        // the operator never had either; the Modbus address stays the controller's unless the
        // operator enters it, which the operator expects.
        const bool expected = IsIdentityParameter(ParamTree.Family, m, s, p);
        count += ParametroModificabile(m, s, p) && !n.Known && !expected ? 1 : 0;
    });
    return count;
}

int SendableValues(uint8_t menu) {
    int count = 0;
    ForEachParameter(menu, [&count](int m, int s, int p) {
        const TreeNode& n = ParamTree.node(m, s, p);
        count += ParametroModificabile(m, s, p) && n.Known ? 1 : 0;
    });
    return count;
}

void ScrivoDev_Parametri(uint8_t menu) {
    const MenuRange range = rangeOf(menu);
    if (range.last < range.first || !ParamTree.Loaded || !MaySendMenus(menu)) {
        return;
    }
    // Edits the level no longer lets go stay in the window, named, and keep their menus'
    // marks, so that closing the window asks about them.
    const QStringList heldBack = editsHeldBack(menu);
    // A value read whose answer a later request proved void goes nowhere: every write is held
    // back from then on.
    const WritesCarry carried(treeAnswers());
    if (CarriedValuesVoid()) {
        prompts().message(GetText(kWriteOutOfStepText), GetText(104), PromptIcon::Critical);
        return;
    }
    // Nothing the operator had: the controller is not even made to save and restart.
    if (SendableValues(menu) == 0) {
        prompts().message(GetText(kNothingToSendText), GetText(104), PromptIcon::Information);
        tellParameters(kHeldBackText, heldBack);
        return;
    }
    WaitCancel = false;
    TransferWaitStart(static_cast<int16_t>(ContaParametri(menu)),
                      GetText(97) + QStringLiteral("..."));
    Transfer transfer;
    bool tarvCommand = false;
    bool neskCommand = false;
    // Menus all of whose values went out: their marks go once the device has stored them.
    QList<int> written;
    const auto clearMarks = [&written] {
        for (const int m : written) {
            ParamTree.MenuChanged[static_cast<size_t>(m)] = false;
            ForEachParameter(static_cast<uint8_t>(m),
                             [](int mm, int s, int p) { ParamTree.edit(mm, s, p).Edited = false; });
        }
    };
    for (int m = range.first; m <= range.last; ++m) {
        if (transfer.stopped()) {
            // Nothing was stored: every menu keeps its mark.
            TransferWaitText(QString());
            TransferWaitClose();
            if (transfer.silenced()) {
                tellSilence();
            }
            return;
        }
        TransferWaitText(QStringLiteral("M") + TwoDigits(m));
        if (family() == 4) {
            neskCommand = neskCommand || m == 1 || m == 2;
        } else {
            tarvCommand = tarvCommand || m == 2 || m == 3;
        }
        int menuFailures = 0;
        bool menuHeldBack = false;
        const bool menuSelected = write6(kParamWindowMenu, m);
        for (int s = 0; s <= ParamTree.SubmenuCount(m); ++s) {
            const bool submenuSelected = menuSelected && (s == 0 || write6(kParamWindowSubmenu, s));
            for (int p = 1; p <= ParamTree.ParamCount(m, s); ++p) {
                WriteLog(QStringLiteral("Scrittura parametro ") + plain(m, s, p));
                if (!transfer.next()) {
                    // Nothing was stored: every menu keeps its mark.
                    TransferWaitText(QString());
                    TransferWaitClose();
                    if (transfer.silenced()) {
                        tellSilence();
                    }
                    return;
                }
                const TreeNode& n = ParamTree.node(m, s, p);
                if (!ParametroModificabile(m, s, p)) {
                    WriteLog(QStringLiteral("== Parametro non accessibile ") + plain(m, s, p));
                    menuHeldBack = menuHeldBack || n.Edited;
                    continue;
                }
                // The controller keeps what the operator never had: a value not read (or held
                // outside the limits), neither entered nor loaded from a file.
                if (!n.Known) {
                    WriteLog(QStringLiteral("== Valore non letto non scritto ") + plain(m, s, p));
                    continue;
                }
                if (!submenuSelected || !selectParameter(m, s, p) || !writeValue(m, s, p)) {
                    ++menuFailures;
                }
            }
        }
        transfer.failures += menuFailures;
        if (menuFailures == 0 && !menuHeldBack) {
            written.append(m);
        }
    }
    const bool store =
        transfer.failures == 0 ||
        prompts().question(GetText(7406) + QLatin1Char(' ') + QString::number(transfer.failures),
                           GetText(104));
    bool stored = false;
    if (store) {
        Comando_SalvaRiavvia(true, false);
        stored = QueryOk;
    }
    if (stored) {
        clearMarks();
    }
    Comando_RicaricoPar();
    if (store && tarvCommand) {
        Comando_Menu(8, false);
    }
    if (store && neskCommand) {
        Comando_Menu(3, false);
    }
    Comando_SalvaRiavvia(false, true);
    TransferWaitText(QString());
    TransferWaitClose();
    if (store && !stored) {
        prompts().message(GetText(kSaveRefusedText), GetText(104), PromptIcon::Warning);
    }
    tellParameters(kHeldBackText, heldBack);
}

void ForgetAccessCodes() {
    ForEachParameter(0, [](int m, int s, int p) {
        if (IsAccessCodeParameter(ParamTree.Family, m, s, p)) {
            TreeNode& n = ParamTree.edit(m, s, p);
            n.Value = RoundHalfEvenTo<int32_t>(n.Default);
            n.Known = false;
        }
    });
}

void Comando_RicaricoPar() {
    WriteLog(QStringLiteral("Comando RicaricoPar"));
    static_cast<void>(write6(kCommandRegister, 0x8000));
}

}  // namespace pelm
