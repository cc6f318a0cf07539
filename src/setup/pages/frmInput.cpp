/*
 * Turns the operator's text into register values and checks them for the value input dialog, which
 * edits either a setup row or a custom value. The global InputRow, set before exec, chooses the
 * path. A negative value means custom value -InputRow, stored rounded into CustomValues. Otherwise
 * it is a setup row: the entry is scaled, converted from Fahrenheit where needed, checked against
 * the row's limits and pushed into the setup window's row before the dialog closes. Refusals show
 * the limit in the row's own pattern and unit.
 */
#include "setup/pages/frmInput.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <cmath>

#include "base/NumberText.h"
#include "base/OperatorEdits.h"
#include "base/Prompts.h"
#include "base/Temperature.h"
#include "base/Twips.h"
#include "setup/pages/SetupPage.h"
#include "setup/pages/SetupTransfer.h"
#include "setup/pages/frmSetup.h"
#include "texts/DropEdits.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"
#include "ui/main/Label.h"

namespace pelm {

namespace {

// Text ids of the refusal messages, also used as the refusal code of an entry; 0 means accepted.
constexpr int kTooLow = 105;
constexpr int kTooHigh = 106;
constexpr int kRefusalWithLimit = 9161;  // "%1: %2", the refusal and the limit
constexpr double kCustomMin = 0.0;
constexpr double kCustomMax = 255.0;

// The power of ten that a display pattern's decimals stand for: the characters between its
// point and the next backslash.
double decimalScale(const QString& format) {
    // For the pattern 0.00, the point is at 1 and the end at 4, giving 10^2 = 100. A pattern
    // without a point gives 1.
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    if (point < 0) {
        return 1.0;
    }
    qsizetype next = format.indexOf(QLatin1Char('\\'), point + 1);
    if (next < 0) {
        next = format.size();
    }
    return std::pow(10.0, static_cast<double>(next - point - 1));
}

}  // namespace

double InputNumber(const QString& text) {
    const QChar decimal = QLocale().decimalPoint().at(0);
    QString number;
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) {
        ++i;
    }
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        number += text[i++];
    }
    bool point = false;
    // Reading stops at the first character that is not a digit or a first point. With a comma
    // locale, 12,5 kg gives 12.5; 1.2.3 gives 1.2; OFF or a lone sign parse as nothing and give 0.
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit()) {
            number += c;
        } else if (!point && (c == QLatin1Char('.') || c == decimal)) {
            point = true;
            number += QLatin1Char('.');
        } else {
            break;
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0.0;
}

SetupEntry EvaluateSetupEntry(const QString& text, int row) {
    if (row < 1 || row > kMaxSetupRows) {
        return {};
    }
    const uint8_t type = SetupPage.CtlType[row];
    double v = InputNumber(text);
    // OFF anywhere in the text, in any case, selects the row's minimum for type 1 and its maximum
    // for type 3. These limits are already register values, so they skip scaling.
    const bool off = text.toUpper().contains(QLatin1String("OFF"));
    if (off && type == 1) {
        v = SetupPage.Min[row];
    } else if (off && type == 3) {
        v = SetupPage.Max[row];
    }
    const bool offEntry = off && (type == 1 || type == 3);
    if (!offEntry) {
        // Typed decimals become register units: 2.5 on a row with pattern 0.0 becomes 25.
        v *= decimalScale(SetupPage.Format[row]);
    }
    if (type == 5 && SetupPage.Fahrenheit) {
        // A Fahrenheit entry beyond the 16-bit range cannot be converted: refused as out of
        // range rather than wrapped.
        if (v < -32768.0) {
            return {v, kTooLow};
        }
        if (v > 32767.0) {
            return {v, kTooHigh};
        }
        // Rounded to a whole 16-bit value before conversion; the converted value is what the
        // limits below are checked against.
        v = FahrenheitToCelsius(RoundHalfEvenTo<qint16>(v));
    }
    // The first limit crossed decides the refusal code.
    if (v < SetupPage.Min[row]) {
        return {v, kTooLow};
    }
    if (v > SetupPage.Max[row]) {
        return {v, kTooHigh};
    }
    return {v, 0};
}

QString RefusalText(int refusal, const QString& limit) {
    return GetText(kRefusalWithLimit).arg(GetText(refusal), limit);
}

QString SetupLimitText(int row, int refusal) {
    if (row < 1 || row > kMaxSetupRows) {
        return {};
    }
    const double limit = refusal == kTooLow ? SetupPage.Min[row] : SetupPage.Max[row];
    // For a Fahrenheit temperature row, the limit is converted back so it is shown in the unit the
    // operator typed.
    if (SetupPage.CtlType[row] == 5 && SetupPage.Fahrenheit) {
        return FormatNumber(CelsiusToFahrenheit(RoundHalfEvenTo<qint16>(limit)),
                            SetupPage.Format[row])
            .trimmed();
    }
    return FormatNumber(limit, SetupPage.Format[row]).trimmed();
}

frmInput::frmInput(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmInput"));
    setTextId(this, 107);
    setFixedSize(twipsToPixels(4455), twipsToPixels(1740));
    plab_ = new Label(this, QStringLiteral("PLab"));
    QFont bold = plab_->font();
    bold.setBold(true);
    plab_->setFont(bold);
    placeTw(plab_, 120, 120, 600, 255);
    desc_ = new Label(this, QStringLiteral("BasDesc"));
    placeTw(desc_, 780, 120, 3555, 255);
    value_ = new QLineEdit(this);
    value_->setObjectName(QStringLiteral("BasVal"));
    placeTw(value_, 120, 480, 1335, 315);
    k_ = new QCheckBox(QStringLiteral("k"), this);
    k_->setObjectName(QStringLiteral("BasK"));
    placeTw(k_, 1560, 480, 600, 315);
    m_ = new QCheckBox(QStringLiteral("M"), this);
    m_->setObjectName(QStringLiteral("BasM"));
    placeTw(m_, 2220, 480, 600, 315);
    k_->hide();
    m_->hide();
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKButton"));
    ok_->setDefault(true);
    placeTw(ok_, 1680, 1020, 1215, 375);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("CancelButton"));
    setTextId(cancel_, 28);
    placeTw(cancel_, 3000, 1020, 1215, 375);
    connect(ok_, &QPushButton::clicked, this, &frmInput::OKButton_Click);
    connect(cancel_, &QPushButton::clicked, this, &frmInput::CancelButton_Click);
    // Checking k clears M and the other way round; unchecking one leaves the other box as it is.
    connect(k_, &QCheckBox::clicked, this, [this] {
        if (k_->isChecked()) {
            m_->setChecked(false);
        }
    });
    connect(m_, &QCheckBox::clicked, this, [this] {
        if (m_->isChecked()) {
            k_->setChecked(false);
        }
    });
    TranslateForm(this);
    edits_ = new OperatorEdits(this);
}

bool frmInput::WouldAskAtClose() const {
    return edits_->Any();
}

bool frmInput::AskAtClose() {
    return AgreesToDropEdits();
}

void frmInput::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The start of the shown value is selected and focused, so typing replaces it.
    value_->setSelection(0, 10);
    value_->setFocus();
}

void frmInput::CancelButton_Click() {
    reject();
}

void frmInput::OKButton_Click() {
    // A negative InputRow is the custom value path, set by the custom values window.
    if (InputRow < 0) {
        okCustom();
        return;
    }
    okSetupRow();
}

void frmInput::refuse(int textId, const QString& limit) {
    prompts().message(RefusalText(textId, limit), GetText(104), PromptIcon::Warning);
}

void frmInput::okCustom() {
    const int i = -InputRow;
    const double v = InputNumber(value_->text());
    if (v < kCustomMin) {
        refuse(kTooLow, FormatNumber(kCustomMin, QStringLiteral("0")));
    } else if (v > kCustomMax) {
        refuse(kTooHigh, FormatNumber(kCustomMax, QStringLiteral("0")));
    } else if (i >= 1 && i <= 12) {
        CustomValues[static_cast<size_t>(i)] = RoundHalfEvenTo<uint16_t>(v);
    }
    // Cleared so a later OK is not taken for this custom value.
    InputRow = 0;
    accept();
}

void frmInput::okSetupRow() {
    const int i = InputRow;
    const SetupEntry entry = EvaluateSetupEntry(value_->text(), i);
    if (entry.refusal != 0) {
        refuse(entry.refusal, SetupLimitText(i, entry.refusal));
        // Returning without accept keeps the dialog open for a corrected entry.
        return;
    }
    // Rows outside the range count as type 0.
    const uint8_t type = i >= 1 && i <= kMaxSetupRows ? SetupPage.CtlType[i] : 0;
    const frmSetup* form = FindSetupForm();
    const frmSetup::Row* r = form != nullptr ? form->row(i) : nullptr;
    // Rows of other types, or a setup window that is not loaded, close the dialog without writing
    // anything.
    if (r != nullptr && (type == 0 || type == 1 || type == 3 || type == 5)) {
        // Signals are blocked so the scroll bar's own change handling does not run; the row is
        // then taken once through TakeSetupRow.
        const QSignalBlocker quiet(r->BasScroll);
        r->BasScroll->setValue(RoundHalfEvenTo<int>(entry.value));
        TakeSetupRow(i);
    }
    accept();
}

}  // namespace pelm
