/*
 * Binds a page of editor rows to parameters of the tree in two passes. bindLook hides every value
 * control, then shows and enables the ones that fit the parameter's control kind and the current
 * access level, and fills list texts, label and description. bindValue then sets range, slider
 * position, steps and value text while the controls' signals are blocked. Associa_ValoriToOggetti
 * runs the look pass over all rows before the value pass, and after each row's values it calls
 * MostraRiga, which redraws the row from its controls without storing into the tree. A row whose
 * parameter is out of the tree is skipped in both passes.
 */
#include "setup/structured/RowBinding.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <array>
#include <cmath>

#include "base/DebugLog.h"
#include "base/NumberText.h"
#include "setup/structured/ParamAccess.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/RegisterWindows.h"
#include "setup/structured/RowReadBack.h"
#include "setup/structured/frmSetupX.h"
#include "state/AccessFlags.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"

namespace pelm {
namespace {

// Each bind starts with every value control hidden, so a control left visible by the parameter
// bound to this row before does not survive; each control kind below shows only its own.
void hideValueControls(EditorRow& row) {
    for (QWidget* w : {static_cast<QWidget*>(row.BasVal), static_cast<QWidget*>(row.BasScroll),
                       static_cast<QWidget*>(row.BasText), static_cast<QWidget*>(row.BasCombo),
                       static_cast<QWidget*>(row.BasIp), static_cast<QWidget*>(row.UpDown),
                       static_cast<QWidget*>(row.lblUdm)}) {
        w->hide();
    }
    for (QLineEdit* box : row.BasIP) {
        box->hide();
    }
}

// Visibility and enabled state are set together, so a control can be visible yet disabled when
// access lets the row be seen but not edited.
void showControls(std::initializer_list<QWidget*> controls, bool visible, bool editable) {
    for (QWidget* w : controls) {
        w->setVisible(visible);
        w->setEnabled(editable);
    }
}

// Which controls the row shows and how it is labelled.
void bindLook(EditorRow& row, int m, int s, int p) {
    hideValueControls(row);
    const TreeNode& n = ParamTree.node(m, s, p);
    // Each call sets one of the three flags of ParametroAccessibile; the results decide editing,
    // visibility and whether the row is shown at all, and the lock image marks a row that cannot
    // be edited.
    bool editable = ParametroAccessibile(AccessLevel, n.Access, true, false, false);
    bool visible = ParametroAccessibile(AccessLevel, n.Access, false, true, false);
    const bool shown = ParametroAccessibile(AccessLevel, n.Access, false, false, true);
    row.ImgParLock->setVisible(!editable);
    // A parameter that is not shown, or that has no control to set, leaves the row blank: label,
    // description and lock go too, and the controls chosen below stay hidden and disabled.
    if (!shown || !HasSettableControl(n)) {
        editable = false;
        visible = false;
        row.PLab->hide();
        row.BasDesc->hide();
        row.ImgParLock->hide();
    }
    const ValueControl control = ControlOfType(n.Type);
    if (control == ValueControl::Number) {
        showControls({row.BasVal, row.BasScroll, row.UpDown}, visible, editable);
    } else if (control == ValueControl::List) {
        showControls({row.BasCombo}, visible, editable);
        const int language = SetupXState.Language;
        // Items are added for indices 0 to Max, stopping at kMaxItem; for example Max 3 gives four
        // texts.
        for (int i = 0; i <= static_cast<int>(n.Max) && i <= kMaxItem; ++i) {
            row.BasCombo->addItem(TestoLista(m, s, p, i, language));
        }
    } else if (control == ValueControl::Address) {
        row.BasIp->setVisible(visible);
        // The address frame stays disabled; only its four octet boxes follow the edit access.
        row.BasIp->setEnabled(false);
        for (QLineEdit* box : row.BasIP) {
            box->setVisible(visible);
            box->setEnabled(editable);
        }
    } else if (control == ValueControl::Text) {
        showControls({row.BasText}, visible, editable);
        row.BasText->setMaxLength(TextTypeWidth(n.Type));
    }
    // An access code is a secret: its box echoes no character, and neither slider nor arrows
    // show where it stands.
    const bool secret = IsAccessCodeParameter(ParamTree.Family, m, s, p);
    const QLineEdit::EchoMode echo = secret ? QLineEdit::Password : QLineEdit::Normal;
    row.BasVal->setEchoMode(echo);
    row.BasText->setEchoMode(echo);
    if (secret) {
        row.BasScroll->hide();
        row.UpDown->hide();
    }
    // The submenu count of menu m, not the submenu s, decides which label form EtichettaParametro
    // builds.
    row.PLab->setText(EtichettaParametro(m, s, p, ParamTree.SubmenuCount(m) != 0));
    row.BasDesc->setProperty("charset", CharsetLingua(SetupXState.Language));
    row.BasDesc->setText(ParamTree.Text(m, s, p, SetupXState.Language));
}

void bindValue(EditorRow& row, int m, int s, int p) {
    const TreeNode& n = ParamTree.node(m, s, p);
    if (ControlOfType(n.Type) == ValueControl::Number) {
        // A numeric parameter whose Max is not above Min gets no range and no value, so its
        // controls keep what they held.
        if (n.Max <= n.Min) {
            return;
        }
        // The limits go through SliderBottom and SliderTop, so a range too wide for int becomes
        // scaled positions; for example Min 0 and Max 4294967295 give scale 5 and positions 0 to
        // 858993459.
        const int lo = RoundHalfEvenTo<int>(SliderBottom(n));
        const int hi = RoundHalfEvenTo<int>(SliderTop(n));
        // ScrollTag keeps the decimals that ValoreDigitato scales typed numbers by; power-factor
        // rows use 2 whatever Decimals holds.
        row.ScrollTag = QString::number(n.Type == ParTypeCosPhi ? 2 : n.Decimals);
        row.BasScroll->setRange(lo, hi);
        row.UpDown->setRange(lo, hi);
        row.BasScroll->setValue(SliderPosition(n, NumericValue(n)));
        // The arrows take the slider's position, not the value, so both move on the same scale.
        row.UpDown->setValue(row.BasScroll->value());
        const auto mm = static_cast<uint8_t>(m);
        const auto ss = static_cast<uint8_t>(s);
        const auto pp = static_cast<uint8_t>(p);
        row.BasScroll->setPageStep(PassoVariazione(mm, ss, pp, true));
        row.BasScroll->setSingleStep(PassoVariazione(mm, ss, pp, false));
        row.BasScroll->setTickInterval(PassoVariazione(mm, ss, pp, true));
        // The box first gets the raw value with no decimals. MostraRiga, which the caller runs
        // next, replaces it with the formatted text when there is one.
        row.BasVal->setText(QString::number(NumericValue(n), 'f', 0));
    } else if (IsListType(n.Type)) {
        row.BasCombo->setCurrentIndex(n.Value);
    } else if (n.Type == ParTypeIpAddress) {
        // The value is held at 0 or above and wrapped modulo 2^32, then cut into four octets, most
        // significant first; for example 16909060 gives 1, 2, 3, 4.
        const auto address =
            static_cast<quint32>(std::fmod(std::max(0.0, n.ValueIp), 4294967296.0));
        for (int i = 0; i < 4; ++i) {
            row.BasIP[static_cast<size_t>(i)]->setText(
                QString::number((address >> (24 - 8 * i)) & 0xFF));
        }
    } else if (IsTextType(n.Type)) {
        row.BasText->setText(ShownValueText(n.ValueText));
    }
}

}  // namespace

// For example m 2, s 3, p 7 gives "P02.03.07" with submenus and "P02.07" without; Nesk menus 1 to
// 4 are numbered through NeskFlatParameter instead.
QString EtichettaParametro(int m, int s, int p, bool hasSubmenus) {
    if (hasSubmenus) {
        return QStringLiteral("P") + TwoDigits(m) + QLatin1Char('.') + TwoDigits(s) +
               QLatin1Char('.') + TwoDigits(p);
    }
    if (IsNeskFamily(StructureFamily()) && m >= 1 && m <= 4) {
        return QStringLiteral("P.") + TwoDigits(NeskFlatParameter(m, p));
    }
    return QStringLiteral("P") + TwoDigits(m) + QLatin1Char('.') + TwoDigits(p);
}

int PassoVariazione(uint8_t menu, uint8_t submenu, uint8_t param, bool large) {
    struct Step {
        qint64 bound;
        int small;
        int large;
    };
    static constexpr std::array<Step, 13> kSteps = {{{21, 1, 2},
                                                     {51, 1, 5},
                                                     {101, 1, 10},
                                                     {201, 2, 20},
                                                     {501, 5, 50},
                                                     {1001, 10, 100},
                                                     {2001, 20, 200},
                                                     {5001, 50, 500},
                                                     {10001, 100, 1000},
                                                     {20001, 200, 2000},
                                                     {50001, 500, 5000},
                                                     {100001, 1000, 10000},
                                                     {200001, 1000, 20000}}};
    const TreeNode& n = ParamTree.node(menu, submenu, param);
    // The first row whose bound is at least the rounded range gives the steps. For example a range
    // of 150 passes 21, 51 and 101 and stops at 201, giving small step 2 and large step 20. A
    // range above 200001 takes 1000 and 100000.
    const qint64 range = RoundHalfEven(n.Max - n.Min);
    for (const Step& step : kSteps) {
        if (range <= step.bound) {
            return large ? step.large : step.small;
        }
    }
    return large ? 100000 : 1000;
}

void Associa_ValoriToOggetti(uint8_t menu, uint8_t submenu, uint8_t firstParam, uint8_t count) {
    // The four numbers are logged joined together, with no separators.
    WriteLog(QStringLiteral("Associa_ValoriToOggetti ") + QString::number(menu) +
             QString::number(submenu) + QString::number(firstParam) + QString::number(count));
    frmSetupX* window = frmSetupX::instance();
    if (window == nullptr) {
        return;
    }
    // The look pass runs over every row before any value is set, so each list is filled before
    // bindValue picks its index.
    for (int r = 1; r <= count; ++r) {
        EditorRow* row = window->row(r);
        // Row r holds parameter firstParam + r - 1; for example firstParam 5 and count 3 put
        // parameters 5 to 7 in rows 1 to 3.
        const int p = firstParam + r - 1;
        if (row == nullptr || !ParamTreeModel::InRange(menu, submenu, p)) {
            continue;
        }
        bindLook(*row, menu, submenu, p);
    }
    for (int r = 1; r <= count; ++r) {
        EditorRow* row = window->row(r);
        const int p = firstParam + r - 1;
        if (row == nullptr || !ParamTreeModel::InRange(menu, submenu, p)) {
            continue;
        }
        {
            const QSignalBlocker a(row->BasScroll);
            const QSignalBlocker b(row->UpDown);
            const QSignalBlocker c(row->BasCombo);
            const QSignalBlocker d(row->BasText);
            bindValue(*row, menu, submenu, p);
        }
        // MostraRiga finds the row's parameter from SetupXState's selected menu, submenu and first
        // parameter, not from the arguments given here.
        MostraRiga(static_cast<int16_t>(r));
    }
}

}  // namespace pelm
