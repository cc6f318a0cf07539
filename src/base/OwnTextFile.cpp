#include "base/OwnTextFile.h"

#include "base/RegularFile.h"
#include "base/TextFile.h"

namespace pelm {
std::optional<QStringList> readOwnTextLines(const QString& path, QString* why) {
    // Like every reader, only a regular file of a sane size: a FIFO in its place would hang.
    const std::optional<QByteArray> read = ReadRegularFile(path, kMaxTextFileBytes, why);
    if (!read) {
        return std::nullopt;
    }
    return splitTextLines(textOfFileBytes(*read));
}

bool writeOwnTextLines(const QString& path, const QStringList& lines, QString* why) {
    return writeOwnFile(path, utf8FileBytes(lines), why);
}

}  // namespace pelm
