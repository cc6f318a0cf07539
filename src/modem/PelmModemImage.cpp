#include "modem/PelmModemImage.h"

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "base/Cp1252.h"
#include "base/DebugLog.h"
#include "base/JobFailure.h"
#include "base/LoopOperations.h"
#include "base/Prompts.h"
#include "link/JobSilence.h"
#include "link/LinkBuffers.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "link/ReadAgain.h"
#include "link/ReadInStep.h"
#include "link/ReplyDecoders.h"
#include "link/ReplyLedger.h"
#include "link/SecretRequest.h"
#include "modem/DeviceText.h"
#include "modem/ModemSendRight.h"
#include "modem/PelmModemWindowHook.h"
#include "modem/WipedCopy.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/ModemState.h"
#include "state/QueryOk.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int32_t kImageRegister = 0x1100;
constexpr int kReadBlocks = 8;
constexpr int kReadBlockRegisters = 30;
constexpr int kReadInput = 4;
constexpr int kWriteBlocks = kPelmImageWriteBlocks;
constexpr int kWriteBlockRegisters = 10;
constexpr int kWriteMultiple = 16;
constexpr int kWriteSingle = 6;
constexpr int32_t kStoreRegister = 0x3004;
// Blocks that carry the SMS-command password (offsets 215 to 224): the last read block and the
// last two written ones.
constexpr int kSecretReadBlock = 7;
constexpr int kFirstSecretBlock = 21;
constexpr int kLastSecretBlock = 22;

ControllerIdentity imageFrom;
// The answers the image was read from: a late proof that one was another request's holds back
// its write.
AnswerWatch imageAnswers;

const QString kImagePass = QStringLiteral("[LeggoDev_ParamModem]");
const QString kCallerPass = QStringLiteral("[ReadCallerIdentity]");

// The texts with which the modem windows tell a read or a write that broke off, and what the
// controller holds after a write that broke off.
constexpr int kReadErrorText = 98;
constexpr int kWriteErrorText = 97;
constexpr int kBlocksTakenText = 8864;
constexpr int kStoreRefusedText = 8866;

// A transfer that broke off is never passed over in silence: the window's work is half done
// (a write leaves the settings half written, neither stored nor restarted), and the operator
// hears what the controller holds. A transfer the operator ended by closing the window is not
// told again.
void tellFailed(int textId, const QString& what, const QString& held = {}) {
    WriteLog(QStringLiteral("Err: ") + what);
    QString text = GetText(textId) + QStringLiteral(" [Err]");
    if (!held.isEmpty()) {
        text += QStringLiteral("\r\n") + held;
    }
    TellJobFailure(text, QCoreApplication::applicationName(), PromptIcon::Critical);
}

template <typename... Args, typename F>
void call(const F& f, Args... args) {
    if (f) {
        f(args...);
    }
}

// One byte per register: a value above 255 keeps its low byte.
uint8_t replyByte(int j) {
    return static_cast<uint8_t>(static_cast<uint32_t>(RxValore(3 + 2 * j, 1)) & 0xFFU);
}

// Reads count registers from the image offset into bytes; false when the request failed.
bool readRegisters(int offset, int count, uint8_t* bytes) {
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput, kImageRegister + offset, count);
    if (!QueryOk) {
        return false;
    }
    for (int j = 0; j < count; ++j) {
        bytes[j] = replyByte(j);
    }
    return true;
}

// The same, noted: should the answer prove another request's, the bytes are cleared and
// voided() is called.
bool readNoted(int offset, int count, uint8_t* bytes, const std::function<void()>& voided) {
    if (!readRegisters(offset, count, bytes)) {
        return false;
    }
    TookFromLastAnswer(u"modem parameters at", offset, [bytes, count, voided] {
        std::fill_n(bytes, count, uint8_t{0});
        voided();
    });
    return true;
}

using HeldImage = WipedCopy<decltype(ModemState.PelmMdmImage)>;

// Reads block k of the image, noted; what the block held comes from held.
bool readBlock(int k, const HeldImage& held, const std::function<void()>& voided) {
    const auto first = static_cast<size_t>(kReadBlockRegisters * k);
    uint8_t* block = &ModemState.PelmMdmImage[first];
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput,
                          kImageRegister + kReadBlockRegisters * k, kReadBlockRegisters);
    if (QueryOk) {
        for (int j = 0; j < kReadBlockRegisters; ++j) {
            block[j] = replyByte(j);
        }
        TookFromLastAnswer(u"modem parameter block", k, [block, &held, first, voided] {
            std::copy_n(held.bytes().begin() + static_cast<std::ptrdiff_t>(first),
                        kReadBlockRegisters, block);
            voided();
        });
    }
    // A reply that brought the password is not kept by the link.
    if (k == kSecretReadBlock) {
        WipeLinkBuffers();
    }
    return QueryOk;
}

}  // namespace

bool ReadPelmModemImage() {
    imageFrom = {};
    // What the image held, for the blocks whose answers prove another request's.
    const HeldImage held(ModemState.PelmMdmImage);
    // A block whose answer the request after its pass proves another request's (a proof its pass
    // could not wait for) voids the read.
    AnswerWatch answers;
    const WatchCollecting collecting(answers);
    std::vector<int> voided;
    {
        LivePass pass(kImagePass);
        for (int k = 0; k < kReadBlocks; ++k) {
            // The close of the window or the program's end ends the read before its next block.
            if (JobSilence::endAsked()) {
                return false;
            }
            if (!readBlock(k, held, [&voided, k] { voided.push_back(k); })) {
                return false;
            }
        }
    }
    // A block whose answer proved another request's is read again once the link is quiet; one
    // out of step again leaves the image not read, as a refused block does.
    const std::vector<int> unread = ReadAgainOnce(
        kImagePass, voided,
        [&held](int k, const std::function<void()>& again) { return readBlock(k, held, again); });
    if (!unread.empty()) {
        WriteLog(QStringLiteral("[LeggoDev_ParamModem] block %1 out of step").arg(unread.front()));
        QueryOk = false;
        return false;
    }
    if (answers.voided()) {
        WriteLog(QStringLiteral("[LeggoDev_ParamModem] a block proven out of step"));
        QueryOk = false;
        return false;
    }
    imageFrom = CurrentController();
    imageAnswers.adopt(answers);
    return true;
}

bool ReadCallerIdentity() {
    std::array<uint8_t, kImageId.width> id{};
    std::array<uint8_t, kImageOwnPhone.width> phone{};
    // Each field is shown (and logged with the call) as soon as it is read: one whose answer
    // proved another request's is read again, or the caller stays unknown.
    const auto inStep = [](ImageField field, uint8_t* bytes) {
        return ReadInStep(kCallerPass, [field, bytes](const std::function<void()>& voided) {
            return readNoted(field.offset, field.width, bytes, voided);
        });
    };
    // The identity's answer is proven only by the phone's request: both stand before either is
    // taken.
    AnswerWatch answers;
    const WatchCollecting collecting(answers);
    if (!inStep(kImageId, id.data()) || !inStep(kImageOwnPhone, phone.data()) || answers.voided()) {
        QueryOk = false;
        return false;
    }
    ModemState.CallerId = DeviceFieldText(id);
    ModemState.CallerPhone = DeviceFieldText(phone);
    return true;
}

ControllerIdentity PelmImageReadFrom() {
    return imageFrom;
}

void ClearPelmModemImage() {
    ModemState.PelmMdmImage.fill(0);
    imageFrom = {};
}

int WritePelmModemImage() {
    PelmModemWindowHook& hook = pelmModemWindowHook();
    for (int k = 0; k < kWriteBlocks; ++k) {
        // The close of the window or the program's end ends the write before its next block:
        // nothing is stored.
        if (JobSilence::endAsked()) {
            return k;
        }
        call(hook.writeStep, k + 1);
        WriteBuf.assign(static_cast<size_t>(2 * kWriteBlockRegisters), 0);
        for (int j = 0; j < kWriteBlockRegisters; ++j) {
            WriteBuf[static_cast<size_t>(2 * j + 1)] =
                ModemState.PelmMdmImage[static_cast<size_t>(kWriteBlockRegisters * k + j)];
        }
        std::optional<SecretRequest> secret;
        if (k >= kFirstSecretBlock && k <= kLastSecretBlock) {
            secret.emplace();
        }
        QueryOk = ModBusQuery(CurrentInstrument.Slot, kWriteMultiple,
                              kImageRegister + kWriteBlockRegisters * k, kWriteBlockRegisters);
        if (!QueryOk) {
            return k;
        }
    }
    return kWriteBlocks;
}

void ScrivoDev_ParamModem(bool /*write*/) {
    WriteLog(QStringLiteral("[ScrivoDev_ParamModem]"));
    // Only an image read whole from this very controller goes back, and only for a user.
    if (!ModemParametersMayGoTo(imageFrom)) {
        QueryOk = false;
        return;
    }
    // A byte of the image whose answer a later request proved void goes nowhere: every write is
    // held back from then on.
    const WritesCarry carried(imageAnswers);
    PelmModemWindowHook& hook = pelmModemWindowHook();
    call(hook.collect);
    call(hook.writeStarted);
    const int taken = CarriedValuesVoid() ? 0 : WritePelmModemImage();
    call(hook.writeEnded);
    if (taken < kWriteBlocks) {
        const int why = CarriedValuesVoid() ? kWriteOutOfStepText : kWriteErrorText;
        tellFailed(why, QStringLiteral("ScrivoDev_ParamModem block %1").arg(taken),
                   GetText(kBlocksTakenText).arg(taken).arg(kWriteBlocks));
        return;
    }
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kWriteSingle, kStoreRegister, 0);
    if (!QueryOk) {
        tellFailed(kWriteErrorText, QStringLiteral("ScrivoDev_ParamModem store"),
                   GetText(kStoreRefusedText));
        return;
    }
    call(hook.written);
    if (!ModemState.Connected) {
        loopOps().Comando_Reboot();
    }
}

QString ImageToText(ImageField field) {
    return DeviceFieldText(
        std::span(ModemState.PelmMdmImage)
            .subspan(static_cast<size_t>(field.offset), static_cast<size_t>(field.width)));
}

void TextToImage(const QString& text, ImageField field) {
    const QByteArray bytes =
        toCp1252(text.trimmed().leftJustified(field.width, QLatin1Char(' '), true));
    for (int i = 0; i < field.width; ++i) {
        ModemState.PelmMdmImage[static_cast<size_t>(field.offset + i)] =
            static_cast<uint8_t>(bytes[i]);
    }
}

void LeggoDev_ParamModem() {
    WriteLog(QStringLiteral("[LeggoDev_ParamModem]"));
    PelmModemWindowHook& hook = pelmModemWindowHook();
    call(hook.readStarted);
    const bool ok = ReadPelmModemImage();
    call(hook.readEnded, ok);
    if (!ok) {
        tellFailed(kReadErrorText, QStringLiteral("LeggoDev_ParamModem"));
        return;
    }
    ModemState.CallerId = ImageToText(kImageId);
    ModemState.CallerPhone = ImageToText(kImageOwnPhone);
}

}  // namespace pelm
