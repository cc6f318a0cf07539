/*
 * Builds, wires and removes the editor rows of the structured setup window. CaricoOggetti makes
 * each missing row with makeRow, connects it with connectRow to the row refresh and typed-value
 * handlers, registers it with the window, shows it and appends it to window.rows_. It then sizes
 * Frame3 and reapplies the window's scroll rule and buttons. ScaricoOggetti deletes every widget
 * of every row and empties rows_. NumeroDaChiave reads the two-digit menu, submenu or parameter
 * number out of a tree node key.
 */
#include "setup/structured/EditorRows.h"

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>

#include "base/Cp1252Validator.h"
#include "base/NumberText.h"
#include "base/Twips.h"
#include "setup/structured/RowReadBack.h"
#include "setup/structured/TreeIcons.h"
#include "setup/structured/frmSetupX.h"

namespace pelm {
namespace {

// One of the four octet boxes of an IP row. It holds at most three characters, centred in a
// fixed-pitch font, is tagged "Ip", and sits 40 twips below the row's top.
QLineEdit* ipBox(QWidget* parent, double left, int top) {
    auto* box = new QLineEdit(QStringLiteral("000"), parent);
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    box->setMaxLength(3);
    box->setProperty("tag", QStringLiteral("Ip"));
    QFont f(QStringLiteral("Monospace"), 9);
    f.setStyleHint(QFont::TypeWriter);
    box->setFont(f);
    placeTw(box, left, top + 40, 390, 240);
    return box;
}

// The index r is captured by value, so each handler names its own row. Each connection has a
// widget of the row as its context, so when ScaricoOggetti deletes that widget, Qt drops the
// connection with it.
void connectRow(EditorRow& row) {
    const int r = row.index;
    QObject::connect(row.BasScroll, &QSlider::valueChanged, row.BasScroll,
                     [r](int) { Rinfresco_Misura(static_cast<int16_t>(r)); });
    // The spin box only passes its value to the slider. The slider's own valueChanged then
    // refreshes the row, so a changed arrow value refreshes it once.
    QObject::connect(row.UpDown, qOverload<int>(&QSpinBox::valueChanged), row.BasScroll,
                     [slider = row.BasScroll](int v) { slider->setValue(v); });
    QObject::connect(row.BasCombo, qOverload<int>(&QComboBox::activated), row.BasCombo,
                     [r](int) { Rinfresco_Misura(static_cast<int16_t>(r)); });
    QObject::connect(row.BasText, &QLineEdit::textChanged, row.BasText,
                     [r](const QString&) { Rinfresco_Misura(static_cast<int16_t>(r)); });
    // A value typed counts as an edit of its menu at the keystroke; it is taken when the box is
    // left.
    QObject::connect(row.BasVal, &QLineEdit::textEdited, row.BasVal,
                     [r](const QString&) { MarkTypedRowChanged(static_cast<int16_t>(r)); });
    QObject::connect(row.BasVal, &QLineEdit::editingFinished, row.BasVal,
                     [r]() { ValoreDigitato(static_cast<int16_t>(r)); });
    // Each octet box passes itself, so the handler knows which of the four octets was typed.
    for (QLineEdit* box : row.BasIP) {
        QObject::connect(box, &QLineEdit::textEdited, box, [r, box](const QString&) {
            OttettoDigitato(static_cast<int16_t>(r), box);
        });
    }
}

// All positions are in twips, from RowTopTw. For example, row 3 has top = 2 × 560 + 200 = 1320.
std::unique_ptr<EditorRow> makeRow(QWidget* frame, int r) {
    auto row = std::make_unique<EditorRow>();
    row->index = r;
    const int top = RowTopTw(r);

    row->PLab = new QLabel(frame);
    QFont bold = row->PLab->font();
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    row->PLab->setFont(bold);
    placeTw(row->PLab, 240, top, 1080, 240);

    row->BasDesc = new QLabel(frame);
    QFont plain = row->BasDesc->font();
    plain.setPointSizeF(9.75);
    row->BasDesc->setFont(plain);
    placeTw(row->BasDesc, 1320, top, 2895, 255);

    row->ImgParLock = new QLabel(frame);
    row->ImgParLock->setPixmap(TreeIcon(8).pixmap(12, 12));
    placeTw(row->ImgParLock, 4080, top + 40, 240, 255);

    row->BasVal = new QLineEdit(frame);
    row->BasVal->setAlignment(Qt::AlignCenter);
    placeTw(row->BasVal, 4440, top, 1335, 315);

    row->lblUdm = new QLabel(frame);
    placeTw(row->lblUdm, 5160, top, 495, 255);

    row->UpDown = new QSpinBox(frame);
    // This is the int32 range without its lowest value, so the spin box clamps no value within it.
    row->UpDown->setRange(-2147483647, 2147483647);
    placeTw(row->UpDown, 5760, top - 45, 255, 400);

    row->BasScroll = new QSlider(Qt::Horizontal, frame);
    row->BasScroll->setTickPosition(QSlider::TicksBelow);
    placeTw(row->BasScroll, 6015, top - 40, 2160, 480);

    row->BasCombo = new QComboBox(frame);
    row->BasCombo->setFont(plain);
    row->BasCombo->setEnabled(false);
    placeTw(row->BasCombo, 6000, top, 2175, 360);

    row->BasText = new QLineEdit(frame);
    row->BasText->setAlignment(Qt::AlignCenter);
    row->BasText->setMaxLength(20);
    // The text goes to the controller as Windows-1252 and into value files, whose fields a comma
    // separates.
    KeepToCp1252(row->BasText, QStringLiteral(","));
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSizeF(9.75);
    row->BasText->setFont(fixed);
    placeTw(row->BasText, 4440, top, 3735, 315);

    // A disabled box that shows only the dots. The four octet boxes are laid over it at lefts
    // 6240, 6720, 7200 and 7680, which are 480 twips apart.
    row->BasIp = new QLineEdit(QStringLiteral("      .      .      ."), frame);
    row->BasIp->setEnabled(false);
    placeTw(row->BasIp, 6000, top, 2175, 315);
    const double ipLefts[] = {6240, 6720, 7200, 7680};
    for (size_t i = 0; i < row->BasIP.size(); ++i) {
        row->BasIP[i] = ipBox(frame, ipLefts[i], top);
    }

    row->LineSep = new QFrame(frame);
    row->LineSep->setFrameShape(QFrame::HLine);
    row->LineSep->setFrameShadow(QFrame::Sunken);
    // The separator sits at r × 560 + 80, which is 120 twips above the next row's top. For r = 1
    // it is at 640, while row 2 starts at 760.
    placeTw(row->LineSep, 120, r * kRowHeightTw + 80, 8040, 15);

    return row;
}

// Every widget of a row, including the four octet boxes, so that showing and deleting treat them
// all alike.
QList<QWidget*> widgetsOf(const EditorRow& row) {
    QList<QWidget*> all = {row.PLab,    row.BasDesc, row.ImgParLock, row.BasVal,
                           row.lblUdm,  row.UpDown,  row.BasScroll,  row.BasCombo,
                           row.BasText, row.BasIp,   row.LineSep};
    for (QLineEdit* box : row.BasIP) {
        all.append(box);
    }
    return all;
}

}  // namespace

// The loop starts after the rows already made, so only rows rowCount()+1 to n are added. The frame
// is still sized for n rows: n = 5 gives 5 × 560 + 200 = 3000 twips.
void CaricoOggetti(frmSetupX& window, uint8_t n) {
    for (int r = window.rowCount() + 1; r <= n; ++r) {
        auto row = makeRow(window.Frame3, r);
        connectRow(*row);
        window.watchRow(*row);
        for (QWidget* w : widgetsOf(*row)) {
            w->show();
        }
        // The lock sign was shown with the rest by the loop above, so it is hidden again here.
        row->ImgParLock->hide();
        window.rows_.push_back(std::move(row));
    }
    setHeightTw(window.Frame3, n * kRowHeightTw + kFirstRowTopTw);
    window.applyScrollRule();
    window.updateButtons();
}

// Each widget is deleted directly. Clearing rows_ afterwards frees the EditorRow records, which
// hold only pointers.
void ScaricoOggetti(frmSetupX& window) {
    for (auto& row : window.rows_) {
        for (QWidget* w : widgetsOf(*row)) {
            w->hide();
            delete w;
        }
    }
    window.rows_.clear();
    window.updateButtons();
}

// The positions count from 0. For the key "P05.01.04", "M" reads "05" = 5, "S" reads "01" = 1 and
// "P" reads "04" = 4.
uint8_t NumeroDaChiave(const QString& kind, const QString& key) {
    int at = 0;
    if (kind == QLatin1String("M")) {
        at = 1;
    } else if (kind == QLatin1String("S")) {
        at = 4;
    } else if (kind == QLatin1String("P")) {
        at = 7;
    } else {
        return 0;
    }
    const double v = Val(key.mid(at, 2));
    // A number outside 0 to 255 gives 0 instead of wrapping in the cast to uint8_t.
    if (v < 0 || v > 255) {
        return 0;
    }
    return static_cast<uint8_t>(v);
}

}  // namespace pelm
