#pragma once

// Small builders shared by the files that build frmMain.

#include <QFont>
#include <QRectF>
#include <QString>

#include "base/Twips.h"
#include "texts/TranslateForm.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/Theme.h"

namespace pelm::parts {

// A label placed in twips.
inline Label* label(QWidget* parent, const QString& name, const QRectF& rect,
                    const QString& caption = {}, const QFont& font = theme::font(8),
                    Qt::Alignment alignment = Qt::AlignCenter) {
    auto* l = new Label(parent, name, caption);
    l->setFont(font);
    l->setAlignment(alignment);
    placeTw(l, rect);
    return l;
}

// A caption; its text comes from the Texts table when textId is not 0, and a
// long one is drawn smaller on up to lines lines.
inline Label* caption(QWidget* parent, const QString& name, const QRectF& rect, int textId,
                      const QString& design, Qt::Alignment alignment = Qt::AlignCenter,
                      int lines = 1) {
    Label* l = label(parent, name, rect, design, theme::condensedFont(8.5, true), alignment);
    l->setForeColor(theme::kMutedInk);
    l->setFitting(lines, 0.7);
    if (textId != 0) {
        setTextId(l, textId);
    }
    return l;
}

// A value in a white bordered box.
inline Label* valueBox(QWidget* parent, const QString& name, const QRectF& rect,
                       const QString& text = QStringLiteral("---")) {
    Label* l = label(parent, name, rect, text, theme::condensedFont(8.5, true));
    l->setOpaque(true);
    l->setSingleBorder(true);
    l->setBackColor(theme::kWell);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, theme::kInk);
    l->setPalette(p);
    return l;
}

// A raised panel placed in twips.
inline Panel3D* panel(QWidget* parent, const QString& name, const QRectF& rect) {
    auto* p = new Panel3D(parent, name);
    placeTw(p, rect);
    return p;
}

// A sunken bar that a percentage fills from one side.
inline Panel3D* bar(QWidget* parent, const QString& name, const QRectF& rect, Panel3D::Flood flood,
                    const QColor& color) {
    Panel3D* b = panel(parent, name, rect);
    b->setBevels(Panel3D::Bevel::Inset, Panel3D::Bevel::None, 1);
    b->setBackColor(theme::kWell);
    b->setFloodType(flood);
    b->setFloodColor(color);
    b->setFont(theme::condensedFont(7.5, true));
    return b;
}

}  // namespace pelm::parts
