#include "datalog/DataLogger.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include "base/Clock.h"
#include "base/DebugLog.h"
#include "base/NumberText.h"
#include "base/Pause.h"
#include "base/ProgramDb.h"
#include "link/LinkBuffers.h"
#include "link/ModBusQuery.h"
#include "link/ReplyDecoders.h"
#include "link/ReplyLedger.h"
#include "state/InstrumentTable.h"
#include "state/LogSettings.h"
#include "state/MeasureTables.h"
#include "state/QueryOk.h"

namespace pelm {

namespace {

constexpr int MaxItems = 64;

// The day of the last purge made by the logger; invalid until the first sample of the run.
QDate lastPurgeDay;

// Samples wait in memory for the database (the debug log has said so once).
bool samplesWaiting = false;
// The oldest waiting samples are being dropped (the debug log has said so once).
bool samplesDropped = false;

// A sample taken whose last answer nothing after it has proven yet: a reply that comes later (a
// copy the controller sent before its own, the own one come late) would prove it another
// request's. It goes nowhere, not even among the samples that wait for the database, until the
// link's later looks judge it.
struct HeldSample {
    QDateTime when;
    QStringList values;
    // The items the values were read for: the list may change before the sample is judged.
    std::vector<LogItem> items;
    // The answer each value came from (0 for none).
    std::vector<uint64_t> replies;
    // The newest answer the link had handed over when the sample was last judged.
    uint64_t newestSeen = 0;
    // Taken in this call: the look that ended it was its first; the next one judges it.
    bool fresh = true;
};

// Oldest first: they go to the database in the order they were taken.
std::deque<HeldSample> heldSamples;

const InstrumentRecord& instrument(int slot) {
    static const InstrumentRecord none{};
    if (slot < 1 || slot >= static_cast<int>(InstrumentTable.size())) {
        return none;
    }
    return InstrumentTable[static_cast<size_t>(slot)];
}

const MeasureEntryRecord& itemMeasure(const LogItem& item) {
    return MeasureEntry(instrument(item.Slot).DeviceType, item.Entry);
}

int itemCount() {
    return std::clamp<int>(LogSettings.ItemCount, 0, MaxItems);
}

// What became of one item's read.
enum class ItemRead { Value, Absent, Refused, Unanswered };

// The text of item i; empty when the item's instrument is absent or its read failed. The number
// of the answer it came from goes to reply.
ItemRead sampleItem(int i, QString* text, uint64_t* reply) {
    const LogItem& item = LogSettings.Items[static_cast<size_t>(i)];
    const InstrumentRecord& device = instrument(item.Slot);
    if (device.Present == 0) {
        return ItemRead::Absent;
    }
    const MeasureEntryRecord& measure = itemMeasure(item);
    QueryOk = ModBusQuery(item.Slot, 4, measure.Register, 2, 9);
    if (!QueryOk) {
        return LastQueryUnanswered() ? ItemRead::Unanswered : ItemRead::Refused;
    }
    *reply = LastReplyNumber();
    // The scale from the decimals in double precision: a single-precision 0.1 would already
    // show in the last digit of a large value.
    *text = LogValueText(measure.ValueType, device.DeviceType, std::pow(10.0, -measure.Decimals),
                         LogItemDisplay[static_cast<size_t>(i)]);
    return ItemRead::Value;
}

// The purge of the first sample of the run and of each new day; one the database refuses is
// tried again at the next sample.
void purgeOncePerDay() {
    const QDate today = clock().now().toLocalTime().date();
    if (lastPurgeDay == today) {
        return;
    }
    if (PurgeDataLog(LogSettings.Days)) {
        lastPurgeDay = today;
    }
}

// Stores the waiting samples when the database takes them. A refusal (another program holds a
// lock on the file, the disk is full, the file is read-only) holds nothing up: the samples
// keep waiting, and the debug log says so once, not the operator with a box that would stop
// the polling.
// Why the data-log table does not read now, in the database's own words ("database is locked"
// while another program holds the file); the connection keeps no such reason of its own.
QString tableUnreadable() {
    QSqlQuery query(LogDb());
    if (!query.exec(QStringLiteral("SELECT 1 FROM DataLog LIMIT 1"))) {
        return query.lastError().text();
    }
    return QStringLiteral("the table DataLog cannot be read");
}

// The debug log's line for samples that begin to wait, with the reason they really wait for.
QString whySamplesWait(bool copyGoesOn, const QString& error) {
    if (copyGoesOn && LogItemEditsHeld()) {
        return QStringLiteral(
            "[RegistraLog] the options window holds edits of the logged items: "
            "the samples wait in memory for its end");
    }
    if (copyGoesOn) {
        return QStringLiteral(
            "[RegistraLog] the value fields are being rebuilt: the samples wait "
            "in memory until it is done");
    }
    return QStringLiteral("[RegistraLog] the database does not take the samples now (") + error +
           QStringLiteral("): they wait in memory until it does, at most ") +
           QString::number(MaxWaitingRecords);
}

[[nodiscard]] bool storeWaiting() {
    const int waiting = WaitingDataLogRecords();
    QString error;
    // A rebuild of the value fields the database refused goes on a batch at a time; the samples
    // wait for its end.
    bool stored = ContinueOwedRebuild(&error);
    const bool copyGoesOn = !stored && error.isEmpty();
    if (stored && !LogItemEditsHeld()) {
        // Value fields that items added since the table was built still lack (the values
        // already logged stay); the waiting samples go in first. An options window's edits are
        // not the logger's to apply: the samples taken with them wait for its OK or Cancel.
        const int fields = DataLogFieldCount();
        if (fields < 0) {
            // A lock that keeps even the table's layout from being read.
            error = tableUnreadable();
            stored = false;
        } else if (fields < itemCount() + 3 || LogTableChanges != 0) {
            if (fields < itemCount() + 3) {
                LogTableChanges |= 1;
            }
            stored = ApplyLogTableChanges(&error);
        }
    }
    stored = stored && StoreWaitingDataLogRecords(&error);
    if (!stored) {
        if (!copyGoesOn && error.isEmpty()) {
            error = tableUnreadable();
        }
        // Kept in the file beside the database, should the program end before it takes them.
        KeepDataLogBacklogFile();
        if (!samplesWaiting) {
            samplesWaiting = true;
            WriteLog(whySamplesWait(copyGoesOn, error));
        }
        return false;
    }
    if (samplesWaiting) {
        WriteLog(QStringLiteral("[RegistraLog] ") + QString::number(waiting) +
                 QStringLiteral(" waiting samples stored"));
    }
    samplesWaiting = false;
    samplesDropped = false;
    return true;
}

void keepSample(const HeldSample& sample) {
    if (KeepDataLogRecord(sample.when, sample.values, sample.items) || samplesDropped) {
        return;
    }
    samplesDropped = true;
    WriteLog(QStringLiteral("[RegistraLog] more than ") + QString::number(MaxWaitingRecords) +
             QStringLiteral(" samples wait for the database: the oldest are dropped"));
}

void notifyViews() {
    if (auto* graph = dynamic_cast<DataLogGraphView*>(dataLogGraphWindow());
        graph != nullptr && graph->autoRefresh()) {
        graph->appendNewest();
    }
    if (auto* window = dataLogWindow(); window != nullptr && window->autoRefresh()) {
        AggiornaLog();
    }
}

// The answers after one that its own reply, come late, can land in: the next request's, or,
// when it comes together with that request's own, the one after.
constexpr uint64_t kLateReplyReach = 2;

// Whether one of the answers just after number was proven void: the own reply of the request
// that took number, later than what it took, lands in the request after it, so that request's
// answer is the one the link proves void, and the value of number is as doubtful.
bool doubtedAfter(uint64_t number) {
    const uint64_t newest = NewestReplyNumber();
    for (uint64_t later = number + 1; later <= number + kLateReplyReach && later <= newest;
         ++later) {
        if (ReplyVoid(later)) {
            return true;
        }
    }
    return false;
}

// Empties the values whose answers were proven another request's, with doubted the number of an
// answer a later proof made doubtful (0: none). Answers whether any value is left.
bool dropVoidValues(QStringList& values, const std::vector<uint64_t>& replies, uint64_t doubted) {
    bool anyLeft = false;
    for (qsizetype k = 0; k < values.size(); ++k) {
        const uint64_t reply = replies[static_cast<std::size_t>(k)];
        const bool voided = ReplyVoid(reply) || (doubted != 0 && reply == doubted);
        if (!voided || values[k].isEmpty()) {
            anyLeft = anyLeft || !values[k].isEmpty();
            continue;
        }
        values[k].clear();
        WriteLog(QStringLiteral("[RegistraLog] the reply for item ") + QString::number(k + 1) +
                 QStringLiteral(" was out of step: the item stays empty in this sample"));
    }
    return anyLeft;
}

uint64_t lastAnswerOf(const HeldSample& sample) {
    return *std::max_element(sample.replies.cbegin(), sample.replies.cend());
}

// What the link's look now makes of a held sample.
enum class Verdict { Held, Proven };

// Every answer but the last was proven by the request after it. The last is proven by the
// requests after it once the answers it could reach stand, or by a look at an idle link: no
// answer came since the sample was last judged, and nothing waits on the link. Proven void (its
// own bytes followed it, or an answer just after it was void), its value is emptied.
Verdict judge(HeldSample& sample) {
    const uint64_t last = lastAnswerOf(sample);
    if (last == 0) {
        return Verdict::Proven;
    }
    if (sample.fresh) {
        return Verdict::Held;
    }
    const uint64_t newest = NewestReplyNumber();
    if (ReplyVoid(last) || doubtedAfter(last)) {
        return Verdict::Proven;
    }
    if (newest >= last + kLateReplyReach || newest == sample.newestSeen) {
        return Verdict::Proven;
    }
    sample.newestSeen = newest;
    return Verdict::Held;
}

// A judged sample's values of answers proven void are emptied; false when none is left.
bool emptyVoidValues(HeldSample& sample) {
    const uint64_t last = lastAnswerOf(sample);
    const uint64_t doubted = ReplyVoid(last) || doubtedAfter(last) ? last : 0;
    return dropVoidValues(sample.values, sample.replies, doubted);
}

// Judges the held samples, oldest first, and keeps for the database those proven, with what a
// proof voided left empty. Answers whether any was kept.
bool keepProvenSamples() {
    if (heldSamples.empty()) {
        return false;
    }
    // Bytes that wait on the link now prove the last answer void.
    LookAfterReplies();
    bool kept = false;
    while (!heldSamples.empty() && judge(heldSamples.front()) == Verdict::Proven) {
        HeldSample sample = std::move(heldSamples.front());
        heldSamples.pop_front();
        if (!emptyVoidValues(sample)) {
            continue;
        }
        if (!kept) {
            purgeOncePerDay();
        }
        keepSample(sample);
        kept = true;
    }
    for (HeldSample& sample : heldSamples) {
        sample.fresh = false;
    }
    return kept;
}

// Reads every logged item and holds the sample for the link's later looks to judge; nothing
// when no value was read.
void takeSample() {
    CalcolaUnitaLog();
    HeldSample sample;
    sample.items = LoggedDataLogItems();
    // Controllers that stopped answering in this sample: each costs one time-out per sample,
    // and its later items stay empty, while the items of the others are still read.
    std::set<int16_t> silent;
    for (int i = 1; i <= itemCount(); ++i) {
        QString text;
        uint64_t reply = 0;
        const int16_t slot = LogSettings.Items[static_cast<size_t>(i)].Slot;
        const ItemRead read =
            silent.contains(slot) ? ItemRead::Unanswered : sampleItem(i, &text, &reply);
        if (read == ItemRead::Unanswered && silent.insert(slot).second) {
            WriteLog(QStringLiteral("[RegistraLog] no answer for item ") + QString::number(i) +
                     QStringLiteral(": the sample reads no more items of slot ") +
                     QString::number(slot));
        }
        // The sample's moment is the first value's: a slow reply later on does not move it.
        if (read == ItemRead::Value && !sample.when.isValid()) {
            sample.when = clock().now();
        }
        sample.values << text;
        sample.replies.push_back(reply);
    }
    if (!sample.when.isValid()) {
        return;
    }
    // The look that ends the sample: bytes already come void the last answer now.
    LookAfterReplies();
    if (!dropVoidValues(sample.values, sample.replies, 0)) {
        return;
    }
    sample.newestSeen = NewestReplyNumber();
    heldSamples.push_back(std::move(sample));
}

}  // namespace

void CalcolaUnitaLog() {
    for (int i = 1; i <= itemCount(); ++i) {
        const MeasureEntryRecord& measure = itemMeasure(LogSettings.Items[static_cast<size_t>(i)]);
        LogItemDisplayEntry& display = LogItemDisplay[static_cast<size_t>(i)];
        const QString& unit = measure.Unit;
        if (unit == QLatin1String("W") || unit == QLatin1String("VA") ||
            unit == QLatin1String("Var")) {
            display.Unit = QLatin1Char('k') + unit;
            display.Divisor = 1000;
            display.Format = measure.Decimals == 0   ? QStringLiteral("####0.00")
                             : measure.Decimals == 1 ? QStringLiteral("#####0.0")
                                                     : QStringLiteral("######0");
            continue;
        }
        display.Unit = unit;
        display.Divisor = 1;
        display.Format = measure.Format;
    }
}

QString LogValueText(uint8_t valueType, uint8_t family, double scale,
                     const LogItemDisplayEntry& display) {
    double raw = 0.0;
    QString suffix;
    switch (valueType) {
        case 0:
            raw = RxValore(3, 2);
            break;
        case 1:
            raw = RxValoreFormato(3, 2, family);
            break;
        case 2:
            raw = RxValoreModulo(3, 2);
            break;
        case 3:
            raw = RxValoreSegnato(3, 2);
            break;
        case 4:
            raw = RxValoreSegnato(3, 2);
            suffix = RxFlagBits != 0 ? QStringLiteral(" CAP") : QStringLiteral(" IND");
            break;
        case 5:
            raw = RxWord(3);
            break;
        default:
            break;
    }
    const double divisor = display.Divisor == 0 ? 1.0 : display.Divisor;
    return FormatNumber(scale * raw / divisor, display.Format) + suffix;
}

void RegistraLog() {
    const double now = TimerSec();
    if (std::fabs(now - LastLogSample) > LogSettings.Interval) {
        LastLogSample = now;
        takeSample();
    }
    const NoLockWait noWait;
    const bool kept = keepProvenSamples();
    // Samples that wait for the database go in as soon as it takes them.
    if (!kept && WaitingDataLogRecords() == 0) {
        return;
    }
    if (storeWaiting()) {
        notifyViews();
    }
}

void KeepHeldDataLogSamples() {
    if (heldSamples.empty()) {
        return;
    }
    // No later look will come: this one, at the link as it is left, is the last that can prove
    // a held answer void.
    LookAfterReplies();
    qsizetype kept = 0;
    for (HeldSample& sample : heldSamples) {
        if (!emptyVoidValues(sample)) {
            continue;
        }
        keepSample(sample);
        ++kept;
    }
    WriteLog(QStringLiteral("[RegistraLog] ") + QString::number(heldSamples.size()) +
             QStringLiteral(" samples still held at the end judged by a last look, ") +
             QString::number(kept) + QStringLiteral(" kept"));
    heldSamples.clear();
}

void ResetDataLogger() {
    LastLogSample = 0.0;
    lastPurgeDay = QDate();
    samplesWaiting = false;
    samplesDropped = false;
    heldSamples.clear();
    LogItemDisplay = {};
}

}  // namespace pelm
