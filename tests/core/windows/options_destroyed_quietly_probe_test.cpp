// Reviewer's probe: the options window deleted while shown (on another page than the first, the
// focus in a data-log box) runs none of its own handlers as it goes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

#include "core/OptionsFixture.h"

namespace pelm {
namespace {

class OptionsDestroyedQuietly : public test::OptionsFixture {};

TEST_F(OptionsDestroyedQuietly, DeletedWhileShownEmitsNoSignalOfItsPages) {
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
    QApplication::setActiveWindow(&w);
    w.txtLogSamp->setFocus(Qt::OtherFocusReason);
    int tabSignals = 0;
    int comTabSignals = 0;
    int instSignals = 0;
    QObject watcher;
    QObject::connect(w.SSTab1, &QTabWidget::currentChanged, &watcher, [&](int) { ++tabSignals; });
    QObject::connect(w.SSTabCom, &QTabWidget::currentChanged, &watcher,
                     [&](int) { ++comTabSignals; });
    QObject::connect(w.cmbInst, &QComboBox::currentIndexChanged, &watcher,
                     [&](int) { ++instSignals; });
    const QPointer<frmOptions> gone = window;
    delete window.data();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(tabSignals, 0);
    EXPECT_EQ(comTabSignals, 0);
    EXPECT_EQ(instSignals, 0);
}

}  // namespace
}  // namespace pelm
