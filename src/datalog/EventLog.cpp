#include "datalog/EventLog.h"

#include <QDateTime>
#include <QFont>
#include <QPainter>
#include <QPrinter>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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
#include "link/CursorRead.h"
#include "link/JobSilence.h"
#include "link/LinkBuffers.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "link/QueryResult.h"
#include "link/ReadAgain.h"
#include "link/ReadInStep.h"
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

const QString kPelmEventsPass = QStringLiteral("[LeggoDev_EventLog]");
const QString kTarvEventsPass = QStringLiteral("[LeggoDev_EventLog_Tarv]");

struct TarvMarker {
    int16_t count = 0;
    int16_t sequence = 0;
};

std::optional<TarvMarker> readTarvMarker() {
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput, kTarvMarker, 1);
    if (!QueryOk) {
        return std::nullopt;
    }
    return TarvMarker{RxBuf[kReplyData], RxBuf[kReplyData + 1]};
}

// The whole Tarv list of count events, from the rewind of the controller's cursor on, each answer
// noted as taken (voided() should it prove another request's). False when a request fails.
bool readTarvList(int count, std::array<LiveEventRecord, kTarvEventEntries + 1>& list,
                  const std::function<void()>& voided) {
    // Each read moves the cursor on, and an event carries its date and time to the second: an
    // answer the same as the one before is a reply sent twice, taken for this read, whose own
    // reply would then be taken for the next, and so on to the list's end, where nothing is left
    // to prove it. The list is read again whole, as for an answer proven void.
    QString before;
    for (int i = 1; i <= count; ++i) {
        // Without the rewind the reads would start at the controller's cursor and give the
        // list shifted: nothing is read, and the next poll tries again from the first event.
        if (i == 1 && !ModBusQuery(CurrentInstrument.Slot, kWriteSingle, kTarvMarker, 1)) {
            QueryOk = false;
            WriteLog(QStringLiteral("Err rewind"));
            return false;
        }
        {
            const CursorRead next;
            QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput, kTarvNextEvent,
                                  kTarvEventRegisters);
        }
        // The link proved the reply another request's: asked again alone, the read would bring
        // the next event. The list is read again whole, as for an answer voided afterwards.
        if (!QueryOk && LastQueryResult() == QueryResult::OutOfStep) {
            voided();
            return true;
        }
        if (!QueryOk) {
            // The marker stays as it was, so the next poll reads the list again.
            WriteLog(QStringLiteral("Err ans: ") + QString::number(i));
            return false;
        }
        QString event = RxStringa(kReplyData, kTarvEventCharacters - 1, false);
        if (i > 1 && event == before) {
            WriteLog(QStringLiteral("%1 event %2 came as the one before it: a reply sent twice")
                         .arg(kTarvEventsPass)
                         .arg(i));
            voided();
            return true;
        }
        TookFromLastAnswer(u"the event", i, voided);
        list[static_cast<size_t>(i)] = DecodeTarvEvent(event);
        before = std::move(event);
    }
    return true;
}

// A marker read in a pass of its own: it decides what is read next, so it is judged at once, and
// one of another request's answer is read again once, the link quiet. Nothing when it stays
// unread.
template <typename Marker, typename Read>
std::optional<Marker> markerInStep(const QString& pass, Read&& read) {
    std::optional<Marker> marker;
    const bool stands = ReadInStep(pass, [&](const std::function<void()>& voided) {
        marker = read();
        if (marker) {
            TookFromLastAnswer(u"the event marker", [&marker, voided] {
                marker.reset();
                voided();
            });
        }
        return marker.has_value();
    });
    if (!stands) {
        return std::nullopt;
    }
    return marker;
}

struct PelmMarker {
    int head = 0;
    int count = 0;
};

std::optional<PelmMarker> readPelmMarker() {
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput, kPelmMarker, 2);
    if (!QueryOk) {
        return std::nullopt;
    }
    return PelmMarker{RxWord(kReplyData), RxWord(kReplyData + 2)};
}

// Ring slot d into PelmEventRing, noted as taken from its answer: voided() is called should the
// answer prove another request's. False when the read fails; the slot then shows the failure.
bool readPelmEvent(int d, const std::function<void()>& voided) {
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput, kPelmEvents + kPelmEventRegisters * d,
                          kPelmEventRegisters);
    auto& slot = PelmEventRing[static_cast<size_t>(d)];
    if (!QueryOk) {
        slot = FailedEvent();
        return false;
    }
    TookFromLastAnswer(u"the event slot", d, voided);
    slot =
        DecodePelmEvent(std::span<const uint8_t, 8>(RxBuf.data() + kReplyData, 8), LanguageIndex);
    return true;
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
    // The marker decides which slots are read and where the next poll starts.
    const std::optional<PelmMarker> marker =
        markerInStep<PelmMarker>(kPelmEventsPass, readPelmMarker);
    if (!marker) {
        QueryOk = false;
        return;
    }
    const int head = marker->head;
    const int count = marker->count;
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
    std::vector<int> slots;
    for (int i = 0; i < n; ++i) {
        slots.push_back(cursor);
        cursor = cursor + 1 >= kPelmEventSlots ? 0 : cursor + 1;
    }
    // The slots are read one by one: a controller that stopped answering (or the close of the
    // window, the program's end) ends the reading; the slots not reached are read at a later poll.
    // A slot whose answer proves another request's is read again, the link quiet, at the end.
    const JobSilence silence;
    bool complete = true;
    std::vector<int> again;
    {
        LivePass pass(kPelmEventsPass);
        for (const int d : slots) {
            if (silence.stop()) {
                complete = false;
                break;
            }
            if (!readPelmEvent(d, [&again, d] { again.push_back(d); })) {
                complete = false;
            }
        }
        static_cast<void>(pass.commit());
    }
    const std::vector<int> unread = ReadAgainOnce(
        kPelmEventsPass, again, [&silence](int d, const std::function<void()>& voided) {
            return !silence.stop() && readPelmEvent(d, voided);
        });
    // Another request's event is not shown as this slot's: it is read again at the next poll.
    for (const int d : unread) {
        PelmEventRing[static_cast<size_t>(d)] = FailedEvent();
        complete = false;
    }
    // A slot that failed is read again at the next poll.
    if (complete) {
        EventLogHead = DeviceEventHead;
    }
    ShowEventLog();
}

void LeggoDev_EventLog_Tarv() {
    ForgetMarkerOfAnotherInstrument();
    const std::optional<TarvMarker> marker =
        markerInStep<TarvMarker>(kTarvEventsPass, readTarvMarker);
    if (!marker) {
        return;
    }
    if (marker->sequence == EventLogHead) {
        DeviceEventCount = marker->count;
        DeviceEventHead = marker->sequence;
        return;
    }
    WaitPointer busy;
    // The controller's cursor moves on with each event read, so one event cannot be asked again
    // alone: where an answer proves another request's, the whole list is read again once, the
    // link quiet; out of step again, the list shown and the marker stay as they were, and the next
    // poll reads it again.
    // The list and its marker are taken together, once the whole list stands: a list cut short
    // never shows (or prints) new events beside old ones, nor the old list under the new count.
    const int count = marker->count;
    auto list = TarvEventList;
    if (!ReadInStep(kTarvEventsPass, [count, &list](const std::function<void()>& voided) {
            return readTarvList(count, list, voided);
        })) {
        return;
    }
    TarvEventList = list;
    DeviceEventCount = marker->count;
    DeviceEventHead = marker->sequence;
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
