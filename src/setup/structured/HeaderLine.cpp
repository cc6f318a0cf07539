/*
 * Reads and writes the "I" header line of structure and value files. ReadHeaderLine takes fields 1
 * to 9 into a FileHeaderRecord, and HeaderLine writes them back in the same order after the
 * leading "I", joined by commas. HeaderTextNotHeld tells which data field could not survive that
 * comma-separated form.
 */
#include "setup/structured/HeaderLine.h"

#include <QList>

#include "base/Cp1252.h"
#include "base/Files.h"

namespace pelm {

FileHeaderRecord ReadHeaderLine(const RecordLine& line, const QString& path) {
    FileHeaderRecord header;
    header.FileName = FileNameOnly(path);
    header.ProgramVersion = line.text(1);
    header.FormatVersion = line.text(2);
    header.ParRevision = line.text(3);
    // A kind that is missing or outside 0 to 255 is stored as 0, the structure kind. NamesFileKind
    // does not do this: it matches no kind in that case.
    header.FileKind = static_cast<uint8_t>(line.whole(4, 0, 255).value_or(0));
    header.ModelName = line.text(5);
    header.Date = line.text(6);
    header.ProductName = line.text(7);
    header.CompanyName = line.text(8);
    header.Spare = line.text(9);
    return header;
}

bool NamesFileKind(const RecordLine& line, uint8_t kind) {
    // The optional compares unequal to every kind when it is empty.
    return line.whole(4, 0, 255) == kind;
}

// The fields the readers take back as data (versions, revision, model), and those that only
// describe the file (date, edition names, spare), which are made fit for their field.
QByteArray HeaderLine(const FileHeaderRecord& header) {
    // The four data fields are only converted to Windows-1252, which is why HeaderTextNotHeld
    // checks them. The descriptive fields go through FieldText instead.
    const QList<QByteArray> fields = {"I",
                                      toCp1252(header.ProgramVersion),
                                      toCp1252(header.FormatVersion),
                                      toCp1252(header.ParRevision),
                                      QByteArray::number(header.FileKind),
                                      toCp1252(header.ModelName),
                                      FieldText(header.Date),
                                      FieldText(header.ProductName),
                                      FieldText(header.CompanyName),
                                      FieldText(header.Spare)};
    return fields.join(',');
}

std::optional<QString> HeaderTextNotHeld(const FileHeaderRecord& header) {
    // The fields are checked in the order program version, format version, revision, model, and
    // the first that fails is the one reported.
    for (const QString* text :
         {&header.ProgramVersion, &header.FormatVersion, &header.ParRevision, &header.ModelName}) {
        if (!FieldHolds(toCp1252(*text))) {
            return QStringLiteral("I ") + *text;
        }
    }
    return std::nullopt;
}

}  // namespace pelm
