/*
 * Keeps keys and pictures in two lists that add() holds at equal indices; both image() lookups go
 * through drawn(), which draws a picture on first use.
 */
#include "ui/main/ImageList.h"

#include <utility>

namespace pelm {

ImageList::ImageList(QObject* parent, const QString& name) : QObject(parent) {
    setObjectName(name);
}

void ImageList::add(const QString& key, const QPixmap& picture) {
    keys_.append(key);
    pictures_.append(Entry{picture, {}});
}

void ImageList::add(const QString& key, Drawer draw) {
    keys_.append(key);
    pictures_.append(Entry{QPixmap(), std::move(draw)});
}

QPixmap ImageList::drawn(qsizetype i) const {
    Entry& entry = pictures_[i];
    if (entry.draw) {
        // The drawer is moved out and emptied before it runs, so it runs at most once and is freed
        // afterwards.
        entry.picture = std::exchange(entry.draw, {})();
    }
    return entry.picture;
}

QPixmap ImageList::image(int index) const {
    if (index < 1 || index > count()) {
        return {};
    }
    return drawn(index - 1);
}

QPixmap ImageList::image(const QString& key) const {
    // A key added twice finds its first picture.
    const auto i = keys_.indexOf(key);
    return i < 0 ? QPixmap() : drawn(i);
}

}  // namespace pelm
