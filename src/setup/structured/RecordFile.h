#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "base/TextFile.h"

namespace pelm {

// The record frame shared by structure and value files: lines of comma-separated fields
// without quoting, field 0 (trimmed) giving the kind, Windows-1252 and the code pages of the
// structure languages as bytes, CR LF line ends (LF alone is read too).

using RecordFields = QList<QByteArray>;

struct RecordLine {
    int lineNumber = 0;  // 1 for the first line of the file
    RecordFields fields;

    [[nodiscard]] bool has(int i) const { return i >= 0 && i < fields.size(); }
    [[nodiscard]] QByteArray field(int i) const { return has(i) ? fields[i] : QByteArray(); }
    [[nodiscard]] QByteArray kind() const { return field(0).trimmed(); }
    // A whole number in lo to hi; nothing when the field is missing, not a whole number or
    // outside the range.
    [[nodiscard]] std::optional<int> whole(int i, int lo, int hi) const;
    // A number ("." as the decimal point); nothing when the field holds none.
    [[nodiscard]] std::optional<double> number(int i) const;
    // "True" or "False" (any case), or a number (0 false).
    [[nodiscard]] std::optional<bool> boolean(int i) const;
    // Field i as text (Windows-1252), empty when missing.
    [[nodiscard]] QString text(int i) const;
};

// The lines of the file, split into fields; nothing when it cannot be read, with the reason
// in why when given (RegularFile.h).
[[nodiscard]] std::optional<QList<RecordLine>> ReadRecordLines(const QString& path,
                                                               QString* why = nullptr);

// The lines of a file's bytes, split into fields, as ReadRecordLines reads them.
[[nodiscard]] QList<RecordLine> SplitRecordLines(QByteArrayView all);

// The bytes of the lines as WriteRecordLines writes them, each ended by CR LF.
[[nodiscard]] QByteArray JoinRecordLines(const QList<QByteArray>& lines);

// The body of a file framed by "E,BegFile" and "E,EndFile": its lines from the opening on,
// blank kinds and the frame's own "E" lines left out.
struct RecordBody {
    QList<RecordLine> lines;
    bool begun = false;  // the frame was opened
    bool ended = false;  // and closed
};
[[nodiscard]] RecordBody FramedRecordBody(const QList<RecordLine>& lines);

// Writes the lines, each ended by CR LF, through a temporary file renamed into place; a link at
// the name is refused where the program chose the path (its own folders).
[[nodiscard]] bool WriteRecordLines(FileChosenBy chosenBy, const QString& path,
                                    const QList<QByteArray>& lines);

// Whether one field holds the text as it is: the reader splits a line at every comma and ends it
// at CR or LF, so a text with one of them would not come back the same.
[[nodiscard]] bool FieldHolds(const QByteArray& text);

// A text that only describes the file (a name the reader does not take back, the date, the
// edition's names) made fit for one field: commas become semicolons, CR and LF become blanks.
// Data the reader takes back is never changed so: it is checked with FieldHolds and refused.
[[nodiscard]] QByteArray FieldText(const QByteArray& text);
[[nodiscard]] QByteArray FieldText(const QString& text);

// Lines that a reader refused, for the summary shown when it ends.
class RejectedLines {
  public:
    void add(const RecordLine& line);
    [[nodiscard]] bool empty() const { return lines_.isEmpty(); }
    [[nodiscard]] int count() const { return static_cast<int>(lines_.size()); }
    [[nodiscard]] const QList<int>& numbers() const { return numbers_; }
    // Shows the caption text, the count and the first lines with their numbers.
    void show(int captionId, const QString& path) const;

  private:
    QList<int> numbers_;
    QStringList lines_;
};

// The error message of the structure and value files: the text of the id, a line break and
// the path, under the error title; a reason, when given, follows on a line of its own.
void ShowFileError(int textId, const QString& path, const QString& reason = QString());

}  // namespace pelm
