#pragma once

#include <QString>

#include <cstdint>

namespace pelm {

// The wait window of the transfers, reached through the functions start-up installs (the
// window itself lives in the core): a bar 0..max with a first line, steps that let window
// events run, a second line, and closing.
struct TransferWaitOps {
    void (*start)(int16_t max, const QString& text) = nullptr;
    void (*step)(int16_t value) = nullptr;
    void (*text)(const QString& text) = nullptr;
    void (*close)() = nullptr;
};

void SetTransferWait(const TransferWaitOps& ops);

void TransferWaitStart(int16_t max, const QString& text);
void TransferWaitStep(int16_t value);
void TransferWaitText(const QString& text);
void TransferWaitClose();

}  // namespace pelm
