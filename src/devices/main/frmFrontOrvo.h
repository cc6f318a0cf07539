#pragma once

#include <QDialog>
#include <QPixmap>

#include <array>
#include <cstdint>
#include <optional>

#include "state/ControllerIdentity.h"

class QWidget;

namespace pelm {

class Shape;
class SSDisp;
class SSDispBig;

// The picture of the panel: the edition's bitmap stretched over the window when there is
// one, else the panel drawn here. It reports mouse presses in twips of the 7596 x 7596
// picture.
class FrontPanelImage : public QWidget {
    Q_OBJECT

  public:
    FrontPanelImage(QWidget* parent, const QString& name);

    void setPicture(const QPixmap& picture);
    [[nodiscard]] QPixmap picture() const { return picture_; }
    void setFamilyName(const QString& name);
    [[nodiscard]] QString familyName() const { return familyName_; }

    // A pixel position in twips of the picture.
    [[nodiscard]] QPointF toTwips(QPointF pixels) const;

  Q_SIGNALS:
    void mouseDown(double xTw, double yTw);
    void mouseUp();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void drawPanel(QPainter& p) const;

    QPixmap picture_;
    QString familyName_;
};

// The front panel of the current Pelm controller as the device shows it: the main display
// (three large digits, rightmost first), the second display (four small digits), five rows
// of eight LEDs and five keys. A key pressed on the picture is posted for the device only
// while somebody is logged in. Going off line finds the digits "digit(i)" and the LEDs
// "shpLed<row>(k)" by their names.
class frmFrontOrvo : public QDialog {
    Q_OBJECT

  public:
    static constexpr double kPictureTw = 7596;
    static constexpr int kLedRows = 5;
    static constexpr int kLedsPerRow = 8;
    static constexpr int kKeys = 5;
    // The band of the keys and their ranges across it, in twips of the picture (bounds
    // excluded), with the key codes posted.
    static constexpr double kKeyTop = 6060;
    static constexpr double kKeyBottom = 6900;
    struct Key {
        double left;
        double right;
        int16_t code;
    };
    static constexpr std::array<Key, kKeys> kKeyRanges{{
        {840, 2000, 64},
        {2050, 3350, 32},
        {3380, 4650, 16},
        {4680, 5900, 8},
        {5980, 7300, 4},
    }};

    static const QColor kLedOn;
    static const QColor kLedOff;

    explicit frmFrontOrvo(QWidget* parent = nullptr);

    [[nodiscard]] FrontPanelImage* Image1() const { return image_; }
    [[nodiscard]] SSDispBig* digit(int i) const;
    [[nodiscard]] SSDisp* digi2(int i) const;
    // Row 1 to 5, LED 0 to 7.
    [[nodiscard]] Shape* shpLed(int row, int k) const;
    [[nodiscard]] Shape* shpKey(int i) const;

    // Each time the window becomes active: dark digits, the panel picture, the LEDs of the
    // model, the name of the model on the drawn panel.
    void Form_Activate();
    void Image1_MouseDown(double xTw, double yTw);
    void Image1_MouseUp();

    // Paints a row of LEDs from the low eight bits of value.
    void paintLedRow(int row, uint16_t value);

    // The bitmap of the panel for the current instrument, in the data folder's "FRONT"
    // folder; empty when the family name cannot be part of a file name.
    [[nodiscard]] static QString PanelPicturePath();

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    [[nodiscard]] bool postPress(int16_t code);
    void releaseHeldKey();

    FrontPanelImage* image_ = nullptr;
    std::array<SSDispBig*, 3> digit_{};
    std::array<SSDisp*, 4> digi2_{};
    std::array<std::array<Shape*, kLedsPerRow>, kLedRows> leds_{};
    std::array<Shape*, kKeys> keys_{};
    // The controller a key held down on the panel was sent to: its release goes there alone.
    std::optional<AskedController> keyHeldOn_;
};

// The window factory that ShowForm uses for "frmFrontOrvo".
QWidget* Create_frmFrontOrvo();

// Called by every Pelm poll pass: closes the window when it asked to be closed, else
// refreshes it from the device.
void AggiornaFront();

// Reads the displays and LEDs of the open window from the device and paints them.
void LeggoDev_Front();

}  // namespace pelm
