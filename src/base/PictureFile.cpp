#include "base/PictureFile.h"

#include "base/LowerTexts.h"
#include "base/RegularFile.h"
#include "base/TellOnce.h"

namespace pelm {
namespace {

constexpr qint64 kMaxPictureBytes = qint64{32} * 1024 * 1024;
// Pictures are read before the translations open too (the splash's logo): the English text
// stands until then.
constexpr int kPictureRefusedText = 8775;
constexpr char kPictureRefusedEnglish[] = "The picture %1 cannot be read (%2); it is not shown.";

}  // namespace

QPixmap ReadPicture(const QString& path) {
    QString why;
    const std::optional<QByteArray> bytes = ReadRegularFile(path, kMaxPictureBytes, &why);
    QPixmap picture;
    if (!bytes) {
        // A picture that is not there is none chosen; anything else in its place the operator
        // hears of, once, for windows read their pictures each time they open.
        if (!NothingAt(path)) {
            TellOnce(QStringLiteral("[ReadPicture]"),
                     LowerText(kPictureRefusedText, kPictureRefusedEnglish).arg(path, why));
        }
        return picture;
    }
    static_cast<void>(picture.loadFromData(*bytes));
    return picture;
}

}  // namespace pelm
