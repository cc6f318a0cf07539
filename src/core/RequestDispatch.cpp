#include "core/RequestDispatch.h"

#include <QPointer>
#include <QWidget>

#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "base/ControllerPick.h"
#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/DroppedWork.h"
#include "base/EventPump.h"
#include "base/LoopOperations.h"
#include "base/OpenWindows.h"
#include "base/OwnRequests.h"
#include "base/ParFileLoads.h"
#include "base/PostedCommands.h"
#include "base/Prompts.h"
#include "base/WindowRequests.h"
#include "core/CommandWords.h"
#include "core/WordTexts.h"
#include "core/WorkQueues.h"
#include "devices/main/CommandMayGo.h"
#include "devices/main/PelmCommands.h"
#include "devices/main/ResetWords.h"
#include "link/JobSilence.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "state/CommandLineOptions.h"
#include "state/CoreFlags.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/PendingRequests.h"
#include "state/QueryOk.h"
#include "state/SetupJobs.h"
#include "texts/OtherController.h"
#include "texts/Texts.h"
#include "ui/main/frmMainEvents.h"

namespace pelm {
namespace {

// Whether the operator is told of a request dropped as asked for a controller left. Reads the
// windows raise on their own are not: the main window's refresh reads (going on line with the
// controller picked reads them afresh) and the polls of the clock, the live spectrum and the
// live event log, whose timers ask again for the controller current then. The live spectrum
// polls only while its Auto is on: its Refresh and the FFT item are the operator's own.
enum class Told : uint8_t { Yes, No, UnlessItsWindowPolls };

// What a request does to its controller, for the program off line. A read is served, or waits
// where its table says so. A write is dropped: over a serial link the port stays open off line,
// and the write would still reach the controller the operator took off line. The operator is
// told, with the text of its cause.
struct OffLine {
    bool writes = false;
    DroppedWork cause = DroppedWork::CommandOffLine;
};

constexpr OffLine kRead{};
constexpr OffLine kWrite{true};
constexpr OffLine kKey{true, DroppedWork::KeyOffLine};
constexpr OffLine kSetpoint{true, DroppedWork::SetpointOffLine};

// A kind of request: its name in the log, what it does off line and whether its drop for a
// controller left is told.
struct Kind {
    const char* name;
    OffLine offLine = kRead;
    Told told = Told::Yes;
    // A word the operator chose by name: the text of its menu item, told with its drop for a
    // controller left. 0: told as any other work asked for a controller left.
    int wordText = 0;
};

// True when a write is dropped as the program is off line: one log line, and the operator told
// unless `tell` is false; a word chosen by its name (word) is told by it.
[[nodiscard]] bool DroppedOffLine(const QString& logName, OffLine offLine, bool tell = true,
                                  const QString& word = {}) {
    if (CurrentInstrument.Online || !offLine.writes) {
        return false;
    }
    WriteLog(logName + QStringLiteral(" dropped: off line"));
    if (!tell) {
        return true;
    }
    if (offLine.cause == DroppedWork::CommandOffLine) {
        TellWordDroppedOffLine(word);
    } else {
        TellDropped(offLine.cause);
    }
    return true;
}

// The name a word of the kind is told by: `named` when given (a step, a reset), else its menu
// text; empty for work the operator did not choose by a name.
QString NameOf(const Kind& kind, const QString& named) {
    if (!named.isEmpty()) {
        return named;
    }
    return kind.wordText != 0 ? WordName(kind.wordText) : QString();
}

// A word of the kind is told by its name (NameOf).
[[nodiscard]] bool DroppedOffLine(const Kind& kind, bool tell = true, const QString& named = {}) {
    return DroppedOffLine(QStringLiteral("[GestioneRichieste] ") + QLatin1String(kind.name),
                          kind.offLine, tell, NameOf(kind, named));
}

bool StillAsked(const std::optional<AskedController>& asked, const char* name,
                Told told = Told::Yes) {
    const QString prefix = QStringLiteral("[GestioneRichieste] ");
    return told == Told::Yes ? pelm::StillAsked(asked, prefix, QLatin1String(name))
                             : AskedForCurrent(asked, prefix, QLatin1String(name));
}

// True when a request taken may be served now: asked for the controller in use, and on line if
// it writes. Otherwise it is dropped, logged and told, a word by its name.
bool StillAsked(const std::optional<AskedController>& asked, const Kind& kind, Told told,
                const QString& named = {}) {
    const QString word = NameOf(kind, named);
    if (word.isEmpty() || told != Told::Yes) {
        return StillAsked(asked, kind.name, told);
    }
    if (AskedForCurrent(asked, QStringLiteral("[GestioneRichieste] "), QLatin1String(kind.name))) {
        return true;
    }
    static_cast<void>(StillAskedController(*asked, word));
    return false;
}

[[nodiscard]] bool MayServe(const std::optional<AskedController>& asked, const Kind& kind,
                            Told told, const QString& named = {}) {
    return StillAsked(asked, kind, told, named) && !DroppedOffLine(kind, true, named);
}

// `named`: the name of a word that has none among the menu texts of its kind (a reset).
[[nodiscard]] bool MayServe(const std::optional<AskedController>& asked, const Kind& kind,
                            const QString& named = {}) {
    return MayServe(asked, kind, kind.told, named);
}

template <typename Field>
[[nodiscard]] Field TakeForItsController(Field& field, const Kind& kind, Told told) {
    const std::optional<AskedController> asked = RequestAskedFor(field);
    Field value = TakeRequest(field);
    if (value == Field{} || MayServe(asked, kind, told)) {
        return value;
    }
    return Field{};
}

template <typename Field>
[[nodiscard]] Field TakeForItsController(Field& field, const Kind& kind) {
    return TakeForItsController(field, kind, kind.told);
}

// For a request that stays posted while it is served: true when it may be served now. One asked
// for a controller picked waits for the switch; one asked for a controller left since is dropped
// (a window that polls asks again, for the controller it then shows).
template <typename Field>
[[nodiscard]] bool KeepForItsController(Field& field, const Kind& kind, Told told) {
    const std::optional<AskedController> asked = RequestAskedFor(field);
    if (WaitsForPick(asked)) {
        return false;
    }
    if (MayServe(asked, kind, told)) {
        return true;
    }
    DropRequest(field);
    return false;
}

template <typename Field>
[[nodiscard]] bool KeepForItsController(Field& field, const Kind& kind) {
    return KeepForItsController(field, kind, kind.told);
}

// A Boolean request, the operation that serves it and the window it works for, if any. A
// window's periodic read (raised by its timer) waits while the program is off line. A request
// whose window opens only while it is pending stays posted until it has been served: the same
// request posted meanwhile asks for the read under way. A value posted with the request goes
// with it when it is dropped.
struct Request {
    bool PendingRequestsRecord::*flag;
    void (*serve)();
    const char* window = nullptr;
    bool onlineOnly = false;
    bool opensItsWindow = false;
    int16_t PendingRequestsRecord::*value = nullptr;
};

// The Boolean requests by name. Each goes only to the controller it was asked for: a write
// would change another controller, a read would fill the window with another one's values.
struct NamedRequest {
    bool PendingRequestsRecord::*flag;
    Kind kind;
};

constexpr std::array kRequestNames{
    NamedRequest{&PendingRequestsRecord::ManualMode,
                 {"ManualMode", kWrite, Told::Yes, WordTextOf("Man")}},
    NamedRequest{&PendingRequestsRecord::AutoMode,
                 {"AutoMode", kWrite, Told::Yes, WordTextOf("Aut")}},
    // The restarts go on line again by themselves, but off line they are still a write to a
    // controller the operator took off line.
    NamedRequest{&PendingRequestsRecord::Reboot, {"Reboot", kWrite}},
    NamedRequest{&PendingRequestsRecord::Autoset, {"Autoset", kWrite}},
    NamedRequest{&PendingRequestsRecord::Recalc, {"Recalc", kWrite}},
    NamedRequest{&PendingRequestsRecord::TestOutputs, {"TestOutputs", kWrite}},
    NamedRequest{&PendingRequestsRecord::RtcWrite, {"RtcWrite", kWrite}},
    NamedRequest{&PendingRequestsRecord::PageInfoWrite, {"PageInfoWrite", kWrite}},
    NamedRequest{&PendingRequestsRecord::LogoWrite, {"LogoWrite", kWrite}},
    NamedRequest{&PendingRequestsRecord::MdmParVeskTx, {"MdmParVeskTx", kWrite}},
    // The bank test it opens writes its controller's parameters and outputs.
    NamedRequest{&PendingRequestsRecord::TestWindow, {"TestWindow", kWrite, Told::Yes, 333}},
    NamedRequest{&PendingRequestsRecord::KeypadLock,
                 {"KeypadLock", kWrite, Told::Yes, WordTextOf("Lock")}},
    NamedRequest{&PendingRequestsRecord::KeypadUnlock,
                 {"KeypadUnlock", kWrite, Told::Yes, WordTextOf("Unlock")}},
    NamedRequest{&PendingRequestsRecord::StepCounters, {"StepCounters", kRead, Told::No}},
    NamedRequest{&PendingRequestsRecord::StepTimes, {"StepTimes", kRead, Told::No}},
    NamedRequest{&PendingRequestsRecord::StepPower, {"StepPower", kRead, Told::No}},
    NamedRequest{&PendingRequestsRecord::SetPanelAction, {"SetPanelAction"}},
    NamedRequest{&PendingRequestsRecord::WriteSetpoint, {"WriteSetpoint", kSetpoint}},
    NamedRequest{&PendingRequestsRecord::HarEvents, {"HarEvents"}},
    NamedRequest{&PendingRequestsRecord::ShowClock, {"ShowClock"}},
    NamedRequest{&PendingRequestsRecord::RtcRead, {"RtcRead", kRead, Told::No}},
    NamedRequest{&PendingRequestsRecord::PageInfoRead, {"PageInfoRead"}},
    NamedRequest{&PendingRequestsRecord::LogoRead, {"LogoRead"}},
    NamedRequest{&PendingRequestsRecord::MdmParVeskRx, {"MdmParVeskRx"}},
    NamedRequest{&PendingRequestsRecord::LiveFft, {"LiveFft", kRead, Told::UnlessItsWindowPolls}},
};

// The requests that are not Boolean, or not served from a table.
constexpr Kind kStepIn{"StepIn", kWrite};
constexpr Kind kStepOut{"StepOut", kWrite};
constexpr Kind kFrontKey{"FrontKey", kKey};
constexpr Kind kReset{"ResetCommand", kWrite};
// The windows it opens read and write the controller's modem parameters.
constexpr Kind kModemParameters{"ModemParameters", kWrite};
constexpr Kind kEventDetail{"EventDetail"};
constexpr Kind kEventLogPoll{"EventLogPoll", kRead, Told::No};

// Whether a request dropped for a controller left is told, by what its window did as it asked.
Told toldFor(const NamedRequest& named, const bool& flag) {
    if (named.kind.told != Told::UnlessItsWindowPolls) {
        return named.kind.told;
    }
    return window_requests::PostedWhilePolling(&flag) ? Told::No : Told::Yes;
}

NamedRequest Named(bool PendingRequestsRecord::*flag) {
    for (const NamedRequest& request : kRequestNames) {
        if (request.flag == flag) {
            return request;
        }
    }
    return {flag, {"request"}};
}

// A write the program raised itself, taken off line, waits for going on line to its controller:
// the operator never asked it, so he is neither told of its drop nor left to give it again.
template <typename Field>
[[nodiscard]] bool WaitsForOnLine(const Field& field) {
    return !CurrentInstrument.Online && RequestRaisedByProgram(field);
}

// The work runs as a job of the window that asked for it, when that window is open: the window
// waits, disabled, until its work is done, and cannot be closed under it.
void ServeFor(const char* window, void (*serve)()) {
    const DeviceJob job(window != nullptr ? FindForm(QLatin1String(window)) : nullptr);
    serve();
}

// Of the raised items of a table, the one to serve: the one asked first. What the program raised
// itself (posted order 0) follows from work already done and comes first, in the order of the
// table; then what was posted, in the order posted (Transmit, then Receive: the write first).
// Ordered by (posted order, place in the table), a strict weak order however the two mix.
template <typename Item, typename Raised, typename Order>
const Item* NextToServe(std::span<const Item> items, Raised raised, Order order) {
    const Item* next = nullptr;
    uint64_t nextPosted = 0;
    for (const Item& item : items) {
        if (!raised(item)) {
            continue;
        }
        const uint64_t posted = order(item);
        if (next == nullptr || posted < nextPosted) {
            next = &item;
            nextPosted = posted;
        }
    }
    return next;
}

// How a group serves its raised requests: the one asked first, or the first of its table
// whatever the order asked (a priority that the group's table gives).
enum class Turn { Asked, Table };

// Serves the raised request of a group whose turn it is. The request is taken before it is
// served: the same request posted while it is served (its window's events run inside the work's
// waits) waits for the next pass.
// True when the request is raised and may be served now (or dropped now).
bool Servable(const Request& r) {
    const auto& flag = PendingRequests.*r.flag;
    return flag && !(r.onlineOnly && !CurrentInstrument.Online) &&
           !WaitsForPick(RequestAskedFor(flag)) && !WaitsForOnLine(flag);
}

// The place in the order asked of the group's request asked first that may be served now.
std::optional<uint64_t> GroupTurn(std::span<const Request> group) {
    std::optional<uint64_t> first;
    for (const Request& r : group) {
        if (!Servable(r)) {
            continue;
        }
        const uint64_t posted = RequestPostedOrder(PendingRequests.*r.flag);
        first = first ? std::min(*first, posted) : posted;
    }
    return first;
}

bool ServeFirst(std::span<const Request> group, Turn turn = Turn::Asked) {
    const Request* next = NextToServe(group, Servable, [turn](const Request& r) {
        return turn == Turn::Table ? 0 : RequestPostedOrder(PendingRequests.*r.flag);
    });
    if (next == nullptr) {
        return false;
    }
    const Request& request = *next;
    bool& flag = PendingRequests.*request.flag;
    const NamedRequest named = Named(request.flag);
    const Told told = toldFor(named, flag);
    if (request.opensItsWindow ? !KeepForItsController(flag, named.kind, told)
                               : !TakeForItsController(flag, named.kind, told)) {
        if (request.value != nullptr) {
            static_cast<void>(TakeRequest(PendingRequests.*request.value));
        }
        return true;
    }
    ServeFor(request.window, request.serve);
    if (request.opensItsWindow) {
        static_cast<void>(TakeRequest(flag));
    }
    return true;
}

void ShowOwned(const char* window) {
    loopOps().ShowForm(QLatin1String(window), FormShow::Owned);
}

constexpr std::array kModeGroup{
    Request{&PendingRequestsRecord::ManualMode, [] { (void)loopOps().Comando_Manuale(); }},
    Request{&PendingRequestsRecord::AutoMode, [] { (void)loopOps().Comando_Automatico(); }},
    Request{&PendingRequestsRecord::TestWindow, [] { ShowOwned("frmTest"); }},
};

constexpr std::array kStepReadGroup{
    Request{&PendingRequestsRecord::StepCounters, [] { loopOps().LeggoDev_StepContatori(); }},
    Request{&PendingRequestsRecord::StepTimes, [] { loopOps().LeggoDev_StepTempi(); }},
    Request{&PendingRequestsRecord::StepPower, [] { loopOps().LeggoDev_StepKvar(); }},
};

constexpr std::array kRestartGroup{
    Request{&PendingRequestsRecord::Reboot, [] { loopOps().Comando_Reboot(); }},
    Request{&PendingRequestsRecord::Autoset, [] { loopOps().Comando_Autoset(0); }},
    Request{&PendingRequestsRecord::Recalc, [] { loopOps().Comando_Recalc(); }},
};

// A set-point write dropped goes with its value: a Tarv's or a Nesk's change would otherwise add
// to the next one.
constexpr std::array kSetpointGroup{
    Request{&PendingRequestsRecord::SetPanelAction, [] {}},
    // The operation takes the set-point value itself, as it writes it. This is the bar's road:
    // a lock the write's check found at the controller moves the bar to 1.00.
    Request{.flag = &PendingRequestsRecord::WriteSetpoint,
            .serve =
                [] {
                    loopOps().ScrivoDev_SetCosfi();
                    SetpointBarFollowsLock();
                },
            .value = &PendingRequestsRecord::SetpointValue},
};

// The test outputs go before a harmonic-event read whatever was asked first: the read waits while
// a test-output write is pending.
constexpr std::array kTestOutputGroup{
    Request{&PendingRequestsRecord::TestOutputs, [] { loopOps().SendTestOutputs(); }, "frmTest"},
    Request{&PendingRequestsRecord::HarEvents, [] { loopOps().LeggoDev_HarEve(); }, "frmHarEve",
            /*onlineOnly=*/false, /*opensItsWindow=*/true},
};

constexpr std::array kClockGroup{
    Request{&PendingRequestsRecord::ShowClock, [] { ShowOwned("frmClock"); }},
    Request{&PendingRequestsRecord::RtcRead, [] { loopOps().LeggoDev_Rtc(); }, "frmClock",
            /*onlineOnly=*/true},
    Request{&PendingRequestsRecord::RtcWrite, [] { (void)loopOps().ScrivoDev_Rtc(); }, "frmClock"},
};

constexpr std::array kPageInfoGroup{
    Request{&PendingRequestsRecord::PageInfoRead,
            [] {
                loopOps().EnablePageInfoButtons(false, false, false);
                loopOps().LeggoDev_PageInfo();
                loopOps().EnablePageInfoButtons(true, true, true);
            },
            "frmPageInfo"},
    Request{&PendingRequestsRecord::PageInfoWrite,
            [] {
                loopOps().EnablePageInfoButtons(false, false, false);
                loopOps().ScrivoDev_PageInfo();
                loopOps().EnablePageInfoButtons(true, true, true);
            },
            "frmPageInfo"},
    Request{&PendingRequestsRecord::LogoRead,
            [] {
                if (loopOps().LeggoDev_Logo()) {
                    loopOps().SaveLogoFile();
                }
            },
            "frmLogo"},
    Request{&PendingRequestsRecord::LogoWrite, [] { loopOps().ScrivoDev_Logo(); }, "frmLogo"},
};

constexpr std::array kModemPagesGroup{
    Request{&PendingRequestsRecord::MdmParVeskRx, [] { loopOps().RxParamModemDrun(); },
            "frmMdmParVesk"},
    Request{&PendingRequestsRecord::MdmParVeskTx, [] { loopOps().TxParamModemDrun(); },
            "frmMdmParVesk"},
};

constexpr std::array kLiveFftGroup{
    Request{&PendingRequestsRecord::LiveFft, [] { loopOps().LeggoDev_LiveFFT(); }, "frmFFT",
            /*onlineOnly=*/true},
};

constexpr std::array kKeypadGroup{
    Request{&PendingRequestsRecord::KeypadLock, [] { loopOps().Comando_Lock(true); }},
    Request{&PendingRequestsRecord::KeypadUnlock, [] { loopOps().Comando_Lock(false); }},
};

// Where the next step switch waits: the switches posted while another one waited keep their
// order ahead of the one pending in each field. The one place that order is written.
enum class StepQueue : uint8_t { None, Earlier, In, Out };

StepQueue NextStepQueue() {
    const PendingRequestsRecord& r = PendingRequests;
    if (!r.StepsEarlier.isEmpty()) {
        return StepQueue::Earlier;
    }
    if (r.StepIn != 0) {
        return StepQueue::In;
    }
    return r.StepOut != 0 ? StepQueue::Out : StepQueue::None;
}

// The next step switch, left in its queue (step 0: none).
StepSwitch NextStep() {
    const PendingRequestsRecord& r = PendingRequests;
    switch (NextStepQueue()) {
        case StepQueue::Earlier:
            return r.StepsEarlier.first();
        case StepQueue::In:
            return StepSwitch{true, r.StepIn, RequestAskedFor(r.StepIn),
                              RequestPostedOrder(r.StepIn)};
        case StepQueue::Out:
            return StepSwitch{false, r.StepOut, RequestAskedFor(r.StepOut),
                              RequestPostedOrder(r.StepOut)};
        case StepQueue::None:
            break;
    }
    return {};
}

// The place in the order asked of the next step switch; none when none may be served now.
std::optional<uint64_t> StepTurn() {
    const StepSwitch next = NextStep();
    if (next.step == 0 || WaitsForPick(next.asked)) {
        return std::nullopt;
    }
    return next.order;
}

constexpr int kErrorTitle = 104;
constexpr int kStepText = 347;
constexpr int kModeRefusedStepText = 9141;

// Takes the next step switch out of its queue, whichever holds it: the one posted first.
StepSwitch TakeNextStep() {
    PendingRequestsRecord& r = PendingRequests;
    const StepQueue queue = NextStepQueue();
    const StepSwitch next = NextStep();
    switch (queue) {
        case StepQueue::Earlier:
            r.StepsEarlier.removeFirst();
            break;
        case StepQueue::In:
            static_cast<void>(TakeRequest(r.StepIn));
            break;
        case StepQueue::Out:
            static_cast<void>(TakeRequest(r.StepOut));
            break;
        case StepQueue::None:
            break;
    }
    return next;
}

// A step switch its controller's mode does not let go now: taken out of its queue, logged and
// told once, naming the step; what was asked after it goes on. text: the refusal's words, told
// as the words judged by the mode tell theirs.
void DropStepForMode(int text, PromptIcon icon, const char* why) {
    const StepSwitch step = TakeNextStep();
    if (step.step == 0) {
        return;
    }
    WriteLog(QStringLiteral("[GestioneRichieste] ") +
             QLatin1String(step.in ? kStepIn.name : kStepOut.name) + QLatin1Char(' ') +
             QString::number(step.step) + QStringLiteral(" dropped: ") + QLatin1String(why));
    prompts().message(GetText(text).arg(StepSwitchName(step.step, step.in)), GetText(kErrorTitle),
                      icon);
}

bool SameSwitch(const StepSwitch& a, const StepSwitch& b) {
    return a.in == b.in && a.step == b.step && a.order == b.order && a.asked == b.asked;
}

// Which register a step switch goes to, and whether it goes at all, depends on its controller's
// mode at the switch's turn (the operator, or the controller itself, may have changed it since
// the click): a status of it is read now, with the switch still in its place, so that nothing
// asked after it is written first. Once the read has answered the switch is taken and written at
// once, or dropped and told once when the mode read does not take it, or when the controller,
// on line, refuses to tell its mode (it would refuse at every pass and hold back every word asked
// after it). Unanswered, the switch keeps its place, with what was asked after it, for the next
// pass: silence takes the program off line, where the switch is dropped and told as every write
// is.
// The passes a step switch may wait for its controller's mode to be read: as many as the requests
// in a row that make a controller silent.
constexpr int kStepWaitsForAnUnknownMode = kSilentRequestsInARow;

// How many passes the switch has waited for a mode that could not be read: counted for the switch
// at the head of the queue, afresh for each switch.
int& unknownModeWaits(const StepSwitch& next) {
    static StepSwitch waiting;
    static int waits = 0;
    if (!SameSwitch(waiting, next)) {
        waiting = next;
        waits = 0;
    }
    return waits;
}

void ServeStepForItsMode(const StepSwitch& next) {
    const ModeReadNow mode = ReadModeNow(ModeNeeded::StepSwitch);
    // The operator's events ran during the read: a switch taken meanwhile (the program's end
    // names what waits) is no longer this one to serve.
    if (!SameSwitch(NextStep(), next)) {
        return;
    }
    switch (mode) {
        case ModeReadNow::Takes:
            break;
        case ModeReadNow::Refuses:
            DropStepForMode(kModeRefusesWordText, PromptIcon::Warning,
                            "the mode read now does not take it");
            return;
        case ModeReadNow::RefusedToTell:
            DropStepForMode(kModeRefusedStepText, PromptIcon::Critical,
                            "the controller refused to tell its mode");
            return;
        case ModeReadNow::NotKnown:
            // A controller that answers, but never a status that stands (out of step each time),
            // would hold the step, and every word asked after it, for ever.
            if (++unknownModeWaits(next) >= kStepWaitsForAnUnknownMode) {
                DropStepForMode(kModeRefusesWordText, PromptIcon::Warning,
                                "its mode could not be read");
                return;
            }
            WriteLog(
                QStringLiteral("[GestioneRichieste] step switch waits: the controller's mode is "
                               "not known"));
            return;
    }
    static_cast<void>(TakeNextStep());
    const auto index = static_cast<int16_t>(next.step - 1);
    (void)(next.in ? loopOps().Comando_StepIn(index) : loopOps().Comando_StepOut(index));
}

// One switch a pass, the earliest posted first; one asked for a controller picked waits for the
// switch to it, with those asked after it.
void ServeStepCommands() {
    const StepSwitch next = NextStep();
    if (next.step == 0 || WaitsForPick(next.asked)) {
        return;
    }
    const Kind& kind = next.in ? kStepIn : kStepOut;
    // Chosen for another controller (of another family, its step register is another's), it is
    // told by the step's name, as the words chosen by name are.
    if (!AskedForCurrent(next.asked, QStringLiteral("[GestioneRichieste] "),
                         QLatin1String(kind.name))) {
        static_cast<void>(TakeNextStep());
        TellWordDroppedForControllerLeft(StepSwitchName(next.step, next.in));
        return;
    }
    if (!CurrentInstrument.Online) {
        static_cast<void>(TakeNextStep());
        static_cast<void>(DroppedOffLine(kind, true, StepSwitchName(next.step, next.in)));
        return;
    }
    ServeStepForItsMode(next);
}

// The window a key was pressed in, followed while the writes before it are under way.
struct PressedIn {
    QPointer<QWidget> window;
    bool hasWindow = false;

    explicit PressedIn(QWidget* pressedIn = nullptr)
        : window(pressedIn), hasWindow(pressedIn != nullptr) {}

    [[nodiscard]] bool closed() const {
        return hasWindow && (window == nullptr || !window->isVisible());
    }
};

// One call of a Pelm key: the key's code (0: none), then its release when asked, each with its
// place in the order asked.
struct KeyWrite {
    int16_t key = 0;
    bool release = false;
    uint64_t keyOrder = 0;
    uint64_t releaseOrder = 0;
};

// The writes of the call as the panel queues them: a key code, 0 for a release.
QList<PelmKeyWrite> QueuedAs(const KeyWrite& write) {
    QList<PelmKeyWrite> queued;
    if (write.key != 0) {
        queued.append({write.key, write.keyOrder});
    }
    if (write.release) {
        queued.append({0, write.releaseOrder});
    }
    return queued;
}

// The Pelm key writes not answered go back in front of those that wait, for the next pass, each
// at its own place in the order asked. The keys of a window closed since go with it, but not a
// release: the controller would keep the key held.
void PutBackFrontKeys(const QList<PelmKeyWrite>& writes, const PressedIn& from,
                      const std::optional<AskedController>& asked) {
    PendingRequestsRecord& r = PendingRequests;
    if (!from.closed()) {
        PostAsked(from.window.data(), r.FrontKeysEarlier, writes + r.FrontKeysEarlier, asked);
        return;
    }
    const auto release = std::find_if(writes.begin(), writes.end(),
                                      [](const PelmKeyWrite& w) { return w.write == 0; });
    if (release != writes.end() && r.FrontKeyRelease == 0) {
        PostAsked(nullptr, r.FrontKeyRelease, int16_t{1}, asked, release->order);
    }
}

// A key write the controller refused would be refused again: the key is dropped rather than
// sent at every pass, and so are the keys pressed after it up to the moment the operator is told
// (those taken with it and those pressed while it was written): pressed not knowing of the
// refusal, they would act on a controller that did not do the key before them. None of them
// reached the controller, so none is held there; a release refused may leave the key before it
// held. `keysBehind`: keys were taken after the write refused.
void DropKeysAfterRefusal(FrontKeyWrite refused, bool keysBehind) {
    keysBehind = DropPelmKeys() || keysBehind;
    WriteLog(
        QStringLiteral("[GestioneRichieste] FrontKey refused by the controller: dropped with "
                       "the keys pressed after it"));
    if (refused == FrontKeyWrite::ReleaseRefused) {
        TellDropped(DroppedWork::ReleaseNotTaken);
    }
    if (refused == FrontKeyWrite::KeyRefused || keysBehind) {
        TellDropped(DroppedWork::KeyRefused);
    }
}

// Writes the Pelm keys in order; from the first write not answered on, they wait for the next
// pass; from the first the controller refused on, they are dropped.
void SendFrontKeys(const QList<KeyWrite>& writes, const PressedIn& from,
                   const std::optional<AskedController>& asked) {
    for (auto write = writes.begin(); write != writes.end(); ++write) {
        const FrontKeyWrite sent = loopOps().Comando_Tasto(write->key, write->release);
        if (sent == FrontKeyWrite::Sent) {
            continue;
        }
        if (Refused(sent)) {
            DropKeysAfterRefusal(sent,
                                 std::any_of(write + 1, writes.end(),
                                             [](const KeyWrite& after) { return after.key != 0; }));
            return;
        }
        QList<PelmKeyWrite> left = sent == FrontKeyWrite::KeyNotSent
                                       ? QueuedAs(*write)
                                       : QList<PelmKeyWrite>{{0, write->releaseOrder}};
        for (auto after = write + 1; after != writes.end(); ++after) {
            left += QueuedAs(*after);
        }
        WriteLog(QStringLiteral("[GestioneRichieste] FrontKey not answered: sent again next pass"));
        PutBackFrontKeys(left, from, asked);
        return;
    }
}

// The place in the order asked of the Pelm key writes that wait (they go together, the one
// pressed first giving their place); none when none waits.
std::optional<uint64_t> PelmKeysTurn() {
    const PendingRequestsRecord& r = PendingRequests;
    std::optional<uint64_t> first;
    const auto consider = [&first](bool raised, uint64_t posted) {
        if (raised) {
            first = first ? std::min(*first, posted) : posted;
        }
    };
    consider(r.FrontKey != 0, RequestPostedOrder(r.FrontKey));
    consider(r.FrontKeyRelease != 0, RequestPostedOrder(r.FrontKeyRelease));
    for (const PelmKeyWrite& w : r.FrontKeysEarlier) {
        consider(true, w.order);
    }
    return first;
}

std::optional<uint64_t> EarlierOf(std::optional<uint64_t> a, std::optional<uint64_t> b) {
    if (!a || !b) {
        return a ? a : b;
    }
    return std::min(*a, *b);
}

std::optional<uint64_t> KeypadTurn() {
    return EarlierOf(GroupTurn(kKeypadGroup), PelmKeysTurn());
}

// The Pelm key writes that wait, taken in the order asked up to the first asked at or after
// `before` (the first always): what was asked after them waits behind the item asked at
// `before`, as the Tarv and Nesk keys do.
QList<KeyWrite> TakeFrontKeysBefore(uint64_t before) {
    PendingRequestsRecord& r = PendingRequests;
    QList<KeyWrite> writes;
    const auto due = [&writes, before](uint64_t order) {
        return writes.isEmpty() || order < before;
    };
    while (!r.FrontKeysEarlier.isEmpty() && due(r.FrontKeysEarlier.first().order)) {
        const PelmKeyWrite w = r.FrontKeysEarlier.takeFirst();
        writes.append({w.write, w.write == 0, w.order, w.order});
    }
    if (r.FrontKeysEarlier.isEmpty()) {
        DropRequest(r.FrontKeysEarlier);
    } else {
        return writes;
    }
    bool keyTaken = false;
    if (r.FrontKey != 0 && due(RequestPostedOrder(r.FrontKey))) {
        const uint64_t order = RequestPostedOrder(r.FrontKey);
        writes.append({TakeRequest(r.FrontKey), false, order, 0});
        keyTaken = true;
    }
    if (r.FrontKey != 0 || r.FrontKeyRelease == 0 || !due(RequestPostedOrder(r.FrontKeyRelease))) {
        return writes;
    }
    // The release of the key taken goes with it, in one call.
    const uint64_t order = RequestPostedOrder(r.FrontKeyRelease);
    static_cast<void>(TakeRequest(r.FrontKeyRelease));
    if (keyTaken) {
        writes.last().release = true;
        writes.last().releaseOrder = order;
        return writes;
    }
    writes.append({0, true, 0, order});
    return writes;
}

// Lock and unlock undo each other: raised together, each is served in its turn, in the order
// asked, for the controller it was asked for (the same word asked again takes the later place).
// Front-panel keys go in the order pressed, each at its own place: the keys and the keypad's lock
// go in the order asked, and so do the keys and the words of the other queues (`before`).
void ServeKeypad(uint64_t before) {
    PendingRequestsRecord& r = PendingRequests;
    const std::optional<uint64_t> lock = GroupTurn(kKeypadGroup);
    const std::optional<uint64_t> keys = PelmKeysTurn();
    if (lock && (!keys || *lock <= *keys) && ServeFirst(kKeypadGroup)) {
        return;
    }
    if (!keys) {
        return;
    }
    if (lock) {
        before = std::min(before, *lock);
    }
    // The keys of one panel go together to the controller it was pressed for.
    std::optional<AskedController> asked = RequestAskedFor(r.FrontKey);
    asked = asked ? asked : RequestAskedFor(r.FrontKeyRelease);
    asked = asked ? asked : RequestAskedFor(r.FrontKeysEarlier);
    QWidget* window = RequestOwner(r.FrontKey);
    window = window != nullptr ? window : RequestOwner(r.FrontKeysEarlier);
    const PressedIn from(window);
    const QList<KeyWrite> writes = TakeFrontKeysBefore(before);
    if (!StillAsked(asked, kFrontKey.name)) {
        return;
    }
    // The operator hears of a key pressed, as for the other families; a release alone lost
    // nothing (going off line let the held key go), unless the link was given up without it.
    const bool pressed =
        std::any_of(writes.begin(), writes.end(), [](const KeyWrite& w) { return w.key != 0; });
    const bool releaseDropped =
        std::any_of(writes.begin(), writes.end(), [](const KeyWrite& w) { return w.release; });
    if (releaseDropped && !CurrentInstrument.Online) {
        TellReleaseDroppedOffLine(asked.value_or(CurrentControllerAsked()));
    }
    if (DroppedOffLine(kFrontKey, pressed)) {
        return;
    }
    SendFrontKeys(writes, from, asked);
}

constexpr int kResetMenuText = 2115;

// A reset word as the operator chose it: the reset menu, then its item.
QString ResetName(const QString& word) {
    const ResetWord* reset = FindResetWord(word);
    if (reset == nullptr) {
        return {};
    }
    return WordName(kResetMenuText) + QStringLiteral(" - ") + WordName(reset->textId);
}

// The place in the order asked of the next reset word; none when none may be served now.
std::optional<uint64_t> ResetTurn() {
    const PendingRequestsRecord& r = PendingRequests;
    if (WaitsForPick(NextResetAskedFor())) {
        return std::nullopt;
    }
    if (!r.ResetsEarlier.isEmpty()) {
        return r.ResetsEarlier.first().order;
    }
    if (!r.ResetCommand.isEmpty()) {
        return RequestPostedOrder(r.ResetCommand);
    }
    return std::nullopt;
}

// A reset asked in a window (the harmonic events' Reset) is a job of that window, as its reads
// are: its close, Esc or Exit asked inside the write's wait comes as the write ends, and the
// window is frozen meanwhile. The window was open as the reset was taken (closing it drops its
// resets); it may go while the drop is told.
void ServeReset(const PostedWord& next) {
    const QPointer<QWidget> owner(static_cast<QWidget*>(const_cast<void*>(next.window)));
    if (!MayServe(next.asked, kReset, ResetName(next.word))) {
        return;
    }
    if (next.window != nullptr && owner == nullptr) {
        return;
    }
    const DeviceJob job(owner);
    loopOps().Comando_Reset(next.word);
}

std::optional<uint64_t> RestartsAndSetpointTurn() {
    return EarlierOf(EarlierOf(GroupTurn(kRestartGroup), ResetTurn()), GroupTurn(kSetpointGroup));
}

// One restart, reset or set-point a pass, the one asked first (asked at one place: a restart,
// then a reset, then the set-point): a set-point raised before a restart is written before it.
void ServeRestartsAndSetpoint() {
    const std::optional<uint64_t> first = RestartsAndSetpointTurn();
    if (!first) {
        return;
    }
    if (GroupTurn(kRestartGroup) == first) {
        ServeFirst(kRestartGroup);
        return;
    }
    if (ResetTurn() == first) {
        // One reset a pass, the earliest posted first.
        const PostedWord next = TakeNextReset();
        ServeReset(next);
        return;
    }
    ServeFirst(kSetpointGroup);
}

// Asked through the main window for the controller picked: it waits for the switch to that
// controller, and one asked for a controller left since is dropped, as the other requests are.
void ServeModemParameters() {
    bool& asked = PendingRequests.ModemParameters;
    if (!asked || WaitsForPick(RequestAskedFor(asked))) {
        return;
    }
    if (!TakeForItsController(asked, kModemParameters)) {
        return;
    }
    const uint8_t family = CurrentDeviceType();
    if (IsPelmFamily(family)) {
        ShowOwned("frmMdmPar");
    } else if (family == 3) {
        ShowOwned("frmMdmParVesk");
    }
}

std::optional<uint64_t> ModemParametersTurn() {
    const bool& asked = PendingRequests.ModemParameters;
    if (!asked || WaitsForPick(RequestAskedFor(asked))) {
        return std::nullopt;
    }
    return RequestPostedOrder(asked);
}

// True when the request was asked for a controller no longer current: its turn drops it.
bool AskedForAnother(const std::optional<AskedController>& asked) {
    return asked && *asked != CurrentControllerAsked();
}

// The place of a request that stays posted while it waits for its family (or for going on line):
// none while it waits, as it then holds nothing back.
template <typename Field>
std::optional<uint64_t> WaitingRequestTurn(const Field& field, bool servedNow) {
    const std::optional<AskedController> asked = RequestAskedFor(field);
    if (field == Field{} || WaitsForPick(asked) || !(servedNow || AskedForAnother(asked))) {
        return std::nullopt;
    }
    return RequestPostedOrder(field);
}

std::optional<uint64_t> EventDetailTurn() {
    return WaitingRequestTurn(PendingRequests.EventDetail, IsPelmFamily(CurrentDeviceType()));
}

std::optional<uint64_t> EventLogPollTurn() {
    const uint8_t family = CurrentDeviceType();
    return WaitingRequestTurn(PendingRequests.EventLogPoll,
                              CurrentInstrument.Online && (IsPelmFamily(family) || family == 3));
}

// Served for a Pelm only; for other families the request waits. The FFT window opens only for a
// request that waits, so this one stays posted while it is read: a click on another event
// meanwhile waits for the next pass, the same one again is served with it.
void ServeEventDetail() {
    const int16_t detail = PendingRequests.EventDetail;
    if (detail == 0 || !KeepForItsController(PendingRequests.EventDetail, kEventDetail) ||
        !IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    auto slot = static_cast<int16_t>(detail - 1);
    {
        const DeviceJob job(FindForm(QStringLiteral("frmFFT")));
        loopOps().LeggoDev_EventRecord(slot, 8, QStringLiteral("frmFFT"));
    }
    if (PendingRequests.EventDetail == detail) {
        static_cast<void>(TakeRequest(PendingRequests.EventDetail));
    }
}

// Served for a Pelm or a Tarv only; for other families the request waits, and off line too
// (going on line raises it again). A poll asked for a controller left since is dropped: the
// window's next poll asks for the controller current then.
void ServeEventLogPoll() {
    const uint8_t family = CurrentDeviceType();
    if (!PendingRequests.EventLogPoll ||
        !KeepForItsController(PendingRequests.EventLogPoll, kEventLogPoll) ||
        !CurrentInstrument.Online || !(IsPelmFamily(family) || family == 3)) {
        return;
    }
    static_cast<void>(TakeRequest(PendingRequests.EventLogPoll));
    const DeviceJob job(FindForm(QStringLiteral("frmLiveEvents")));
    if (IsPelmFamily(family)) {
        loopOps().LeggoDev_EventLog();
    } else {
        loopOps().LeggoDev_EventLog_Tarv();
    }
}

// A setup-file job, its name in the log, its operation, the jobs cleared with it, the window it
// works for and what it does off line.
struct SetupJob {
    bool SetupJobsRecord::*job;
    const char* name;
    void (*run)();
    std::array<bool SetupJobsRecord::*, 3> alsoCleared;
    const char* window = nullptr;
    OffLine offLine = kRead;
};

constexpr std::array kSetupJobs{
    SetupJob{
        &SetupJobsRecord::ReadPage, "ReadPage", [] { loopOps().RxSetup(true); }, {}, "frmSetup"},
    SetupJob{&SetupJobsRecord::WritePage,
             "WritePage",
             [] { loopOps().TxSetup(); },
             {},
             "frmSetup",
             kWrite},
    SetupJob{&SetupJobsRecord::SaveFile,
             "SaveFile",
             [] { loopOps().SaveParFile(); },
             {&SetupJobsRecord::ReadPage, &SetupJobsRecord::ReadAlarms},
             "frmSetup"},
    SetupJob{
        &SetupJobsRecord::LoadFile,
        "LoadFile",
        [] {
            // The file is taken with the request: a load asked inside the write's waits names
            // its own file, for its own turn.
            const QString path = ParFilePath;
            // A write pass that failed has shown why; a comparison would only say it again.
            const bool written = loopOps().LoadParFile(path, false);
            const bool checked = written && loopOps().LoadParFile(path, true);
            // A load named on the command line tells its caller whether it succeeded.
            if (CommandLineOptions.LoadFileMode && !(written && checked)) {
                ExitStatus = kExitFailure;
            }
            RaiseNextParFileLoad();
        },
        {&SetupJobsRecord::ReadPage, &SetupJobsRecord::WritePage, &SetupJobsRecord::ReadAlarms},
        "frmSetup",
        kWrite},
    SetupJob{&SetupJobsRecord::PrintAll,
             "PrintAll",
             [] { loopOps().PrintSetup(); },
             {&SetupJobsRecord::ReadPage, &SetupJobsRecord::ReadAlarms},
             "frmSetup"},
    SetupJob{&SetupJobsRecord::ReadAlarms,
             "ReadAlarms",
             [] { loopOps().RxAlarmProp(true); },
             {},
             "frmAlarmProp"},
    SetupJob{&SetupJobsRecord::WriteAlarms,
             "WriteAlarms",
             [] { loopOps().TxAlarmProp(); },
             {},
             "frmAlarmProp",
             kWrite},
    SetupJob{&SetupJobsRecord::ReadCustom,
             "ReadCustom",
             [] { loopOps().LeggoDev_Custom(true, false); },
             {},
             "frmCustom"},
    SetupJob{&SetupJobsRecord::WriteCustom,
             "WriteCustom",
             [] { loopOps().TxCustom(true); },
             {},
             "frmCustom",
             kWrite},
    SetupJob{&SetupJobsRecord::ReadMdmPar,
             "ReadMdmPar",
             [] { loopOps().LeggoDev_ParamModem(); },
             {},
             "frmMdmPar"},
    SetupJob{&SetupJobsRecord::WriteMdmPar,
             "WriteMdmPar",
             [] { loopOps().ScrivoDev_ParamModem(true); },
             {},
             "frmMdmPar",
             kWrite},
};

// Register and value that a Tarv or Nesk front-panel key writes.
struct KeyCode {
    int32_t reg;
    int32_t value;
};

std::optional<KeyCode> FamilyKeyCode(uint8_t family, uint8_t model, uint8_t key) {
    // Index = key - 1; 0 = the key has no code.
    constexpr std::array<int32_t, 7> kTarv{2, 8, 4, 16, 1, 0, 0};
    constexpr std::array<int32_t, 7> kNesk14{8, 32, 16, 64, 128, 0, 0};
    constexpr std::array<int32_t, 7> kNesk{0, 32, 0, 64, 0, 128, 16};
    if (key < 1 || key > 7) {
        return std::nullopt;
    }
    int32_t value = 0;
    int32_t reg = 0x300B;
    if (family == 3) {
        value = kTarv[key - 1];
        reg = 0x2200;
    } else if (family == 4) {
        value = model == 14 ? kNesk14[key - 1] : kNesk[key - 1];
    }
    if (value == 0) {
        return std::nullopt;
    }
    return KeyCode{reg, value};
}

QString KeyLogLine(uint8_t key) {
    return QStringLiteral("  Pressione Pulsante ") + QString::number(key);
}

// A key taken for sending, with the window it was pressed in.
struct KeyToSend {
    uint8_t key = 0;
    PressedIn from;
    std::optional<AskedController> asked;
    uint64_t order = 0;
};

// What became of a Tarv or Nesk key: sent (or dropped before its write), not answered, or
// refused by the controller.
enum class KeySent : uint8_t { Done, NotAnswered, Refused };

KeySent SendKey(const KeyToSend& key) {
    // Its window closed under the keys sent before it: the key goes with it. A key pressed for a
    // controller left since (one of another family too) is told as such, not as a key this one
    // has no code for.
    if (key.from.closed() || !StillAsked(key.asked, "FamilyFrontKey")) {
        return KeySent::Done;
    }
    if (DroppedOffLine(KeyLogLine(key.key), kKey)) {
        return KeySent::Done;
    }
    const std::optional<KeyCode> code =
        FamilyKeyCode(CurrentDeviceType(), CurrentModelCode(), key.key);
    if (!code) {
        WriteLog(KeyLogLine(key.key) + QStringLiteral(" dropped: no code for this device"));
        return KeySent::Done;
    }
    WriteLog(KeyLogLine(key.key));
    QueryOk = loopOps().ModBusQuery(CurrentInstrument.Slot, 6, code->reg, code->value);
    const bool refused = !QueryOk && LastRequestRefused();
    // Answered as taken and still at work on: done, and not to be done twice.
    const bool acknowledged = !QueryOk && LastRequestAcknowledged();
    eventPump().processEvents();
    if (QueryOk || acknowledged) {
        return KeySent::Done;
    }
    return refused ? KeySent::Refused : KeySent::NotAnswered;
}

// As for a Pelm key refused: the key goes, with the keys pressed after it up to the moment the
// operator is told, taken for this pass or pressed while it was written.
void DropFamilyKeysAfterRefusal(uint8_t key) {
    while (FamilyFrontKeysWaiting() > 0) {
        static_cast<void>(TakeNextFamilyFrontKey());
    }
    WriteLog(KeyLogLine(key) +
             QStringLiteral(" refused by the controller: dropped with the keys pressed after it"));
    TellDropped(DroppedWork::KeyRefused);
}

// The place of the Tarv or Nesk key pressed first that waits; none when none waits.
std::optional<uint64_t> FamilyKeysTurn() {
    const PendingRequestsRecord& r = PendingRequests;
    if (!r.FamilyFrontKeysEarlier.isEmpty()) {
        return r.FamilyFrontKeysEarlier.first().order;
    }
    if (r.FamilyFrontKey != 0) {
        return RequestPostedOrder(r.FamilyFrontKey);
    }
    return std::nullopt;
}

// Sends the keys that wait, in the order pressed, those pressed before `before` only (the first
// always): what was asked meanwhile elsewhere goes first.
void SendFamilyKeys(uint64_t before) {
    std::vector<KeyToSend> keys;
    while (FamilyFrontKeysWaiting() > 0) {
        const std::optional<uint64_t> next = FamilyKeysTurn();
        if (!keys.empty() && next && *next >= before) {
            break;
        }
        const PostedKey taken = TakeNextFamilyFrontKey();
        keys.push_back({taken.key, PressedIn(taken.window), taken.asked, taken.order});
    }
    for (auto key = keys.begin(); key != keys.end(); ++key) {
        const KeySent sent = SendKey(*key);
        if (sent == KeySent::Done) {
            continue;
        }
        if (sent == KeySent::Refused) {
            DropFamilyKeysAfterRefusal(key->key);
            return;
        }
        for (auto back = keys.rbegin(); back.base() != key; ++back) {
            if (!back->from.closed()) {
                PutBackFamilyFrontKey(back->from.window, back->key, back->asked, back->order);
            }
        }
        return;
    }
}

}  // namespace

QString StepSwitchName(int16_t step, bool in) {
    return GetText(kStepText) + QLatin1Char(' ') + QString::number(step) +
           (in ? QStringLiteral(" IN") : QStringLiteral(" OUT"));
}

bool AskedForCurrent(const std::optional<AskedController>& asked, const QString& logPrefix,
                     const QString& name) {
    if (!asked || *asked == CurrentControllerAsked()) {
        return true;
    }
    WriteLog(logPrefix + name + QStringLiteral(" dropped: asked for another controller"));
    return false;
}

bool StillAsked(const std::optional<AskedController>& asked, const QString& logPrefix,
                const QString& name) {
    if (AskedForCurrent(asked, logPrefix, name)) {
        return true;
    }
    static_cast<void>(StillAskedController(*asked));
    return false;
}

namespace {

using Turn_ = std::optional<uint64_t>;

// The queues of requests, each with the place of the request it serves next. Asked at one place
// (raised by the program, or by one word), they go in the order of this table.
const std::array<WorkQueue, 13> kRequestQueues{
    WorkQueue{[]() -> Turn_ { return GroupTurn(kModeGroup); },
              [](uint64_t) { ServeFirst(kModeGroup); }},
    WorkQueue{StepTurn, [](uint64_t) { ServeStepCommands(); }},
    WorkQueue{[]() -> Turn_ { return GroupTurn(kStepReadGroup); },
              [](uint64_t) { ServeFirst(kStepReadGroup); }},
    WorkQueue{KeypadTurn, ServeKeypad},
    WorkQueue{RestartsAndSetpointTurn, [](uint64_t) { ServeRestartsAndSetpoint(); }},
    WorkQueue{ModemParametersTurn, [](uint64_t) { ServeModemParameters(); }},
    WorkQueue{[]() -> Turn_ { return GroupTurn(kTestOutputGroup); },
              [](uint64_t) { ServeFirst(kTestOutputGroup, Turn::Table); }},
    WorkQueue{[]() -> Turn_ { return GroupTurn(kClockGroup); },
              [](uint64_t) { ServeFirst(kClockGroup); }},
    WorkQueue{[]() -> Turn_ { return GroupTurn(kPageInfoGroup); },
              [](uint64_t) { ServeFirst(kPageInfoGroup); }},
    WorkQueue{[]() -> Turn_ { return GroupTurn(kModemPagesGroup); },
              [](uint64_t) { ServeFirst(kModemPagesGroup); }},
    WorkQueue{[]() -> Turn_ { return GroupTurn(kLiveFftGroup); },
              [](uint64_t) { ServeFirst(kLiveFftGroup); }},
    WorkQueue{EventDetailTurn, [](uint64_t) { ServeEventDetail(); }},
    WorkQueue{EventLogPollTurn, [](uint64_t) { ServeEventLogPoll(); }},
};

}  // namespace

// A pick asked inside a request's wait switches once the pass has ended: what waits after it is
// left for the next pass, asked for the controller the pick makes current or dropped then as
// asked for the one left, never served to the controller left meanwhile.
void GestioneRichieste() {
    static_cast<void>(ServeInOrderAsked(kRequestQueues));
}

namespace {

// The end of a command-line load takes the program's one way out as Exit does: the windows the
// operator opened meanwhile are closed first (one whose edits he keeps keeps the program), and a
// bank test's restores are written before the process ends.
void EndAfterCommandLineLoad() {
    frmMainEvents::CommandLineLoadOver();
}

// What a dropped job leaves: the load queued behind a dropped load takes its turn, and a load
// named on the command line ends the program as failed.
void DropSetupJob(const SetupJob& job) {
    if (job.job != &SetupJobsRecord::LoadFile) {
        return;
    }
    RaiseNextParFileLoad();
    if (CommandLineOptions.LoadFileMode) {
        ExitStatus = kExitFailure;
        EndAfterCommandLineLoad();
    }
}

}  // namespace

namespace {

// A job the program raised itself (a bank test's restore) taken off line waits for going on line
// to its controller. So does the file named on the command line, asked for no controller: the
// program keeps running until it goes on line to a Pelm (a modem's call, or a controller that
// answers later), and ends once the file is written.
bool waitsForOnLine(const SetupJob& job) {
    const bool& field = SetupJobs.*job.job;
    const bool commandLineLoad =
        job.job == &SetupJobsRecord::LoadFile && !RequestAskedFor(field).has_value();
    return WaitsForOnLine(field) || (!CurrentInstrument.Online && commandLineLoad);
}

// True when the job in its field goes now, logged and told. Every job asked for a controller no
// longer current goes at the first pass after the pick, whatever the family picked: one left
// waiting would be written into its controller when the operator comes back to it. Only a Pelm
// serves setup jobs: one asked while a Tarv or a Nesk is current (a Pelm's setup window left
// open) would keep its window frozen for as long as that controller stays current. The file
// named on the command line, asked for no controller, waits for the Pelm start-up goes on line
// to. A job that writes goes off line as every write does; one the program raised is not told.
bool droppedNow(const SetupJob& job) {
    const std::optional<AskedController> asked = RequestAskedFor(SetupJobs.*job.job);
    if (!StillAsked(asked, job.name)) {
        return true;
    }
    if (asked && !IsPelmFamily(CurrentDeviceType())) {
        WriteLog(QStringLiteral("[GestioneRichieste] ") + QLatin1String(job.name) +
                 QStringLiteral(" dropped: not served by this family"));
        TellDropped(DroppedWork::AskedForControllerLeft);
        return true;
    }
    return !waitsForOnLine(job) && DroppedOffLine(Kind{job.name, job.offLine}, asked.has_value());
}

void dropSetupJobsNotServed() {
    for (const SetupJob& job : kSetupJobs) {
        bool& field = SetupJobs.*job.job;
        // A load dropped raises the one that waited behind it, which may go too.
        while (field && droppedNow(job)) {
            static_cast<void>(TakeRequest(field));
            DropSetupJob(job);
        }
    }
}

}  // namespace

// A setup job asked after askedUpTo (inside the waits of the pass that serves the jobs) waits for
// the next pass, as any work posted meanwhile does: a step switched before it in those waits is
// served first, by the next pass's service, and the job after it.
void GestioneSetupFile(uint64_t askedUpTo) {
    dropSetupJobsNotServed();
    if (!IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    const SetupJob* next = NextToServe(
        std::span<const SetupJob>(kSetupJobs),
        [askedUpTo](const SetupJob& j) {
            return SetupJobs.*j.job && !waitsForOnLine(j) &&
                   RequestPostedOrder(SetupJobs.*j.job) <= askedUpTo;
        },
        [](const SetupJob& j) { return RequestPostedOrder(SetupJobs.*j.job); });
    if (next == nullptr) {
        return;
    }
    const SetupJob& job = *next;
    static_cast<void>(TakeRequest(SetupJobs.*job.job));
    const OwnRequests own;
    ServeFor(job.window, job.run);
    // The jobs named with it go with it, also when its own work raised them; one the operator
    // asked during its waits waits for its turn.
    for (bool SetupJobsRecord::*other : job.alsoCleared) {
        if (other != nullptr) {
            own.dropOwn(SetupJobs.*other);
        }
    }
    if (job.job == &SetupJobsRecord::LoadFile && CommandLineOptions.LoadFileMode) {
        EndAfterCommandLineLoad();
    }
}

void GestioneSetupFile() {
    GestioneSetupFile(kNothingAfter);
}

// A key that cannot reach the device is dropped with one log line rather than kept waiting for
// ever: a key pressed or left waiting while off line (the operator is told, once for the keys
// dropped until the controller changes), and a key that the current family and model have no
// code for. The keys that wait as the pass comes are taken before they are written, and
// written in the order pressed, so that a key pressed meanwhile waits for the next pass. A key
// whose write is not answered goes back in front of the keys that wait, with those taken after
// it, for the next pass, unless its window has closed; one the controller refused is dropped.
void PressionePulsante() {
    SendFamilyKeys(kNothingAfter);
}

namespace {

// The place of the setup job GestioneSetupFile serves next; none when it serves none now.
std::optional<uint64_t> SetupJobTurn() {
    if (!IsPelmFamily(CurrentDeviceType())) {
        return std::nullopt;
    }
    const SetupJob* next = NextToServe(
        std::span<const SetupJob>(kSetupJobs),
        [](const SetupJob& j) { return SetupJobs.*j.job && !waitsForOnLine(j); },
        [](const SetupJob& j) { return RequestPostedOrder(SetupJobs.*j.job); });
    if (next == nullptr) {
        return std::nullopt;
    }
    return RequestPostedOrder(SetupJobs.*next->job);
}

// What the pass serves before its poll: the command words, the requests and the Tarv and Nesk
// keys, in one order asked. The setup jobs take their place in it, served after the poll: what
// was asked after the next of them waits for the next pass.
std::vector<WorkQueue> PassQueues() {
    std::vector<WorkQueue> queues;
    // Room for ServeAskedWork's setup jobs as well: one allocation a pass.
    queues.reserve(kRequestQueues.size() + 3);
    queues.push_back({NextCommandWordTurn, [](uint64_t) { GestioneToolbar(); }, false});
    // A word run as a device job that waited for this pass: like a command word, one a pass.
    queues.push_back({NextWaitingWord, [](uint64_t) { ServeWaitingWord(); }, false});
    queues.insert(queues.end(), kRequestQueues.begin(), kRequestQueues.end());
    queues.push_back({FamilyKeysTurn, SendFamilyKeys});
    return queues;
}

}  // namespace

std::optional<uint64_t> FirstPostedWaiting() {
    std::vector<WorkQueue> queues = PassQueues();
    queues.push_back({SetupJobTurn, nullptr});
    std::optional<uint64_t> first;
    for (const WorkQueue& queue : queues) {
        const std::optional<uint64_t> next = queue.next();
        if (next && *next != 0 && (!first || *next < *first)) {
            first = next;
        }
    }
    return first;
}

namespace {

// The requests a word raised as it was served, named by the word's menu text, that wait asked
// for a controller left since (not one a pick still waits to make current), or, at the program's
// end, every one: taken out, each with a log line. What the program raised itself (a bank test's
// restore) is no word of the operator's.
std::vector<WordLeftBehind> TakeNamedRequestsLeftBehind(WordsTaken which) {
    std::vector<WordLeftBehind> left;
    for (const NamedRequest& named : kRequestNames) {
        bool& flag = PendingRequests.*named.flag;
        if (named.kind.wordText == 0 || !flag || RequestRaisedByProgram(flag)) {
            continue;
        }
        const std::optional<AskedController> asked = RequestAskedFor(flag);
        if (which != WordsTaken::AllAtEnd &&
            (WaitsForPick(asked) || AskedForCurrent(asked, QStringLiteral("[GestioneRichieste] "),
                                                    QLatin1String(named.kind.name)))) {
            continue;
        }
        left.push_back({RequestPostedOrder(flag), WordName(named.kind.wordText)});
        DropRequest(flag);
    }
    return left;
}

// The step switches that wait asked for a controller left since (not one a pick still waits to
// make current), or, at the program's end, every one that waits (for its turn, or for its
// controller's mode): taken out, named as the step panel numbers them.
std::vector<WordLeftBehind> TakeStepsLeftBehind(WordsTaken which) {
    std::vector<WordLeftBehind> left;
    const auto leftBehind = [which](const StepSwitch& s) {
        if (s.step == 0) {
            return false;
        }
        return which == WordsTaken::AllAtEnd ||
               (!WaitsForPick(s.asked) &&
                !AskedForCurrent(s.asked, QStringLiteral("[GestioneRichieste] "),
                                 QLatin1String(s.in ? kStepIn.name : kStepOut.name)));
    };
    PendingRequestsRecord& r = PendingRequests;
    r.StepsEarlier.removeIf([&](const StepSwitch& s) {
        if (!leftBehind(s)) {
            return false;
        }
        left.push_back({s.order, StepSwitchName(s.step, s.in)});
        return true;
    });
    for (int16_t* field : {&r.StepIn, &r.StepOut}) {
        const StepSwitch pending{field == &r.StepIn, *field, RequestAskedFor(*field),
                                 RequestPostedOrder(*field)};
        if (leftBehind(pending)) {
            left.push_back({pending.order, StepSwitchName(pending.step, pending.in)});
            static_cast<void>(TakeRequest(*field));
        }
    }
    return left;
}

// The reset words that wait asked for a controller left since (not one a pick still waits to
// make current), or, at the program's end, every one: taken out, named as their menu shows them.
std::vector<WordLeftBehind> TakeResetsLeftBehind(WordsTaken which) {
    std::vector<WordLeftBehind> left;
    const auto leftBehind = [which](const std::optional<AskedController>& asked) {
        return which == WordsTaken::AllAtEnd ||
               (!WaitsForPick(asked) &&
                !AskedForCurrent(asked, QStringLiteral("[GestioneRichieste] "),
                                 QLatin1String(kReset.name)));
    };
    PendingRequestsRecord& r = PendingRequests;
    r.ResetsEarlier.removeIf([&](const PostedWord& reset) {
        if (reset.order == 0 || !leftBehind(reset.asked)) {
            return false;
        }
        left.push_back({reset.order, ResetName(reset.word)});
        return true;
    });
    if (!r.ResetCommand.isEmpty() && !RequestRaisedByProgram(r.ResetCommand) &&
        leftBehind(RequestAskedFor(r.ResetCommand))) {
        left.push_back({RequestPostedOrder(r.ResetCommand), ResetName(r.ResetCommand)});
        DropRequest(r.ResetCommand);
    }
    return left;
}

// The words run as jobs that wait for the pass (a numbered command chosen behind a request still
// to be served), chosen for a controller left since (not one a pick still waits to make current),
// or, at the program's end, every one: named as their menu shows them.
std::vector<WordLeftBehind> TakeWordJobsLeftBehind(WordsTaken which) {
    const auto leftBehind = [which](const ToldWordWaiting& word) {
        return which == WordsTaken::AllAtEnd ||
               (!WaitsForPick(word.askedFor) &&
                !AskedForCurrent(word.askedFor, QStringLiteral("[GestioneRichieste] "), word.name));
    };
    std::vector<WordLeftBehind> left;
    for (const ToldWordWaiting& word : TakeToldWordsWaiting(leftBehind)) {
        left.push_back({word.place, word.name});
    }
    return left;
}

}  // namespace

QStringList WordsLeftBehindNow(WordsTaken which) {
    std::vector<WordLeftBehind> left = TakeCommandWordsLeftBehind(which);
    for (const std::vector<WordLeftBehind>& more :
         {TakeNamedRequestsLeftBehind(which), TakeStepsLeftBehind(which),
          TakeResetsLeftBehind(which), TakeWordJobsLeftBehind(which)}) {
        left.insert(left.end(), more.begin(), more.end());
    }
    std::stable_sort(
        left.begin(), left.end(),
        [](const WordLeftBehind& a, const WordLeftBehind& b) { return a.order < b.order; });
    QStringList names;
    for (const WordLeftBehind& word : left) {
        names << word.name;
    }
    return names;
}

bool ServeAskedWork() {
    // The reads asked here (the Pelm step tables among them) take values as the poll's pass does:
    // what an answer proven another request's brought is unknown, committed once at the end.
    LivePass pass(QStringLiteral("[ServeAskedWork]"));
    std::vector<WorkQueue> queues = PassQueues();
    queues.push_back({SetupJobTurn, nullptr});
    const bool setupJobsTurn = ServeInOrderAsked(queues);
    static_cast<void>(pass.commit());
    return setupJobsTurn;
}

}  // namespace pelm
