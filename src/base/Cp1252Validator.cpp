#include "base/Cp1252Validator.h"

#include <QLineEdit>

#include <algorithm>

#include "base/Cp1252.h"

namespace pelm {
namespace {

// What the input holds beyond the text before: the part between what they begin and end with
// alike (a keystroke, a paste, or nothing for a deletion).
QStringView addedText(const QString& before, const QString& input) {
    const qsizetype shorter = std::min(before.size(), input.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == input[head]) {
        ++head;
    }
    qsizetype tail = 0;
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == input[input.size() - 1 - tail]) {
        ++tail;
    }
    return QStringView(input).mid(head, input.size() - head - tail);
}

}  // namespace

bool FitsCp1252(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c == QLatin1Char('?') || toCp1252(c) != '?'; });
}

Cp1252Validator::Cp1252Validator(QObject* parent, QString refused, bool anyCharacter)
    : QValidator(parent),
      refused_(std::move(refused) + QStringLiteral("\r\n")),
      anyCharacter_(anyCharacter) {}

QValidator::State Cp1252Validator::validate(QString& input, int& /*pos*/) const {
    // A text the program put in the box (a value read, a file's line) stands as it is: only what
    // the operator types or pastes is judged, so that such a row still takes keystrokes.
    const auto* edit = qobject_cast<const QLineEdit*>(parent());
    if (edit != nullptr && !edit->isModified()) {
        held_ = input;
        return Acceptable;
    }
    const QString added = addedText(held_, input).toString();
    const bool refused =
        std::any_of(added.begin(), added.end(), [this](QChar c) { return refused_.contains(c); });
    if (refused || (!anyCharacter_ && !FitsCp1252(added))) {
        return Invalid;
    }
    held_ = input;
    return Acceptable;
}

void KeepToCp1252(QLineEdit* edit, const QString& refused) {
    edit->setValidator(new Cp1252Validator(edit, refused));
}

void KeepToOneLine(QLineEdit* edit) {
    edit->setValidator(new Cp1252Validator(edit, {}, true));
}

}  // namespace pelm
