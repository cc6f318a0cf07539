#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <span>

#include "texts/TextIdTable.h"

namespace pelm {

// One event of a controller's event log, as the live events window lists it.
struct LiveEventRecord {
    QString Date;
    QString Time;
    uint16_t Code = 0;        // Pelm: the event code register, 0 to 65535
    QString CodeText;         // Tarv: the event code as the device writes it
    QString Text;             // Tarv: the event text; Pelm texts are looked up when shown
    bool ReadFailed = false;  // the device did not answer the read of this event
};

// The texts of the Pelm event codes 1 to 199; any other code is listed with its number alone.
inline constexpr TextIdTable kPelmEventTexts{.first = 1, .last = 199, .firstId = 1001};

// The ring of a Pelm event log and the list of a Tarv one.
inline constexpr int kPelmEventSlots = 40;
inline constexpr int kTarvEventEntries = 255;

// The device marker last read: Pelm, the ring slot of the next event (0 to 39); Tarv, the
// log's sequence byte (0 to 255). Both keep their values when their read fails.
inline int16_t DeviceEventHead = 0;
// Events the device holds: Pelm 0 to 40, Tarv 0 to 255.
inline int16_t DeviceEventCount = 0;

// A copy of the Pelm ring, slots 0 to 39.
inline std::array<LiveEventRecord, kPelmEventSlots> PelmEventRing{};
// The Tarv list, entries 1 to 255 in the device's order (entry 0 unused).
inline std::array<LiveEventRecord, kTarvEventEntries + 1> TarvEventList{};

// --- Decoding -------------------------------------------------------------------------------

// The eight bytes of a Pelm event (hours, minutes, seconds, day, month, year, code high, code
// low). The date is day-month-year, month first in English (language 1).
[[nodiscard]] LiveEventRecord DecodePelmEvent(std::span<const uint8_t, 8> bytes,
                                              int16_t languageIndex);

// The 86 characters of a Tarv event: date (0-9), time (11-18), code (20-24), text (26-85).
[[nodiscard]] LiveEventRecord DecodeTarvEvent(const QString& characters);

// --- Grid rows ------------------------------------------------------------------------------

// The header row: blank, date, time, event (texts 12, 13, 16).
[[nodiscard]] QStringList EventLogHeader();

// The rows of the Pelm ring, oldest first from the device head: row number, date, time and
// "[code] - text" (the text of the code, empty for a code without one).
[[nodiscard]] QList<QStringList> PelmEventRows();

// The rows of the Tarv list for count events.
[[nodiscard]] QList<QStringList> TarvEventRows(int count);

// --- Readers (run by the main loop's request dispatcher) --------------------------------------

// Forgets the log read so far (its marker and its rows): the next poll reads the whole log of
// the controller current then.
void ForgetEventLog();

// Reads what is new in the current Pelm's ring and refills the open live events window. The
// marker is read in a pass of its own before any slot; a marker or a slot whose answer proves
// another request's is read again once, the link quiet. A slot out of step again shows the read
// failed, and the next poll reads it again.
void LeggoDev_EventLog();

// Rereads the current Tarv's list when its sequence byte changed and refills the window. A
// refused rewind reads nothing (the reads would start at the controller's cursor): the list
// shown and the marker stay, and the next poll tries again. The marker is read in a pass of its
// own before the list; a marker whose answer proves another request's is read again once, and so
// is the whole list where one of its answers does (the cursor moves on with each event read). Out
// of step again, the list shown stays and the next poll reads it again.
void LeggoDev_EventLog_Tarv();

// Fill the open live events window from the Pelm ring, or from the Tarv list.
void ShowEventLog();
void ShowEventLog_Tarv(int count);
// The open live events window lists no event until the next poll fills it: the controller whose
// log it listed is no longer current.
void ShowNoEventLog();

// Prints the rows of the live events window on a printer the operator chooses.
void PrintEventLog();

// The text shown in place of an event the device did not give.
[[nodiscard]] QString ReadFailedText();

}  // namespace pelm
