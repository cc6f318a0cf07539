#include "base/PictureFile.h"

#include "base/RegularFile.h"

namespace pelm {
namespace {

constexpr qint64 kMaxPictureBytes = qint64{32} * 1024 * 1024;

}  // namespace

QPixmap ReadPicture(const QString& path) {
    const std::optional<QByteArray> bytes = ReadRegularFile(path, kMaxPictureBytes);
    QPixmap picture;
    if (bytes) {
        static_cast<void>(picture.loadFromData(*bytes));
    }
    return picture;
}

}  // namespace pelm
