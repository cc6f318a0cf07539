#include "base/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace pelm {
namespace {

const char* const kWheelFree = "pelmWheelFree";

// The scroll bars of a list, a table or a scroll area move its view: they sit in a container
// of the area.
bool belongsToScrollArea(const QWidget* bar) {
    const QWidget* container = bar->parentWidget();
    return container != nullptr &&
           qobject_cast<const QAbstractScrollArea*>(container->parentWidget()) != nullptr;
}

// A control whose value the wheel would change.
bool isValueControl(const QWidget* widget) {
    if (widget->property(kWheelFree).toBool()) {
        return false;
    }
    if (qobject_cast<const QAbstractSlider*>(widget) != nullptr) {
        return !belongsToScrollArea(widget);
    }
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr;
}

// The value control that a widget is, or is part of (the edit box of a spin box or of an
// editable list); nullptr for any other widget.
QWidget* valueControlOf(QWidget* widget) {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (isValueControl(w)) {
            return w;
        }
        if (w->isWindow()) {
            break;
        }
    }
    return nullptr;
}

class WheelGuard final : public QObject {
  public:
    explicit WheelGuard(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
            case QEvent::Polish:
                // The wheel gives no focus: a control the pointer only passes over is not
                // taken by the keyboard either.
                if (widget->focusPolicy() == Qt::WheelFocus) {
                    widget->setFocusPolicy(Qt::StrongFocus);
                }
                return false;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                notePress(widget, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
                return false;
            case QEvent::FocusIn:
                noteKeyboardFocus(widget, static_cast<QFocusEvent*>(event)->reason());
                return false;
            case QEvent::Wheel:
                return refuseWheel(widget, event);
            default:
                return false;
        }
    }

  private:
    // A press that a widget leaves goes on to its parents: the control chosen is the one under
    // the pointer, whichever widget hears the press.
    void notePress(QWidget* widget, QPoint global) {
        QWidget* window = widget->window();
        QWidget* under = window->childAt(window->mapFromGlobal(global));
        chosen_ = valueControlOf(under != nullptr ? under : widget);
    }

    void noteKeyboardFocus(QWidget* widget, Qt::FocusReason reason) {
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::ShortcutFocusReason) {
            chosen_ = valueControlOf(widget);
        }
    }

    // A value control the operator has not chosen lets the wheel pass to its parent: the
    // event stays unaccepted, so the application hands it on.
    bool refuseWheel(QWidget* widget, QEvent* event) {
        if (!isValueControl(widget) || widget == chosen_) {
            return false;
        }
        event->ignore();
        return true;
    }

    QPointer<QWidget> chosen_;
};

QPointer<WheelGuard> installed;

}  // namespace

void InstallWheelGuard() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || (installed != nullptr && installed->parent() == application)) {
        return;
    }
    installed = new WheelGuard(application);
    application->installEventFilter(installed);
}

void LetWheelScroll(QWidget* bar) {
    bar->setProperty(kWheelFree, true);
}

}  // namespace pelm
