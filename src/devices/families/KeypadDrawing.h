#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace pelm {

// What a key of a Tarv or Nesk keypad carries.
enum class KeySymbol { Left, Up, Right, Down, Enter };

// The plate under the keys of a keypad window: the edition's picture when one was loaded,
// else a plate drawn here with the name of the model and the outline of the key field.
class KeypadPlate : public QWidget {
    Q_OBJECT

  public:
    KeypadPlate(QWidget* parent, const QString& name);

    void setPicture(const QPixmap& picture);
    [[nodiscard]] QPixmap picture() const { return picture_; }
    void setTitle(const QString& title);
    [[nodiscard]] QString title() const { return title_; }
    // The key field in pixels of the plate, drawn as a recessed well.
    void setKeyField(const QRect& field, bool round);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap picture_;
    QString title_;
    QRect keyField_;
    bool roundField_ = false;
};

// One key of a keypad, drawn as a moulded membrane key with its symbol; it sinks while the
// mouse holds it and reports the press and the release.
class KeypadKey : public QWidget {
    Q_OBJECT

  public:
    KeypadKey(QWidget* parent, const QString& name, KeySymbol symbol, bool round);

    [[nodiscard]] KeySymbol symbol() const { return symbol_; }
    [[nodiscard]] bool isDown() const { return down_; }

  Q_SIGNALS:
    void pressed();
    void released();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void drawSymbol(class QPainter& p, const QRectF& face) const;

    KeySymbol symbol_;
    bool round_;
    bool down_ = false;
};

}  // namespace pelm
