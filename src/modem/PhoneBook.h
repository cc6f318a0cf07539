#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace pelm {

// The stations of the phone book (table "Dial" of the program database) as the call window
// lists and looks them up, in the table's own order.
struct Station {
    QString Desc;
    QString Tel;
    int16_t Stat = 0;  // number of devices at the station
};

// The descriptions of every station; empty when the table cannot be read.
[[nodiscard]] QStringList StationNames();

// The first station whose description is the given text (compared as a value, apostrophes
// and quotes included); nullopt when there is none or the table cannot be read.
[[nodiscard]] std::optional<Station> FindStation(const QString& desc);

}  // namespace pelm
