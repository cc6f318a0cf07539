#include "setup/structured/RecordFile.h"

#include <QFile>
#include <QSaveFile>

#include <cmath>

#include "base/Cp1252.h"
#include "base/Prompts.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kShownRejects = 10;
constexpr int kShownLineWidth = 60;

}  // namespace

std::optional<double> RecordLine::number(int i) const {
    const QByteArray f = field(i).trimmed();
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
    const QByteArray f = field(i).trimmed().toLower();
    if (f == "true") {
        return true;
    }
    if (f == "false") {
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

std::optional<QList<RecordLine>> ReadRecordLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray all = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    QList<RecordLine> lines;
    int number = 0;
    for (QByteArray line : all.split('\n')) {
        ++number;
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        lines.append(RecordLine{number, line.split(',')});
    }
    if (!lines.isEmpty() && all.endsWith('\n')) {
        lines.removeLast();  // the empty text after the last line end
    }
    return lines;
}

RecordBody FramedRecordBody(const QList<RecordLine>& lines) {
    RecordBody body;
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

bool WriteRecordLines(const QString& path, const QList<QByteArray>& lines) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    for (const QByteArray& line : lines) {
        if (file.write(line) != line.size() || file.write("\r\n", 2) != 2) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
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

void ShowFileError(int textId, const QString& path) {
    prompts().message(GetText(textId) + QLatin1Char('\n') + path, GetText(104),
                      PromptIcon::Critical);
}

}  // namespace pelm
