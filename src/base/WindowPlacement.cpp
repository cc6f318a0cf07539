#include "base/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace pelm {
namespace {

const QString kKeeperName = QStringLiteral("KeepOnScreen");

QMargins marginsBetween(const QRect& frame, const QRect& client) {
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

QMargins knownMargins(const QWidget* window) {
    return marginsBetween(window->frameGeometry(), window->geometry());
}

// The title bar and borders around a window. Before the desktop has framed a window for the
// first time they are not known yet: those of the window it belongs to stand in for them, else
// a title bar as tall as the style draws one.
QMargins frameMargins(const QWidget* window) {
    const QMargins own = knownMargins(window);
    if (!own.isNull() || window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        return own;
    }
    if (const QWidget* owner = window->parentWidget()) {
        const QMargins owners = knownMargins(owner->window());
        if (!owners.isNull()) {
            return owners;
        }
    }
    return {0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 0, 0};
}

QScreen* screenOf(const QWidget* window, const QRect& frame) {
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    return screen != nullptr ? screen : window->screen();
}

// A window that nobody has placed yet goes to the middle of its owner, or of its screen.
QRect centred(const QWidget* window, const QRect& frame) {
    const QWidget* owner = window->parentWidget();
    QRect around = owner != nullptr && owner->window()->isVisible()
                       ? owner->window()->frameGeometry()
                       : screenOf(window, frame)->availableGeometry();
    QRect placed = frame;
    placed.moveCenter(around.center());
    return placed;
}

class OnScreenKeeper final : public QObject {
  public:
    explicit OnScreenKeeper(QWidget* window) : QObject(window), window_(window) {
        setObjectName(kKeeperName);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || placing_) {
            return false;
        }
        // The operator's own resizes come from the desktop (spontaneous) and stay as made.
        const bool programResize =
            event->type() == QEvent::Resize && !event->spontaneous() && window_->isVisible();
        if (event->type() == QEvent::Show || programResize) {
            keep(event->type() == QEvent::Show);
        }
        return false;
    }

  private:
    void keep(bool showing) {
        const QMargins margins = frameMargins(window_);
        QRect frame = window_->geometry().marginsAdded(margins);
        if (showing && !window_->testAttribute(Qt::WA_Moved)) {
            frame = centred(window_, frame);
        }
        const QRect area = screenOf(window_, frame)->availableGeometry();
        const QSize least = window_->minimumSize().expandedTo(window_->minimumSizeHint());
        const QRect placed = PlaceInside(frame, area, margins, least);
        const QRect client = placed.marginsRemoved(margins);
        if (client == window_->geometry()) {
            return;
        }
        placing_ = true;
        if (client.size() != window_->size()) {
            window_->resize(client.size());
        }
        // move() places the frame as far as it is known: the client lands that far inside.
        const QPoint knownOffset = window_->geometry().topLeft() - window_->pos();
        window_->move(client.topLeft() - knownOffset);
        placing_ = false;
    }

    QWidget* window_;
    bool placing_ = false;
};

}  // namespace

QRect PlaceInside(const QRect& frame, const QRect& area, const QMargins& margins,
                  const QSize& minimum) {
    if (!area.isValid()) {
        return frame;
    }
    const QSize least = minimum.grownBy(margins);
    QRect placed = frame;
    placed.setWidth(std::max(std::min(frame.width(), area.width()), least.width()));
    placed.setHeight(std::max(std::min(frame.height(), area.height()), least.height()));
    // The far edges first, so that a window too large to fit keeps its title bar in reach.
    if (placed.right() > area.right()) {
        placed.moveRight(area.right());
    }
    if (placed.bottom() > area.bottom()) {
        placed.moveBottom(area.bottom());
    }
    if (placed.left() < area.left()) {
        placed.moveLeft(area.left());
    }
    if (placed.top() < area.top()) {
        placed.moveTop(area.top());
    }
    return placed;
}

void KeepOnScreen(QWidget* window) {
    if (window == nullptr || !window->isWindow() ||
        window->findChild<QObject*>(kKeeperName, Qt::FindDirectChildrenOnly) != nullptr) {
        return;
    }
    new OnScreenKeeper(window);
}

int CaptionWidth(const QWidget& window) {
    // The icon, the desktop's buttons and the margins between them, in title-bar heights.
    constexpr int kTitleBarBoxes = 5;
    QFont title = window.font();
    title.setBold(true);
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QFontMetrics(title).horizontalAdvance(window.windowTitle()) + kTitleBarBoxes * titleBar;
}

}  // namespace pelm
