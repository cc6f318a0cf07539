/*
 * Decides whether modem parameters may be written back. A missing login is logged and also shown
 * to the operator as a warning. A controller that fails MaySendTo gets only a log line from this
 * code.
 */
#include "modem/ModemSendRight.h"

#include <QCoreApplication>

#include "base/DebugLog.h"
#include "base/Prompts.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "texts/OtherController.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

// Text id of the warning shown when no user is logged in.
constexpr int kLogInToSendText = 9140;

}  // namespace

bool ModemParametersMayGoTo(const ControllerIdentity& readFrom) {
    if (!UserLogin) {
        WriteLog(QStringLiteral("[ModemParameters] not sent: no login (slot ") +
                 QString::number(CurrentInstrument.Slot) + QLatin1Char(')'));
        prompts().message(GetText(kLogInToSendText), QCoreApplication::applicationName(),
                          PromptIcon::Warning);
        return false;
    }
    // The login check runs first, so a user who is not logged in sees the warning whatever the
    // controller.
    if (!MaySendTo(readFrom)) {
        WriteLog(QStringLiteral("[ModemParameters] not sent: no complete read from the "
                                "controller in slot ") +
                 QString::number(CurrentInstrument.Slot));
        return false;
    }
    return true;
}

}  // namespace pelm
