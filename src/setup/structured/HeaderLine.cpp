#include "setup/structured/HeaderLine.h"

#include <QList>

#include "base/Files.h"

namespace pelm {

FileHeaderRecord ReadHeaderLine(const RecordLine& line, const QString& path) {
    FileHeaderRecord header;
    header.FileName = FileNameOnly(path);
    header.ProgramVersion = line.text(1);
    header.FormatVersion = line.text(2);
    header.ParRevision = line.text(3);
    header.FileKind = static_cast<uint8_t>(line.whole(4, 0, 255).value_or(0));
    header.ModelName = line.text(5);
    header.Date = line.text(6);
    header.ProductName = line.text(7);
    header.CompanyName = line.text(8);
    header.Spare = line.text(9);
    return header;
}

bool NamesFileKind(const RecordLine& line, uint8_t kind) {
    return line.whole(4, 0, 255) == kind;
}

QByteArray HeaderLine(const FileHeaderRecord& header) {
    const QList<QByteArray> fields = {"I",
                                      FieldText(header.ProgramVersion),
                                      FieldText(header.FormatVersion),
                                      FieldText(header.ParRevision),
                                      QByteArray::number(header.FileKind),
                                      FieldText(header.ModelName),
                                      FieldText(header.Date),
                                      FieldText(header.ProductName),
                                      FieldText(header.CompanyName),
                                      FieldText(header.Spare)};
    return fields.join(',');
}

}  // namespace pelm
