/*
 * Builds a borderless horizontal pair of auto-repeating arrow buttons and re-emits each button's
 * clicked signal as the widget's own upClick or downClick.
 */
#include "ui/main/UpDown.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace pelm {
namespace {

QToolButton* arrowButton(QWidget* parent, Qt::ArrowType arrow, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    // Auto-repeat makes a held button emit clicked again and again, so holding an arrow keeps
    // stepping.
    button->setAutoRepeat(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return button;
}

}  // namespace

UpDown::UpDown(QWidget* parent, const QString& name)
    : QWidget(parent),
      up_(arrowButton(this, Qt::RightArrow, QStringLiteral("up"))),
      down_(arrowButton(this, Qt::LeftArrow, QStringLiteral("down"))) {
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // Down goes in first, so its left arrow sits on the left and up's right arrow on the right.
    layout->addWidget(down_);
    layout->addWidget(up_);
    connect(up_, &QToolButton::clicked, this, &UpDown::upClick);
    connect(down_, &QToolButton::clicked, this, &UpDown::downClick);
}

}  // namespace pelm
