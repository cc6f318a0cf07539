// The step pictures (50 x 40 grid) and the small marks of the main window
// (24 x 24 grid): alarm, expansion module, peak marker and the window icon.

#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "ui/main/PictureKit.h"
#include "ui/main/Pictures.h"

namespace pelm::draw {
namespace {

// Step pictures are drawn on a 50 x 40 grid and marks on a 24 x 24 grid; each Drawer below carries
// the grid that its function's coordinates use.
constexpr QSizeF kStepGrid{50, 40};
constexpr QSizeF kMarkGrid{24, 24};

// This is the status lamp in the top right corner of every step picture, centred at (44.5, 5.5)
// with radius 3.2: green when on, grey when off.
void led(QPainter& p, bool on) {
    p.setPen(QPen(on ? kGreen.darker(140) : kGrey.darker(130), 0.8));
    p.setBrush(on ? QColor(0x3D, 0xD1, 0x6A) : QColor(0x6B, 0x75, 0x80));
    p.drawEllipse(QPointF(44.5, 5.5), 3.2, 3.2);
}

void stepCapacitor(QPainter& p, const QColor& plates, const QColor& leads, bool on) {
    // The 24-unit-wide capacitor starts at x 13, so it is centred on the 50-unit grid (13 + 12 =
    // 25).
    capacitor(p, QRectF(13, 2, 24, 36), plates, leads);
    led(p, on);
}

void alarmOutput(QPainter& p, bool on) {
    const QColor fill = on ? kAmber : kGrey;
    const QColor line = on ? kInk : kGrey.darker(125);
    QPainterPath body;
    body.moveTo(25, 5);
    body.cubicTo(16, 5, 18, 22, 12, 29);
    body.lineTo(38, 29);
    body.cubicTo(32, 22, 34, 5, 25, 5);
    p.setPen(ink(1.4, line));
    p.setBrush(fill);
    p.drawPath(body);
    p.drawEllipse(QPointF(25, 33), 3, 3);
    if (on) {
        p.setPen(ink(1.4, kAmber.darker(120)));
        // Arc angles are in sixteenths of a degree. The left mark starts at 120° and the right at
        // -60°, each spanning 120°, so the two marks mirror each other either side of the body.
        p.drawArc(QRectF(6, 8, 8, 16), 120 * 16, 120 * 16);
        p.drawArc(QRectF(36, 8, 8, 16), -60 * 16, 120 * 16);
    }
    led(p, on);
}

void fan(QPainter& p, bool on) {
    const QPointF c(25, 20);
    p.setPen(ink(1.4, on ? kInk : kGrey.darker(125)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 16, 16);
    p.setBrush(on ? kBlue : kGrey);
    for (int i = 0; i < 3; ++i) {
        // save and restore stop each blade's translate and rotate from adding up. The blades sit
        // 120° apart, and "on" turns all three by a further 15°, so the two pictures differ in
        // blade position.
        p.save();
        p.translate(c);
        p.rotate(i * 120.0 + (on ? 15 : 0));
        QPainterPath blade;
        blade.moveTo(0, 0);
        blade.cubicTo(4, -4, 10, -11, 3, -13.5);
        blade.cubicTo(-2, -13, -3, -6, 0, 0);
        p.drawPath(blade);
        p.restore();
    }
    p.setBrush(on ? kInk : kGrey);
    p.drawEllipse(c, 2.4, 2.4);
    led(p, on);
}

void alarm(QPainter& p) {
    QPolygonF triangle{QPointF(12, 2), QPointF(23, 21.5), QPointF(1, 21.5)};
    p.setPen(ink(1.6, kRed.darker(130)));
    p.setBrush(kRed);
    p.drawPolygon(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(10.8, 7.5, 2.4, 8), 1, 1);
    p.drawEllipse(QPointF(12, 18.3), 1.4, 1.4);
}

void expansion(QPainter& p) {
    p.setPen(ink(1.1));
    p.setBrush(QColor(0x2F, 0x8F, 0x5A));
    p.drawRoundedRect(QRectF(2.5, 4, 19, 13), 1.5, 1.5);
    p.setBrush(QColor(0x3C, 0x46, 0x52));
    p.drawRect(QRectF(6, 7, 7, 7));
    p.setPen(ink(1.4, kAmber));
    // Five pins 3.5 units apart, from x 5 to x 19, hang below the board.
    for (int i = 0; i < 5; ++i) {
        p.drawLine(QPointF(5 + i * 3.5, 17.5), QPointF(5 + i * 3.5, 21));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawEllipse(QPointF(17.5, 8.5), 1.5, 1.5);
}

void peak(QPainter& p) {
    QPolygonF marker{QPointF(2, 12), QPointF(22, 2), QPointF(22, 22)};
    p.setPen(ink(1.2, kRed.darker(140)));
    p.setBrush(kRed);
    p.drawPolygon(marker);
}

void windowIcon(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x23, 0x3B, 0x57));
    p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4.5, 4.5);
    const QRectF dial(3.5, 5.5, 17, 17);
    p.setPen(ink(2.0, QColor(0xE6, 0xEE, 0xF6)));
    p.setBrush(Qt::NoBrush);
    p.drawArc(dial, 20 * 16, 140 * 16);
    p.setPen(ink(2.0, kGreen.lighter(130)));
    p.drawArc(dial, 70 * 16, 40 * 16);
    const QPointF centre = dial.center();
    // 62° in radians. The needle's y is negated because screen y grows downward, so the needle
    // points up and slightly right of the green band, which is drawn from 70° to 110°.
    const double a = 62 * M_PI / 180;
    p.setPen(ink(1.8, QColor(0xFF, 0x4A, 0x3D)));
    p.drawLine(centre, centre + QPointF(std::cos(a), -std::sin(a)) * 8.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE6, 0xEE, 0xF6));
    p.drawEllipse(centre, 1.8, 1.8);
    p.setBrush(kAmber);
    for (int i = 0; i < 3; ++i) {
        p.drawRect(QRectF(6 + i * 4.5, 18.5, 3, 2.5));
    }
}

}  // namespace

void addStepDrawers(DrawerTable& table) {
    // In pairs: switched in, then switched out.
    const DrawFn steps[] = {
        [](QPainter& p) { stepCapacitor(p, kBlue, kInk, true); },
        [](QPainter& p) { stepCapacitor(p, kGrey, kGrey.darker(125), false); },
        [](QPainter& p) { alarmOutput(p, true); },
        [](QPainter& p) { alarmOutput(p, false); },
        [](QPainter& p) { fan(p, true); },
        [](QPainter& p) { fan(p, false); },
        [](QPainter& p) { stepCapacitor(p, kAmber, kInk, true); },
        [](QPainter& p) { stepCapacitor(p, kGrey, kAmber.darker(110), false); },
    };
    // Picture number i + 1 takes steps[i]: 1 and 2 are the blue capacitor on and off, 3 and 4 the
    // alarm output, 5 and 6 the fan, and 7 and 8 the amber capacitor.
    for (int i = 0; i < 8; ++i) {
        table.insert(stepPictureKey(i + 1), Drawer{kStepGrid, steps[i]});
    }
}

void addMarkDrawers(DrawerTable& table) {
    table.insert(kAlarmPicture, Drawer{kMarkGrid, alarm});
    table.insert(kExpansionPicture, Drawer{kMarkGrid, expansion});
    table.insert(kPeakPicture, Drawer{kMarkGrid, peak});
    table.insert(kWindowIconPicture, Drawer{kMarkGrid, windowIcon});
}

}  // namespace pelm::draw
