#include "modem/TarvModemPages.h"

#include <QByteArray>
#include <QCoreApplication>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "base/Cp1252.h"
#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/JobFailure.h"
#include "base/LoopOperations.h"
#include "base/OpenWindows.h"
#include "base/Prompts.h"
#include "base/WholeWrite.h"
#include "devices/families/EepromWindow.h"
#include "devices/families/FamilyCommands.h"
#include "link/JobSilence.h"
#include "link/LinkBuffers.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "link/ReadAgain.h"
#include "link/ReplyDecoders.h"
#include "link/ReplyLedger.h"
#include "link/SecretRequest.h"
#include "modem/DeviceText.h"
#include "modem/ModemSendRight.h"
#include "modem/WipedCopy.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/LinkSettings.h"
#include "state/ModemState.h"
#include "state/QueryOk.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kReadInput = 4;
constexpr int kWriteSingle = 6;
constexpr int32_t kMenuRegister = 0x2FF0;
constexpr int kMenuStoreModem = 11;
constexpr int kReadErrorText = 98;
constexpr int kWriteErrorText = 97;
constexpr int kBytesStoredText = 8865;
constexpr int kBytesMaybeStoredText = 9145;
constexpr int kMenuQuestionText = 3283;
constexpr int kRestartedOfflineText = 8652;

struct Block {
    int page;
    int32_t first;
    int count;
};
constexpr Block kBlocks[] = {
    {1, 0x8200, 45}, {1, 0x822D, 36}, {1, 0x8251, 45}, {1, 0x827E, 45}, {1, 0x82AB, 32},
    {1, 0x82CB, 47}, {2, 0x8300, 32}, {2, 0x8320, 48}, {2, 0x8350, 32}, {2, 0x8370, 32},
    {2, 0x8390, 32}, {2, 0x83B0, 32}, {2, 0x83D0, 24}, {3, 0x8400, 48}, {3, 0x8430, 48},
    {3, 0x8460, 32}, {3, 0x8480, 48}, {3, 0x84B0, 32}, {3, 0x84D0, 32},
};
constexpr int kBlockCount = 19;
const QString kReadPass = QStringLiteral("[LeggoDev_ParamModemDrun]");

// Bytes that hold credentials (page, first offset, width): kept out of the debug log and wiped
// from the link's buffers once the request that carried them has ended.
constexpr PageField kSecrets[] = {
    {1, 70, 10}, {1, 156, 15}, {1, 235, 15}, {2, 64, 16}, {3, 96, 32},
};

ControllerIdentity pagesFrom;
// The answers the pages were read from: a late proof that one was another request's holds back
// their write.
AnswerWatch pagesAnswers;

uint8_t& pageByte(int page, int offset) {
    return ModemState.TarvMdmPages[static_cast<size_t>(page)][static_cast<size_t>(offset)];
}

// Some byte of count bytes from the offset of the page holds a credential.
bool secret(int page, int offset, int count = 1) {
    for (const PageField& f : kSecrets) {
        if (f.page == page && offset < f.offset + f.width && f.offset < offset + count) {
            return true;
        }
    }
    return false;
}

QString title() {
    return QCoreApplication::applicationName();
}

void buttons(bool transmit, bool receive) {
    if (auto* f = tarvModemWindowHook().enableButtons) {
        f(transmit, receive);
    }
}

// Where each block's bytes start in its page.
constexpr std::array<int, kBlockCount> blockPositions() {
    std::array<int, kBlockCount> at{};
    int page = 0;
    int position = 0;
    for (std::size_t j = 0; j < at.size(); ++j) {
        if (kBlocks[j].page != page) {
            page = kBlocks[j].page;
            position = 0;
        }
        at[j] = position;
        position += kBlocks[j].count;
    }
    return at;
}
constexpr std::array<int, kBlockCount> kPositions = blockPositions();

// The pages as a read found them.
using HeldPages = WipedCopy<decltype(ModemState.TarvMdmPages)>;

// Puts back what count bytes from the position of the page held.
void putBack(const HeldPages& held, int page, int position, int count) {
    for (int i = 0; i < count; ++i) {
        pageByte(page, position + i) =
            held.bytes().at(static_cast<size_t>(page)).at(static_cast<size_t>(position + i));
    }
}

void tellReadFailed() {
    TellJobFailure(GetText(kReadErrorText) + QStringLiteral(" [Err]"), title(),
                   PromptIcon::Critical);
}

// Reads block j (counted from 0) into its page and notes what it took: should the answer prove
// another request's, the block gets back what it held and voided() is called.
bool readBlock(int j, const HeldPages& held, const std::function<void()>& voided) {
    const Block& block = kBlocks[static_cast<size_t>(j)];
    const int position = kPositions[static_cast<size_t>(j)];
    WriteLog(QStringLiteral("Leggo Modem ") + QString::number(j + 1));
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput, block.first, block.count);
    if (QueryOk) {
        for (int i = 0; i < block.count; ++i) {
            pageByte(block.page, position + i) = static_cast<uint8_t>(RxValore(4 + 2 * i, 0));
        }
        TookFromLastAnswer(u"modem parameter block", j + 1, [&held, block, position, voided] {
            putBack(held, block.page, position, block.count);
            voided();
        });
    }
    // A reply that brought a credential is not kept by the link.
    if (secret(block.page, position, block.count)) {
        WipeLinkBuffers();
    }
    if (!QueryOk) {
        WriteLog(QStringLiteral("Err: LeggoDev_ParamModemDrun ") + QString::number(j + 1));
    }
    return QueryOk;
}

}  // namespace

TarvModemWindowHook& tarvModemWindowHook() {
    static TarvModemWindowHook hook;
    return hook;
}

QString PageToText(PageField field) {
    return DeviceFieldText(
        std::span(ModemState.TarvMdmPages[static_cast<size_t>(field.page)])
            .subspan(static_cast<size_t>(field.offset), static_cast<size_t>(field.width)));
}

void TextToPage(PageField field, const QString& text) {
    const QByteArray bytes =
        toCp1252(text.trimmed().leftJustified(field.width, QLatin1Char(' '), true));
    for (int i = 0; i < field.width; ++i) {
        pageByte(field.page, field.offset + i) = static_cast<uint8_t>(bytes[i]);
    }
}

bool LeggoDev_ParamModemDrun() {
    pagesFrom = {};
    const TarvModemWindowHook& hook = tarvModemWindowHook();
    // What the pages held, for the blocks whose answers prove another request's.
    const HeldPages held(ModemState.TarvMdmPages);
    // A block whose answer the request after its pass proves another request's (a proof its pass
    // could not wait for) voids the read.
    AnswerWatch answers;
    const WatchCollecting collecting(answers);
    std::vector<int> voided;
    {
        LivePass pass(kReadPass);
        for (int j = 0; j < kBlockCount; ++j) {
            if (hook.readProgress != nullptr) {
                hook.readProgress((j + 1) * 100 / kBlockCount);
            }
            // The close of the window or the program's end ends the read before its next block;
            // the pages then count as not read.
            if (JobSilence::endAsked()) {
                return false;
            }
            if (!readBlock(j, held, [&voided, j] { voided.push_back(j); })) {
                tellReadFailed();
                return false;
            }
        }
    }
    // A block whose answer proved another request's is read again once the link is quiet; one
    // out of step again leaves the pages not read, as a refused block does: nothing of another
    // request's answer is shown or goes back.
    const std::vector<int> unread = ReadAgainOnce(
        kReadPass, voided,
        [&held](int j, const std::function<void()>& again) { return readBlock(j, held, again); });
    if (!unread.empty()) {
        WriteLog(QStringLiteral("Err: LeggoDev_ParamModemDrun ") +
                 QString::number(unread.front() + 1) + QStringLiteral(" out of step"));
        tellReadFailed();
        return false;
    }
    if (answers.voided()) {
        WriteLog(QStringLiteral("Err: LeggoDev_ParamModemDrun a block proven out of step"));
        TellJobFailure(GetText(kReadOutOfStepText), title(), PromptIcon::Critical);
        return false;
    }
    pagesFrom = CurrentController();
    pagesAnswers.adopt(answers);
    if (hook.show != nullptr) {
        hook.show();
    }
    if (hook.readProgress != nullptr) {
        hook.readProgress(0);
    }
    return true;
}

bool ScrivoDev_ParamModemDrun() {
    const TarvModemWindowHook& hook = tarvModemWindowHook();
    if (hook.collect != nullptr) {
        hook.collect();
    }
    // The close of the window or the program's end asked before the first byte: nothing is
    // written. Once begun, the write goes whole: the controller keeps each byte as it takes it,
    // and pages cut short would hold half of the new parameters and half of the old. The close
    // or the end comes as the write ends; a byte refused or unanswered ends it sooner.
    if (JobSilence::endAsked()) {
        return false;
    }
    const WholeWrite whole(QStringLiteral("Tarv modem pages"),
                           FindForm(QStringLiteral("frmMdmParVesk")));
    int counter = 0;
    for (int page = 1; page <= 3; ++page) {
        const int32_t first = kTarvPageRegisters[page];
        for (int k = 0; k < kTarvPageSizes[page]; ++k) {
            ++counter;
            if (hook.writeProgress != nullptr) {
                hook.writeProgress(counter * 100 / kTarvPageBytes);
            }
            WriteLog(QStringLiteral("Scrivo Modem %1.%2 @ %3").arg(page).arg(k).arg(first + k));
            std::optional<SecretRequest> credentials;
            if (secret(page, k)) {
                credentials.emplace();
            }
            QueryOk =
                ModBusQuery(CurrentInstrument.Slot, kWriteSingle, first + k, pageByte(page, k));
            credentials.reset();
            if (!QueryOk) {
                // Each byte is stored as it is written: those before this one are the
                // controller's now, this one and those after it keep what it held.
                WriteLog(QStringLiteral("Err: ScrivoDev_ParamModemDrun %1.%2").arg(page).arg(k));
                const int why = CarriedValuesVoid() ? kWriteOutOfStepText : kWriteErrorText;
                // A byte that went unanswered may have been stored: it is not told as kept.
                const int stored = LastQueryUnanswered() ? kBytesMaybeStoredText : kBytesStoredText;
                TellJobFailure(GetText(why) + QStringLiteral(" [Err]\r\n") +
                                   GetText(stored).arg(counter - 1).arg(kTarvPageBytes),
                               title(), PromptIcon::Critical);
                return false;
            }
        }
    }
    if (hook.writeProgress != nullptr) {
        hook.writeProgress(0);
    }
    if (hook.written != nullptr) {
        hook.written();
    }
    return true;
}

ControllerIdentity TarvPagesReadFrom() {
    return pagesFrom;
}

void ClearTarvModemPages() {
    for (auto& page : ModemState.TarvMdmPages) {
        page.fill(0);
    }
    pagesFrom = {};
}

void RxParamModemDrun() {
    buttons(false, false);
    if (SelectEepromBank(1)) {
        static_cast<void>(LeggoDev_ParamModemDrun());
    } else {
        WriteLog(QStringLiteral("[RxParamModemDrun] EEPROM bank 1 not selected"));
        TellJobFailure(GetText(kReadErrorText) + QStringLiteral(" [Err]"), title(),
                       PromptIcon::Critical);
    }
    buttons(pagesFrom.Known() && UserLogin, true);
}

void TxParamModemDrun() {
    // Only pages read whole from this very controller go back, and only for a user.
    if (!ModemParametersMayGoTo(pagesFrom)) {
        return;
    }
    buttons(false, false);
    bool written = false;
    // A byte of the pages whose answer a later request proved void goes nowhere: every write is
    // held back from then on.
    const WritesCarry carried(pagesAnswers);
    if (CarriedValuesVoid()) {
        TellJobFailure(GetText(kWriteOutOfStepText), title(), PromptIcon::Critical);
    } else if (SelectEepromBank(1)) {
        written = ScrivoDev_ParamModemDrun();
    } else {
        WriteLog(QStringLiteral("[TxParamModemDrun] EEPROM bank 1 not selected: nothing written"));
        const int why = CarriedValuesVoid() ? kWriteOutOfStepText : kWriteErrorText;
        TellJobFailure(GetText(why) + QStringLiteral(" [Err]"), title(), PromptIcon::Critical);
    }
    // The device restarts only on pages it took whole.
    if (written && !LinkSettings.ModemMode) {
        // At the program's end nobody is there to answer: the question would only hold the end,
        // and the modem is not initialised, as on a No.
        const bool endAsked = DeviceJob::ProgramEndAsked();
        if (endAsked) {
            WriteLog(
                QStringLiteral("[TxParamModemDrun] the program ends: the modem is not "
                               "initialised with the new parameters"));
        }
        if (!endAsked && prompts().question(GetText(kMenuQuestionText), QStringLiteral("Setup"))) {
            WriteLog(QStringLiteral("Comando Menu: ") + QString::number(kMenuStoreModem));
            QueryOk =
                ModBusQuery(CurrentInstrument.Slot, kWriteSingle, kMenuRegister, kMenuStoreModem);
        }
        Comando_SalvaRiavvia(false, true);
        loopOps().GoOffline();
        // The window cannot read or write a controller that is restarting; the operator must
        // know that pelm stays off line until asked to go on line again.
        buttons(false, false);
        // At the program's end nobody is to go on line again: the box would only hold the end.
        if (DeviceJob::ProgramEndAsked()) {
            WriteLog(QStringLiteral("[TxParamModemDrun] ") + GetText(kRestartedOfflineText));
            return;
        }
        prompts().message(GetText(kRestartedOfflineText), title(), PromptIcon::Information);
        return;
    }
    buttons(true, true);
}

}  // namespace pelm
