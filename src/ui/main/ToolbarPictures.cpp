// The toolbar's button pictures, in a 24 x 24 grid.

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "ui/main/PictureKit.h"
#include "ui/main/Pictures.h"

namespace pelm::draw {
namespace {

// Every toolbar picture is drawn in these 24 x 24 units, and the table pairs each function below
// with this grid.
constexpr QSizeF kGrid{24, 24};

// Two connector halves on a cable; joined when on line.
template <bool joined>
void connectors(QPainter& p) {
    // Parted halves move apart by this gap, 2 units each way. The left body's x goes from 5 to 3
    // and the right one's from 13 to 15, and the cable ends and the two prongs shift with them.
    const double gap = joined ? 0 : 4;
    const QColor body = joined ? kGreen : kGrey;
    p.setPen(ink(1.8));
    p.drawLine(QPointF(1.5, 12), QPointF(5 - gap / 2, 12));
    p.drawLine(QPointF(19 + gap / 2, 12), QPointF(22.5, 12));
    p.setPen(ink(1.6));
    p.drawLine(QPointF(11 - gap / 2, 10), QPointF(13.5 - gap / 2, 10));
    p.drawLine(QPointF(11 - gap / 2, 14), QPointF(13.5 - gap / 2, 14));
    p.setPen(ink(1.2));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(5 - gap / 2, 7.5, 6, 9), 1.5, 1.5);
    p.drawRoundedRect(QRectF(13 + gap / 2, 7.5, 6, 9), 1.5, 1.5);
    // Only the parted picture gets the red slash across the gap, from lower left to upper right.
    if (!joined) {
        p.setPen(ink(2.2, kRed));
        p.drawLine(QPointF(9.5, 19.5), QPointF(14.5, 4.5));
    }
}

void modemCall(QPainter& p) {
    handset(p, QPointF(10.5, 13.5), 45, kGreen);
    arrow(p, QPointF(15, 9), QPointF(21.5, 2.5), kGreen.darker(115), 1.6);
}

void modemWait(QPainter& p) {
    handset(p, QPointF(10, 12), 45, kBlue);
    p.setPen(ink(1.1));
    // A small clock face sits over the lower right of the handset: a paper disc with two hands
    // from its centre.
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(17.5, 17.5), 5, 5);
    p.setPen(ink(1.3));
    p.drawLine(QPointF(17.5, 17.5), QPointF(17.5, 14.5));
    p.drawLine(QPointF(17.5, 17.5), QPointF(19.8, 18.5));
}

// The handset here is turned 180 where the other two modem pictures use 45, and the arrow points
// straight down.
void modemHang(QPainter& p) {
    handset(p, QPointF(12, 9.5), 180, kRed);
    arrow(p, QPointF(12, 13.5), QPointF(12, 22), kRed.darker(115), 1.6);
}

void password(QPainter& p) {
    p.setPen(ink(1.2));
    p.setBrush(kAmber);
    QPainterPath key;
    key.addEllipse(QPointF(7, 12), 5, 5);
    key.addRect(QRectF(11, 10.7, 11, 2.6));
    key.addRect(QRectF(16.5, 12, 2, 4.5));
    key.addRect(QRectF(20, 12, 2, 3.5));
    // The ring, shaft and two teeth overlap; simplified() merges them into one outline, so the pen
    // strokes no seams between them.
    key = key.simplified();
    p.drawPath(key);
    p.setBrush(kPaper);
    // The paper dot, drawn after the key body, sits 1 unit left of the ring's centre.
    p.drawEllipse(QPointF(6, 12), 1.8, 1.8);
}

// Both mode pictures are a radius-10 badge centred in the grid, told apart only by colour and
// letter.
void manual(QPainter& p) {
    badge(p, QPointF(12, 12), 10, QColor(0xD9, 0x7A, 0x1A), "M");
}
void automatic(QPainter& p) {
    badge(p, QPointF(12, 12), 10, kBlue, "A");
}

// A setup page: a sheet with the page's letter.
template <char Letter>
void setupPage(QPainter& p) {
    // Each instantiation is its own function, so each of the six setup entries gets one; Letter
    // becomes the badge text.
    sheet(p, QRectF(3, 1.5, 14, 19));
    badge(p, QPointF(16.5, 16.5), 6.5, kBlue, QString(QLatin1Char(Letter)));
}

// Every point is a fraction of r, so the bell scales with the rectangle: the mouth sits at 80% of
// its height, the clapper's centre at 90%, and the clapper's radius is 12% of the width.
void bell(QPainter& p, const QRectF& r, const QColor& fill) {
    const double x = r.left();
    const double y = r.top();
    const double w = r.width();
    const double h = r.height();
    QPainterPath path;
    path.moveTo(x + w * 0.5, y + h * 0.08);
    path.cubicTo(x + w * 0.12, y + h * 0.08, x + w * 0.2, y + h * 0.55, x, y + h * 0.8);
    path.lineTo(x + w, y + h * 0.8);
    path.cubicTo(x + w * 0.8, y + h * 0.55, x + w * 0.88, y + h * 0.08, x + w * 0.5, y + h * 0.08);
    p.setPen(ink(1.2));
    p.setBrush(fill);
    p.drawPath(path);
    p.drawEllipse(QPointF(x + w * 0.5, y + h * 0.9), w * 0.12, w * 0.12);
}

void alarmProperties(QPainter& p) {
    bell(p, QRectF(2, 2, 15, 17), kAmber);
    gear(p, QPointF(17.5, 17.5), 5.5, kBlue);
}

void clockFace(QPainter& p, QPointF c, double r) {
    p.setPen(ink(1.4));
    p.setBrush(kPaper);
    p.drawEllipse(c, r, r);
    p.setPen(ink(1.2, kGrey));
    // Ticks appear only at i = 0, 3, 6 and 9, whose angles i·π/6 are 0°, 90°, 180° and 270°. The
    // direction (sin, -cos) measures clockwise from twelve o'clock because y grows downward.
    for (int i = 0; i < 12; i += 3) {
        const double a = i * M_PI / 6;
        p.drawLine(c + QPointF(std::sin(a), -std::cos(a)) * (r - 1.2),
                   c + QPointF(std::sin(a), -std::cos(a)) * (r - 2.8));
    }
    p.setPen(ink(1.6));
    p.drawLine(c, c + QPointF(0, -r * 0.68));
    p.drawLine(c, c + QPointF(r * 0.5, r * 0.2));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(c, 1.2, 1.2);
}

void realTimeClock(QPainter& p) {
    clockFace(p, QPointF(12, 12), 10);
}

void save(QPainter& p) {
    p.setPen(ink(1.2));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 2, 2);
    p.setBrush(kLight);
    p.drawRect(QRectF(6.5, 2.5, 10, 6.5));
    p.setBrush(kBlue.darker(120));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(13, 3.8, 2.2, 4));
    p.setPen(ink(1.0));
    p.setBrush(kPaper);
    p.drawRect(QRectF(5.5, 12.5, 13, 9));
    p.setPen(ink(0.9, kGrey));
    p.drawLine(QPointF(7.5, 15.5), QPointF(16.5, 15.5));
    p.drawLine(QPointF(7.5, 18.5), QPointF(16.5, 18.5));
}

// The back of the folder is an open path, whose fill closes it with an implied edge. The closed
// front flap, drawn after it, covers the lower part.
void load(QPainter& p) {
    p.setPen(ink(1.2));
    p.setBrush(kAmber.darker(115));
    QPainterPath back;
    back.moveTo(2, 20);
    back.lineTo(2, 5);
    back.lineTo(8, 5);
    back.lineTo(10, 7);
    back.lineTo(19, 7);
    back.lineTo(19, 10);
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(2, 20);
    front.lineTo(6, 10);
    front.lineTo(22.5, 10);
    front.lineTo(18.5, 20);
    front.closeSubpath();
    p.setBrush(kAmber);
    p.drawPath(front);
}

void print(QPainter& p) {
    p.setPen(ink(1.2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(6.5, 2.5, 11, 7));
    p.setBrush(kGrey);
    p.drawRoundedRect(QRectF(2.5, 9, 19, 9), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(6.5, 14.5, 11, 7.5));
    p.setPen(ink(0.9, kGrey));
    p.drawLine(QPointF(8.5, 17.5), QPointF(15.5, 17.5));
    p.drawLine(QPointF(8.5, 20), QPointF(13.5, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(18.5, 11.5), 1.1, 1.1);
}

void frontPanel(QPainter& p) {
    p.setPen(ink(1.2));
    p.setBrush(QColor(0x3C, 0x46, 0x52));
    p.drawRoundedRect(QRectF(2.5, 3, 19, 18), 2, 2);
    // The window uses the same dark red as the theme's digit back, with three brighter digit
    // blocks 4.2 units apart and four round keys below.
    p.setBrush(QColor(128, 0, 0));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(5, 6, 14, 6));
    p.setBrush(QColor(255, 40, 40));
    for (int i = 0; i < 3; ++i) {
        p.drawRect(QRectF(6.5 + i * 4.2, 7.2, 2.8, 3.6));
    }
    p.setBrush(kLight);
    for (int i = 0; i < 4; ++i) {
        p.drawEllipse(QPointF(6.5 + i * 3.7, 16.5), 1.4, 1.4);
    }
}

void dataLog(QPainter& p) {
    p.setPen(ink(1.2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(2.5, 3.5, 19, 17));
    p.setBrush(kBlue);
    p.drawRect(QRectF(2.5, 3.5, 19, 4));
    p.setPen(ink(0.9, kGrey));
    for (int i = 1; i < 4; ++i) {
        p.drawLine(QPointF(2.5, 7.5 + i * 3.3), QPointF(21.5, 7.5 + i * 3.3));
    }
    p.drawLine(QPointF(9, 7.5), QPointF(9, 20.5));
    p.drawLine(QPointF(15, 7.5), QPointF(15, 20.5));
}

void graph(QPainter& p) {
    p.setPen(ink(1.4));
    p.drawLine(QPointF(3, 2.5), QPointF(3, 21));
    p.drawLine(QPointF(3, 21), QPointF(21.5, 21));
    const QPolygonF trace{QPointF(4.5, 17), QPointF(8.5, 11), QPointF(12.5, 14), QPointF(16.5, 7),
                          QPointF(20.5, 9)};
    p.setPen(ink(1.8, kBlue));
    p.drawPolyline(trace);
    const QPolygonF second{QPointF(4.5, 19), QPointF(9, 16.5), QPointF(13, 17.5),
                           QPointF(20.5, 14)};
    p.setPen(ink(1.5, kGreen));
    p.drawPolyline(second);
}

void eventLog(QPainter& p) {
    p.setPen(ink(1.2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(2.5, 2.5, 19, 19));
    // Draws four entries, each a coloured dot and a line, in rows 4.2 apart from y 6.5; by the
    // parity of i, the lines alternate between 8.5 and 6 units long.
    const QColor marks[] = {kRed, kAmber, kGreen, kAmber};
    for (int i = 0; i < 4; ++i) {
        const double y = 6.5 + i * 4.2;
        p.setPen(Qt::NoPen);
        p.setBrush(marks[i]);
        p.drawEllipse(QPointF(6.5, y), 1.6, 1.6);
        p.setPen(ink(1.1, kGrey.darker(115)));
        p.drawLine(QPointF(10, y), QPointF(i % 2 == 0 ? 18.5 : 16, y));
    }
}

void spectrum(QPainter& p) {
    p.setPen(ink(1.3));
    p.drawLine(QPointF(2.5, 21), QPointF(21.5, 21));
    // Six bars stand 3.1 apart on y 20.5, each heights[i] tall; the first, at 16, is the tallest.
    const double heights[] = {16, 4, 9, 3, 6, 2};
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    for (int i = 0; i < 6; ++i) {
        p.drawRect(QRectF(3.5 + i * 3.1, 20.5 - heights[i], 2.2, heights[i]));
    }
}

void harmonicWave(QPainter& p) {
    p.setPen(ink(1.0, kGrey));
    p.drawLine(QPointF(2, 12), QPointF(22, 12));
    QPainterPath pure;
    QPainterPath distorted;
    // 41 samples, with x from 2 to 22 in steps of 0.5, span one full period: a = (x - 2) / 20 ·
    // 2π. The distorted trace adds a fifth harmonic. At i = 10, x = 7 and a = π/2, so the pure
    // trace is at 12 - 7.5 = 4.5 and the distorted one at 4.5 - 2.6 = 1.9.
    for (int i = 0; i <= 40; ++i) {
        const double x = 2 + i * 0.5;
        const double a = (x - 2) / 20 * 2 * M_PI;
        const QPointF a1(x, 12 - 7.5 * std::sin(a));
        const QPointF a2(x, 12 - 7.5 * std::sin(a) - 2.6 * std::sin(5 * a));
        if (i == 0) {
            pure.moveTo(a1);
            distorted.moveTo(a2);
        } else {
            pure.lineTo(a1);
            distorted.lineTo(a2);
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(ink(1.2, kBlue.lighter(150)));
    p.drawPath(pure);
    p.setPen(ink(1.7, kRed));
    p.drawPath(distorted);
}

// The flag goes straight to padlock as its second argument; the table gives false to "Lock" and
// true to "Unlock".
template <bool open>
void lock(QPainter& p) {
    padlock(p, open);
}

// A capacitor fills the left part, with a green tick over its lower right drawn as an open path
// with no brush, so only the stroke shows.
void capacitorTest(QPainter& p) {
    capacitor(p, QRectF(2, 2, 14, 20), kBlue, kInk);
    p.setPen(ink(2.6, kGreen));
    QPainterPath tick;
    tick.moveTo(13, 15.5);
    tick.lineTo(16.5, 19.5);
    tick.lineTo(22, 11);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void reboot(QPainter& p) {
    QPainterPath ring;
    // QPainterPath angles are in degrees, unlike QPainter's sixteenths. The ring starts at 60° and
    // runs 290° counter-clockwise, leaving a 70° gap at the top right where the arrowhead triangle
    // sits.
    ring.arcMoveTo(QRectF(3.5, 3.5, 17, 17), 60);
    ring.arcTo(QRectF(3.5, 3.5, 17, 17), 60, 290);
    p.setPen(ink(2.4, kBlue));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ring);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF{QPointF(15.5, 1.5), QPointF(21.5, 5.5), QPointF(14.5, 9)});
}

void autoset(QPainter& p) {
    p.setPen(ink(3.0, kInk));
    p.drawLine(QPointF(3.5, 20.5), QPointF(14, 10));
    // Overdraws the wand's upper end in paper colour, so the thick ink line ends in a light tip.
    p.setPen(ink(3.0, kPaper));
    p.drawLine(QPointF(12.5, 11.5), QPointF(14, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    // Eight vertices 45° apart alternate between r and 0.38 r, giving a four-pointed star with its
    // points along the axes; one large and two small stars are drawn.
    const auto star = [&p](QPointF c, double r) {
        QPolygonF poly;
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            const double rr = i % 2 == 0 ? r : r * 0.38;
            poly << c + QPointF(std::cos(a), std::sin(a)) * rr;
        }
        p.drawPolygon(poly);
    };
    star(QPointF(18, 6), 4.5);
    star(QPointF(10, 4), 2.5);
    star(QPointF(20, 14), 2.5);
}

void recalc(QPainter& p) {
    p.setPen(ink(1.2));
    p.setBrush(kGrey);
    p.drawRoundedRect(QRectF(4.5, 1.5, 15, 21), 2, 2);
    // A pale green display sits over a 3 x 3 keypad with keys 3.6 apart; only the bottom-right key
    // (r = 2, c = 2) is amber.
    p.setBrush(QColor(0xC8, 0xE6, 0xC9));
    p.drawRect(QRectF(7, 4, 10, 4.5));
    p.setPen(Qt::NoPen);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            p.setBrush(r == 2 && c == 2 ? kAmber : kPaper);
            p.drawRoundedRect(QRectF(7 + c * 3.6, 10.5 + r * 3.6, 2.6, 2.6), 0.5, 0.5);
        }
    }
}

void updateFirmware(QPainter& p) {
    p.setPen(ink(1.1));
    // Each pass draws one pin on the top edge, one on the bottom and one on the left, 3 units
    // apart. The chip body drawn next covers their inner ends.
    for (int i = 0; i < 4; ++i) {
        const double o = 5.5 + i * 3;
        p.drawLine(QPointF(o, 3), QPointF(o, 6));
        p.drawLine(QPointF(o, 17), QPointF(o, 20));
        p.drawLine(QPointF(1.5, o - 1), QPointF(4.5, o - 1));
    }
    p.setBrush(QColor(0x3C, 0x46, 0x52));
    p.drawRoundedRect(QRectF(4, 5, 13, 13), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(18, 17), 5.5, 5.5);
    arrow(p, QPointF(18, 12.8), QPointF(18, 21), kPaper, 1.6);
}

}  // namespace

// toolbarPictureKey turns each name into a table key, which is paired with its draw function on
// the 24 x 24 grid.
void addToolbarDrawers(DrawerTable& table) {
    const std::pair<const char*, DrawFn> drawers[] = {
        {"Online", connectors<true>},
        {"Offline", connectors<false>},
        {"MdmCall", modemCall},
        {"MdmWait", modemWait},
        {"MdmHang", modemHang},
        {"Password", password},
        {"Man", manual},
        {"Aut", automatic},
        {"B Setup", setupPage<'B'>},
        {"A Setup", setupPage<'A'>},
        {"F Setup", setupPage<'F'>},
        {"S Setup", setupPage<'S'>},
        {"C Setup", setupPage<'C'>},
        {"M Setup", setupPage<'M'>},
        {"AlarmProp", alarmProperties},
        {"Rtc Setup", realTimeClock},
        {"Save", save},
        {"Load", load},
        {"Print", print},
        {"Front", frontPanel},
        {"Log", dataLog},
        {"Graph", graph},
        {"EventLog", eventLog},
        {"FFT", spectrum},
        {"Wave", harmonicWave},
        {"Lock", lock<false>},
        {"Unlock", lock<true>},
        {"Test", capacitorTest},
        {"Reboot", reboot},
        {"Autoset", autoset},
        {"Recalc", recalc},
        {"UpdateFw", updateFirmware},
    };
    for (const auto& [key, fn] : drawers) {
        table.insert(toolbarPictureKey(QString::fromLatin1(key)), Drawer{kGrid, fn});
    }
}

}  // namespace pelm::draw
