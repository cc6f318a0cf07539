#include "ui/main/Pictures.h"

#include <QIconEngine>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <utility>

#include "base/PictureFile.h"
#include "base/RegularFile.h"
#include "base/SafePath.h"
#include "ui/main/PictureKit.h"

namespace pelm {
namespace {

QString& folder() {
    static QString value;
    return value;
}

const draw::DrawerTable& drawers() {
    static const draw::DrawerTable table = [] {
        draw::DrawerTable t;
        draw::addToolbarDrawers(t);
        draw::addStepDrawers(t);
        draw::addMarkDrawers(t);
        return t;
    }();
    return table;
}

QPixmap replacement(const QString& key, QSize size) {
    if (folder().isEmpty()) {
        return {};
    }
    const auto path = fileInFolder(folder(), key + QStringLiteral(".png"));
    if (!path || NothingAt(*path)) {
        return {};
    }
    // Anything but a regular file of a picture's size is refused (and told) by the reader.
    const QPixmap file = ReadPicture(*path);
    if (file.isNull()) {
        return {};
    }
    return file.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool hasReplacement(const QString& key) {
    if (folder().isEmpty()) {
        return false;
    }
    const auto path = fileInFolder(folder(), key + QStringLiteral(".png"));
    return path && !NothingAt(*path);
}

// A drawn picture at its size and at twice its size, each drawn the first time something asks
// for it: a toolbar on a screen that does not scale up never needs the larger one, and a window
// icon nobody shows needs neither. What it answers is what an icon holding both pictures answers.
class DrawnIcon final : public QIconEngine {
  public:
    DrawnIcon(QString key, QSize size) : key_(std::move(key)), size_(size) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return drawnFor(size).pixmap(size, 1.0, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal scale =
            painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
        drawnFor(rect.size() * scale).paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return drawnFor(size).actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return drawnFor(size_ * 2).availableSizes(mode, state);
    }

    [[nodiscard]] QIconEngine* clone() const override { return new DrawnIcon(*this); }
    [[nodiscard]] QString key() const override { return QStringLiteral("pelm_drawn"); }

  private:
    // The pictures that a request of that size may choose from.
    const QIcon& drawnFor(QSize asked) {
        if (!small_) {
            drawn_.addPixmap(picture(key_, size_));
            small_ = true;
        }
        if (!large_ && (asked.width() > size_.width() || asked.height() > size_.height())) {
            drawn_.addPixmap(picture(key_, size_ * 2));
            large_ = true;
        }
        return drawn_;
    }

    QString key_;
    QSize size_;
    QIcon drawn_;
    bool small_ = false;
    bool large_ = false;
};

}  // namespace

void setPictureFolder(const QString& path) {
    folder() = path;
}

QStringList pictureKeys() {
    QStringList keys = drawers().keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

QPixmap picture(const QString& key, QSize size) {
    QPixmap file = replacement(key, size);
    if (!file.isNull()) {
        return file;
    }
    const auto it = drawers().constFind(key);
    if (it == drawers().constEnd() || size.isEmpty()) {
        return {};
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(size.width() / it->grid.width(), size.height() / it->grid.height());
    it->draw(painter);
    painter.end();
    return QPixmap::fromImage(image);
}

QIcon pictureIcon(const QString& key, QSize size) {
    if (drawers().contains(key) && !hasReplacement(key) && !size.isEmpty()) {
        return QIcon(new DrawnIcon(key, size));
    }
    // A replacement file (which may not read) and a key without a drawing are settled at once.
    QIcon icon;
    icon.addPixmap(picture(key, size));
    icon.addPixmap(picture(key, size * 2));
    return icon;
}

QString toolbarPictureKey(const QString& buttonKey) {
    QString key = QStringLiteral("tb_") + buttonKey.toLower();
    key.replace(QLatin1Char(' '), QLatin1Char('_'));
    return key;
}

QString stepPictureKey(int number) {
    return QStringLiteral("step_%1").arg(number);
}

}  // namespace pelm
