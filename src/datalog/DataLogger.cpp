#include "datalog/DataLogger.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

void keepSample(const QDateTime& when, const QStringList& values) {
    if (KeepDataLogRecord(when, values) || samplesDropped) {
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

// Empties the values whose answers were proven another request's, the last one's by a look at
// the link now. Answers whether any value is left.
bool dropVoidValues(QStringList& values, const std::vector<uint64_t>& replies) {
    LookAfterReplies();
    bool anyLeft = false;
    for (qsizetype k = 0; k < values.size(); ++k) {
        const uint64_t reply = replies[static_cast<std::size_t>(k)];
        if (!ReplyVoid(reply)) {
            anyLeft = anyLeft || !values[k].isEmpty();
            continue;
        }
        values[k].clear();
        WriteLog(QStringLiteral("[RegistraLog] the reply for item ") + QString::number(k + 1) +
                 QStringLiteral(" was out of step: the item stays empty in this sample"));
    }
    return anyLeft;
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
    if (std::fabs(now - LastLogSample) <= LogSettings.Interval) {
        // Samples that wait for the database go in as soon as it takes them.
        if (WaitingDataLogRecords() > 0) {
            const NoLockWait noWait;
            if (storeWaiting()) {
                notifyViews();
            }
        }
        return;
    }
    LastLogSample = now;
    CalcolaUnitaLog();
    QStringList values;
    // The sample's moment is the first value's: a slow reply later on does not move it.
    QDateTime when;
    // Controllers that stopped answering in this sample: each costs one time-out per sample,
    // and its later items stay empty, while the items of the others are still read.
    std::set<int16_t> silent;
    // The answer each value came from: one proven another request's afterwards leaves its item
    // empty in this sample.
    std::vector<uint64_t> replies;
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
        if (read == ItemRead::Value && !when.isValid()) {
            when = clock().now();
        }
        values << text;
        replies.push_back(reply);
    }
    if (!when.isValid() || !dropVoidValues(values, replies)) {
        return;
    }
    const NoLockWait noWait;
    purgeOncePerDay();
    keepSample(when, values);
    if (!storeWaiting()) {
        return;
    }
    notifyViews();
}

void ResetDataLogger() {
    LastLogSample = 0.0;
    lastPurgeDay = QDate();
    samplesWaiting = false;
    samplesDropped = false;
    LogItemDisplay = {};
}

}  // namespace pelm
