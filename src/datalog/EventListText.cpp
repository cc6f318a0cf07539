/*
 * Turns event-list rows into fixed-column text lines for the export and for the printout, all
 * through ColumnLines, where ColumnCursor decides the blanks before each text and when a text
 * starts a new line. The export and the printout differ only in their column starts and headings.
 */
#include "datalog/EventListText.h"

#include <QLocale>

#include <array>

#include "datalog/ColumnLayout.h"

namespace pelm {
namespace {

constexpr std::array kExportColumns{1, 15, 30, 40};
constexpr std::array kPrintColumns{10, 15, 30, 45};
constexpr int kPrintBannerColumn = 10;
constexpr int kBannerWidth = 60;

// Follows the default locale, so the moment's text changes with the system's settings.
QString ShortMoment(const QDateTime& now) {
    return QLocale().toString(now, QLocale::ShortFormat);
}

}  // namespace

QStringList ColumnLines(const QStringList& texts, std::span<const int> starts) {
    QStringList lines;
    QString line;
    ColumnCursor cursor;
    // Texts beyond the number of column starts are left out, as are starts without a text.
    for (qsizetype i = 0; i < texts.size() && i < static_cast<qsizetype>(starts.size()); ++i) {
        const ColumnCursor::Gap gap = cursor.place(starts[static_cast<size_t>(i)], texts[i].size());
        if (gap.newLine) {
            lines << line;
            line.clear();
        }
        line += QString(gap.blanks, QLatin1Char(' '));
        line += texts[i];
    }
    // The line in progress is always kept, so no texts still give one empty line.
    lines << line;
    return lines;
}

QStringList EventListExportLines(const QDateTime& now, const QString& caption,
                                 const QList<QStringList>& rows) {
    QStringList lines{ShortMoment(now) + QStringLiteral("  ") + caption, QString()};
    for (const QStringList& row : rows) {
        lines << ColumnLines(row, kExportColumns);
    }
    return lines;
}

QStringList EventListPrintBanner(const QDateTime& now, const QString& caption) {
    const QString rule(kBannerWidth, QLatin1Char('='));
    // Each banner line is laid out alone from its single start column.
    const std::array start{kPrintBannerColumn};
    QStringList lines;
    for (const QString& text : {rule, ShortMoment(now) + QStringLiteral(" - ") + caption, rule}) {
        lines << ColumnLines({text}, start);
    }
    return lines;
}

QStringList EventListPrintRows(const QList<QStringList>& rows) {
    QStringList lines;
    for (const QStringList& row : rows) {
        lines << ColumnLines(row, kPrintColumns);
    }
    return lines;
}

}  // namespace pelm
