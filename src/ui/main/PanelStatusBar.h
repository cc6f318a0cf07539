#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QStatusBar>

namespace pelm {

// The main window's status bar. A panel whose text changes asks its bar to lay its panels out
// again, and a status bar then repaints itself whole, every panel with it, even when no panel
// moved; on line several panels change their text at every cycle. This bar repaints only when
// the layout moved or resized a panel (or could change the bar's height): a panel whose text
// changed repaints itself.
class PanelStatusBar final : public QStatusBar {
    Q_OBJECT

  public:
    explicit PanelStatusBar(QWidget* parent);

  protected:
    bool event(QEvent* event) override;

  private:
    struct Placed {
        QRect geometry;
        QSize hint;
        QSize minimum;
        bool visible = false;
        bool operator==(const Placed&) const = default;
    };
    [[nodiscard]] QList<Placed> placedPanels() const;

    QList<Placed> laidOut_;
    QSize laidOutSize_;
};

}  // namespace pelm
