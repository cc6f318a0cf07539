#include "modem/PelmModemImage.h"

#include <QByteArray>

#include <optional>

#include "base/Cp1252.h"
#include "base/DebugLog.h"
#include "base/LoopOperations.h"
#include "link/LinkBuffers.h"
#include "link/ModBusQuery.h"
#include "link/ReplyDecoders.h"
#include "modem/PelmModemWindowHook.h"
#include "modem/QuietLog.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/ModemState.h"
#include "state/QueryOk.h"

namespace pelm {
namespace {

constexpr int32_t kImageRegister = 0x1100;
constexpr int kReadBlocks = 8;
constexpr int kReadBlockRegisters = 30;
constexpr int kReadInput = 4;
constexpr int kWriteBlocks = 23;
constexpr int kWriteBlockRegisters = 10;
constexpr int kWriteMultiple = 16;
constexpr int kWriteSingle = 6;
constexpr int32_t kStoreRegister = 0x3004;
// Blocks that carry the SMS-command password (offsets 215 to 224).
constexpr int kFirstSecretBlock = 21;
constexpr int kLastSecretBlock = 22;

int16_t imageSlot = 0;

template <typename... Args, typename F>
void call(const F& f, Args... args) {
    if (f) {
        f(args...);
    }
}

}  // namespace

bool ReadPelmModemImage() {
    imageSlot = 0;
    for (int k = 0; k < kReadBlocks; ++k) {
        QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput,
                              kImageRegister + kReadBlockRegisters * k, kReadBlockRegisters);
        if (!QueryOk) {
            return false;
        }
        for (int j = 0; j < kReadBlockRegisters; ++j) {
            // One byte per register: a value above 255 keeps its low byte.
            const auto value = static_cast<uint32_t>(RxValore(3 + 2 * j, 1));
            ModemState.PelmMdmImage[static_cast<size_t>(kReadBlockRegisters * k + j)] =
                static_cast<uint8_t>(value & 0xFFU);
        }
    }
    imageSlot = CurrentInstrument.Slot;
    return true;
}

int16_t PelmImageSlot() {
    return imageSlot;
}

void ClearPelmModemImage() {
    ModemState.PelmMdmImage.fill(0);
    imageSlot = 0;
}

bool WritePelmModemImage() {
    PelmModemWindowHook& hook = pelmModemWindowHook();
    for (int k = 0; k < kWriteBlocks; ++k) {
        call(hook.writeStep, k + 1);
        WriteBuf.assign(static_cast<size_t>(2 * kWriteBlockRegisters), 0);
        for (int j = 0; j < kWriteBlockRegisters; ++j) {
            WriteBuf[static_cast<size_t>(2 * j + 1)] =
                ModemState.PelmMdmImage[static_cast<size_t>(kWriteBlockRegisters * k + j)];
        }
        const bool secret = k >= kFirstSecretBlock && k <= kLastSecretBlock;
        std::optional<QuietLog> quiet;
        if (secret) {
            quiet.emplace();
        }
        QueryOk = ModBusQuery(CurrentInstrument.Slot, kWriteMultiple,
                              kImageRegister + kWriteBlockRegisters * k, kWriteBlockRegisters);
        if (!QueryOk) {
            return false;
        }
    }
    return true;
}

void ScrivoDev_ParamModem(bool /*write*/) {
    WriteLog(QStringLiteral("[ScrivoDev_ParamModem]"));
    // Only an image read whole from this very instrument goes back, and only for a user.
    if (!UserLogin || imageSlot == 0 || imageSlot != CurrentInstrument.Slot) {
        WriteLog(QStringLiteral("[ScrivoDev_ParamModem] refused: no complete read from slot ") +
                 QString::number(CurrentInstrument.Slot));
        QueryOk = false;
        return;
    }
    PelmModemWindowHook& hook = pelmModemWindowHook();
    call(hook.collect);
    call(hook.writeStarted);
    const bool written = WritePelmModemImage();
    call(hook.writeEnded);
    if (!written) {
        return;
    }
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kWriteSingle, kStoreRegister, 0);
    if (!QueryOk) {
        return;
    }
    if (!ModemState.Connected) {
        loopOps().Comando_Reboot();
    }
}

QString ImageToText(ImageField field) {
    QByteArray bytes;
    bytes.reserve(field.width);
    for (int i = 0; i < field.width; ++i) {
        const uint8_t b = ModemState.PelmMdmImage[static_cast<size_t>(field.offset + i)];
        bytes.append(static_cast<char>(b < 32 ? ' ' : b));
    }
    return fromCp1252(bytes).trimmed();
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
        return;
    }
    ModemState.CallerId = ImageToText(kImageId);
    ModemState.CallerPhone = ImageToText(kImageOwnPhone);
}

}  // namespace pelm
