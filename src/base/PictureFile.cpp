#include "base/PictureFile.h"

#include <QFileInfo>
#include <QSet>

#include "base/DebugLog.h"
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

// A window reads many pictures from one folder, and a folder that cannot be read refuses them
// all: the operator hears of the first refused in each folder (its name and why), the rest go
// to the log. The folders are the few that hold pictures, so the set stays small.
void tellRefused(const QString& path, const QString& text) {
    static QSet<QString> toldFolders;
    const QString tag = QStringLiteral("[ReadPicture]");
    const QString folder = QFileInfo(path).absolutePath();
    if (toldFolders.contains(folder)) {
        WriteLog(tag + QLatin1Char(' ') + text);
        return;
    }
    toldFolders.insert(folder);
    TellOnce(tag, text);
}

}  // namespace

QPixmap ReadPicture(const QString& path) {
    QString why;
    const std::optional<QByteArray> bytes = ReadRegularFile(path, kMaxPictureBytes, &why);
    QPixmap picture;
    if (!bytes) {
        // A picture that is not there is none chosen; anything else in its place the operator
        // hears of, once, for windows read their pictures each time they open.
        if (!NothingAt(path)) {
            tellRefused(path,
                        LowerText(kPictureRefusedText, kPictureRefusedEnglish).arg(path, why));
        }
        return picture;
    }
    static_cast<void>(picture.loadFromData(*bytes));
    return picture;
}

}  // namespace pelm
