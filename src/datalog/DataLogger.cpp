#include "datalog/DataLogger.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/DebugLog.h"
#include "base/NumberText.h"
#include "base/Pause.h"
#include "base/Prompts.h"
#include "link/LinkBuffers.h"
#include "link/ModBusQuery.h"
#include "link/ReplyDecoders.h"
#include "state/InstrumentTable.h"
#include "state/LogSettings.h"
#include "state/MeasureTables.h"
#include "state/QueryOk.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

constexpr int MaxItems = 64;

constexpr int SampleNotStoredText = 8153;

// The day of the last purge made by the logger; invalid until the first sample of the run.
QDate lastPurgeDay;

// The last sample could not be stored (the operator has been told).
bool storeFailing = false;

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

// The text of item i, or a null text when the item's instrument is absent or its read failed.
QString sampleItem(int i) {
    const LogItem& item = LogSettings.Items[static_cast<size_t>(i)];
    const InstrumentRecord& device = instrument(item.Slot);
    if (device.Present == 0) {
        return {};
    }
    const MeasureEntryRecord& measure = itemMeasure(item);
    QueryOk = ModBusQuery(item.Slot, 4, measure.Register, 2, 9);
    if (!QueryOk) {
        return {};
    }
    // The scale from the decimals in double precision: a single-precision 0.1 would already
    // show in the last digit of a large value.
    return LogValueText(measure.ValueType, device.DeviceType, std::pow(10.0, -measure.Decimals),
                        LogItemDisplay[static_cast<size_t>(i)]);
}

void purgeOncePerDay() {
    const QDate today = clock().now().toLocalTime().date();
    if (lastPurgeDay == today) {
        return;
    }
    lastPurgeDay = today;
    EliminaLogVecchi(LogSettings.Days);
}

// A sample the database refused (a full disk, an I/O error, a locked file) is logged each time;
// the operator is told of the first of a run of failures, and the next record stored ends the
// run.
void sampleNotStored(const QString& error) {
    WriteLog(QStringLiteral("[RegistraLog] sample not stored: ") + error);
    if (!storeFailing) {
        storeFailing = true;
        prompts().message(GetText(SampleNotStoredText) + QLatin1Char('\n') + error, GetText(104),
                          PromptIcon::Critical);
    }
}

// Appends the sample's record, first adding the value fields that items added since the
// table was built still lack (the values already logged stay).
[[nodiscard]] bool storeSample(const QStringList& values) {
    QString error;
    if (DataLogFieldCount() < itemCount() + 3) {
        LogTableChanges |= 1;
        if (!ApplyLogTableChanges(&error)) {
            sampleNotStored(error);
            return false;
        }
    }
    if (!AppendDataLogRecord(clock().now(), values, &error)) {
        sampleNotStored(error);
        return false;
    }
    storeFailing = false;
    return true;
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
        return;
    }
    LastLogSample = now;
    CalcolaUnitaLog();
    QStringList values;
    bool anyRead = false;
    for (int i = 1; i <= itemCount(); ++i) {
        const QString text = sampleItem(i);
        anyRead = anyRead || !text.isNull();
        values << (text.isNull() ? QStringLiteral("") : text);
    }
    if (!anyRead) {
        return;
    }
    purgeOncePerDay();
    if (!storeSample(values)) {
        return;
    }
    notifyViews();
}

void ResetDataLogger() {
    LastLogSample = 0.0;
    lastPurgeDay = QDate();
    storeFailing = false;
    LogItemDisplay = {};
}

}  // namespace pelm
