#include "base/Cp1252Validator.h"

#include <QLineEdit>

#include <algorithm>

#include "base/Cp1252.h"

namespace pelm {

bool FitsCp1252(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c == QLatin1Char('?') || toCp1252(c) != '?'; });
}

Cp1252Validator::Cp1252Validator(QObject* parent, QString refused)
    : QValidator(parent), refused_(std::move(refused)) {}

QValidator::State Cp1252Validator::validate(QString& input, int& /*pos*/) const {
    const bool separator =
        std::any_of(input.begin(), input.end(), [this](QChar c) { return refused_.contains(c); });
    return separator || !FitsCp1252(input) ? Invalid : Acceptable;
}

void KeepToCp1252(QLineEdit* edit, const QString& refused) {
    edit->setValidator(new Cp1252Validator(edit, refused));
}

}  // namespace pelm
