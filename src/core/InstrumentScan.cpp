#include "core/InstrumentScan.h"

#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>

#include <algorithm>
#include <functional>
#include <utility>

#include "base/Clock.h"
#include "base/Cp1252.h"
#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/EventPump.h"
#include "base/LoopOperations.h"
#include "base/ModelName.h"
#include "base/NumberText.h"
#include "base/PassSteps.h"
#include "base/Pause.h"
#include "core/Customization.h"
#include "core/GoOnline.h"
#include "core/MainLoop.h"
#include "core/MeasureTable.h"
#include "core/windows/frmScan.h"
#include "devices/main/Nominali.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "link/ReadInStep.h"
#include "link/TcpLink.h"
#include "state/ControllerIdentity.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/ModemState.h"
#include "state/QueryOk.h"
#include "texts/Texts.h"
#include "ui/main/FamilyControls.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr int kOnlineText = 379;
constexpr int kOfflineText = 380;
constexpr uint8_t kTcpLink = 3;

enum Column { SlotColumn = 0, NameColumn = 1, StateColumn = 2, ModelColumn = 3 };

constexpr qint64 kConnectTimeoutMs = 4000;  // as long as a TCP request may wait for its reply
constexpr qint64 kConnectPollMs = 20;

QPointer<frmScan> scanWindow;

bool isPelmCode(uint8_t code) {
    return code == 136 || code == 140 || code == 200 || code == 204;
}

DeviceIdentity pelmIdentity(const FrameBuffer& reply) {
    const uint8_t code = reply[2];
    DeviceIdentity id;
    id.DeviceType = code <= 192 ? 1 : 2;
    id.ModelCode = ModelCodeFromId(code);
    id.ModelSteps = code & 0x0F;
    id.SwRevision = reply[3];
    id.PenultimateStepUse = reply[4];
    id.LastStepUse = reply[5];
    return id;
}

std::optional<DeviceIdentity> familyIdentity(const FrameBuffer& reply) {
    DeviceIdentity id;
    switch (reply[3]) {
        case 'H':
            id.DeviceType = 3;
            id.ModelSteps = 8;
            break;
        case 'C':
            id.DeviceType = 4;
            id.ModelSteps = 3;
            break;
        case 'E':
            id.DeviceType = 4;
            id.ModelSteps = 5;
            break;
        case 'I':
            id.DeviceType = 4;
            id.ModelSteps = 8;
            break;
        default:
            return std::nullopt;
    }
    id.ModelCode = ModelCodeFromId(reply[3]);
    id.SwRevision = reply[4];
    id.HwRevision = reply[5];
    id.ParRevision = reply[6];
    id.StepsInUse = reply[9];
    return id;
}

void store(InstrumentRecord& r, const DeviceIdentity& id) {
    r.DeviceType = id.DeviceType;
    r.ModelCode = id.ModelCode;
    r.ModelSteps = id.ModelSteps;
    r.SwRevision = id.SwRevision;
    // A slot's record holds one controller: the fields of the other family are emptied, so
    // that a Pelm found where a Tarv was carries none of the Tarv's revisions (its parameter
    // files would be judged by them) and a Tarv none of a Pelm's step outputs.
    r.PenultimateStepUse = id.PenultimateStepUse;
    r.LastStepUse = id.LastStepUse;
    r.HwRevision = id.HwRevision;
    r.ParRevision = id.ParRevision;
    r.StepsInUse = id.StepsInUse;
}

// Visual Basic's Str(): a blank before a non-negative number.
QString signedNumber(int value) {
    return value >= 0 ? QLatin1Char(' ') + QString::number(value) : QString::number(value);
}

QString twoDigits(int value) {
    return FormatNumber(value, QStringLiteral("00"));
}

QString displayName(int slot) {
    const QString name = InstrumentTable[static_cast<size_t>(slot)].SlotName.trimmed();
    if (name.isEmpty() || ModemState.MultiStation) {
        return CustomSettings.FamilyName[1] + twoDigits(slot);
    }
    return toUpperCp1252(name);
}

bool connecting(int16_t state) {
    return state == TcpState::ConnectionPending || state == TcpState::ResolvingHost ||
           state == TcpState::HostResolved || state == TcpState::Connecting;
}

// A link just reopened is given the time to connect before it carries a request, which would
// otherwise fail at once and make an answering slot look silent.
void awaitConnection() {
    const qint64 start = clock().monotonicMs();
    while (connecting(Stato_TCP()) && clock().monotonicMs() - start < kConnectTimeoutMs) {
        clock().sleepMs(kConnectPollMs);
    }
}

void openScanWindow() {
    delete scanWindow;
    scanWindow = new frmScan(&MainWindow());
    scanWindow->show();
}

void closeScanWindow() {
    delete scanWindow;
}

// Empties the instrument list without telling its handlers, as a rebuild is no choice of the
// operator's.
void clearInstList(QComboBox* list) {
    const QSignalBlocker quiet(list);
    list->clear();
}

void appendInstList(QComboBox* list, const QString& name) {
    const QSignalBlocker quiet(list);
    list->addItem(name);
    list->setCurrentIndex(-1);
}

void scanSlot(int16_t slot, bool show, QComboBox* list) {
    InstrumentRecord& r = InstrumentTable[static_cast<size_t>(slot)];
    if (show) {
        const QString name = displayName(slot);
        appendInstList(list, name);
        ScriviGrigliaScan(slot, SlotColumn, twoDigits(slot));
        ScriviGrigliaScan(slot, NameColumn, name);
    }
    if (ModemState.MultiStation) {
        r.SlotEnable = 1;
    }
    // A link the settings file kept shut stays shut whatever the scan does, until the operator
    // sets it: one try per scan is enough (each try logs why the link stays shut).
    const bool linkMayOpen = slot == 1 || LinkNamedByFile(kTcpLink);
    if (LinkSettings.LinkType == kTcpLink && linkMayOpen) {
        KeepTcpLinkUp();
    }
    if (r.SlotEnable < 1) {
        r.Present = 0;
        if (show) {
            ScriviGrigliaScan(slot, StateColumn, QStringLiteral("DISABLED"));
        }
        return;
    }
    RiconDevice(slot);
}

}  // namespace

void KeepTcpLinkUp() {
    const int16_t state = Stato_TCP();
    if (state == TcpState::Connected) {
        eventPump().processEvents();
        return;
    }
    if (state == TcpState::Closed || state == TcpState::PeerClosing || state == TcpState::Error) {
        loopOps().CambiaConnessione(kTcpLink);
        awaitConnection();
    }
}

std::optional<DeviceIdentity> DecodeIdReply(const FrameBuffer& reply) {
    if (isPelmCode(reply[2])) {
        return pelmIdentity(reply);
    }
    return familyIdentity(reply);
}

frmScan* ScanWindow() {
    return scanWindow.data();
}

void ScriviGrigliaScan(int row, int column, const QString& text) {
    if (scanWindow != nullptr) {
        scanWindow->setCell(row, column, text);
    }
}

void ScriviStatusBar(const QString& key, const QString& text) {
    if (Label* panel = MainWindow().statusPanel(key)) {
        panel->setText(text);
    }
}

QString ScanResultText(int16_t found, int16_t count) {
    const QString online = GetText(kOnlineText).toUpper();
    const QString offline = GetText(kOfflineText).toUpper();
    if (found == count) {
        return online;
    }
    if (found == 0) {
        return offline;
    }
    return online + QLatin1Char(':') + signedNumber(found) + QStringLiteral(" - ") + offline +
           QLatin1Char(':') + signedNumber(count - found);
}

void MostraSetPoint() {
    const int slot = CurrentInstrument.Slot;
    if (slot < 1 || slot >= static_cast<int>(InstrumentTable.size())) {
        return;
    }
    ShowFamilyControls(InstrumentTable[static_cast<size_t>(slot)].DeviceType);
}

namespace {

// The count of the last identification whose controller answered, for going on line right
// after it (TakeIdentificationSilence). A job's own: the going on line that follows takes it.
struct IdentificationSilence {
    int16_t slot = 0;
    JobSilence count;
    // What the link had sent when the identification ended: anything sent since ends the job.
    uint64_t sentAtEnd = 0;
};
std::optional<IdentificationSilence> lastIdentification;

// The slot's answer to the identification request, asked with "17" and, where that fails, "18".
// The family and revisions it tells choose the register structure every later read goes by, so
// it is read in a pass of its own: an answer proven another request's is read again once, the
// link quiet. Nothing when no request was answered or the answer was out of step twice.
std::optional<FrameBuffer> identificationInStep(int16_t slot) {
    std::optional<FrameBuffer> reply;
    const bool stands =
        ReadInStep(QStringLiteral("[RiconDevice]"), [&](const std::function<void()>& voided) {
            reply.reset();
            if (!ModBusQuery(slot, 17, 0, 0) && !ModBusQuery(slot, 18, 0, 0)) {
                return false;
            }
            reply = RxBuf;
            TookFromLastAnswer(u"the identification of slot", slot, [&reply, voided] {
                reply.reset();
                voided();
            });
            return true;
        });
    if (!stands) {
        return std::nullopt;
    }
    return reply;
}

// Identifies the slot and stores what answers there; true when a device was recognised. Its
// requests are one job: once the controller stops answering (after its identification, in the
// nominal reads), the link sends it nothing more of this identification.
bool identify(int16_t slot) {
    WriteLog(QStringLiteral("[RiconDevice]"));
    lastIdentification.reset();
    if (slot < 1 || slot >= static_cast<int16_t>(InstrumentTable.size())) {
        return false;
    }
    const SilenceEndsRequests silence;
    InstrumentRecord& r = InstrumentTable[static_cast<size_t>(slot)];
    // An answer out of step twice identifies nothing: the slot counts as silent.
    const std::optional<FrameBuffer> reply = identificationInStep(slot);
    QueryOk = reply.has_value();
    r.IdAnswered = QueryOk;
    r.IdLinkType = LinkSettings.LinkType;
    r.IdLinkAddress = CurrentLinkAddress();
    if (!QueryOk) {
        r.Present = 0;
        ScriviGrigliaScan(slot, StateColumn, GetText(kOfflineText));
        GoOffline();
        return false;
    }
    const std::optional<DeviceIdentity> id = DecodeIdReply(*reply);
    if (!id) {
        r.Present = 0;
        ScriviGrigliaScan(slot, StateColumn, QStringLiteral("UNRECOGNIZED"));
        return false;
    }
    store(r, *id);
    r.ModelName = DeviceModelName(r.DeviceType, r.ModelSteps, QStringLiteral("#0"));
    r.Present = static_cast<uint8_t>(r.SlotEnable);
    // A table that cannot be read is logged by the loader and keeps what it held.
    static_cast<void>(CaricaTabellaMT(r.DeviceType, MeasureTableFileName(r.DeviceType)));
    ScriviGrigliaScan(slot, StateColumn, GetText(kOnlineText).toUpper());
    ScriviGrigliaScan(slot, ModelColumn,
                      r.ModelName + QStringLiteral(" Rev. ") + twoDigits(r.SwRevision));
    MostraSetPoint();
    CalcolaNominali(slot);
    lastIdentification = IdentificationSilence{slot, silence.count(), RequestsSent()};
    if (silence.silenced()) {
        WriteLog(QStringLiteral("[RiconDevice] slot %1 stopped answering after its identification")
                     .arg(slot));
    }
    return true;
}

}  // namespace

void RiconDevice(int16_t slot) {
    if (identify(slot)) {
        ++InstrumentsFound;
    }
}

std::optional<JobSilence> TakeIdentificationSilence(int16_t slot) {
    const std::optional<IdentificationSilence> last = std::exchange(lastIdentification, {});
    if (!last || last->slot != slot || last->sentAtEnd != RequestsSent()) {
        return std::nullopt;
    }
    return last->count;
}

bool IdentifyBeforeGoingOnLine(int16_t slot) {
    if (slot < 1 || slot >= static_cast<int16_t>(InstrumentTable.size())) {
        return true;
    }
    if (!IdentifiedOverAnotherLink(InstrumentTable[static_cast<size_t>(slot)])) {
        return true;
    }
    WriteLog(QStringLiteral("GoOnline: slot %1 was identified over another link").arg(slot));
    return identify(slot);
}

void ScanDevice(bool show) {
    QComboBox* list = MainWindow().InstList();
    if (show) {
        openScanWindow();
    }
    InstrumentsFound = 0;
    if (show) {
        clearInstList(list);
    }
    const int16_t current = CurrentInstrument.Slot;
    // What a rescan compares at the current slot is what names one controller everywhere else (the
    // codes kept, the windows' values): its identity.
    const ControllerIdentity wentOnLineTo = ControllerAt(current);
    const int16_t count = SlotsConfigured();
    for (int16_t i = 1; i <= count; ++i) {
        const std::function<void()> steps[] = {
            // A rescan of many slots outlasts the poll period: the live status keeps its turn, as
            // long as the current slot still holds the controller the program went on line to.
            // Another one found there is another instrument, not begun yet: nothing is asked of
            // it with the records of the one before until the program goes on line to it afresh,
            // below.
            [&] {
                if (i > 1 && ControllerAt(current) == wentOnLineTo) {
                    PollCycleWhenDue();
                }
            },
            [&] { scanSlot(i, show, list); },
        };
        // The program's end (Exit, the main window's close) ends the scan at its next step, the
        // poll given its turn in it included: no slot is asked after it.
        if (!RunPassSteps(steps)) {
            break;
        }
    }
    ScriviStatusBar(QStringLiteral("Online"), ScanResultText(InstrumentsFound, count));
    // Another controller (family, model or revisions) found on line at the current slot is another
    // instrument: the program goes on line to it afresh, as to a controller picked.
    const bool another = ControllerAt(current) != wentOnLineTo;
    if (!show && another && CurrentInstrument.Online && !DeviceJob::ProgramEndAsked()) {
        WriteLog(QStringLiteral("[ScanDevice] another controller at the current slot"));
        GoOffline();
        GoOnline();
    }
    if (!show) {
        return;
    }
    if (scanWindow != nullptr) {
        scanWindow->update();
    }
    Pausa(0.8);
    closeScanWindow();
    // The list shows the operator's choice: a controller picked during the scan stays picked
    // (the switch to it waits for its turn), and showing it is no pick of the operator's.
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(CurrentInstrument.RequestedSlot - 1);
}

}  // namespace pelm
