#include "base/OwnTextFile.h"

#include "base/RegularFile.h"
#include "base/TextFile.h"

namespace pelm {
namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr qsizetype kUtf8MarkSize = 3;

}  // namespace

std::optional<QStringList> readOwnTextLines(const QString& path) {
    // Like every reader, only a regular file of a sane size: a FIFO in its place would hang.
    const std::optional<QByteArray> read = ReadRegularFile(path, kMaxTextFileBytes);
    if (!read) {
        return std::nullopt;
    }
    return splitTextLines(textOfFileBytes(*read));
}

bool writeOwnTextLines(const QString& path, const QStringList& lines) {
    QByteArray bytes(kUtf8Mark, kUtf8MarkSize);
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return writeWholeFile(path, bytes);
}

}  // namespace pelm
