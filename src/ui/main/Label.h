#pragma once

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPointer>

#include <optional>

#include "ui/main/ClickTracker.h"

namespace pelm {

// A caption or value label of a window. Transparent and borderless unless made
// opaque or bordered; raises clicked() when the mouse button is released over it.
class Label : public QLabel {
    Q_OBJECT

  public:
    Label(QWidget* parent, const QString& name, const QString& caption = {});

    void setOpaque(bool opaque);
    [[nodiscard]] bool isOpaque() const { return autoFillBackground(); }

    void setSingleBorder(bool border);
    [[nodiscard]] bool hasSingleBorder() const { return frameShape() == QFrame::Box; }

    void setBackColor(const QColor& color);
    [[nodiscard]] QColor backColor() const;

    void setForeColor(const QColor& color);
    [[nodiscard]] QColor foreColor() const;

    // The width a layout should give the label (0: as its text needs); the
    // label may still be made narrower.
    void setHintWidth(int pixels);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // A text too long for the label (a translation, say) is drawn smaller, on
    // up to maxLines lines and down to minScale of the font's size; what still
    // does not fit is cut short with an ellipsis. maxLines 0 turns it off.
    void setFitting(int maxLines, double minScale = 0.7);

    // How the text is drawn when fitting is on: the font, the text (cut short
    // when it does not fit) and the flags that place it.
    struct Fit {
        QFont font;
        QString text;
        int flags = 0;
    };
    [[nodiscard]] Fit fit() const;

    // Fitting labels that belong together (the captions of one column) are
    // all drawn at the size the most crowded of them needs.
    void setFitPeers(const QList<Label*>& peers);

  Q_SIGNALS:
    void clicked();
    void doubleClicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    int hintWidth_ = 0;
    [[nodiscard]] QFont scaledFont(double scale) const;
    [[nodiscard]] std::optional<Fit> fitAt(double scale) const;
    [[nodiscard]] double ownScale() const;

    // The scale found for the text, font and room it was found for: a label repainted with the
    // same text in the same room (a value that did not change, a neighbour's repaint) does not
    // measure its text again at every step of the scale.
    struct ScaleFound {
        QString text;
        QFont font;
        QSize room;
        int align = 0;
        double scale = 1.0;
    };
    mutable std::optional<ScaleFound> scaleFound_;

    int maxLines_ = 0;
    double minScale_ = 1.0;
    QList<QPointer<Label>> peers_;
    ClickTracker click_;
};

}  // namespace pelm
