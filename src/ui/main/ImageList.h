#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace pelm {

// Pictures kept together under one name, reached by number (from 1, in the
// order added) or by key.
class ImageList : public QObject {
    Q_OBJECT

  public:
    ImageList(QObject* parent, const QString& name);

    void add(const QString& key, const QPixmap& picture);

    [[nodiscard]] int count() const { return static_cast<int>(pictures_.size()); }
    // Picture number index (1 to count()); a null pixmap outside that range.
    [[nodiscard]] QPixmap image(int index) const;
    // The picture with that key; a null pixmap when there is none.
    [[nodiscard]] QPixmap image(const QString& key) const;
    [[nodiscard]] QStringList keys() const { return keys_; }

  private:
    QStringList keys_;
    QVector<QPixmap> pictures_;
};

}  // namespace pelm
