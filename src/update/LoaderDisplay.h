#pragma once

#include <QColor>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace pelm {

// A progress bar of the firmware loader and the percent label beside it.
struct LoaderBar {
    QPointer<QProgressBar> Bar;
    QPointer<QLabel> Percent;
};

// The loader window's elements that the download and the file preparation drive. Any of them
// may be missing (tests of a single step); what is missing is skipped.
struct LoaderDisplay {
    QPointer<QWidget> Window;        // the bars stand still while it is disabled
    LoaderBar Adapter;               // ProgressLED, Led_Value
    LoaderBar Connection;            // Bar_Conct, Conect_value
    LoaderBar Erase;                 // Bar_Erase, flash_erase
    LoaderBar Download;              // Bar_download, Valore_down
    QPointer<QLabel> Time;           // Time_label
    QPointer<QPlainTextEdit> Trace;  // debug_text: a record of the steps, never shown
    QPointer<QLabel> Banner;         // Download_ok
};

inline const QColor kBarGreen{0, 192, 0};
inline const QColor kBarRed{255, 0, 0};
inline const QColor kBarBlue{0, 0, 255};

// Sets the bar and its label ("42 %") and repaints both at once; nothing while the window is
// disabled.
void Update_bar(const LoaderDisplay& display, int percent, const LoaderBar& bar);

void SetBarColor(const LoaderBar& bar, const QColor& color);
[[nodiscard]] QColor BarColor(const LoaderBar& bar);

// Appends a line to the trace.
void Debug_Info(const LoaderDisplay& display, const QString& text);

// A number as the trace writes it: a blank where a minus sign would go, then the digits.
[[nodiscard]] QString TraceNumber(qint64 value);

// The elapsed time as mm:ss.
void Mostra_Tempo(const LoaderDisplay& display, qint64 seconds);

// Every bar blue at 0, the time 00:00, the success banner hidden.
void Azzera_Barre(const LoaderDisplay& display);

// The error box of the loader: "E" + code + what it means, titled "ERROR".
[[nodiscard]] QString ErrorBoxText(uint8_t code);
void Gestione_errore(uint8_t code);

}  // namespace pelm
