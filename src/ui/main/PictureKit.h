#pragma once

#include <QColor>
#include <QHash>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// Building blocks of the drawn pictures: one ink, a few accents and the shapes
// that several pictures share. Each picture is drawn in its own design grid
// (24 x 24 for buttons) and scaled to the size asked for.
namespace pelm::draw {

inline const QColor kInk{0x2B, 0x3A, 0x4B};
inline const QColor kGreen{0x2E, 0x9D, 0x4F};
inline const QColor kRed{0xD2, 0x3C, 0x32};
inline const QColor kBlue{0x2F, 0x6F, 0xC4};
inline const QColor kAmber{0xE8, 0xA3, 0x1C};
inline const QColor kGrey{0x9A, 0xA5, 0xB1};
inline const QColor kLight{0xDD, 0xE3, 0xEA};
inline const QColor kPaper{0xFF, 0xFF, 0xFF};

using DrawFn = void (*)(QPainter&);

struct Drawer {
    QSizeF grid;  // the design grid the function draws in
    DrawFn draw;
};

using DrawerTable = QHash<QString, Drawer>;

void addToolbarDrawers(DrawerTable& table);
void addStepDrawers(DrawerTable& table);
void addMarkDrawers(DrawerTable& table);

[[nodiscard]] QPen ink(double width = 1.5, const QColor& color = kInk);

// A sheet of paper with a folded corner and a few text lines.
void sheet(QPainter& p, const QRectF& r);
// A filled disc with a letter in white.
void badge(QPainter& p, QPointF centre, double radius, const QColor& fill, const QString& letter);
// A cog wheel.
void gear(QPainter& p, QPointF centre, double radius, const QColor& fill);
// A telephone handset; angle in degrees (45 lifted, 180 resting).
void handset(QPainter& p, QPointF centre, double angle, const QColor& fill);
// A straight arrow with a filled head at to.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, double width);
// The capacitor symbol: two plates between two leads, upright, in r.
void capacitor(QPainter& p, const QRectF& r, const QColor& plates, const QColor& leads);
// A padlock; open lifts the shackle.
void padlock(QPainter& p, bool open);

}  // namespace pelm::draw
