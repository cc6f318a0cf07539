#include "base/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "base/Cp1252.h"
#include "base/Cp1252Validator.h"
#include "base/LowerTexts.h"

namespace pelm {

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr qsizetype kUtf8MarkSize = 3;

}  // namespace

QString fromUtf8BehindMark(QByteArrayView bytes) {
    // QString::fromUtf8 would drop a leading U+FEFF as one more mark.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// An editor may save a shared file in UTF-8 behind a byte-order mark: the mark is no part of
// the first line, and what follows it is read as the UTF-8 it is.
QString textOfFileBytes(QByteArrayView bytes) {
    if (bytes.startsWith(QByteArrayView(kUtf8Mark, kUtf8MarkSize))) {
        return fromUtf8BehindMark(bytes.sliced(kUtf8MarkSize));
    }
    return fromCp1252(bytes.toByteArray());
}

std::optional<QString> readText(const QString& path, qint64 maxBytes, QString* why) {
    const std::optional<QByteArray> bytes = ReadRegularFile(path, maxBytes, why);
    if (!bytes) {
        return std::nullopt;
    }
    return textOfFileBytes(*bytes);
}

std::optional<QStringList> readTextLines(const QString& path, qint64 maxBytes, QString* why) {
    const auto text = readText(path, maxBytes, why);
    if (!text) {
        return std::nullopt;
    }
    return splitTextLines(*text);
}

QStringList splitTextLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    // A final line end does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

namespace {

// A line feed inside a line would shift every line after it: it is written as a blank. A
// carriage return moves no line for the readers (they end a line at the line feed and drop one
// return before it), so it is written as it stands and reads back the same.
QString oneLine(QString line) {
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

}  // namespace

QByteArray textFileBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& text : lines) {
        const QString line = oneLine(text);
        if (!FitsCp1252(line)) {
            // A character the code page lacks (a name read from a UTF-8 file): the whole file
            // goes in UTF-8, so that nothing read is lost on a save.
            return utf8FileBytes(lines);
        }
        bytes += toCp1252(line);
        bytes += "\r\n";
    }
    // Windows-1252 text that begins as the mark does would read back as UTF-8.
    if (bytes.startsWith(QByteArrayView(kUtf8Mark, kUtf8MarkSize))) {
        return utf8FileBytes(lines);
    }
    return bytes;
}

QByteArray utf8FileBytes(const QStringList& lines) {
    QByteArray bytes(kUtf8Mark, kUtf8MarkSize);
    for (const QString& line : lines) {
        bytes += oneLine(line).toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

bool writeTextLines(const QString& path, const QStringList& lines, QString* error) {
    return writeWholeFile(path, textFileBytes(lines), error);
}

namespace {

bool writeWhole(const QString& path, const QByteArray& bytes,
                std::optional<QFileDevice::Permissions> permissions, QString* error) {
    QSaveFile file(path);
    const auto fail = [&file, error] {
        if (error != nullptr) {
            *error = file.errorString();
        }
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) {
        return fail();
    }
    if (permissions && !file.setPermissions(*permissions)) {
        return fail();
    }
    if (file.write(bytes) != bytes.size()) {
        return fail();
    }
    return commitWhole(file, error);
}

}  // namespace

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
    return writeWhole(path, bytes, std::nullopt, error);
}

bool writeWholeFile(const QString& path, const QByteArray& bytes,
                    QFileDevice::Permissions permissions, QString* error) {
    return writeWhole(path, bytes, permissions, error);
}

namespace {

constexpr int kLinkRefusedText = 9118;

}  // namespace

// pelm's own files are never written through a link: it would lead the write out of pelm's
// folders. Told in the operator's words, as every reason a file is refused for.
bool RefuseOwnFileLink(const QString& path, QString* error) {
    if (!QFileInfo(path).isSymLink()) {
        return false;
    }
    if (error != nullptr) {
        *error = LowerText(kLinkRefusedText,
                           "a symbolic link stands at the file's name: pelm does not write "
                           "through it");
    }
    return true;
}

bool writeOwnFile(const QString& path, const QByteArray& bytes, QString* error) {
    return !RefuseOwnFileLink(path, error) && writeWhole(path, bytes, std::nullopt, error);
}

bool writeOwnFile(const QString& path, const QByteArray& bytes,
                  QFileDevice::Permissions permissions, QString* error) {
    return !RefuseOwnFileLink(path, error) && writeWhole(path, bytes, permissions, error);
}

bool writeFileChosenBy(FileChosenBy chosenBy, const QString& path, const QByteArray& bytes,
                       QString* error) {
    return chosenBy == FileChosenBy::Operator ? writeWholeFile(path, bytes, error)
                                              : writeOwnFile(path, bytes, error);
}

bool writeOwnTextFile(const QString& path, const QStringList& lines, QString* error) {
    return writeOwnFile(path, textFileBytes(lines), error);
}

bool commitWhole(QSaveFile& file, QString* error) {
    const bool flushed = file.flush();
    if (flushed && file.commit()) {
        return true;
    }
    if (error != nullptr) {
        *error = file.errorString();
    }
    if (!flushed) {
        file.cancelWriting();
    }
    return false;
}

}  // namespace pelm
