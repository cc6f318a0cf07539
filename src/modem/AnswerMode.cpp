#include "modem/AnswerMode.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <functional>

#include "base/Clock.h"
#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/EventPump.h"
#include "base/LoopOperations.h"
#include "base/NumberText.h"
#include "base/OpenWindows.h"
#include "base/Pause.h"
#include "devices/main/PelmCycle.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "link/ReadInStep.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "modem/ModemEngine.h"
#include "modem/PelmModemImage.h"
#include "modem/frmIncoming.h"
#include "modem/frmMdmWait.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/ModemState.h"
#include "state/QueryOk.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int32_t kCallAckRegister = 0x2F09;
constexpr double kAnswerTimeoutSeconds = 30.0;
constexpr int kAnsweringText = 1551;
constexpr int kConnectText = 1552;
constexpr int kReadingText = 1553;
constexpr int kWhoCallsText = 1555;
constexpr int kQuestionText = 1556;
constexpr qint64 kPromptSliceMs = 100;
const QString kCallerAlarmPass = QStringLiteral("[ReadIncomingCaller]");

frmMdmWait* answerWindow() {
    QWidget* window = FindForm(QStringLiteral("frmMdmWait"));
    if (window == nullptr) {
        ShowForm(QStringLiteral("frmMdmWait"), FormShow::Free);
        window = FindForm(QStringLiteral("frmMdmWait"));
    }
    return qobject_cast<frmMdmWait*>(window);
}

void AckModemCall() {
    QueryOk = ModBusQuery(CurrentInstrument.Slot, 6, kCallAckRegister, 1);
}

// Shows the prompt until the operator answers or the time runs out.
void prompt(frmIncoming& dialog) {
    ModemState.IncomingAnswer = 0;
    dialog.IncLab()->setText(GetText(kWhoCallsText) + QStringLiteral("\r\n\r\n") +
                             ModemState.CallerId.trimmed() + QStringLiteral("\r\n\r\n") +
                             GetText(kQuestionText));
    dialog.show();
    const qint64 start = clock().monotonicMs();
    const qint64 limitMs = kIncomingPromptSeconds * 1000;
    for (;;) {
        eventPump().processEvents();
        const qint64 elapsed = clock().monotonicMs() - start;
        if (elapsed >= limitMs || ModemState.IncomingAnswer != 0) {
            break;
        }
        dialog.TimeLeft()->setText(
            FormatNumber(static_cast<double>(limitMs - elapsed) / 1000.0, QStringLiteral("00")));
        clock().sleepMs(std::min(kPromptSliceMs, limitMs - elapsed));
    }
    dialog.hide();
    dialog.repaint();
    Pausa(0.5);
}

enum class CallEnd { NotConnected, Accepted, Refused };

// The call from "ATA" to its entry in the log, and the hang-up when it was not accepted.
CallEnd answerCall(frmMdmWait& window, frmIncoming& dialog) {
    window.setWindowTitle(GetText(kAnsweringText));
    ModemState.PendingCmd = QStringLiteral("ATA");
    if (!SendAtCommand(QStringLiteral("CONNECT"), kAnswerTimeoutSeconds)) {
        ModemHangUp();
        return CallEnd::NotConnected;
    }
    window.setWindowTitle(GetText(kConnectText));
    if (!CDHolding()) {
        return CallEnd::NotConnected;
    }
    // Nothing tells one caller from the next before its name is read: each call is a station.
    static int calls = 0;
    ModemState.CallPeer = QStringLiteral("call %1").arg(++calls);
    ModemState.Connected = true;
    window.Timer1().stop();
    window.setWindowTitle(GetText(kReadingText));
    Pausa(1.0);
    AckModemCall();
    // The caller is whichever station dialled in: the controller at the slot is identified before
    // the program goes on line to it, as every controller that becomes current is, so that
    // nothing identified of another station (its family, model, revisions) stands as the
    // caller's. Going on line then begins it afresh.
    loopOps().ScanDevice(false);
    loopOps().GoOnline();
    const bool alarmRead = ReadIncomingCaller();
    prompt(dialog);
    window.LogIncomingCall(alarmRead);
    if (ModemState.IncomingAnswer == 1) {
        return CallEnd::Accepted;
    }
    ModemHangUp();
    return CallEnd::Refused;
}

// One call from the first RING, run as a job of the answer window: the window stays disabled
// but for the prompt's answers, and a close asked meanwhile waits for the call's end. False
// when answer mode ends with the call accepted.
bool takeCall(frmMdmWait& window) {
    // Before the job, whose end gives the controls back as they were: Call back stays disabled
    // after a call that was not refused.
    window.Command1()->setEnabled(false);
    CallEnd end = CallEnd::NotConnected;
    {
        // A close asked during the call comes as the job ends, and ends answer mode.
        const DeviceJob job(&window);
        end = answerCall(window, *window.Incoming());
    }
    if (end == CallEnd::Accepted) {
        WatchModemCarrier(true);
        window.close();
        return false;
    }
    if (end == CallEnd::Refused && window.isVisible()) {
        window.Command1()->setEnabled(true);
    }
    return true;
}

}  // namespace

bool ReadIncomingCaller() {
    ModemState.CallerId.clear();
    ModemState.CallerPhone.clear();
    // Only the two fields the call needs: the rest of the caller's modem parameters (its SMS
    // password among them) stays in the device.
    if (!ReadCallerIdentity()) {
        ModemState.CallerId = GetText(kUnknownCallerText);
        ModemState.CallerPhone.clear();
    }
    // The alarm word goes into the call log as soon as it is read: one of another request's
    // answer is read again once the link is quiet, and out of step again the cause is unknown
    // (the read forgets the alarms it took).
    const bool read = ReadInStep(kCallerAlarmPass, [](const std::function<void()>& voided) {
        DeviceStatus.AlarmWord = 0;
        DeviceStatus.AlarmBits.clear();
        LeggoDev_StatoAllarmi(CurrentInstrument.Slot);
        if (!QueryOk) {
            return false;
        }
        TookFromLastAnswer(u"the caller's alarm word", voided);
        return true;
    });
    QueryOk = read;
    return read;
}

void ModemAnswerLoop() {
    WriteLog(QStringLiteral("[ModemAnswerLoop]"));
    if (CDHolding()) {
        ModemHangUp();
    }
    if (serialPort().isOpen()) {
        serialPort().discardInput();
    }
    QPointer<frmMdmWait> window = answerWindow();
    if (window == nullptr) {
        return;
    }
    window->show();
    for (;;) {
        eventPump().processEvents();
        // A close between two waits (one put off until a call had ended) ends answer mode as a
        // close during the wait does.
        if (window == nullptr || !window->isVisible()) {
            ModemHangUp();
            break;
        }
        window->Timer1().start();
        WaitModemText(QStringLiteral("RING"));
        if (!ModemState.RingSeen) {
            ModemHangUp();
            break;
        }
        if (!takeCall(*window)) {
            break;
        }
    }
    if (window != nullptr) {
        delete window.data();
    }
}

}  // namespace pelm
