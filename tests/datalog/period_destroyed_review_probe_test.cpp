// Reviewer's probe: the period dialog, shown over its owner with a date or time typed and the
// focus left in its box, goes while shown (deleted, or with its owner window): none of its box
// handlers reach into the dialog or the owner whose own part is gone (the sanitizers stop the
// test there), and the owner is handed no period.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <functional>
#include <vector>

#include "LocalZone.h"
#include "datalog/PeriodText.h"
#include "datalog/frmPeriod.h"
#include "support/FakeClock.h"

namespace pelm {
namespace period_destroyed_review_probe {

class OwnerOfPeriod final : public QWidget, public PeriodOwnerWindow {
  public:
    explicit OwnerOfPeriod(int* chosen)
        : chosen_(chosen),
          boxes_{new QLineEdit(this), new QLineEdit(this), new QLineEdit(this),
                 new QLineEdit(this)} {
        ImpostaPeriodo(boxes_);
    }
    PeriodBoxes periodBoxes() const override { return boxes_; }
    void periodChosen(const PeriodLimits&) override { ++*chosen_; }

  private:
    int* chosen_;
    PeriodBoxes boxes_;
};

TEST(PeriodDestroyedReview, ABoxLeftWithTheFocusRunsNoHandlerOfTheDialogOrOwnerGone) {
    const test::FakeClock clock{QDateTime(QDate(2026, 12, 13), QTime(15, 20))};
    struct Case {
        const char* name;
        QLineEdit* (*box)(const frmPeriod&);
        bool ownerGoes;
    };
    const Case cases[] = {
        {"start date, dialog deleted", [](const frmPeriod& d) { return d.txtFrom(); }, false},
        {"end time, dialog deleted", [](const frmPeriod& d) { return d.txtToHr(); }, false},
        {"start date, owner deleted", [](const frmPeriod& d) { return d.txtFrom(); }, true},
        {"end time, owner deleted", [](const frmPeriod& d) { return d.txtToHr(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int chosen = 0;
        auto* owner = new OwnerOfPeriod(&chosen);
        owner->show();
        pelm::PeriodOwner = QStringLiteral("L");
        const QPointer<frmPeriod> dialog = ShowPeriodDialog(owner, owner, QStringLiteral("L"));
        ASSERT_FALSE(dialog.isNull());
        ASSERT_TRUE(dialog->isVisible());
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        QLineEdit* box = c.box(*dialog);
        box->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("not a date"));
        if (c.ownerGoes) {
            delete owner;
        } else {
            delete dialog.data();
            delete owner;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
        EXPECT_EQ(chosen, 0);
    }
}

}  // namespace period_destroyed_review_probe
}  // namespace pelm
