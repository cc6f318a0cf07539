/*
 * Paints the small flag icons for the language buttons and builds those buttons: LanguageFlag
 * draws index k into a 36 x 24 pixmap, and LanguageButton puts that icon on a push button named
 * after k, captioned from the window's text table.
 */
#include "core/LanguageFlags.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "texts/TranslateForm.h"

namespace pelm {

QIcon LanguageFlag(int k) {
    QPixmap flag(36, 24);
    QPainter p(&flag);
    const QRect r = flag.rect();
    const auto vertical = [&](QColor a, QColor b, QColor c) {
        p.fillRect(QRect(0, 0, 12, 24), a);
        p.fillRect(QRect(12, 0, 12, 24), b);
        p.fillRect(QRect(24, 0, 12, 24), c);
    };
    // Every branch covers the whole pixmap before the border is drawn, since a new QPixmap's
    // contents are undefined; any k other than 0 to 3 gets the default drawing.
    switch (k) {
        case 0:  // a blue field with a white and a red cross
            p.fillRect(r, QColor(0x01, 0x21, 0x69));
            p.setPen(QPen(Qt::white, 4));
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.topRight());
            // Each white band is 4 pixels wider than the red one drawn over it, leaving 2 white
            // pixels on each side (14 + 2 = 16, 8 + 2 = 10).
            p.fillRect(QRect(14, 0, 8, 24), Qt::white);
            p.fillRect(QRect(0, 8, 36, 8), Qt::white);
            p.fillRect(QRect(16, 0, 4, 24), QColor(0xC8, 0x10, 0x2E));
            p.fillRect(QRect(0, 10, 36, 4), QColor(0xC8, 0x10, 0x2E));
            break;
        case 1:
            vertical(QColor(0x00, 0x92, 0x46), Qt::white, QColor(0xCE, 0x2B, 0x37));
            break;
        case 2:
            vertical(QColor(0x00, 0x23, 0x95), Qt::white, QColor(0xED, 0x29, 0x39));
            break;
        case 3:
            p.fillRect(QRect(0, 0, 36, 8), Qt::black);
            p.fillRect(QRect(0, 8, 36, 8), QColor(0xDD, 0x00, 0x00));
            p.fillRect(QRect(0, 16, 36, 8), QColor(0xFF, 0xCE, 0x00));
            break;
        default:
            p.fillRect(r, QColor(0xAA, 0x15, 0x1B));
            p.fillRect(QRect(0, 6, 36, 12), QColor(0xF1, 0xBF, 0x00));
            break;
    }
    p.setPen(QPen(Qt::darkGray, 1));
    // Shrinking by one pixel keeps the right and bottom edges of the border inside the pixmap.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    return QIcon(flag);
}

QPushButton* LanguageButton(QWidget* parent, int k, const TextIdTable& captions) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("Command1(%1)").arg(k));
    button->setIcon(LanguageFlag(k));
    button->setIconSize(QSize(36, 24));
    // With auto-default off, a focused language button does not become the dialog's default button
    // that Enter presses.
    button->setAutoDefault(false);
    setTextId(button, captions.idOf(k));
    return button;
}

}  // namespace pelm
