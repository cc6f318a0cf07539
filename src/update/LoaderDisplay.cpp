/*
 * Draws the loader's progress on whichever LoaderDisplay elements exist: bars with percent labels,
 * a colour stored on each bar, a trace of steps, an mm:ss timer and the error box. Each function
 * checks its own pointers, so a display with missing parts simply does less. Azzera_Barre combines
 * the others to put every bar back to its starting state.
 */
#include "update/LoaderDisplay.h"

#include <QPalette>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>

#include "base/Prompts.h"

namespace pelm {
namespace {

// A dynamic property that remembers the colour last set, so BarColor can read it back from the
// bar.
constexpr const char* kColorProperty = "pelmBarColor";

}  // namespace

void Update_bar(const LoaderDisplay& display, int percent, const LoaderBar& bar) {
    if (display.Window && !display.Window->isEnabled()) {
        return;
    }
    // Input out of range is clamped: 150 shows as 100 %, and -3 as 0 %. repaint draws at once
    // rather than waiting for the event loop.
    const int value = std::clamp(percent, 0, 100);
    if (bar.Bar) {
        bar.Bar->setValue(value);
        bar.Bar->repaint();
    }
    if (bar.Percent) {
        bar.Percent->setText(QString::number(value) + QStringLiteral(" %"));
        bar.Percent->repaint();
    }
}

void SetBarColor(const LoaderBar& bar, const QColor& color) {
    if (!bar.Bar) {
        return;
    }
    QPalette palette = bar.Bar->palette();
    palette.setColor(QPalette::Highlight, color);
    bar.Bar->setPalette(palette);
    bar.Bar->setProperty(kColorProperty, color);
}

QColor BarColor(const LoaderBar& bar) {
    // A bar never coloured here has no such property and yields an invalid QColor.
    return bar.Bar ? bar.Bar->property(kColorProperty).value<QColor>() : QColor();
}

void Debug_Info(const LoaderDisplay& display, const QString& text) {
    if (!display.Trace) {
        return;
    }
    display.Trace->appendPlainText(text);
    // Keeps the view on the newest line.
    display.Trace->moveCursor(QTextCursor::End);
}

QString TraceNumber(qint64 value) {
    // For example, -5 gives '-5' and 5 gives ' 5'.
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) +
           QString::number(value < 0 ? -value : value);
}

void Mostra_Tempo(const LoaderDisplay& display, qint64 seconds) {
    if (!display.Time) {
        return;
    }
    // 125 seconds shows as 02:05; minutes have no cap, so 6000 seconds shows as 100:00.
    display.Time->setText(QStringLiteral("%1:%2")
                              .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                              .arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

void Azzera_Barre(const LoaderDisplay& display) {
    Debug_Info(display, QStringLiteral("----------------------"));
    Debug_Info(display, QStringLiteral("Cancellazione di tutti i progress bar"));
    for (const LoaderBar* bar :
         {&display.Adapter, &display.Download, &display.Connection, &display.Erase}) {
        // The colour is set even when Update_bar skips a disabled window, so the bars turn blue
        // but may keep their old values.
        SetBarColor(*bar, kBarBlue);
        Update_bar(display, 0, *bar);
    }
    Mostra_Tempo(display, 0);
    if (display.Banner) {
        display.Banner->hide();
    }
}

QString ErrorBoxText(uint8_t code) {
    static const char* const suffixes[] = {" - It wasn't found usb device",
                                           " - The file does not exist",
                                           " - You did not create the file .bin",
                                           " - Unable to connect to device",
                                           " - Can not delete the flash",
                                           " - Set the file name",
                                           " - Unable to set the optical device",
                                           " - Upload failed",
                                           " - File length invalid"};
    // Codes 1 to 9 index the table from 0; 0 and anything above 9 give the general alarm. Code 4,
    // for example, gives 'E4 - Unable to connect to device'.
    const char* suffix =
        code >= 1 && code <= std::size(suffixes) ? suffixes[code - 1] : " - General alarm";
    return QStringLiteral("E") + QString::number(code) + QLatin1String(suffix);
}

void Gestione_errore(uint8_t code) {
    prompts().message(ErrorBoxText(code), QStringLiteral("ERROR"), PromptIcon::Critical);
}

}  // namespace pelm
