#pragma once

#include <QWidget>

#include <array>

#include "state/ControllerIdentity.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace pelm {

// Several menu commands of the current Tarv or Nesk controller in one run: a box per command,
// sent in order with the waits each needs, and one restart at the end when a command asks for
// it. A box whose command the login in force does not allow is disabled and never sent.
class frmComandiMultipli : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kBoxes = 18;

    explicit frmComandiMultipli(QWidget* parent = nullptr);

    [[nodiscard]] QCheckBox* chkComando(int i) const {
        return chkComando_.at(static_cast<size_t>(i));
    }
    [[nodiscard]] QPushButton* cmdEsegui() const { return cmdEsegui_; }
    [[nodiscard]] QPushButton* cmdAnnulla() const { return cmdAnnulla_; }
    [[nodiscard]] QGroupBox* Frame1() const { return frame1_; }

    // Sets the boxes for the current family and login (also each time the window is activated).
    void Form_Activate();
    // The boxes laid out for the controller in use: the ticks made for another one end.
    void layOutBoxes();
    void cmdEsegui_Click();
    void cmdAnnulla_Click();

  protected:
    bool event(QEvent* e) override;

  private:
    void runCheckedCommands();
    void setControlsEnabled(bool enabled);

    // The controller the boxes are laid out and ticked for. A tick is the operator's choice of
    // that controller's command: it ends when another controller is in use, and a run never
    // sends it to another.
    ControllerIdentity laidOutFor_;
    std::array<QCheckBox*, kBoxes> chkComando_{};
    QGroupBox* frame1_ = nullptr;
    QPushButton* cmdEsegui_ = nullptr;
    QPushButton* cmdAnnulla_ = nullptr;
};

// Another controller begins: the open multiple-commands window shows its commands, none ticked.
void ShowCommandsOfCurrentController();

}  // namespace pelm
