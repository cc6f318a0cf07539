#include "devices/main/frmFrontOrvo.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

#include "base/DebugLog.h"
#include "base/EventPump.h"
#include "base/Files.h"
#include "base/LoopOperations.h"
#include "base/OpenWindows.h"
#include "base/PictureFile.h"
#include "base/Prompts.h"
#include "base/SafePath.h"
#include "base/Twips.h"
#include "base/WindowClose.h"
#include "base/WindowRequests.h"
#include "link/LivePass.h"
#include "link/ReplyDecoders.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "state/PendingRequests.h"
#include "state/QueryOk.h"
#include "texts/Texts.h"
#include "ui/main/CurrentControllerName.h"
#include "ui/main/SSDisp.h"
#include "ui/main/Shape.h"
#include "ui/main/StoreChanged.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

const QString kWindowName = QStringLiteral("frmFrontOrvo");

constexpr int16_t kDark = 255;
constexpr double kLedSize = 200;

// Where the parts sit on the picture, in twips.
constexpr double kDigitTop = 1050;
constexpr double kDigitLeft = 2250;  // digit(0), the rightmost; the others step left
constexpr double kDigitStep = 700;
constexpr double kDigi2Top = 1150;
constexpr double kDigi2Left = 5950;  // digi2(0), the rightmost
constexpr double kDigi2Step = 600;
constexpr QRectF kMainWindowTw{700, 950, 2350, 1000};
constexpr QRectF kSecondWindowTw{4000, 1050, 2650, 800};
constexpr double kLedLeft = 950;
constexpr double kStatusLedStep = 760;
constexpr std::array<double, 3> kStatusRowTop{2550, 3050, 3550};
constexpr double kStepLedTop = 4450;
constexpr double kStepLedStep = 500;
constexpr double kRuleTop = 5500;

// What the LEDs of the three status rows stand for, LED 0 to 7 (empty where the panel has no
// LED): the mode and the regulation, the alarms, the unit of the second display.
const std::array<std::array<const char*, 8>, 3> kLedLabels{{
    {"AUT", "", "MAN", "ALM", "IND", "CAP", "LOCK", "TEST"},
    {"A1", "A2", "A3", "A4", "A5", "A6", "A7", ""},
    {"A", "kvar", "V", "%", "\u00B0C", "cos\u03C6", "\u00B0F", ""},
}};

// The marks on the five keys, left to right, and the words under them.
enum class KeyMark { Mode, Previous, Next, Minus, Plus };
constexpr std::array<KeyMark, 5> kKeyMarks{KeyMark::Mode, KeyMark::Previous, KeyMark::Next,
                                           KeyMark::Minus, KeyMark::Plus};
const std::array<const char*, 5> kKeyWords{"MAN/AUT", "PAGE", "PAGE", "STEP OUT", "STEP IN"};
const QColor kKeyInk{0x2A, 0x31, 0x3A};
const QColor kPlateInk{0xC5, 0xCC, 0xD4};

// Registers of the panel (function 4).
constexpr int32_t kMainDisplayRegister = 0x2005;  // 3 digits, then LED rows 1 to 5
constexpr int32_t kSecondDisplayRegister = 0x2080;

QPointF ledPosition(int row, int k) {
    if (row <= 3) {
        return {kLedLeft + k * kStatusLedStep, kStatusRowTop[static_cast<size_t>(row - 1)]};
    }
    // Row 4 and the first four LEDs of row 5 make one line of twelve step LEDs.
    const int j = row == 4 ? k : 8 + k;
    return {kLedLeft + j * kStepLedStep, kStepLedTop};
}

bool ledOnPanel(int row, int k) {
    return !((row == 1 && k == 1) || ((row == 2 || row == 3) && k == 7) || (row == 5 && k >= 4));
}

bool ledShownOnActivate(int row, int k) {
    return row == 3 && k >= 2 && k <= 6;
}

// A digit register holds a segment code 0 to 255; anything above shows a dark digit.
int16_t segmentCode(int32_t value) {
    return static_cast<int16_t>(value >= 0 && value <= kDark ? value : kDark);
}

uint8_t effectiveStepCount() {
    return CurrentInstrument.StepCount == 0 ? 12 : CurrentInstrument.StepCount;
}

// The name a drawn panel carries: the model the main window names (the edition's name of the
// Pelm family with its steps, "PELM 12"); the family name while the model is unknown.
QString panelTitle() {
    const size_t slot = static_cast<size_t>(std::clamp<int>(CurrentInstrument.Slot, 0, 32));
    const QString model = InstrumentTable[slot].ModelName.trimmed();
    return model.isEmpty() ? CustomSettings.FamilyName[1] : model;
}

void drawLedLabels(QPainter& p) {
    QFont font = p.font();
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    font.setPixelSize(140);
    p.setFont(font);
    p.setPen(kPlateInk);
    for (int row = 1; row <= 3; ++row) {
        for (int k = 0; k < frmFrontOrvo::kLedsPerRow; ++k) {
            const QString label =
                QString::fromUtf8(kLedLabels[static_cast<size_t>(row - 1)][static_cast<size_t>(k)]);
            if (label.isEmpty() || !ledOnPanel(row, k)) {
                continue;
            }
            const QPointF at = ledPosition(row, k);
            p.drawText(QRectF(at.x() + kLedSize + 40, at.y() - 60, kStatusLedStep - kLedSize - 60,
                              kLedSize + 120),
                       Qt::AlignLeft | Qt::AlignVCenter, label);
        }
    }
}

void drawKeyMark(QPainter& p, KeyMark mark, const QRectF& cap) {
    const QPointF c = cap.center();
    const double r = std::min(cap.width(), cap.height()) * 0.22;
    p.setPen(Qt::NoPen);
    p.setBrush(kKeyInk);
    switch (mark) {
        case KeyMark::Previous:
            p.drawPolygon(
                QPolygonF({c + QPointF(-r, 0), c + QPointF(r * 0.7, -r), c + QPointF(r * 0.7, r)}));
            return;
        case KeyMark::Next:
            p.drawPolygon(QPolygonF(
                {c + QPointF(r, 0), c + QPointF(-r * 0.7, -r), c + QPointF(-r * 0.7, r)}));
            return;
        case KeyMark::Minus:
            p.drawRect(QRectF(c.x() - r, c.y() - r * 0.18, 2 * r, r * 0.36));
            return;
        case KeyMark::Plus:
            p.drawRect(QRectF(c.x() - r, c.y() - r * 0.18, 2 * r, r * 0.36));
            p.drawRect(QRectF(c.x() - r * 0.18, c.y() - r, r * 0.36, 2 * r));
            return;
        case KeyMark::Mode: {
            QFont font = p.font();
            font.setBold(true);
            font.setPixelSize(static_cast<int>(r * 1.3));
            p.setFont(font);
            p.setPen(kKeyInk);
            p.drawText(cap, Qt::AlignCenter, QStringLiteral("M/A"));
            return;
        }
    }
}

frmFrontOrvo* openWindow() {
    return qobject_cast<frmFrontOrvo*>(FindForm(kWindowName));
}

}  // namespace

const QColor frmFrontOrvo::kLedOn{255, 0, 0};
const QColor frmFrontOrvo::kLedOff{128, 64, 64};

FrontPanelImage::FrontPanelImage(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
}

void FrontPanelImage::setPicture(const QPixmap& picture) {
    // The same picture again is the same cache key: nothing to draw anew.
    if (picture.cacheKey() == picture_.cacheKey()) {
        return;
    }
    picture_ = picture;
    update();
}

void FrontPanelImage::setFamilyName(const QString& name) {
    if (StoreChanged(familyName_, name)) {
        update();
    }
}

QPointF FrontPanelImage::toTwips(QPointF pixels) const {
    const double w = std::max(width(), 1);
    const double h = std::max(height(), 1);
    return {pixels.x() * frmFrontOrvo::kPictureTw / w, pixels.y() * frmFrontOrvo::kPictureTw / h};
}

void FrontPanelImage::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!picture_.isNull()) {
        p.drawPixmap(rect(), picture_);
        return;
    }
    p.scale(width() / frmFrontOrvo::kPictureTw, height() / frmFrontOrvo::kPictureTw);
    drawPanel(p);
}

void FrontPanelImage::drawPanel(QPainter& p) const {
    const double size = frmFrontOrvo::kPictureTw;
    QLinearGradient plate(0, 0, 0, size);
    plate.setColorAt(0, QColor(0x3B, 0x42, 0x4C));
    plate.setColorAt(1, QColor(0x23, 0x28, 0x2F));
    p.setPen(QPen(QColor(0x12, 0x14, 0x17), 45));
    p.setBrush(plate);
    p.drawRoundedRect(QRectF(40, 40, size - 80, size - 80), 220, 220);

    p.setPen(QColor(0xE8, 0xEC, 0xF0));
    QFont brand = p.font();
    brand.setBold(true);
    brand.setPixelSize(330);
    brand.setLetterSpacing(QFont::AbsoluteSpacing, 40);
    p.setFont(brand);
    p.drawText(QRectF(700, 260, 5000, 500), Qt::AlignLeft | Qt::AlignVCenter, familyName_);

    // The display windows behind the digits.
    p.setPen(QPen(QColor(0x0C, 0x0D, 0x0F), 30));
    p.setBrush(QColor(0x14, 0x0A, 0x0A));
    p.drawRoundedRect(kMainWindowTw, 90, 90);
    p.drawRoundedRect(kSecondWindowTw, 90, 90);

    // Bezels of the LED groups.
    p.setPen(QPen(QColor(0x55, 0x5E, 0x69), 20));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(600, 2350, 6400, 1650), 90, 90);
    p.drawRoundedRect(QRectF(600, 4250, 6400, 850), 90, 90);

    // Step numbers under the step LEDs.
    QFont small = p.font();
    small.setBold(false);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    small.setPixelSize(170);
    p.setFont(small);
    p.setPen(QColor(0xC5, 0xCC, 0xD4));
    for (int j = 0; j < 12; ++j) {
        const double x = kLedLeft + j * kStepLedStep;
        p.drawText(QRectF(x - 100, kStepLedTop + 230, kLedSize + 200, 220), Qt::AlignCenter,
                   QString::number(j + 1));
    }

    drawLedLabels(p);

    p.setPen(QPen(QColor(0x4A, 0x52, 0x5C), 20));
    p.drawLine(QPointF(500, kRuleTop), QPointF(size - 500, kRuleTop));

    // The keys, their marks and the words under them.
    QFont words = p.font();
    words.setBold(true);
    words.setPixelSize(150);
    for (size_t i = 0; i < frmFrontOrvo::kKeyRanges.size(); ++i) {
        const frmFrontOrvo::Key& key = frmFrontOrvo::kKeyRanges[i];
        const QRectF cap(key.left + 60, frmFrontOrvo::kKeyTop + 70, key.right - key.left - 120,
                         frmFrontOrvo::kKeyBottom - frmFrontOrvo::kKeyTop - 140);
        QLinearGradient face(0, cap.top(), 0, cap.bottom());
        face.setColorAt(0, QColor(0xD9, 0xDE, 0xE3));
        face.setColorAt(1, QColor(0x9A, 0xA2, 0xAB));
        p.setPen(QPen(QColor(0x1A, 0x1D, 0x21), 25));
        p.setBrush(face);
        p.drawRoundedRect(cap, 110, 110);
        drawKeyMark(p, kKeyMarks[i], cap);
        p.setFont(words);
        p.setPen(kPlateInk);
        p.drawText(
            QRectF(key.left - 100, frmFrontOrvo::kKeyBottom + 40, key.right - key.left + 200, 220),
            Qt::AlignCenter, QLatin1String(kKeyWords[i]));
    }
}

void FrontPanelImage::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPointF at = toTwips(event->position());
    Q_EMIT mouseDown(at.x(), at.y());
    event->accept();
}

void FrontPanelImage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    Q_EMIT mouseUp();
    event->accept();
}

frmFrontOrvo::frmFrontOrvo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("Front panel"));
    const int side = twipsToPixels(kPictureTw);
    setFixedSize(side, side);

    image_ = new FrontPanelImage(this, QStringLiteral("Image1"));
    image_->setGeometry(0, 0, side, side);
    image_->setFamilyName(panelTitle());
    connect(image_, &FrontPanelImage::mouseDown, this, &frmFrontOrvo::Image1_MouseDown);
    connect(image_, &FrontPanelImage::mouseUp, this, &frmFrontOrvo::Image1_MouseUp);

    for (int i = 0; i < 3; ++i) {
        auto* d = new SSDispBig(image_, arrayName(QStringLiteral("digit"), i));
        d->setBackColor(0x0A0A14);
        placeTw(d, kDigitLeft - i * kDigitStep, kDigitTop, 650, 800);
        d->setAttribute(Qt::WA_TransparentForMouseEvents);
        digit_[static_cast<size_t>(i)] = d;
    }
    for (int i = 0; i < 4; ++i) {
        auto* d = new SSDisp(image_, arrayName(QStringLiteral("digi2"), i));
        d->setBackColor(0x0A0A14);
        placeTw(d, kDigi2Left - i * kDigi2Step, kDigi2Top, 540, 600);
        d->setAttribute(Qt::WA_TransparentForMouseEvents);
        digi2_[static_cast<size_t>(i)] = d;
    }
    for (int row = 1; row <= kLedRows; ++row) {
        for (int k = 0; k < kLedsPerRow; ++k) {
            auto* led = new Shape(image_, arrayName(QStringLiteral("shpLed%1").arg(row), k),
                                  Shape::Kind::Circle);
            led->setFillSolid(true);
            led->setFillColor(kLedOff);
            led->setBorderColor(QColor(0x10, 0x10, 0x10));
            const QPointF at = ledPosition(row, k);
            placeTw(led, at.x(), at.y(), kLedSize, kLedSize);
            led->setVisible(ledOnPanel(row, k) && !ledShownOnActivate(row, k));
            leds_[static_cast<size_t>(row - 1)][static_cast<size_t>(k)] = led;
        }
    }
    for (int i = 0; i < kKeys; ++i) {
        const Key& key = kKeyRanges[static_cast<size_t>(i)];
        auto* frame = new Shape(image_, arrayName(QStringLiteral("shpKey"), i),
                                Shape::Kind::RoundedRectangle);
        frame->setBorderColor(QColor(0xFF, 0xC8, 0x3D));
        frame->setBorderWidth(4);
        placeTw(frame, key.left, kKeyTop, key.right - key.left, kKeyBottom - kKeyTop);
        frame->hide();
        keys_[static_cast<size_t>(i)] = frame;
    }
    // Esc closes the panel as its close box does, so that the loop stops reading it.
    InstallClosePath(this);
}

SSDispBig* frmFrontOrvo::digit(int i) const {
    return i >= 0 && i < 3 ? digit_[static_cast<size_t>(i)] : nullptr;
}

SSDisp* frmFrontOrvo::digi2(int i) const {
    return i >= 0 && i < 4 ? digi2_[static_cast<size_t>(i)] : nullptr;
}

Shape* frmFrontOrvo::shpLed(int row, int k) const {
    if (row < 1 || row > kLedRows || k < 0 || k >= kLedsPerRow) {
        return nullptr;
    }
    return leds_[static_cast<size_t>(row - 1)][static_cast<size_t>(k)];
}

Shape* frmFrontOrvo::shpKey(int i) const {
    return i >= 0 && i < kKeys ? keys_[static_cast<size_t>(i)] : nullptr;
}

QString frmFrontOrvo::PanelPicturePath() {
    const QString name = CustomSettings.FamilyName[1] +
                         QStringLiteral("%1").arg(effectiveStepCount(), 2, 10, QLatin1Char('0')) +
                         QStringLiteral(".bmp");
    return fileInFolder(DataPath() + QStringLiteral("/FRONT"), name).value_or(QString());
}

void frmFrontOrvo::Form_Activate() {
    image_->setFamilyName(panelTitle());
    for (SSDispBig* d : digit_) {
        d->setCaption(kDark);
    }
    for (SSDisp* d : digi2_) {
        d->setCaption(kDark);
    }
    for (int k = 2; k <= 6; ++k) {
        shpLed(3, k)->show();
    }
    const QString path = PanelPicturePath();
    if (!path.isEmpty() && FileExists(path)) {
        // A file that is not a picture leaves the drawn panel.
        image_->setPicture(ReadPicture(path));
    }
    const uint8_t steps = effectiveStepCount();
    if (steps == 8 || steps == 12) {
        for (int k = 0; k < 4; ++k) {
            shpLed(5, k)->setVisible(steps == 12);
        }
    }
}

void frmFrontOrvo::Image1_MouseDown(double xTw, double yTw) {
    if (!UserLogin || yTw <= kKeyTop || yTw >= kKeyBottom) {
        return;
    }
    for (int i = 0; i < kKeys; ++i) {
        const Key& key = kKeyRanges[static_cast<size_t>(i)];
        if (xTw > key.left && xTw < key.right) {
            if (postPress(key.code)) {
                keys_[static_cast<size_t>(i)]->show();
                keyHeldOn_ = CurrentControllerAsked();
            }
            return;
        }
    }
}

void frmFrontOrvo::Image1_MouseUp() {
    for (Shape* frame : keys_) {
        frame->hide();
    }
    releaseHeldKey();
}

// A key pressed while the writes of the one before wait comes after them, in the order pressed.
// A key pressed while the most keys wait is refused with a beep and a log line.
bool frmFrontOrvo::postPress(int16_t code) {
    PendingRequestsRecord& r = PendingRequests;
    const auto waiting = std::count_if(r.FrontKeysEarlier.begin(), r.FrontKeysEarlier.end(),
                                       [](const PelmKeyWrite& w) { return w.write != 0; }) +
                         (r.FrontKey != 0 ? 1 : 0);
    if (waiting >= kMostFrontKeysWaiting) {
        WriteLog(QStringLiteral("  Comando_Tasto ") + QString::number(code) +
                 QStringLiteral(" refused: too many keys wait"));
        prompts().beep();
        return false;
    }
    // The key and release that wait go in front of the new key, each keeping its own place in
    // the order asked: a word chosen between two keys is served between them.
    if (r.FrontKey != 0) {
        const uint64_t order = RequestPostedOrder(r.FrontKey);
        r.FrontKeysEarlier.append({TakeRequest(r.FrontKey), order});
    }
    // A release waiting for a controller left since (over another link) cannot reach it: it does
    // not join this controller's keys.
    const bool releaseHere =
        RequestAskedFor(r.FrontKeyRelease).value_or(CurrentControllerAsked()) ==
        CurrentControllerAsked();
    const uint64_t releaseOrder = RequestPostedOrder(r.FrontKeyRelease);
    if (TakeRequest(r.FrontKeyRelease) != 0 && releaseHere) {
        r.FrontKeysEarlier.append({0, releaseOrder});
    }
    if (!r.FrontKeysEarlier.isEmpty()) {
        PostFor(this, r.FrontKeysEarlier, r.FrontKeysEarlier);
    }
    PostFor(this, r.FrontKey, code);
    return true;
}

// Only a key that this window pressed is released: a click beside the keys, or without a
// login, sends the device nothing at all. The release belongs to no window: a key sent stays
// held in the controller until its release comes, whether the panel is still open or not.
// A key held down while the program left its controller (a pick, a switch of link) was let go
// there as it left: the controller current now took no key from this press, and gets no release.
void frmFrontOrvo::releaseHeldKey() {
    const std::optional<AskedController> pressedOn = std::exchange(keyHeldOn_, std::nullopt);
    if (!pressedOn) {
        return;
    }
    if (*pressedOn != CurrentControllerAsked()) {
        WriteLog(QStringLiteral("  Comando_Tasto: the key was let go as its controller was left"));
        return;
    }
    PostFor(nullptr, PendingRequests.FrontKeyRelease, 1);
}

void frmFrontOrvo::paintLedRow(int row, uint16_t value) {
    for (int k = 0; k < kLedsPerRow; ++k) {
        shpLed(row, k)->setFillColor(((value >> k) & 1U) != 0 ? kLedOn : kLedOff);
    }
}

void frmFrontOrvo::showNoDisplay() {
    for (SSDispBig* d : digit_) {
        d->setCaption(kDark);
    }
    for (SSDisp* d : digi2_) {
        d->setCaption(kDark);
    }
    for (int row = 1; row <= kLedRows; ++row) {
        paintLedRow(row, 0);
    }
}

bool frmFrontOrvo::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
        Form_Activate();
    }
    return handled;
}

// The keys that the window pressed and that were not sent yet go with it; a release goes to the
// controller all the same, so that no key stays held there.
void frmFrontOrvo::closeEvent(QCloseEvent* event) {
    PendingRequestsRecord& r = PendingRequests;
    PendingRequests.CloseFrontPanel = true;
    for (Shape* frame : keys_) {
        frame->hide();
    }
    const bool heldHere = std::exchange(keyHeldOn_, std::nullopt) == CurrentControllerAsked();
    const bool pressed = heldHere || r.FrontKey != 0 || !r.FrontKeysEarlier.isEmpty();
    static_cast<void>(TakeRequest(r.FrontKey));
    static_cast<void>(TakeRequest(r.FrontKeysEarlier));
    // The release outlives the window, for the controller the keys went to.
    if (pressed) {
        PostFor(nullptr, r.FrontKeyRelease, 1);
    }
    event->accept();
}

QWidget* Create_frmFrontOrvo() {
    return new frmFrontOrvo();
}

void AggiornaFront() {
    if (IsFormLoaded(kWindowName)) {
        if (PendingRequests.CloseFrontPanel) {
            delete FindForm(kWindowName);
            PendingRequests.CloseFrontPanel = false;
        } else {
            LeggoDev_Front();
        }
    }
    eventPump().processEvents();
}

void LeggoDev_Front() {
    frmFrontOrvo* window = openWindow();
    if (window == nullptr) {
        return;
    }
    const QString instrument = CurrentControllerName();
    window->setWindowTitle(GetText(2158) + QStringLiteral(" - ") + instrument);

    const int16_t slot = CurrentInstrument.Slot;
    QueryOk = loopOps().ModBusQuery(slot, 4, kMainDisplayRegister, 8);
    // The window may have gone while the request waited.
    window = openWindow();
    if (QueryOk && window != nullptr) {
        // Digits of another request's answer are no picture of the panel: dark until read again.
        TookFromLastAnswer(QStringLiteral("the front panel's display"), [] {
            if (frmFrontOrvo* shown = openWindow()) {
                for (int i = 0; i < 3; ++i) {
                    shown->digit(i)->setCaption(kDark);
                }
                for (int row = 1; row <= frmFrontOrvo::kLedRows; ++row) {
                    shown->paintLedRow(row, 0);
                }
            }
        });
        for (int i = 0; i < 3; ++i) {
            window->digit(i)->setCaption(segmentCode(RxWord(3 + 2 * i)));
        }
        for (int row = 1; row <= frmFrontOrvo::kLedRows; ++row) {
            window->paintLedRow(row, static_cast<uint16_t>(RxWord(3 + 2 * (2 + row))));
        }
    }
    QueryOk = loopOps().ModBusQuery(slot, 4, kSecondDisplayRegister, 4);
    window = openWindow();
    if (QueryOk && window != nullptr) {
        TookFromLastAnswer(QStringLiteral("the front panel's second display"), [] {
            if (frmFrontOrvo* shown = openWindow()) {
                for (int i = 0; i < 4; ++i) {
                    shown->digi2(i)->setCaption(kDark);
                }
            }
        });
        for (int i = 0; i < 4; ++i) {
            window->digi2(i)->setCaption(segmentCode(RxWord(3 + 2 * i)));
        }
    }
    eventPump().processEvents();
}

}  // namespace pelm
