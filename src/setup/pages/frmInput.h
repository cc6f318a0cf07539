#pragma once

#include <QDialog>
#include <QString>

#include "base/AsksAtClose.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace pelm {

class Label;
class OperatorEdits;

// The number at the start of a text as the dialog reads it: blanks skipped, an optional sign,
// digits with one decimal separator (the user's, as the value boxes show it, or "."), up to
// the first other character; 0 when the text does not begin with a number.
[[nodiscard]] double InputNumber(const QString& text);

// What an entry for setup row i comes to: the value to store (raw device units), or the text
// id of the message that refuses it (105 too low, 106 too high).
struct SetupEntry {
    double value = 0.0;
    int refusal = 0;
};
[[nodiscard]] SetupEntry EvaluateSetupEntry(const QString& text, int row);

// The message that refuses an entry (refusal 105 or 106) followed by the limit it passed, so
// that the operator knows what the row takes: "The value is above the maximum: 900". The limit of
// a setup row is shown as its value box shows values (its pattern, Fahrenheit where the page
// shows Fahrenheit).
[[nodiscard]] QString RefusalText(int refusal, const QString& limit);
[[nodiscard]] QString SetupLimitText(int row, int refusal);

// The modal dialog that takes one value for a setup row (InputRow > 0) or a custom value
// (InputRow < 0). OK checks the number against the limits and stores it; nothing is sent.
// A value typed and not yet taken with OK is an edit of the operator's: an end he did not choose (a
// session's end) asks before it goes; his own Cancel, Esc and close box do not.
class frmInput : public QDialog, public AsksAtClose {
    Q_OBJECT

  public:
    explicit frmInput(QWidget* parent = nullptr);

    [[nodiscard]] Label* PLab() const { return plab_; }
    [[nodiscard]] Label* BasDesc() const { return desc_; }
    [[nodiscard]] QLineEdit* BasVal() const { return value_; }
    [[nodiscard]] QCheckBox* BasK() const { return k_; }
    [[nodiscard]] QCheckBox* BasM() const { return m_; }
    [[nodiscard]] QPushButton* OKButton() const { return ok_; }
    [[nodiscard]] QPushButton* CancelButton() const { return cancel_; }

    void OKButton_Click();
    void CancelButton_Click();

  protected:
    void showEvent(QShowEvent* e) override;
    [[nodiscard]] bool WouldAskAtClose() const override;
    [[nodiscard]] bool AskAtClose() override;
    [[nodiscard]] bool OwnCloseAsks() const override { return false; }

  private:
    void okCustom();
    void okSetupRow();
    void refuse(int textId, const QString& limit);

    Label* plab_ = nullptr;
    Label* desc_ = nullptr;
    QLineEdit* value_ = nullptr;
    QCheckBox* k_ = nullptr;
    QCheckBox* m_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    OperatorEdits* edits_ = nullptr;
};

}  // namespace pelm
