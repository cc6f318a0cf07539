#include "modem/ModemEngine.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/Cp1252.h"
#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/EventPump.h"
#include "base/LoopOperations.h"
#include "base/OpenWindows.h"
#include "base/Pause.h"
#include "base/SignalWait.h"
#include "base/WaitPointer.h"
#include "link/SecretRequest.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "state/LinkSettings.h"
#include "state/ModemState.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr qint64 kIdleSliceMs = 100;
constexpr int kInitTries = 3;
constexpr double kInitTimeoutSeconds = 1.0;
constexpr double kHangUpTimeoutSeconds = 5.0;
constexpr double kEscapeGuardSeconds = 2.0;
constexpr int kConnectedToText = 301;
constexpr int kIdleText = 302;
constexpr int kHangingUpText = 305;
constexpr int kWaitingForCallText = 309;
constexpr int kConnectedText = 312;
constexpr int kCarrierWatchMs = 1000;

ModemIdleFunction installedIdle;

// A modem answers on the port: the last exchange completed, or ran out of time with some reply.
// Until one has, the status panel names no modem state.
bool modemAnswered = false;

void realIdle(qint64 ms) {
    SignalWait wait;
    wait.wakeOn(&serialPort(), &SerialPort::readyRead);
    wait.wakeOn(&modemEvents(), &ModemEvents::woken);
    wait.sleep(ms);
}

void idle(qint64 ms) {
    if (installedIdle) {
        installedIdle(ms);
        return;
    }
    realIdle(ms);
}

QString takeInput() {
    SerialPort& port = serialPort();
    if (!port.isOpen()) {
        return {};
    }
    return fromCp1252(port.readAll());
}

void discardInput() {
    SerialPort& port = serialPort();
    if (port.isOpen()) {
        port.discardInput();
    }
}

void send(const QString& text) {
    SerialPort& port = serialPort();
    if (port.isOpen()) {
        static_cast<void>(port.write(toCp1252(text)));
    }
}

bool replyComplete(const QString& reply, const QString& expected) {
    return reply.contains(expected) && reply.endsWith(QLatin1Char('\n'));
}

QProgressBar* callGauge() {
    QWidget* window = FindForm(QStringLiteral("frmMdmCall"));
    return window != nullptr ? window->findChild<QProgressBar*>(QStringLiteral("Gauge1")) : nullptr;
}

void setGauge(QProgressBar* gauge, int percent) {
    if (gauge != nullptr) {
        gauge->setValue(std::clamp(percent, 0, 100));
    }
}

// The dial or exchange under way is to end: Break, or the close of its window (Esc, the close
// box) or the program's end, asked during its wait.
bool breakAsked() {
    return ModemState.BreakRequest || DeviceJob::EndAsked();
}

// One exchange. With honourBreak false a pending break does not cut it short.
bool exchange(const QString& expected, double timeoutSeconds, bool honourBreak) {
    eventPump().processEvents();
    QProgressBar* gauge = callGauge();
    discardInput();
    send(ModemState.PendingCmd + QLatin1Char('\r'));
    WriteLog(QStringLiteral("[Modem] >> ") + ModemState.PendingCmd);
    const qint64 start = clock().monotonicMs();
    const auto timeoutMs = static_cast<qint64>(std::llround(timeoutSeconds * 1000.0));
    ModemState.Reply.clear();
    setGauge(gauge, 0);
    for (;;) {
        eventPump().processEvents();
        const qint64 elapsed = clock().monotonicMs() - start;
        if (honourBreak && breakAsked()) {
            return false;
        }
        if (elapsed > timeoutMs) {
            modemAnswered = !ModemState.Reply.isEmpty();
            ModemState.ModemHeard = ModemState.ModemHeard || modemAnswered;
            return false;
        }
        if (timeoutMs > 0) {
            setGauge(gauge, static_cast<int>(elapsed * 100 / timeoutMs));
        }
        ModemState.Reply += takeInput();
        if (replyComplete(ModemState.Reply, expected)) {
            break;
        }
        idle(std::min(kIdleSliceMs, timeoutMs - elapsed + 1));
    }
    setGauge(gauge, 0);
    modemAnswered = true;
    ModemState.ModemHeard = true;
    return true;
}

QString panelText(int id) {
    return GetText(id).toUpper();
}

void setModemPanel(const QString& text) {
    if (MainWindowLoaded()) {
        MainWindow().statusPanel(QStringLiteral("Modem"))->setText(text);
    }
}

QTimer* carrierTimer() {
    static QTimer* timer = [] {
        auto* t = new QTimer(&modemEvents());
        t->setInterval(kCarrierWatchMs);
        // The timer fires inside any job's waits as well (a poll, a setup write, going on line,
        // a question the job asks): the loss is then handled as that job ends, so that no job
        // goes on with the program taken off line under it. Until then the link refuses the
        // requests that the line can no longer carry.
        QObject::connect(t, &QTimer::timeout, [] {
            if (!ModemState.Connected || CDHolding()) {
                return;
            }
            RunAfterJobs(QStringLiteral("modem carrier"),
                         [] { static_cast<void>(CheckModemCarrier()); });
        });
        return t;
    }();
    return timer;
}

}  // namespace

ModemEvents& modemEvents() {
    static auto* events = new ModemEvents;
    return *events;
}

void SetModemIdle(ModemIdleFunction function) {
    installedIdle = std::move(function);
}

void RequestModemBreak() {
    ModemState.BreakRequest = true;
    Q_EMIT modemEvents().woken();
}

bool SendAtCommand(const QString& expected, double timeoutSeconds) {
    return exchange(expected, timeoutSeconds, true);
}

void WaitModemText(const QString& expected) {
    ModemState.RingSeen = false;
    ModemState.Reply.clear();
    ModemState.BreakRequest = false;
    discardInput();
    if (QWidget* window = FindForm(QStringLiteral("frmMdmWait"))) {
        window->setWindowTitle(GetText(kWaitingForCallText));
    }
    while (!replyComplete(ModemState.Reply, expected)) {
        eventPump().processEvents();
        if (ModemState.BreakRequest) {
            return;
        }
        ModemState.Reply += takeInput();
        if (!replyComplete(ModemState.Reply, expected)) {
            idle(kIdleSliceMs);
        }
    }
    modemAnswered = true;
    ModemState.ModemHeard = true;
    ModemState.RingSeen = true;
}

bool ModemInit() {
    bool answered = false;
    // A break, or the close of the window that asked, ends the tries as well.
    for (int i = 0; i < kInitTries && !answered && !breakAsked(); ++i) {
        ModemState.PendingCmd = QStringLiteral("ATE0");
        answered = SendAtCommand(QStringLiteral("OK"), kInitTimeoutSeconds);
    }
    if (!answered) {
        return false;
    }
    const QString init = LinkSettings.MdmInit;
    if (init.trimmed().isEmpty()) {
        return true;
    }
    if (!IsSafeInitString(init)) {
        WriteLog(QStringLiteral("[ModemInit] init string refused: it holds control characters"));
        return true;
    }
    // The user's init string may unlock the SIM ("AT+CPIN=..."): it stays out of the log.
    WriteLog(QStringLiteral("[Modem] >> (init string)"));
    ModemState.PendingCmd = init;
    {
        const QuietLog quiet;
        static_cast<void>(SendAtCommand(QStringLiteral("OK"), kInitTimeoutSeconds));
    }
    ModemState.PendingCmd.clear();
    return true;
}

void ModemHangUp() {
    loopOps().GoOffline();
    setModemPanel(panelText(kHangingUpText) + QStringLiteral("..."));
    {
        WaitPointer pointer;
        if (CDHolding()) {
            Pausa(kEscapeGuardSeconds);
            send(QStringLiteral("+++"));
            Pausa(kEscapeGuardSeconds);
        }
        // A break raised for an outer wait stays raised for it, but does not cut this exchange.
        const bool breakRaised = ModemState.BreakRequest;
        ModemState.PendingCmd = QStringLiteral("ATH0");
        const bool ok = exchange(QStringLiteral("OK"), kHangUpTimeoutSeconds, false);
        ModemState.BreakRequest = ModemState.BreakRequest || breakRaised;
        if (ok) {
            ModemState.Connected = false;
            WatchModemCarrier(false);
            loopOps().GoOffline();
        }
    }
    ShowModemStatus();
}

bool ModemConnectionHeld() {
    return ModemState.Connected && CDHolding();
}

bool ModemLineHeld() {
    return CDHolding() && (ModemState.Connected || ModemState.ModemHeard);
}

void ShowModemStatus() {
    if (!LinkSettings.ModemMode) {
        modemAnswered = false;
        ModemState.ModemHeard = false;
        setModemPanel(QString());
        return;
    }
    // Without a modem that answered there is no modem state to show.
    if (!modemAnswered) {
        setModemPanel(QString());
        return;
    }
    const bool held = ModemConnectionHeld();
    if (held && !ModemState.StationName.isEmpty()) {
        setModemPanel(panelText(kConnectedToText) + QLatin1Char(' ') + ModemState.StationName);
    } else if (held) {
        setModemPanel(panelText(kConnectedText));
    } else {
        setModemPanel(panelText(kIdleText));
    }
}

bool CheckModemCarrier() {
    if (!ModemState.Connected || CDHolding()) {
        return true;
    }
    WriteLog(QStringLiteral("[Modem] carrier lost"));
    ModemState.Connected = false;
    WatchModemCarrier(false);
    loopOps().GoOffline();
    ShowModemStatus();
    return false;
}

void WatchModemCarrier(bool on) {
    if (on) {
        carrierTimer()->start();
    } else {
        carrierTimer()->stop();
    }
}

bool IsDiallingNumber(const QString& number) {
    static const QString allowed = QStringLiteral("0123456789 +*#,()-.WwPpTt!@");
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    return std::all_of(trimmed.cbegin(), trimmed.cend(),
                       [](QChar c) { return allowed.contains(c); });
}

QString DialledStation(const QString& number) {
    static const QString kept = QStringLiteral("0123456789+*#");
    QString station;
    for (const QChar c : number) {
        if (kept.contains(c)) {
            station += c;
        }
    }
    return station;
}

bool IsSafeInitString(const QString& init) {
    return std::none_of(init.cbegin(), init.cend(),
                        [](QChar c) { return c.unicode() < 32 || c.unicode() == 127; });
}

}  // namespace pelm
