#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <span>

namespace pelm {

// Lays texts out at fixed character columns (counted from 1), as a line printer does: each
// text starts at its column, blanks fill the gaps, and a text whose column the line has
// already passed starts at that column on a new line.
[[nodiscard]] QStringList ColumnLines(const QStringList& texts, std::span<const int> starts);

// The event list as the text export writes it: the moment and the caption, an empty line,
// then every row (header first) with its columns from positions 1, 15, 30 and 40.
[[nodiscard]] QStringList EventListExportLines(const QDateTime& now, const QString& caption,
                                               const QList<QStringList>& rows);

// The banner of the printout: sixty "=", the moment and the caption, sixty "=" again, all
// from column 10.
[[nodiscard]] QStringList EventListPrintBanner(const QDateTime& now, const QString& caption);

// The rows of the printout, columns from 10, 15, 30 and 45.
[[nodiscard]] QStringList EventListPrintRows(const QList<QStringList>& rows);

}  // namespace pelm
