#pragma once

// The Pelm parameter file "*.par": the set-point, the setup pages and the alarm properties of a
// controller. A save reads everything first and writes the file only when every read
// succeeded; a load reads and checks the whole file against the instrument and the page
// tables before anything is sent.
//
// A controller may hold a value outside the limits of its table (a row, an alarm's flags above
// 255 or its delay above 250, an A07 value above its normal steps). The save writes such a value
// as it was read and marks its line with "KEPT" after the value fields (column 20 of a row line
// and of the A07 line, column 30 of an alarm line, which no loader reads as a number). Such a
// value was that controller's own, never entered by the operator: the load sends none of it, the
// controller that loads the file keeps its own value there as in a locked row, and the message
// of the load names the setting when the two differ. A file so loads back into the controller it
// was saved from. An unmarked value outside the limits is refused, and so is every value that its
// registers cannot hold. A value longer than its field is not saved.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pelm {

// A parameter file as read, before anything is sent.
struct ParFileContent {
    struct Page {
        QChar letter;
        QStringList codes;
        QList<double> values;
        QList<bool> kept;  // the line carries the mark of a value outside the limits
    };
    struct Alarm {
        int32_t flags = 0;
        int32_t delay = 0;
        bool kept = false;
    };
    QString header;
    QString setpointLine;
    QList<Page> pages;
    QList<Alarm> alarms;
    std::optional<int32_t> ovrSte;  // without the A07 line the controller's value stays
    bool ovrSteKept = false;
};

// The number in a fixed field of a line as the loader reads it: blanks ignored, an optional
// sign, the digits 0-9 and a "." with decimals. A field of blanks only (or one the line ends
// before) reads 0; a field that holds anything else gives nullopt: it is no value.
[[nodiscard]] std::optional<double> ParFieldNumber(const QString& line, int firstColumn,
                                                   int lastColumn);

// Reads the lines of a file; on a fault error tells why and nothing is returned.
[[nodiscard]] std::optional<ParFileContent> ReadParFile(const QStringList& lines, QString& error);

// True when the header's step count (and parameter revision) are those of the current
// instrument.
[[nodiscard]] bool ParHeaderFits(const QString& header);

// Checks a file against the current instrument (header, set-point), the page tables (each page
// once, in any order; row counts, codes, limits), the alarm count and the A07 value: why it does
// not fit, or nothing when it fits.
[[nodiscard]] std::optional<QString> CheckParFile(const ParFileContent& file);

// The header of a file; a model text of 25 characters or more moves the rest to a second line.
[[nodiscard]] QStringList ParHeaderLines(const QString& model, int steps, int parRevision,
                                         int hwRevision);

// The save job (SetupJobs.SaveFile).
void SaveParFile();

// The write pass (verifyOnly false) or the comparison pass (true) of a load; true when the
// pass found no fault. Each pass shows its own fault; the comparison is made only after a write
// pass that succeeded.
[[nodiscard]] bool LoadParFile(const QString& path, bool verifyOnly);

}  // namespace pelm
