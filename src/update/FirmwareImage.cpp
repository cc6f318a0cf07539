/*
 * Rules for raw images: the length ranges the controllers accept, the image name derived from a
 * HEX file, and whether a name and its length text fit the name message.
 */
#include "update/FirmwareImage.h"

#include "base/Cp1252.h"
#include "base/Files.h"

namespace pelm {

bool ValidImageLength(int32_t length) {
    return (length >= 59000 && length <= 60000) || (length >= 518000 && length <= 519000);
}

QString ImageNameFor(const QString& hexPath) {
    QString name = FileNameOnly(hexPath);
    if (name.endsWith(QLatin1String(".hex"), Qt::CaseInsensitive)) {
        name.chop(4);
    }
    return name + QStringLiteral(".bin");
}

bool NameMessageFits(const QString& name, const QString& lengthText) {
    if (name.isEmpty() || name.size() + lengthText.size() > 128 || name.contains(QChar(u'\0'))) {
        return false;
    }
    // A round trip through the single-byte code page changes any character the page lacks, so such
    // names fail.
    return fromCp1252(toCp1252(name)) == name;
}

}  // namespace pelm
