/*
 * Forwards each wait-window call to the function pointer that SetTransferWait installed; a call
 * whose pointer is still null does nothing.
 */
#include "setup/structured/TransferWait.h"

#include "base/EventPump.h"

namespace pelm {
namespace {

TransferWaitOps& ops() {
    static TransferWaitOps installed;
    return installed;
}

}  // namespace

void SetTransferWait(const TransferWaitOps& replacement) {
    ops() = replacement;
}

void TransferWaitStart(int16_t max, const QString& text) {
    if (ops().start != nullptr) {
        ops().start(max, text);
    }
}

void TransferWaitStep(int16_t value) {
    if (ops().step != nullptr) {
        ops().step(value);
        return;
    }
    // With no step function installed, pending events are still processed here, so a long device
    // read keeps the program's windows running.
    eventPump().processEvents();
}

void TransferWaitText(const QString& text) {
    if (ops().text != nullptr) {
        ops().text(text);
    }
}

void TransferWaitClose() {
    if (ops().close != nullptr) {
        ops().close();
    }
}

}  // namespace pelm
