/*
 * Reads an editor row's controls back into the parameter tree and redraws the row. Each entry
 * point finds its parameter through pageRow, which maps row r of the window to SetupXState's
 * selected menu, submenu and first parameter. It then goes through refresh, which reads the value
 * by control kind, keeps slider, arrows and value box in step, stores into the tree only when
 * asked, and paints the row white at the default or yellow otherwise. The slider helpers map
 * values to positions and scale a range too wide for int. Typed text is turned into a raw value by
 * wordValue or typedNumber before it reaches refresh.
 */
#include "setup/structured/RowReadBack.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Cp1252.h"
#include "base/DebugLog.h"
#include "base/NumberText.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/frmSetupX.h"

namespace pelm {
namespace {

const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);

// Both Base and Button are set, so the colour shows on line edits as well as on combo boxes.
void setBackground(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, colour);
    pal.setColor(QPalette::Button, colour);
    w->setPalette(pal);
}

// Raw 50 to 100 shows as v / 100 with IND, so 85 gives 0.85; raw 101 to 150 shows as 2 - v / 100
// with CAP, so 120 gives 0.80. Raw 49 is OFF only for the OFF type, and any other value gives
// nothing.
std::optional<QString> powerFactorText(uint8_t type, double v) {
    if (type == ParTypeCosPhiOff && v == 49) {
        return QStringLiteral("OFF");
    }
    if (v >= 50 && v <= 100) {
        return FormatNumber(v / 100, QStringLiteral("0.00")) + QStringLiteral(" IND");
    }
    if (v >= 101 && v <= 150) {
        return FormatNumber(2 - v / 100, QStringLiteral("0.00")) + QStringLiteral(" CAP");
    }
    return std::nullopt;
}

QString numberText(const TreeNode& n, double v) {
    // The pattern has one zero per decimal; for example Decimals 2 and raw 1234 give "0.00" and
    // 12.34, and the unit name follows after a space when Unit is above 0.
    const QString pattern = n.Decimals == 0
                                ? QStringLiteral("0")
                                : QStringLiteral("0.") + QString(n.Decimals, QLatin1Char('0'));
    QString text = FormatNumber(v / std::pow(10.0, n.Decimals), pattern);
    if (n.Unit > 0) {
        text += QLatin1Char(' ') + NomeUnita(n.Unit);
    }
    return text;
}

struct Page {
    int m = 0;
    int s = 0;
    int p = 0;
    EditorRow* row = nullptr;
};

// Gives nothing when the window or the row is missing or the parameter number falls outside the
// tree, so every caller leaves such a row alone.
std::optional<Page> pageRow(int16_t r) {
    frmSetupX* w = frmSetupX::instance();
    EditorRow* row = w != nullptr ? w->row(r) : nullptr;
    const int p = SetupXState.SelFirstParam + r - 1;
    if (row == nullptr || p < 1 ||
        !ParamTreeModel::InRange(SetupXState.SelMenu, SetupXState.SelSubmenu, p)) {
        return std::nullopt;
    }
    return Page{SetupXState.SelMenu, SetupXState.SelSubmenu, p, row};
}

// The octets are joined most significant first. A box above 255 is rewritten to 255 with its
// signals blocked, and a negative part counts as 0; for example boxes 1, 2, 3, 300 give 16909311.
double addressOf(EditorRow& row) {
    double v = 0;
    for (QLineEdit* box : row.BasIP) {
        double part = Val(box->text());
        if (part > 255) {
            const QSignalBlocker quiet(box);
            box->setText(QStringLiteral("255"));
            part = 255;
        }
        v = v * 256 + std::max(0.0, std::trunc(part));
    }
    return v;
}

// A numeric row's slider shows its values as they stand where the limits fit the slider's
// range; a wider range (a Nesk two-register value reaches 4294967295) is scaled into it.
constexpr double kWidePositions = 1000000000.0;

// The scale is 1 when Min, Max and the span all fit in int. Otherwise each position covers
// ceil(span / 1e9) values; for example a span of 4294967295 gives 5.
double sliderScale(const TreeNode& n) {
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    const double span = n.Max - n.Min;
    if (n.Min >= kLowest && n.Max <= kHighest && span <= kHighest) {
        return 1;
    }
    return std::ceil(span / kWidePositions);
}

// exact: the value the row takes as it stands (typed, or the one held), which the slider shows
// at its nearest position; without it the row takes the slider's value.
void refresh(int16_t r, bool store, std::optional<double> exact = std::nullopt) {
    const std::optional<Page> page = pageRow(r);
    if (!page) {
        return;
    }
    EditorRow& row = *page->row;
    const TreeNode& n = ParamTree.node(page->m, page->s, page->p);
    double v = 0;
    QByteArray text;
    if (IsListType(n.Type)) {
        const int at = row.BasCombo->currentIndex();
        // With no current item the combo gives -1, and the held value is kept.
        v = at < 0 ? n.Value : at;
    } else if (IsTextType(n.Type)) {
        text = toCp1252(row.BasText->text());
    } else if (n.Type == ParTypeIpAddress) {
        v = addressOf(row);
    } else {
        // An exact value moves the slider to its nearest position without a signal. Without one,
        // the value comes from the slider, so a scaled slider yields only Min plus a multiple of
        // the scale.
        if (exact) {
            v = *exact;
            const QSignalBlocker quiet(row.BasScroll);
            row.BasScroll->setValue(SliderPosition(n, v));
        } else {
            v = SliderValue(n, row.BasScroll->value());
        }
        {
            const QSignalBlocker quiet(row.UpDown);
            row.UpDown->setValue(row.BasScroll->value());
        }
        // A power factor outside its ranges leaves the box text as it was.
        if (const std::optional<QString> shown = TestoValoreNumerico(n, v)) {
            row.BasVal->setText(*shown);
        }
        // Clearing the modified flag keeps ValoreDigitato from taking back a text that this
        // refresh wrote.
        row.BasVal->setModified(false);
    }

    if (store) {
        TreeNode& target = ParamTree.edit(page->m, page->s, page->p);
        // The operator set the row: its value is entered, whatever the controller held.
        target.Substituted = false;
        target.Known = true;
        // differs compares with the value held before the store. Only a real change marks the node
        // Edited and its menu changed, while Known is set and Substituted cleared on every store.
        bool differs = false;
        if (IsTextType(n.Type)) {
            differs = text != target.ValueText;
            target.ValueText = text;
        } else if (n.Type == ParTypeIpAddress) {
            differs = v != target.ValueIp;
            target.ValueIp = v;
        } else {
            differs = v != NumericValue(target);
            SetNumericValue(target, v);
        }
        if (differs) {
            target.Edited = true;
            ParamTree.MenuChanged[static_cast<size_t>(page->m)] = true;
        }
    }

    // A text row colours only its text box, compared with DefaultText; other rows colour every
    // value control, since bindLook shows only the ones for the type.
    if (IsTextType(n.Type)) {
        setBackground(row.BasText, text == n.DefaultText ? kWhite : kYellow);
        return;
    }
    const QColor colour = v == n.Default ? kWhite : kYellow;
    for (QWidget* w : {static_cast<QWidget*>(row.BasVal), static_cast<QWidget*>(row.BasCombo),
                       static_cast<QWidget*>(row.BasIp)}) {
        setBackground(w, colour);
    }
    for (QLineEdit* box : row.BasIP) {
        setBackground(box, colour);
    }
}

// Raw value of a word the value box may hold: "OFF", "AUT", a power factor with IND or CAP.
std::optional<double> wordValue(const TreeNode& n, const QString& text) {
    const bool cosPhi = n.Type == ParTypeCosPhi || n.Type == ParTypeCosPhiOff;
    if (text == QLatin1String("OFF")) {
        switch (n.Type) {
            case ParTypeNumberOffAtMin:
                return n.Min;
            case ParTypeNumberOffAtMax:
                return n.Max;
            case ParTypeCosPhiOff:
                return 49;
            default:
                return std::nullopt;
        }
    }
    if (text == QLatin1String("AUT") && n.Type == ParTypeNumberAutAtMin) {
        return n.Min;
    }
    if (!cosPhi) {
        return std::nullopt;
    }
    // A comma is read as the decimal point. IND gives the number times 100 and CAP gives (2 -
    // number) times 100, each rounded, which undoes powerFactorText; for example 0.85 IND gives 85
    // and 0.80 CAP gives 120.
    QString number = text;
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    if (text.endsWith(QLatin1String("IND"))) {
        return static_cast<double>(RoundHalfEven(Val(number) * 100));
    }
    if (text.endsWith(QLatin1String("CAP"))) {
        return static_cast<double>(RoundHalfEven((2 - Val(number)) * 100));
    }
    return std::nullopt;
}

// The typed number scaled by the row's decimals; the fraction beyond them is dropped.
double typedNumber(const QString& text, int decimals) {
    const bool negative = text.startsWith(QLatin1Char('-'));
    QString digits;
    // Only digits and separators are kept, each separator becomes ".", and the sign is read from
    // the first character only. For example "-12,345" with 2 decimals gives 1234.5, truncated to
    // -1234. The 1e-9 stops a product such as 0.29 × 100, which lands just below 29, from
    // truncating to 28.
    for (const QChar c : text) {
        if (c.isDigit()) {
            digits += c;
        } else if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            digits += QLatin1Char('.');
        }
    }
    const double scaled = std::trunc(Val(digits) * std::pow(10.0, decimals) + 1e-9);
    return negative ? -scaled : scaled;
}

}  // namespace

int SliderPosition(const TreeNode& n, double v) {
    // With scale 1 the position is the value rounded half to even. Otherwise it is the offset from
    // Min divided by the scale, clamped to 0 to SliderTop.
    const double scale = sliderScale(n);
    if (scale == 1) {
        return RoundHalfEvenTo<int>(v);
    }
    return RoundHalfEvenTo<int>(std::clamp((v - n.Min) / scale, 0.0, SliderTop(n)));
}

double SliderValue(const TreeNode& n, int position) {
    // This undoes SliderPosition: a scaled position comes back as Min + position × scale, capped
    // at Max.
    const double scale = sliderScale(n);
    if (scale == 1) {
        return position;
    }
    return std::min(n.Min + position * scale, n.Max);
}

double SliderBottom(const TreeNode& n) {
    return sliderScale(n) == 1 ? n.Min : 0;
}

double SliderTop(const TreeNode& n) {
    const double scale = sliderScale(n);
    return scale == 1 ? n.Max : std::ceil((n.Max - n.Min) / scale);
}

std::optional<QString> TestoValoreNumerico(const TreeNode& n, double v) {
    switch (n.Type) {
        case ParTypeCosPhi:
        case ParTypeCosPhiOff:
            return powerFactorText(n.Type, v);
        case ParTypeNumberAutAtMin:
            return v == n.Min ? QStringLiteral("AUT") : numberText(n, v);
        case ParTypeNumberOffAtMin:
            return v == n.Min ? QStringLiteral("OFF") : numberText(n, v);
        case ParTypeNumberOffAtMax:
            return v == n.Max ? QStringLiteral("OFF") : numberText(n, v);
        default:
            return numberText(n, v);
    }
}

void Rinfresco_Misura(int16_t row) {
    WriteLog(QStringLiteral("Rinfresco_Misura ") + QString::number(row));
    // Takes the row from its controls, the slider for a numeric row, and stores it.
    refresh(row, true);
}

void MostraRiga(int16_t r) {
    // The value held, exactly, where the slider stands at its position (a value beyond the
    // limits shows where the slider holds it).
    const std::optional<Page> page = pageRow(r);
    if (page) {
        const TreeNode& n = ParamTree.node(page->m, page->s, page->p);
        const double held = NumericValue(n);
        // The held value is used exactly only while the slider stands where that value puts it;
        // once the slider has moved, its value is shown instead.
        if (page->row->BasScroll->value() == SliderPosition(n, held)) {
            refresh(r, false, held);
            return;
        }
    }
    refresh(r, false);
}

void ImpostoValoreRiga(int16_t r, double v) {
    // v is stored as given, with no clamp to Min and Max here.
    refresh(r, true, v);
}

void ValoreDigitato(int16_t r) {
    const std::optional<Page> page = pageRow(r);
    // Leaving a box that was not edited does nothing, so focus that only passes through a row
    // never stores.
    if (!page || !page->row->BasVal->isModified()) {
        return;
    }
    EditorRow& row = *page->row;
    row.BasVal->setModified(false);
    const TreeNode& n = ParamTree.node(page->m, page->s, page->p);
    const QString text = row.BasVal->text().trimmed().toUpper();
    // value_or computes typedNumber even when a word matched, but the word's value wins; for
    // example "OFF" on an off-at-max row gives Max.
    const double v = wordValue(n, text).value_or(typedNumber(text, row.ScrollTag.toInt()));
    WriteLog(QStringLiteral("Rinfresco_Misura ") + QString::number(r));
    // The value is held within the limits; for example a typed 9999 with Max 500 stores 500.
    refresh(r, true, std::clamp(v, n.Min, n.Max));
}

void MarkTypedRowChanged(int16_t r) {
    if (const std::optional<Page> page = pageRow(r)) {
        // Marks the menu at once, without storing the value or marking the node Edited.
        ParamTree.MenuChanged[static_cast<size_t>(page->m)] = true;
    }
}

void OttettoDigitato(int16_t r, QLineEdit* box) {
    QString digits;
    for (const QChar c : box->text()) {
        if (c.isDigit()) {
            digits += c;
        }
    }
    if (Val(digits) > 255) {
        digits = QStringLiteral("255");
    }
    // The box is rewritten only when its text changed, with its signals blocked. Rinfresco_Misura
    // then stores the whole address, and addressOf caps the octets again.
    if (digits != box->text()) {
        const QSignalBlocker quiet(box);
        box->setText(digits);
    }
    Rinfresco_Misura(r);
}

}  // namespace pelm
