#include "datalog/EventLog.h"

#include <QDateTime>
#include <QFont>
#include <QPainter>
#include <QPrinter>

#include <memory>

#include "base/Clock.h"
#include "base/DebugLog.h"
#include "base/EventPump.h"
#include "base/NumberText.h"
#include "base/TextHelpers.h"
#include "base/WaitPointer.h"
#include "datalog/EventListText.h"
#include "datalog/EventViewHelpers.h"
#include "datalog/PrinterChoice.h"
#include "datalog/frmLiveEvents.h"
#include "link/JobSilence.h"
#include "link/LinkBuffers.h"
#include "link/ModBusQuery.h"
#include "link/ReplyDecoders.h"
#include "state/ControllerIdentity.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/EventViews.h"
#include "state/Language.h"
#include "state/QueryOk.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kReadInput = 4;
constexpr int kWriteSingle = 6;
constexpr int32_t kPelmMarker = 0x2026;  // head, then count
constexpr int32_t kPelmEvents = 0x1D00;  // four registers per ring slot
constexpr int kPelmEventRegisters = 4;
constexpr int32_t kTarvMarker = 0x5030;  // count (high byte), sequence byte (low byte)
constexpr int32_t kTarvNextEvent = 0x5032;
constexpr int kTarvEventRegisters = 43;
constexpr int kTarvEventCharacters = 2 * kTarvEventRegisters;
constexpr int kTarvRowsBeforeWrap = 250;
constexpr int kReplyData = 3;

constexpr int kTextEventLog = 2172;
constexpr int kTextReadFailed = 29001;

// The controller whose log EventLogHead describes: another one (another slot, family or model,
// or the same slot reached at another link address or dialled station) makes the next poll
// reload its whole log, whatever its marker happens to be.
ControllerIdentity shownFor;

void ForgetMarkerOfAnotherInstrument() {
    const ControllerIdentity now = CurrentController();
    if (now != shownFor) {
        ForgetEventLog();
        shownFor = now;
    }
}

QString Caption() {
    return GetText(kTextEventLog) + QStringLiteral(" - ") + CurrentInstrumentName();
}

// The number of ring slots to read from cursor on, or nullopt for a whole reload.
std::optional<int> NewPelmEvents(int cursor, int head, int count) {
    if (cursor < 0 || cursor >= kPelmEventSlots) {
        return std::nullopt;
    }
    const int n = head > cursor ? head - cursor : head - cursor + count;
    if (n < 0 || n > count) {
        return std::nullopt;  // the device's log was cleared or refilled meanwhile
    }
    return n;
}

LiveEventRecord FailedEvent() {
    LiveEventRecord failed;
    failed.ReadFailed = true;
    return failed;
}

}  // namespace

QString ReadFailedText() {
    const QString text = GetText(kTextReadFailed);
    return text.isEmpty() ? QStringLiteral("read failed") : text;
}

LiveEventRecord DecodePelmEvent(std::span<const uint8_t, 8> b, int16_t languageIndex) {
    LiveEventRecord e;
    e.Time =
        TwoDigits(b[0]) + QLatin1Char(':') + TwoDigits(b[1]) + QLatin1Char(':') + TwoDigits(b[2]);
    const QString day = TwoDigits(b[3]);
    const QString month = TwoDigits(b[4]);
    const QString year = TwoDigits(b[5]);
    e.Date = languageIndex == 1 ? month + QLatin1Char('-') + day + QLatin1Char('-') + year
                                : day + QLatin1Char('-') + month + QLatin1Char('-') + year;
    e.Code = static_cast<uint16_t>((b[6] << 8) | b[7]);
    return e;
}

LiveEventRecord DecodeTarvEvent(const QString& c) {
    LiveEventRecord e;
    e.Date = TrimBlanks(c.mid(0, 10));
    e.Time = TrimBlanks(c.mid(11, 8));
    e.CodeText = TrimBlanks(c.mid(20, 5));
    e.Text = CleanSpaces(TrimBlanks(c.mid(26, 60)));
    return e;
}

QStringList EventLogHeader() {
    return {QString(), GetText(12), GetText(13), GetText(16)};
}

QList<QStringList> PelmEventRows() {
    const int count = DeviceEventCount;
    int a = DeviceEventHead >= count ? 0 : DeviceEventHead;
    QList<QStringList> rows;
    for (int r = 1; r <= count; ++r) {
        const LiveEventRecord& e = PelmEventRing[static_cast<size_t>(a)];
        const QString event = e.ReadFailed
                                  ? ReadFailedText()
                                  : QLatin1Char('[') + Digits(e.Code, 3) + QStringLiteral("] - ") +
                                        GetText(kPelmEventTexts.idOf(e.Code));
        rows << QStringList{TwoDigits(r), e.Date, e.Time, event};
        a = a + 1 >= count ? 0 : a + 1;
    }
    return rows;
}

QList<QStringList> TarvEventRows(int count) {
    QList<QStringList> rows;
    for (int r = 1; r <= count; ++r) {
        const int entry = r <= kTarvRowsBeforeWrap ? r : r - kTarvRowsBeforeWrap;
        const LiveEventRecord& e = TarvEventList[static_cast<size_t>(entry)];
        rows << QStringList{TwoDigits(r), e.Date, e.Time,
                            QLatin1Char('[') + e.CodeText + QStringLiteral("] - ") + e.Text};
    }
    return rows;
}

void ForgetEventLog() {
    EventLogHead = -1;
    DeviceEventHead = 0;
    DeviceEventCount = 0;
    PelmEventRing = {};
    TarvEventList = {};
}

void LeggoDev_EventLog() {
    ForgetMarkerOfAnotherInstrument();
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput, kPelmMarker, 2);
    if (!QueryOk) {
        return;
    }
    const int head = RxWord(kReplyData);
    const int count = RxWord(kReplyData + 2);
    if (head >= kPelmEventSlots || count > kPelmEventSlots) {
        WriteLog(QStringLiteral("[LeggoDev_EventLog] marker out of range: head %1, count %2")
                     .arg(head)
                     .arg(count));
        return;
    }
    DeviceEventHead = static_cast<int16_t>(head);
    DeviceEventCount = static_cast<int16_t>(count);
    if (DeviceEventHead == EventLogHead) {
        return;
    }
    WaitPointer busy;
    const std::optional<int> fresh = NewPelmEvents(EventLogHead, head, count);
    int cursor = fresh ? EventLogHead : 0;
    const int n = fresh.value_or(count);
    bool complete = true;
    // The slots are read one by one: a controller that stopped answering (or the close of the
    // window, the program's end) ends the reading; the slots not reached are read at a later poll.
    const JobSilence silence;
    for (int i = 0; i < n; ++i) {
        if (silence.stop()) {
            complete = false;
            break;
        }
        const int d = cursor;
        cursor = d + 1 >= kPelmEventSlots ? 0 : d + 1;
        QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput,
                              kPelmEvents + kPelmEventRegisters * d, kPelmEventRegisters);
        auto& slot = PelmEventRing[static_cast<size_t>(d)];
        if (!QueryOk) {
            slot = FailedEvent();
            complete = false;
            continue;
        }
        slot = DecodePelmEvent(std::span<const uint8_t, 8>(RxBuf.data() + kReplyData, 8),
                               LanguageIndex);
    }
    // A slot that failed is read again at the next poll.
    if (complete) {
        EventLogHead = DeviceEventHead;
    }
    ShowEventLog();
}

void LeggoDev_EventLog_Tarv() {
    ForgetMarkerOfAnotherInstrument();
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput, kTarvMarker, 1);
    if (!QueryOk) {
        return;
    }
    DeviceEventCount = RxBuf[kReplyData];
    DeviceEventHead = RxBuf[kReplyData + 1];
    if (DeviceEventHead == EventLogHead) {
        return;
    }
    WaitPointer busy;
    for (int i = 1; i <= DeviceEventCount; ++i) {
        // Without the rewind the reads would start at the controller's cursor and give the
        // list shifted: nothing is read, and the next poll tries again from the first event.
        if (i == 1 && !ModBusQuery(CurrentInstrument.Slot, kWriteSingle, kTarvMarker, 1)) {
            QueryOk = false;
            WriteLog(QStringLiteral("Err rewind"));
            return;
        }
        QueryOk =
            ModBusQuery(CurrentInstrument.Slot, kReadInput, kTarvNextEvent, kTarvEventRegisters);
        if (!QueryOk) {
            // The marker stays as it was, so the next poll reads the list again.
            WriteLog(QStringLiteral("Err ans: ") + QString::number(i));
            return;
        }
        TarvEventList[static_cast<size_t>(i)] =
            DecodeTarvEvent(RxStringa(kReplyData, kTarvEventCharacters - 1, false));
    }
    EventLogHead = DeviceEventHead;
    ShowEventLog_Tarv(DeviceEventCount);
}

void ShowEventLog() {
    frmLiveEvents* window = OpenLiveEventsWindow();
    if (window == nullptr) {
        return;
    }
    window->showEvents(Caption(), PelmEventRows(), frmLiveEvents::Scroll::ToLast);
}

void ShowNoEventLog() {
    frmLiveEvents* window = OpenLiveEventsWindow();
    if (window == nullptr) {
        return;
    }
    window->showEvents(Caption(), {}, frmLiveEvents::Scroll::ToFirst);
}

void ShowEventLog_Tarv(int count) {
    frmLiveEvents* window = OpenLiveEventsWindow();
    if (window == nullptr) {
        return;
    }
    window->showEvents(Caption(), TarvEventRows(count), frmLiveEvents::Scroll::ToFirst);
}

void PrintEventLog() {
    frmLiveEvents* window = OpenLiveEventsWindow();
    if (window == nullptr) {
        return;
    }
    std::unique_ptr<QPrinter> printer = printerChoice().chosenPrinter(window);
    if (!printer) {
        return;
    }
    const QString caption = window->windowTitle();
    const QStringList banner = EventListPrintBanner(clock().now(), caption);
    const QStringList rows = EventListPrintRows(window->rowTexts());
    WaitPointer busy;
    QPainter painter;
    if (!painter.begin(printer.get())) {
        WriteLog(QStringLiteral("[PrintEventLog] the printer cannot be opened"));
        return;
    }
    // Columns are character positions, so the list is printed in a fixed-pitch face.
    QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(true);
    painter.setFont(font);
    const QRect page = painter.viewport();
    int y = painter.fontMetrics().ascent();
    const auto printLine = [&](const QString& line) {
        if (y + painter.fontMetrics().descent() > page.height()) {
            printer->newPage();
            y = painter.fontMetrics().ascent();
        }
        painter.drawText(0, y, line);
        y += painter.fontMetrics().lineSpacing();
    };
    for (const QString& line : banner) {
        printLine(line);
    }
    font.setBold(false);
    painter.setFont(font);
    printLine(QString());
    for (const QString& line : rows) {
        printLine(line);
    }
    painter.end();
}

}  // namespace pelm
