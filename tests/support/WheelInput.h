#pragma once

#include <QApplication>
#include <QPointF>
#include <QPointingDevice>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace pelm::test {

// Turns the mouse wheel by whole notches (positive: away from the operator) with the pointer
// over the middle of a widget, as the windowing system delivers it: to the window under the
// pointer, which hands it to the widget there and, when that one leaves it, to its parents.
// The widget's window must be shown.
inline void TurnWheel(QWidget* over, int notches, Qt::Orientation orientation = Qt::Vertical) {
    QWidget* top = over->window();
    QWindow* window = top->windowHandle();
    if (window == nullptr) {
        return;
    }
    const QPoint local = over->rect().center();
    const QPointF inWindow = over->mapTo(top, local);
    const QPointF global = over->mapToGlobal(local);
    const int angle = 120 * notches;
    const QPoint delta = orientation == Qt::Vertical ? QPoint(0, angle) : QPoint(angle, 0);
    QWheelEvent wheel(inWindow, global, QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Delivered as the windowing system's own (spontaneous) event: sendEvent would mark it as
    // the program's, which Qt hands to the widget alone.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(window, &wheel);
    QApplication::processEvents();
}

// A click of the left button into a widget, as the operator gives it.
inline void ClickInto(QWidget* widget, QPoint at = {}) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                      at.isNull() ? widget->rect().center() : at);
}

}  // namespace pelm::test
