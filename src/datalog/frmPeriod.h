#pragma once

#include <QDialog>
#include <QString>

#include "datalog/PeriodText.h"

class QLineEdit;
class QPushButton;

namespace pelm {

// A window that shows a period in four boxes and lets the period dialog change it.
class PeriodOwnerWindow {
  public:
    virtual ~PeriodOwnerWindow() = default;
    [[nodiscard]] virtual PeriodBoxes periodBoxes() const = 0;
    // The dialog's OK wrote a new period into the boxes: show it.
    virtual void periodChosen(const PeriodLimits& period) = 0;
};

// "L" when the data-log window opened the period dialog, "G" when the graph window did.
inline QString PeriodOwner;

// The period dialog: start and end date and time, each steppable, validated as typed.
class frmPeriod : public QDialog {
    Q_OBJECT

  public:
    frmPeriod(PeriodOwnerWindow* owner, QWidget* parent);

    [[nodiscard]] QLineEdit* txtFrom() const { return boxes_.From; }
    [[nodiscard]] QLineEdit* txtFromHr() const { return boxes_.FromHr; }
    [[nodiscard]] QLineEdit* txtTo() const { return boxes_.To; }
    [[nodiscard]] QLineEdit* txtToHr() const { return boxes_.ToHr; }
    [[nodiscard]] QPushButton* stepButton(int box, bool forward) const;

    // A start date that does not read becomes today (the end is then not looked at); an end
    // date that does not read becomes tomorrow.
    void ValidDate();
    // The same for the times, which become 00:00:00.
    void ValidTime();
    void cmdOK_Click();

  private:
    void step(int box, int direction);

    PeriodOwnerWindow* owner_;
    PeriodBoxes boxes_;
    QPushButton* steps_[4][2] = {};
};

// Shows the period dialog modeless over the owner, with the owner's period; ownerCode is
// "L" or "G".
frmPeriod* ShowPeriodDialog(QWidget* ownerWidget, PeriodOwnerWindow* owner,
                            const QString& ownerCode);

}  // namespace pelm
