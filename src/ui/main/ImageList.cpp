#include "ui/main/ImageList.h"

namespace pelm {

ImageList::ImageList(QObject* parent, const QString& name) : QObject(parent) {
    setObjectName(name);
}

void ImageList::add(const QString& key, const QPixmap& picture) {
    keys_.append(key);
    pictures_.append(picture);
}

QPixmap ImageList::image(int index) const {
    if (index < 1 || index > count()) {
        return {};
    }
    return pictures_.at(index - 1);
}

QPixmap ImageList::image(const QString& key) const {
    const auto i = keys_.indexOf(key);
    return i < 0 ? QPixmap() : pictures_.at(i);
}

}  // namespace pelm
