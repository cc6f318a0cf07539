#include "setup/structured/RecordFile.h"

#include <QFile>

#include <algorithm>
#include <cmath>

#include "base/Cp1252.h"
#include "base/Prompts.h"
#include "base/RegularFile.h"
#include "base/TextFile.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kShownRejects = 10;
constexpr int kShownLineWidth = 60;

// The fields of a line, each copied once straight out of the file's bytes: a structure file
// holds thousands of fields, and copying each line first doubled the reader's work.
RecordFields splitFields(QByteArrayView line) {
    RecordFields fields;
    fields.reserve(std::count(line.begin(), line.end(), ',') + 1);
    qsizetype from = 0;
    for (qsizetype comma = line.indexOf(','); comma >= 0; comma = line.indexOf(',', from)) {
        fields.append(line.sliced(from, comma - from).toByteArray());
        from = comma + 1;
    }
    fields.append(line.sliced(from).toByteArray());
    return fields;
}

}  // namespace

std::optional<double> RecordLine::number(int i) const {
    const QByteArrayView f = has(i) ? QByteArrayView(fields[i]).trimmed() : QByteArrayView();
    if (f.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const double v = f.toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

std::optional<int> RecordLine::whole(int i, int lo, int hi) const {
    const std::optional<double> v = number(i);
    if (!v || *v != std::trunc(*v) || *v < lo || *v > hi) {
        return std::nullopt;
    }
    return static_cast<int>(*v);
}

std::optional<bool> RecordLine::boolean(int i) const {
    const QByteArrayView f = has(i) ? QByteArrayView(fields[i]).trimmed() : QByteArrayView();
    if (f.compare("true", Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (f.compare("false", Qt::CaseInsensitive) == 0) {
        return false;
    }
    const std::optional<double> v = number(i);
    if (!v) {
        return std::nullopt;
    }
    return *v != 0;
}

QString RecordLine::text(int i) const {
    return fromCp1252(field(i));
}

std::optional<QList<RecordLine>> ReadRecordLines(const QString& path, QString* why) {
    const std::optional<QByteArray> read = ReadRegularFile(path, kMaxTextFileBytes, why);
    if (!read) {
        return std::nullopt;
    }
    return SplitRecordLines(*read);
}

QList<RecordLine> SplitRecordLines(QByteArrayView all) {
    QList<RecordLine> lines;
    lines.reserve(std::count(all.begin(), all.end(), '\n') + 1);
    // A line end closes its line: the empty text after the last one is no line, but an empty
    // file is one empty line.
    const QByteArrayView text(all);
    int number = 0;
    qsizetype from = 0;
    do {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0) {
            end = text.size();
        }
        QByteArrayView line = text.sliced(from, end - from);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        lines.append(RecordLine{++number, splitFields(line)});
        from = end + 1;
    } while (from < text.size());
    return lines;
}

QByteArray JoinRecordLines(const QList<QByteArray>& lines) {
    QByteArray all;
    for (const QByteArray& line : lines) {
        // A line feed inside a line would shift the lines after it: it goes as a blank (and the
        // value file's read-back check finds the text changed). A carriage return moves no line
        // for the reader, so it is written as it stands and reads back the same.
        QByteArray one = line;
        all += one.replace('\n', ' ');
        all += "\r\n";
    }
    return all;
}

RecordBody FramedRecordBody(const QList<RecordLine>& lines) {
    RecordBody body;
    body.lines.reserve(lines.size());
    for (const RecordLine& line : lines) {
        const QByteArray kind = line.kind();
        if (kind.isEmpty()) {
            continue;
        }
        if (line.field(0) == "E" && line.field(1) == "BegFile") {
            body.begun = true;
        }
        if (!body.begun && line.field(0) != "E") {
            continue;
        }
        if (kind == "E") {
            body.ended = body.ended || line.field(1) == "EndFile";
            continue;
        }
        body.lines.append(line);
    }
    return body;
}

bool WriteRecordLines(FileChosenBy chosenBy, const QString& path, const QList<QByteArray>& lines) {
    return writeFileChosenBy(chosenBy, path, JoinRecordLines(lines));
}

bool FieldHolds(const QByteArray& text) {
    return !text.contains(',') && !text.contains('\r') && !text.contains('\n');
}

QByteArray FieldText(const QByteArray& text) {
    QByteArray clean = text;
    clean.replace(',', ';');
    clean.replace('\r', ' ');
    clean.replace('\n', ' ');
    return clean;
}

QByteArray FieldText(const QString& text) {
    return FieldText(toCp1252(text));
}

void RejectedLines::add(const RecordLine& line) {
    numbers_.append(line.lineNumber);
    const QString shown = fromCp1252(line.fields.join(',')).left(kShownLineWidth);
    lines_.append(QString::number(line.lineNumber) + QStringLiteral(": ") + shown);
}

void RejectedLines::show(int captionId, const QString& path) const {
    if (lines_.isEmpty()) {
        return;
    }
    QStringList text{GetText(captionId) + QLatin1Char(' ') + QString::number(lines_.size()), path};
    text.append(lines_.mid(0, kShownRejects));
    if (lines_.size() > kShownRejects) {
        text.append(QStringLiteral("..."));
    }
    prompts().message(text.join(QLatin1Char('\n')), GetText(104), PromptIcon::Warning);
}

void ShowFileError(int textId, const QString& path, const QString& reason) {
    QString text = GetText(textId) + QLatin1Char('\n') + path;
    if (!reason.isEmpty()) {
        text += QLatin1Char('\n') + reason;
    }
    prompts().message(text, GetText(104), PromptIcon::Critical);
}

}  // namespace pelm
