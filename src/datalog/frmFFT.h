#pragma once

#include <array>

#include "datalog/EventLegend.h"
#include "datalog/HarmonicEventView.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace pelm {

class EventChart;

// One harmonic-event record of a Pelm in detail: the spectrum as a bar chart over a table of
// the values, and the waveforms on a second tab. Opened by the "FFT" command it shows live
// captures, again every second while Auto is on; opened from a chart of the harmonic events
// window it shows that stored event. It only posts capture requests; the main loop reads.
class frmFFT : public HarmonicEventView {
    Q_OBJECT

  public:
    static constexpr int kRefreshMs = 1000;

    explicit frmFFT(QWidget* parent = nullptr);

    [[nodiscard]] EventPanelControls panel(int q) const override;
    void showPhasesOfController() override;

    [[nodiscard]] QTabWidget* SSTab1() const { return tabs_; }
    [[nodiscard]] EventChart* grpFFT() const { return fft_; }
    [[nodiscard]] EventChart* grpWave() const { return wave_; }
    [[nodiscard]] QTableWidget* GriFFT() const { return grid_; }
    [[nodiscard]] QPushButton* chkAutoRefresh() const { return auto_; }
    [[nodiscard]] QPushButton* cmdRefresh() const { return refresh_; }
    [[nodiscard]] QPushButton* cmdPrint() const { return print_; }
    [[nodiscard]] QPushButton* cmdExit() const { return exit_; }
    [[nodiscard]] QTimer* Timer1() const { return timer_; }
    [[nodiscard]] QLabel* OvrlDate() const { return date_; }
    [[nodiscard]] QLabel* OvrlTime() const { return time_; }
    [[nodiscard]] const EventLegend& legend() const { return legend_; }

    // A live capture shows Refresh and Auto and switches Auto on; a stored event hides both
    // and switches Auto off.
    void setLiveMode(bool live);

    // The grid for n voltage channels: a header row, the current and n voltages.
    void layoutGrid(int voltageChannels);

    // Prints the chart of the tab in front on the default printer, landscape.
    void cmdPrint_Click();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QTabWidget* tabs_ = nullptr;
    EventChart* fft_ = nullptr;
    EventChart* wave_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* date_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* amp_ = nullptr;
    QLabel* duration_ = nullptr;
    QLabel* type_ = nullptr;
    QPushButton* auto_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* exit_ = nullptr;
    QTimer* timer_ = nullptr;
    EventLegend legend_;
};

// The window factory that ShowForm uses for "frmFFT": no window unless a live capture or an
// event detail is pending.
QWidget* Create_frmFFT();

}  // namespace pelm
