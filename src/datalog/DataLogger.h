#pragma once

#include <QString>

#include <array>
#include <cstdint>

#include "datalog/DataLogTable.h"

namespace pelm {

// How the values of a logged item are stored and shown: the unit after its caption, the
// divisor applied before formatting (1000 for W, VA and Var, which are kept in k-units) and
// the display pattern.
struct LogItemDisplayEntry {
    QString Unit;
    int16_t Divisor = 1;
    QString Format;
};

// Items 1 to 64; entry 0 is never used.
inline std::array<LogItemDisplayEntry, 65> LogItemDisplay{};

// Seconds of the tick count at the last sample; 0 at program start.
inline double LastLogSample = 0.0;

// The graph window, as the logger needs it: its Auto switch and the append of the records
// stored since its last one. It registers itself with setDataLogGraphWindow while it is open.
class DataLogGraphView : public DataLogReaderWindow {
  public:
    [[nodiscard]] virtual bool autoRefresh() const = 0;
    // Draws every record stored since the newest one drawn (several go in together when they
    // waited for the database).
    virtual void appendNewest() = 0;
};

// Recomputes LogItemDisplay for items 1 to LogSettings.ItemCount, each from the measure
// table of its own instrument's family.
void CalcolaUnitaLog();

// Takes a sample when more than LogSettings.Interval seconds have passed since the last one:
// reads every logged item of a present instrument (two registers with function 4 at its own
// slot), and appends one record, stamped when its first value was read, when at least one item
// was read. An item whose instrument is absent or that the controller refused is stored as the
// empty text; a request that brings no answer ends the reads of that controller for the sample
// (its later items stay empty, the other controllers' items are still read), so a silent
// controller costs one time-out per sample. The first sample of a run and
// the first sample of each new day also purge the records older than LogSettings.Days.
// The database is never waited for: a sample it does not take at once waits in memory (see
// KeepDataLogRecord) and goes in at a later pass, when it does.
void RegistraLog();

// The value text of an item for the raw reply in RxBuf (data from byte 3), decoded by the
// value type with the number format of the given family, scaled and formatted.
[[nodiscard]] QString LogValueText(uint8_t valueType, uint8_t family, double scale,
                                   const LogItemDisplayEntry& display);

// At the program's end, before the database closes: the samples still held for the link's later
// looks are judged by one look at the link as it is left, and those that stand wait for the
// database with the others (what a look has proven void left empty).
void KeepHeldDataLogSamples();

// Forgets the last sample and the last purge (a new run, in tests).
void ResetDataLogger();

}  // namespace pelm
