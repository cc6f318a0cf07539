#pragma once

#include <QDialog>

class QLabel;

namespace pelm {

class EventChart;

// The controls of one event panel that the record reader writes.
struct EventPanelControls {
    QLabel* Label2 = nullptr;  // caption of the value row: the event type
    QLabel* OvrlAmp = nullptr;
    QLabel* OvrlDate = nullptr;
    QLabel* OvrlTime = nullptr;
    QLabel* OvrlDura = nullptr;
    EventChart* grpFFT = nullptr;
    EventChart* grpWave = nullptr;
};

// A window that shows harmonic-event records in panels.
class HarmonicEventView : public QDialog {
    Q_OBJECT

  public:
    using QDialog::QDialog;
    // The controls of panel q; all nullptr for a panel the window does not have.
    [[nodiscard]] virtual EventPanelControls panel(int q) const = 0;
    // The legend of the phases of the controller shown: the current status, the nominal data and
    // the edition.
    virtual void showPhasesOfController() = 0;
};

}  // namespace pelm
