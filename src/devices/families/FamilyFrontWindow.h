#pragma once

#include <QDialog>
#include <QRectF>

#include <array>
#include <cstdint>
#include <span>

#include "devices/families/KeypadDrawing.h"
#include "state/ControllerIdentity.h"

namespace pelm {

class Shape;

// The keypads of the Tarv and Nesk front-panel windows.
enum class FrontKeypad {
    Cross,  // frmFrontTarv8: left, up, right, down around a centre key (keys 1 to 5)
    Row,    // frmFrontNesk: one row of four keys (keys 6, 4, 2, 7 from the left)
};

// The controller key number (1 to 7) that a key of the PC keyboard gives in the window of that
// keypad; 0 when the key means nothing there. Digits count only on the numeric pad.
[[nodiscard]] uint8_t FrontKeyOfKeyboard(FrontKeypad keypad, int qtKey,
                                         Qt::KeyboardModifiers modifiers);

// A key image of a keypad window: element index of Puls, placed in twips of the window.
struct KeypadKeyPlace {
    int index;
    KeySymbol symbol;
    QRectF rectTw;
    bool round;
};

// A window that presses the keys of the current Tarv or Nesk controller from the PC. A key,
// clicked or typed, posts its number for the main loop's key sender, behind the keys that wait:
// each key pressed is sent, in the order pressed. The window reads nothing back. Like the menu item
// that opens the window, a key needs the user login: without it a key posts nothing and beeps.
// The window is laid out for one controller, whose keypad it draws: a key pressed goes to that one
// alone. Left open while another controller becomes current, it is laid out afresh for one its
// keypad fits, and stays dark with its own plate for another, its keys refused.
class FamilyFrontWindow : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kKeyImages = 7;
    static const QColor kFrameColor;

    [[nodiscard]] FrontKeypad keypad() const { return keypad_; }
    [[nodiscard]] KeypadPlate* ImgPanel() const { return plate_; }
    // Element i of Puls and of its frame Shape; nullptr where the window has no such key.
    [[nodiscard]] KeypadKey* Puls(int i) const;
    [[nodiscard]] Shape* keyFrame(int i) const;

    // The picture file of the keypad for the current family.
    [[nodiscard]] virtual QString panelPicturePath() const = 0;
    // Whether this keypad is the one of a controller of that family and model.
    [[nodiscard]] virtual bool fits(uint8_t family, uint8_t model) const = 0;

    void Form_Load();
    // Another controller is current: the keypad is laid out for it when it fits, else goes dark.
    void followCurrentController();
    // The controller the keypad is laid out for; none while it is dark.
    [[nodiscard]] const ControllerIdentity& laidOutFor() const { return laidOutFor_; }
    void Form_KeyDown(int qtKey, Qt::KeyboardModifiers modifiers, bool repeated = false);
    void Form_KeyUp(int qtKey, Qt::KeyboardModifiers modifiers);
    void Puls_MouseDown(int i);
    void Puls_MouseUp(int i);

  protected:
    FamilyFrontWindow(const QString& name, FrontKeypad keypad, QSizeF sizeTw, QRectF keyFieldTw,
                      std::span<const KeypadKeyPlace> keys);

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void showFrame(int i, bool shown);
    void layOut();
    void goDark();
    [[nodiscard]] bool pressKey(uint8_t key, bool repeated);

    FrontKeypad keypad_;
    KeypadPlate* plate_ = nullptr;
    std::array<KeypadKey*, kKeyImages> keys_{};
    std::array<Shape*, kKeyImages> frames_{};
    ControllerIdentity laidOutFor_;
};

// Another controller begins: each open Tarv or Nesk keypad follows it (`followCurrentController`).
void ShowKeypadsOfCurrentController();

}  // namespace pelm
