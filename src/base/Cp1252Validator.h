#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

namespace pelm {

// Whether Windows-1252 holds every character of the text.
[[nodiscard]] bool FitsCp1252(const QString& text);

// Text typed for one line of a file or a device shared with the controllers' world, which hold
// Windows-1252: a character the code page cannot hold, a line end (which would shift the lines
// of the file), or one of the refused characters (a file format's separators), is refused as it
// is typed or pasted rather than changed on the way out. Only what the operator adds is judged:
// a text the program put in the box stands, and the operator may still edit it. With
// anyCharacter, every character but those refused is taken (a file pelm alone reads).
class Cp1252Validator : public QValidator {
    Q_OBJECT

  public:
    explicit Cp1252Validator(QObject* parent, QString refused = {}, bool anyCharacter = false);

    State validate(QString& input, int& pos) const override;

  private:
    QString refused_;
    bool anyCharacter_ = false;
    mutable QString held_;  // the text last judged, from which what is added is told
};

// Puts such a validator on the edit.
void KeepToCp1252(QLineEdit* edit, const QString& refused = {});

// Puts a validator on the edit that refuses only a line end: the text goes into one line of a
// file pelm alone reads, which keeps any other character.
void KeepToOneLine(QLineEdit* edit);

}  // namespace pelm
