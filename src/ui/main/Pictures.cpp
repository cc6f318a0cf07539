#include "ui/main/Pictures.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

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
