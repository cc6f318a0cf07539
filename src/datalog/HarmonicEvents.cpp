#include "datalog/HarmonicEvents.h"

#include <QColor>
#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <optional>

#include "base/Clock.h"
#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/NumberText.h"
#include "base/OpenWindows.h"
#include "base/Pause.h"
#include "base/StatusKnown.h"
#include "base/WaitPointer.h"
#include "datalog/EventChart.h"
#include "datalog/EventLog.h"
#include "datalog/EventViewHelpers.h"
#include "datalog/HarmonicEventView.h"
#include "datalog/frmFFT.h"
#include "datalog/frmHarEve.h"
#include "link/JobSilence.h"
#include "link/LinkBuffers.h"
#include "link/ModBusQuery.h"
#include "link/ReplyDecoders.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/InstrumentTable.h"
#include "state/QueryOk.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kReadInput = 4;
constexpr int kWriteSingle = 6;
constexpr int32_t kRecords = 0x4000;
constexpr int kRecordRegisters = 400;
constexpr int32_t kNewestIndex = 0x2012;
constexpr int32_t kNewestDuration = 0x1A80;
constexpr int32_t kCapture = 0x300D;
constexpr int kCaptureCommand = 9;
constexpr int kHeaderRegisters = 7;
constexpr int kBlockRegisters = 16;
constexpr int kFftOffset = 8;
constexpr int kWaveOffset = 128;
constexpr int kWaveChannelRegisters = 64;
constexpr int kMaxWaveSamples = 128;  // the record holds 64 registers per channel
constexpr int kRingSlots = 7;
constexpr int kHiSlot = 7;
constexpr int kLiveSlot = 8;
constexpr int kWaveformRequest = 128;
constexpr int kReplyData = 3;

constexpr int kTextEmptySlot = 2184;
constexpr int kTextFft = 2171;
constexpr int kTextLive = 2189;
constexpr int kTextStored = 2190;

const QString kHarEve = QStringLiteral("frmHarEve");
const QString kFft = QStringLiteral("frmFFT");
const QString kThreeDigits = QStringLiteral("000");
const QString kNoValue = QStringLiteral("---");

bool IsPelm() {
    return IsPelmFamily(CurrentDeviceType());
}

int32_t RecordBase(int slot) {
    return kRecords + kRecordRegisters * slot;
}

// A view that the reader may still write: open and not closing.
bool Alive(const QPointer<HarmonicEventView>& view) {
    return view != nullptr && view->isVisible();
}

HarmonicEventView* FindView(const QString& name) {
    return qobject_cast<HarmonicEventView*>(FindForm(name));
}

// Reads count registers from reg; the reply data bytes, or nothing when the read failed. Once the
// end of the job was asked (its window's close, the program's end) nothing more is asked: the
// read ends with the request under way.
std::optional<std::span<const uint8_t>> ReadBlock(int32_t reg, int count) {
    if (JobSilence::endAsked()) {
        QueryOk = false;
        return std::nullopt;
    }
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput, reg, count);
    if (!QueryOk) {
        return std::nullopt;
    }
    return std::span<const uint8_t>(RxBuf.data() + kReplyData, static_cast<size_t>(2 * count));
}

void ClearCharts(const EventPanelControls& p) {
    const int columns = VoltageChannels + 1;
    for (int c = 1; c <= columns; ++c) {
        for (int r = 1; r <= p.grpWave->rowCount(); ++r) {
            p.grpWave->setValue(r, c, 0);
        }
        for (int r = 1; r <= kFftBytes; ++r) {
            p.grpFFT->setValue(r, c, 0);
        }
    }
}

// An empty slot or a record that could not be read: the four value labels say so and the
// charts drop to zero; the rest of the panel stays as it was.
void ShowPlaceholder(const EventPanelControls& p, const QString& text) {
    for (QLabel* label : {p.OvrlAmp, p.OvrlDate, p.OvrlTime, p.OvrlDura}) {
        label->setText(text);
    }
    ClearCharts(p);
}

// The spectrum and waveforms of no record: what the record last read held is not this read's
// (nor, after a pick, this controller's), and the FFT window's table shows none of it.
void ForgetFftRecord() {
    for (auto& channel : FftTable) {
        channel.fill(kFftUnread);
    }
    CurrentWave.fill(0);
    for (auto& sample : VoltageWave) {
        sample.fill(0);
    }
}

void ShowReadFailed(const QPointer<HarmonicEventView>& view, int panel) {
    if (!Alive(view)) {
        return;
    }
    WriteLog(QStringLiteral("[LeggoDev_EventRecord] read failed, panel ") + QString::number(panel));
    ShowPlaceholder(view->panel(panel), ReadFailedText());
    // The FFT window's table shows the record its panel read; a failed read leaves none.
    if (panel == kFftPanel) {
        ForgetFftRecord();
        ShowFFTGrid();
    }
}

// Reads the samples of one channel into the samples array; false when a read failed.
template <typename Store>
bool ReadSamples(int32_t base, int waveSamples, Store store) {
    for (int k = 0; k < waveSamples / 2; k += kBlockRegisters) {
        const auto bytes = ReadBlock(base + k, kBlockRegisters);
        if (!bytes) {
            return false;
        }
        for (int i = 0; i < 2 * kBlockRegisters; ++i) {
            store(2 * k + i, (*bytes)[static_cast<size_t>(i)]);
        }
    }
    return true;
}

}  // namespace

HarmonicEventHeader DecodeHarmonicHeader(std::span<const uint8_t, 14> b) {
    HarmonicEventHeader h;
    h.peak = static_cast<uint16_t>((b[0] << 8) | b[1]);
    h.type = static_cast<uint16_t>((b[2] << 8) | b[3]);
    h.second = b[4];
    h.minute = b[5];
    h.hour = b[6];
    h.day = b[7];
    h.month = b[8];
    h.year = b[9];
    h.phaseReference = static_cast<uint16_t>((b[10] << 8) | b[11]);
    h.duration = static_cast<uint16_t>((b[12] << 8) | b[13]);
    return h;
}

QString HarmonicEventDate(const HarmonicEventHeader& h, int16_t swRevision, int currentYear) {
    QString year = TwoDigits(h.year);
    const QString thisYear = TwoDigits(currentYear % 100);
    if (h.year == 0 && swRevision == 0 && thisYear != QStringLiteral("00")) {
        year = thisYear;
    }
    return TwoDigits(h.day) + QLatin1Char('-') + TwoDigits(h.month) + QLatin1Char('-') + year;
}

QString HarmonicEventTime(const HarmonicEventHeader& h) {
    return TwoDigits(h.hour) + QLatin1Char(':') + TwoDigits(h.minute) + QLatin1Char(':') +
           TwoDigits(h.second);
}

WaveAlignment AlignWave(uint16_t phaseReference, int16_t connectionType, bool voltageWaveShift,
                        int waveSamples) {
    const bool quarter = connectionType == 0 || connectionType == 2 || connectionType == 4;
    const int a = (quarter ? 1080 : 0) + (voltageWaveShift ? 720 : 0);
    WaveAlignment w;
    w.offset = RoundHalfEvenTo<int>((phaseReference + a) / (1440.0 / waveSamples));
    w.shift = (quarter ? waveSamples / 4 : 0) + (voltageWaveShift ? waveSamples / 2 : 0);
    return w;
}

void LeggoDev_EventRecord(int16_t& slot, int16_t panel, const QString& window) {
    if (!IsPelm() || panel < 0 || panel > kFftPanel) {
        return;
    }
    QPointer<HarmonicEventView> view = FindView(window);
    if (view == nullptr || !view->isVisible()) {
        ShowForm(window, window == kFft ? FormShow::Free : FormShow::Owned);
        view = FindView(window);
    }
    if (!Alive(view)) {
        return;
    }
    // The window may have been opened just now: the read is its job from here on.
    const DeviceJob job(view.data());
    auto* fft = qobject_cast<frmFFT*>(view.data());
    if (slot >= kWaveformRequest) {
        slot = static_cast<int16_t>(slot - kWaveformRequest);
        if (fft != nullptr) {
            fft->SSTab1()->setCurrentIndex(1);
        }
    }
    if (slot < 0 || slot > kLiveSlot) {
        WriteLog(QStringLiteral("[LeggoDev_EventRecord] no record slot ") + QString::number(slot));
        return;
    }
    const int32_t base = RecordBase(slot);

    // The voltages shown follow the phases of this controller: its status is read first when no
    // read of it has answered since it became current (a reload asked as it went on line).
    if (!CurrentStatusKnown()) {
        ShowReadFailed(view, panel);
        return;
    }
    if (!Alive(view)) {
        return;
    }
    // The legend names the phases of this controller, not those the window was opened with.
    view->showPhasesOfController();
    const auto headerBytes = ReadBlock(base, kHeaderRegisters);
    if (!headerBytes) {
        ShowReadFailed(view, panel);
        return;
    }
    const HarmonicEventHeader h =
        DecodeHarmonicHeader(std::span<const uint8_t, 14>(headerBytes->data(), 14));
    if (!Alive(view)) {
        return;
    }
    EventPanelControls p = view->panel(panel);
    if (h.type == 0) {
        ShowPlaceholder(p, GetText(kTextEmptySlot));
        return;
    }
    p.Label2->setText(GetText(kHarmonicEventTypeTexts.idOf(h.type)));
    p.OvrlAmp->setText(FormatNumber(h.peak, kThreeDigits));
    p.OvrlDate->setText(
        HarmonicEventDate(h, CurrentInstrument.SwRevision, clock().now().date().year()));
    p.OvrlTime->setText(HarmonicEventTime(h));

    const InstrumentRecord* record = CurrentSlotRecord();
    const int waveSamples = std::clamp<int>(WaveSamples, 0, kMaxWaveSamples);
    // The waves are aligned by the controller's connection type and wave shift: while either is
    // unknown, no wave is drawn (one drawn on a guess is shown shifted against the others).
    std::optional<WaveAlignment> align;
    if (waveSamples > 0 && record->ConnectionType && record->VoltageWaveShift) {
        align = AlignWave(h.phaseReference, *record->ConnectionType, *record->VoltageWaveShift,
                          waveSamples);
    }

    if (panel != 0) {
        p.OvrlDura->setText(FormatNumber(h.duration, kThreeDigits));
    } else if (const auto duration = ReadBlock(kNewestDuration, 1)) {
        const int value = ((*duration)[0] << 8) | (*duration)[1];
        if (!Alive(view)) {
            return;
        }
        p.OvrlDura->setText(FormatNumber(value, kThreeDigits));
    }

    VoltageChannels = DeviceStatus.ThreePhase ? 3 : 1;
    if (!Alive(view)) {
        return;
    }
    p.grpFFT->setColumnCount(VoltageChannels + 1);
    p.grpFFT->setRowCount(kFftBytes);
    for (int ch = 0; ch <= VoltageChannels; ++ch) {
        const auto bytes = ReadBlock(base + kFftOffset + kBlockRegisters * ch, kBlockRegisters);
        if (!bytes) {
            ShowReadFailed(view, panel);
            return;
        }
        auto& table = FftTable[static_cast<size_t>(ch)];
        for (int j = 0; j < kFftBytes; ++j) {
            table[static_cast<size_t>(j)] = (*bytes)[static_cast<size_t>(j)];
        }
        if (!Alive(view)) {
            return;
        }
        for (int j = 0; j < kFftBytes; ++j) {
            p.grpFFT->setValue(j + 1, ch + 1, table[static_cast<size_t>(j)]);
        }
    }

    if (fft != nullptr) {
        ShowFFTGrid();
        const bool live = slot == kLiveSlot;
        fft->setWindowTitle(GetText(kTextFft) + QStringLiteral(" - ") + CurrentInstrumentName() +
                            QStringLiteral(" [") + GetText(live ? kTextLive : kTextStored) +
                            QLatin1Char(']'));
        fft->setLiveMode(live);
    }

    if (waveSamples == 0) {
        WriteLog(QStringLiteral("[LeggoDev_EventRecord] no waveform size for this model"));
        return;
    }
    if (!align) {
        WriteLog(QStringLiteral("[LeggoDev_EventRecord] connection type or wave shift not read"));
        p.grpWave->setRowCount(0);
        return;
    }
    const bool currentRead = ReadSamples(base + kWaveOffset, waveSamples, [](int i, uint8_t v) {
        CurrentWave[static_cast<size_t>(i)] = v;
    });
    if (!currentRead) {
        ShowReadFailed(view, panel);
        return;
    }
    for (int v = 1; v <= VoltageChannels; ++v) {
        const bool read = ReadSamples(
            base + kWaveOffset + kWaveChannelRegisters * v, waveSamples, [v](int i, uint8_t value) {
                VoltageWave[static_cast<size_t>(i)][static_cast<size_t>(v)] = value;
            });
        if (!read) {
            ShowReadFailed(view, panel);
            return;
        }
    }
    if (!Alive(view)) {
        return;
    }
    const int points = std::max<int>(WavePoints, 0);
    p.grpWave->setColumnCount(VoltageChannels + 1);
    p.grpWave->setRowCount(points);
    for (int k = 0; k < points; ++k) {
        const auto current = static_cast<size_t>((k + align->offset + align->shift) % waveSamples);
        p.grpWave->setValue(k + 1, 1, CurrentWave[current]);
        const auto voltage = static_cast<size_t>((k + align->offset) % waveSamples);
        for (int v = 1; v <= VoltageChannels; ++v) {
            p.grpWave->setValue(k + 1, v + 1, VoltageWave[voltage][static_cast<size_t>(v)]);
        }
    }
}

void ShowNoHarmonicEvents() {
    HarEventSlots.fill(kNoHarmonicEvent);
    ForgetFftRecord();
    if (auto* fft = qobject_cast<frmFFT*>(FindForm(kFft)); fft != nullptr && fft->isVisible()) {
        fft->setWindowTitle(GetText(kTextFft));
        ShowPlaceholder(fft->panel(kFftPanel), kNoValue);
        ShowFFTGrid();
    }
    auto* window = qobject_cast<frmHarEve*>(FindForm(kHarEve));
    if (window == nullptr) {
        return;
    }
    window->showCaption();
    window->showPhasesOfController();
    window->showLogin();
    for (int i = 0; i < frmHarEve::kPanels; ++i) {
        ShowPlaceholder(window->panel(i), kNoValue);
    }
}

void LeggoDev_HarEve() {
    if (!IsPelm()) {
        ShowNoHarmonicEvents();
        if (auto* window = qobject_cast<frmHarEve*>(FindForm(kHarEve))) {
            window->cmdExit()->setEnabled(true);
        }
        return;
    }
    WaitPointer busy;
    ShowForm(kHarEve, FormShow::Owned);
    QPointer<frmHarEve> window = qobject_cast<frmHarEve*>(FindForm(kHarEve));
    if (window == nullptr) {
        return;
    }
    window->showCaption();
    // The window may have been opened just now: the read is its job from here on.
    const DeviceJob job(window.data());
    window->cmdExit()->setEnabled(false);

    const auto newest = ReadBlock(kNewestIndex, 1);
    const int n = newest ? ((*newest)[0] << 8) | (*newest)[1] : -1;
    const bool ringKnown = n >= 0 && n < kRingSlots;
    if (newest && !ringKnown) {
        WriteLog(QStringLiteral("[LeggoDev_HarEve] newest index out of range: ") +
                 QString::number(n));
    }
    // The records are read one after the other: the close of the window or the program's end
    // ends the read at the next record, and a controller fallen silent ends it as well (the
    // records not read show the failure).
    const JobSilence silence;
    bool open = true;
    for (int i = 0; i < kRingSlots && open; ++i) {
        open = IsFormLoaded(kHarEve) && Alive(QPointer<HarmonicEventView>(window.data())) &&
               !JobSilence::endAsked();
        if (!open) {
            break;
        }
        if (!ringKnown || silence.silenced()) {
            ShowReadFailed(window.data(), i);
            continue;
        }
        int16_t slot = static_cast<int16_t>(n - i < 0 ? n - i + kRingSlots : n - i);
        HarEventSlots[static_cast<size_t>(i)] = slot;
        LeggoDev_EventRecord(slot, static_cast<int16_t>(i), kHarEve);
    }
    open = open && !JobSilence::endAsked() && Alive(QPointer<HarmonicEventView>(window.data()));
    if (open && silence.silenced()) {
        ShowReadFailed(window.data(), kHiSlot);
    } else if (open) {
        HarEventSlots[kHiSlot] = kHiSlot;
        int16_t slot = kHiSlot;
        LeggoDev_EventRecord(slot, kHiSlot, kHarEve);
    }
    if (window != nullptr) {
        window->cmdExit()->setEnabled(true);
    }
}

void LeggoDev_LiveFFT() {
    if (!IsPelm()) {
        return;
    }
    WaitPointer busy;
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kWriteSingle, kCapture, kCaptureCommand);
    // Without the capture the record still holds the one before: it is not shown as live.
    if (!QueryOk) {
        ShowReadFailed(FindView(kFft), kFftPanel);
        return;
    }
    Pausa(0.1);
    // Closed meanwhile: the capture is not shown, and the window does not come back.
    if (!IsFormShown(kFft)) {
        return;
    }
    int16_t slot = kLiveSlot;
    LeggoDev_EventRecord(slot, kFftPanel, kFft);
}

void ShowFFTGrid() {
    auto* window = qobject_cast<frmFFT*>(FindForm(kFft));
    if (window == nullptr || !window->isVisible()) {
        return;
    }
    QTableWidget* grid = window->GriFFT();
    grid->setUpdatesEnabled(false);
    const int n = DeviceStatus.ThreePhase ? 3 : 1;
    window->layoutGrid(n);
    window->showPhasesOfController();
    for (int c = 0; c <= n; ++c) {
        for (int j = 0; j < kFftBytes; ++j) {
            const int value = FftTable[static_cast<size_t>(c)][static_cast<size_t>(j)];
            const bool unread = value == kFftUnread;
            auto* item =
                new QTableWidgetItem(unread ? kNoValue : FormatNumber(value, kThreeDigits));
            item->setTextAlignment(Qt::AlignCenter);
            item->setForeground(value >= 6 ? QColor(255, 0, 0) : QColor(0, 0, 0));
            grid->setItem(c + 1, j + 1, item);
        }
    }
    grid->setCurrentCell(0, 0);
    grid->setUpdatesEnabled(true);
}

}  // namespace pelm
