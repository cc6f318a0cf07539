#pragma once

#include <array>

#include "datalog/EventLegend.h"
#include "datalog/HarmonicEventView.h"

class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

namespace pelm {

class EventChart;

// The harmonic events a Pelm keeps: eight panels, the seven latest events newest first and
// the "HI" event, each with its date, time, value and duration, its spectrum and its
// waveforms. A click on a chart shows that event in the FFT window. The window only posts
// requests; the main loop reads the device.
class frmHarEve : public HarmonicEventView {
    Q_OBJECT

  public:
    static constexpr int kPanels = 8;
    static constexpr double kPanelSpacingTw = 1850;
    static constexpr int kScrollMax = 8500;

    explicit frmHarEve(QWidget* parent = nullptr);

    [[nodiscard]] EventPanelControls panel(int q) const override;
    void showPhasesOfController() override;
    // The title names the controller current now.
    void showCaption();
    // The Reset offered while somebody is logged in, as the login stands now.
    void showLogin();
    void btnReset_Click();

    [[nodiscard]] QFrame* SSPanel3(int i) const { return panels_[static_cast<size_t>(i)].frame; }
    [[nodiscard]] QLabel* labEveNr(int i) const { return panels_[static_cast<size_t>(i)].number; }
    [[nodiscard]] QWidget* Frame1() const { return frame1_; }
    [[nodiscard]] QWidget* viewport() const { return viewport_; }
    [[nodiscard]] QScrollBar* VScroll1() const { return scroll_; }
    [[nodiscard]] QPushButton* btnReset() const { return reset_; }
    [[nodiscard]] QPushButton* cmdRefresh() const { return refresh_; }
    [[nodiscard]] QPushButton* cmdExit() const { return exit_; }
    [[nodiscard]] const EventLegend& legend() const { return legend_; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    struct Panel {
        QFrame* frame = nullptr;
        QLabel* number = nullptr;
        EventPanelControls controls;
    };
    Panel buildPanel(int i);
    void postDetail(int panel, int view);

    QWidget* viewport_ = nullptr;
    QWidget* frame1_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    std::array<Panel, kPanels> panels_{};
    QPushButton* reset_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* exit_ = nullptr;
    EventLegend legend_;
};

// The window factory that ShowForm uses for "frmHarEve": no window unless a harmonic-event
// read is pending.
QWidget* Create_frmHarEve();

}  // namespace pelm
