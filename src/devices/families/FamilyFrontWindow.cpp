#include "devices/families/FamilyFrontWindow.h"

#include <QKeyEvent>
#include <QPixmap>

#include <algorithm>

#include "base/DebugLog.h"
#include "base/Files.h"
#include "base/OpenWindows.h"
#include "base/PictureFile.h"
#include "base/PostedCommands.h"
#include "base/Prompts.h"
#include "base/Twips.h"
#include "base/WindowClose.h"
#include "state/AccessFlags.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "texts/TranslateForm.h"
#include "ui/main/Shape.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr int kCaptionText = 2158;
constexpr int kFrameWidth = 4;

// The name on a drawn plate: the identified model, else the family's name.
QString plateTitle() {
    const auto slot = static_cast<size_t>(std::clamp<int>(CurrentInstrument.Slot, 0, 32));
    const InstrumentRecord& r = InstrumentTable[slot];
    const QString model = r.ModelName.trimmed();
    if (!model.isEmpty() || r.DeviceType >= CustomSettings.FamilyName.size()) {
        return model;
    }
    return CustomSettings.FamilyName[r.DeviceType];
}

uint8_t cross(int qtKey, bool pad) {
    switch (qtKey) {
        case Qt::Key_Left:
        case Qt::Key_Backspace:
            return 1;
        case Qt::Key_Up:
            return 2;
        case Qt::Key_Right:
            return 3;
        case Qt::Key_Down:
            return 4;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Clear:
            return 5;
        case Qt::Key_4:
            return pad ? 1 : 0;
        case Qt::Key_8:
            return pad ? 2 : 0;
        case Qt::Key_6:
            return pad ? 3 : 0;
        case Qt::Key_2:
            return pad ? 4 : 0;
        case Qt::Key_5:
            return pad ? 5 : 0;
        default:
            return 0;
    }
}

// A rectangle in twips of the window as pixels of the plate, which covers the window.
QRect platePixels(const QRectF& tw) {
    return {twipsToPixels(tw.left()), twipsToPixels(tw.top()), twipsToPixels(tw.width()),
            twipsToPixels(tw.height())};
}

}  // namespace

const QColor FamilyFrontWindow::kFrameColor{255, 255, 0};

uint8_t FrontKeyOfKeyboard(FrontKeypad keypad, int qtKey, Qt::KeyboardModifiers modifiers) {
    const uint8_t key = cross(qtKey, modifiers.testFlag(Qt::KeypadModifier));
    if (keypad == FrontKeypad::Cross) {
        return key;
    }
    // The row has the same arrows, left and right on keys 6 and 7, and no enter key.
    constexpr std::array<uint8_t, 6> kRow{0, 6, 2, 7, 4, 0};
    return kRow[key];
}

FamilyFrontWindow::FamilyFrontWindow(const QString& name, FrontKeypad keypad, QSizeF sizeTw,
                                     QRectF keyFieldTw, std::span<const KeypadKeyPlace> keys)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      keypad_(keypad) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    InstallClosePath(this);
    setTextId(this, kCaptionText);
    setFixedSize(twipsToPixels(sizeTw.width()), twipsToPixels(sizeTw.height()));
    setFocusPolicy(Qt::StrongFocus);

    plate_ = new KeypadPlate(this, QStringLiteral("ImgPanel"));
    plate_->setGeometry(rect());
    plate_->setKeyField(platePixels(keyFieldTw), keypad == FrontKeypad::Cross);

    for (const KeypadKeyPlace& place : keys) {
        const auto i = static_cast<size_t>(place.index);
        auto* key = new KeypadKey(plate_, arrayName(QStringLiteral("Puls"), place.index),
                                  place.symbol, place.round);
        placeTw(key, place.rectTw);
        connect(key, &KeypadKey::pressed, this, [this, place] { Puls_MouseDown(place.index); });
        connect(key, &KeypadKey::released, this, [this, place] { Puls_MouseUp(place.index); });
        keys_[i] = key;

        auto* frame = new Shape(plate_, arrayName(QStringLiteral("Shape"), place.index),
                                place.round ? Shape::Kind::Circle : Shape::Kind::RoundedRectangle);
        frame->setBorderColor(kFrameColor);
        frame->setBorderWidth(kFrameWidth);
        placeTw(frame, place.rectTw);
        frame->hide();
        frames_[i] = frame;
    }
}

KeypadKey* FamilyFrontWindow::Puls(int i) const {
    return i >= 0 && i < kKeyImages ? keys_[static_cast<size_t>(i)] : nullptr;
}

Shape* FamilyFrontWindow::keyFrame(int i) const {
    return i >= 0 && i < kKeyImages ? frames_[static_cast<size_t>(i)] : nullptr;
}

// Opened by the front-panel command for the controller in use, whose keypad it is.
void FamilyFrontWindow::Form_Load() {
    TranslateForm(this);
    layOut();
    if (!fits(CurrentDeviceType(), CurrentModelCode())) {
        goDark();
    }
}

void FamilyFrontWindow::followCurrentController() {
    if (!fits(CurrentDeviceType(), CurrentModelCode())) {
        goDark();
        return;
    }
    layOut();
}

// The plate, the picture and the keys of the controller current now.
void FamilyFrontWindow::layOut() {
    laidOutFor_ = CurrentController();
    plate_->setTitle(plateTitle());
    for (KeypadKey* key : keys_) {
        if (key != nullptr) {
            key->setEnabled(true);
        }
    }
    // A file that is not a picture, or that the reader refuses (a FIFO, a file beyond any
    // picture's size), leaves the drawn keypad; so does a family without a picture file, though
    // the controller before had one.
    QPixmap picture;
    const QString path = panelPicturePath();
    if (FileExists(path)) {
        picture = ReadPicture(path);
    }
    plate_->setPicture(picture);
}

// The plate stays the one it was drawn with: it is no picture of the controller current now, and
// its keys are not that one's.
void FamilyFrontWindow::goDark() {
    laidOutFor_ = {};
    for (int i = 0; i < kKeyImages; ++i) {
        showFrame(i, false);
        if (KeypadKey* key = Puls(i)) {
            key->setEnabled(false);
        }
    }
}

void FamilyFrontWindow::showFrame(int i, bool shown) {
    if (Shape* frame = keyFrame(i)) {
        frame->setVisible(shown);
    }
}

void FamilyFrontWindow::Puls_MouseDown(int i) {
    if (!UserLogin) {
        prompts().beep();
        return;
    }
    if (pressKey(static_cast<uint8_t>(i + 1), false)) {
        showFrame(i, true);
    }
}

// Each key pressed, clicked or typed, goes to the controller in the order pressed. The keyboard's
// repeat of a held key is no new press while the key's last press still waits to be sent; a key
// pressed while the most keys wait is refused with a beep and a log line.
bool FamilyFrontWindow::pressKey(uint8_t key, bool repeated) {
    // The same place on another keypad is another key: a key goes only to the controller the
    // keypad is laid out for.
    if (!laidOutFor_.Known() || laidOutFor_ != CurrentController()) {
        WriteLog(QStringLiteral("  Pressione Pulsante ") + QString::number(key) +
                 QStringLiteral(" refused: the keypad is not the current controller's"));
        prompts().beep();
        return false;
    }
    if (repeated && LastFamilyFrontKey() == key) {
        return true;
    }
    if (PostFamilyFrontKey(this, key)) {
        return true;
    }
    WriteLog(QStringLiteral("  Pressione Pulsante ") + QString::number(key) +
             QStringLiteral(" refused: too many keys wait"));
    prompts().beep();
    return false;
}

void FamilyFrontWindow::Puls_MouseUp(int i) {
    showFrame(i, false);
}

void FamilyFrontWindow::Form_KeyDown(int qtKey, Qt::KeyboardModifiers modifiers, bool repeated) {
    const uint8_t key = FrontKeyOfKeyboard(keypad_, qtKey, modifiers);
    if (key == 0) {
        return;
    }
    if (!UserLogin) {
        prompts().beep();
        return;
    }
    if (pressKey(key, repeated)) {
        showFrame(key - 1, true);
    }
}

void FamilyFrontWindow::Form_KeyUp(int qtKey, Qt::KeyboardModifiers modifiers) {
    const uint8_t key = FrontKeyOfKeyboard(keypad_, qtKey, modifiers);
    if (key != 0) {
        showFrame(key - 1, false);
    }
}

void FamilyFrontWindow::keyPressEvent(QKeyEvent* event) {
    if (FrontKeyOfKeyboard(keypad_, event->key(), event->modifiers()) == 0) {
        QDialog::keyPressEvent(event);
        return;
    }
    // A key held without the login beeps once, not at every repeat.
    if (!(event->isAutoRepeat() && !UserLogin)) {
        Form_KeyDown(event->key(), event->modifiers(), event->isAutoRepeat());
    }
    event->accept();
}

void FamilyFrontWindow::keyReleaseEvent(QKeyEvent* event) {
    // The keyboard's repeat sends a release before each repeated press: the key is still held.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    Form_KeyUp(event->key(), event->modifiers());
    QDialog::keyReleaseEvent(event);
}

void FamilyFrontWindow::hideEvent(QHideEvent* event) {
    for (int i = 0; i < kKeyImages; ++i) {
        showFrame(i, false);
    }
    QDialog::hideEvent(event);
}

void ShowKeypadsOfCurrentController() {
    for (const char* name : {"frmFrontTarv8", "frmFrontNesk"}) {
        if (auto* keypad = qobject_cast<FamilyFrontWindow*>(FindForm(QLatin1String(name)))) {
            keypad->followCurrentController();
        }
    }
}

}  // namespace pelm
