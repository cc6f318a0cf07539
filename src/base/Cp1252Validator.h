#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

namespace pelm {

// Whether Windows-1252 holds every character of the text.
[[nodiscard]] bool FitsCp1252(const QString& text);

// Text typed for a file or a device shared with the controllers' world, which hold Windows-1252:
// a character the code page cannot hold, or one of the refused characters (a file format's
// separators), is refused as it is typed or pasted rather than changed on the way out.
class Cp1252Validator : public QValidator {
    Q_OBJECT

  public:
    explicit Cp1252Validator(QObject* parent, QString refused = {});

    State validate(QString& input, int& pos) const override;

  private:
    QString refused_;
};

// Puts such a validator on the edit.
void KeepToCp1252(QLineEdit* edit, const QString& refused = {});

}  // namespace pelm
