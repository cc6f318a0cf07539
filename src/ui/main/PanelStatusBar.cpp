#include "ui/main/PanelStatusBar.h"

#include <QEvent>

#include <utility>

namespace pelm {

PanelStatusBar::PanelStatusBar(QWidget* parent) : QStatusBar(parent) {}

QList<PanelStatusBar::Placed> PanelStatusBar::placedPanels() const {
    QList<Placed> placed;
    for (QObject* child : children()) {
        if (!child->isWidgetType()) {
            continue;
        }
        const auto* widget = static_cast<const QWidget*>(child);
        placed.append({widget->geometry(), widget->sizeHint(), widget->minimumSizeHint(),
                       widget->isVisible()});
    }
    return placed;
}

bool PanelStatusBar::event(QEvent* event) {
    if (event->type() != QEvent::LayoutRequest) {
        return QStatusBar::event(event);
    }
    // The layout has placed the panels by now; when it placed each as before, with the hints
    // that the bar's height follows unchanged, nothing of the bar's own drawing moved.
    QList<Placed> placed = placedPanels();
    if (placed == laidOut_ && size() == laidOutSize_) {
        return QWidget::event(event);
    }
    laidOut_ = std::move(placed);
    laidOutSize_ = size();
    return QStatusBar::event(event);
}

}  // namespace pelm
