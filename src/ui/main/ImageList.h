#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace pelm {

// Pictures kept together under one name, reached by number (from 1, in the
// order added) or by key. A picture may be given as the way to draw it: it is
// drawn the first time it is asked for and kept, so that a list of pictures
// that are seldom shown costs nothing at start-up.
class ImageList : public QObject {
    Q_OBJECT

  public:
    using Drawer = std::function<QPixmap()>;

    ImageList(QObject* parent, const QString& name);

    void add(const QString& key, const QPixmap& picture);
    void add(const QString& key, Drawer draw);

    [[nodiscard]] int count() const { return static_cast<int>(pictures_.size()); }
    // Picture number index (1 to count()); a null pixmap outside that range.
    [[nodiscard]] QPixmap image(int index) const;
    // The picture with that key; a null pixmap when there is none.
    [[nodiscard]] QPixmap image(const QString& key) const;
    [[nodiscard]] QStringList keys() const { return keys_; }

  private:
    struct Entry {
        QPixmap picture;
        Drawer draw;  // empty once drawn
    };
    [[nodiscard]] QPixmap drawn(qsizetype i) const;

    QStringList keys_;
    mutable QVector<Entry> pictures_;
};

}  // namespace pelm
