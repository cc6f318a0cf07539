/*
 * Builds and lays out the main window, and keeps the one instance that MainWindow() creates on
 * first use. The constructor builds the surface, image lists, menus, toolbar, status bar and
 * regions. Then load() applies the settings, and ConnectMainEvents wires the handlers last. Each
 * resize reruns applyLayout from the outer width in twips. The first show grows and centres the
 * window, and MostraPannelli reveals the regions one at a time.
 */
#include "ui/main/frmMain.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QToolBar>

#include <cmath>

#include "base/AppVersion.h"
#include "base/EventPump.h"
#include "base/Files.h"
#include "base/Pause.h"
#include "base/PictureFile.h"
#include "base/Twips.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "texts/TranslateForm.h"
#include "ui/main/FormSurface.h"
#include "ui/main/ImageList.h"
#include "ui/main/Label.h"
#include "ui/main/LineShape.h"
#include "ui/main/Panel3D.h"
#include "ui/main/Picture.h"
#include "ui/main/Pictures.h"
#include "ui/main/Shape.h"
#include "ui/main/Theme.h"
#include "ui/main/frmMainEvents.h"

namespace pelm {
namespace {

// Set only by MainWindow(); cleared by UnloadMainWindow() and by the destructor of the window it
// points to.
frmMain* instance = nullptr;

}  // namespace

// For example ("panStep", 3) gives "panStep(3)".
QString arrayName(const QString& name, int i) {
    return QStringLiteral("%1(%2)").arg(name).arg(i);
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(pictureIcon(kWindowIconPicture, QSize(32, 32)));
    setFont(theme::font(8));

    surface_ = new FormSurface(this, QStringLiteral("frmMainSurface"));
    // The surface's top is twip y 360, the toolbar's design height, so region tops stay measured
    // from the toolbar's top.
    setTwipOrigin(surface_, QPointF(0, kToolbarHeight));
    setCentralWidget(surface_);

    // These must run before load(), which adjusts controls they create, such as picStep_[0], the
    // step-percentage panels and the dial's shapes.
    buildImageLists();
    buildMenus();
    buildToolbar();
    buildStatusBar();
    buildGauges();
    buildPowerFactor();
    buildInfo();
    buildStepStrip();

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    timer1_->start();

    load();
    resize(twipsToPixels(kDesignWidth), twipsToPixels(kDesignHeight));
    ConnectMainEvents(*this);
}

// Clears the singleton only when this object is it, so deleting another frmMain leaves
// MainWindow()'s window in place.
frmMain::~frmMain() {
    if (instance == this) {
        instance = nullptr;
    }
}

void frmMain::load() {
    if (FileExists(CustomSettings.BackPic)) {
        // A file that is not a picture leaves the window without one.
        setBackPicture(ReadPicture(CustomSettings.BackPic));
    }
    TranslateForm(this);

    for (Panel3D* digits : {sspCosf_, sspSet_, sspWeek_}) {
        digits->setFloodColor(theme::kDigitBack);
        digits->setFloodPercent(100);
    }
    setWindowTitle(CustomSettings.ProNaml + QLatin1Char(' ') + AppVersion());

    for (QFrame* f : {frame6_, frame7_}) {
        QPalette p = f->palette();
        p.setColor(QPalette::Window, theme::kStripBack);
        f->setPalette(p);
    }
    // Centres step 0's picture in its panel: a 600-twip panel and a 360-twip picture give a left
    // of 120.
    setLeftTw(picStep_[0], (widthTw(panStep_[0]) - widthTw(picStep_[0])) / 2);

    // Element 0 already exists, so only steps 1 to 31 are created here; step 0's percentage panel
    // is set after the loop.
    for (int i = 1; i < kStepCount; ++i) {
        createStepPanel(i);
        panStepPerc_[static_cast<size_t>(i)]->setVisible(CurrentInstrument.ShowStepPower);
    }
    panStepPerc_[0]->setVisible(CurrentInstrument.ShowStepPower);
    panStepPercFix_[1]->setVisible(CurrentInstrument.ShowStepPower);

    DCShape();
}

void frmMain::setBackColor(const QColor& color) {
    surface_->setBackColor(color);
}

QColor frmMain::backColor() const {
    return surface_->backColor();
}

void frmMain::setBackPicture(const QPixmap& picture) {
    surface_->setPicture(picture);
}

QPixmap frmMain::backPicture() const {
    return surface_->picture();
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    applyLayout(pixelsToTwips(frameGeometry().width()), windowState());
    // Centres the instrument list vertically in the toolbar: a 30-pixel toolbar and a 22-pixel
    // list give a top of 4 pixels; a list taller than the toolbar is pinned at 0.
    const int spare = toolbar_->height() - instList_->height();
    setTopTw(instList_, pixelsToTwips(std::max(spare / 2, 0)));
}

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_) {
        return;
    }
    shown_ = true;
    // First shown: centred on the screen, and tall enough for the step strip.
    const QScreen* screen = this->screen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    // Client height needed to reach kStepStripBottom (9840) from the surface's origin of 360: the
    // non-surface height plus 9480 twips in pixels.
    const int needed =
        height() - surface_->height() + twipsToPixels(kStepStripBottom - twipOrigin(surface_).y());
    int h = std::max(height(), needed);
    if (!available.isEmpty()) {
        // Capped at the screen's available height less the frame's title and borders; with no
        // screen, only the growth applies.
        h = std::min(h, available.height() - (frameGeometry().height() - height()));
    }
    resize(width(), h);
    if (!available.isEmpty()) {
        QRect frame = frameGeometry();
        frame.moveCenter(available.center());
        move(frame.topLeft());
    }
}

void frmMain::applyLayout(double widthTw, Qt::WindowStates state) {
    const double W = widthTw;
    if (state.testFlag(Qt::WindowMinimized) || W < 1000) {
        return;
    }
    setLeftTw(instList_, W - pelm::widthTw(instList_) - 240);

    const double stepWidth = pelm::widthTw(panStep_[0]);
    const double strip = kStepCount * stepWidth;
    setWidthTw(frame7_, strip);
    // With 540-twip step panels the strip is 17280; at W 17880, 16680 < 17280, so the scroll bar
    // shows, StepPanel becomes 17400, Frame6 16320 and the scroll maximum 960.
    if (W - 1200 < strip) {
        scrCond_->setSingleStep(static_cast<int>(stepWidth));
        scrCond_->setPageStep(static_cast<int>(4 * stepWidth));
        scrCond_->show();
        setWidthTw(stepPanel_, W - 480);
        setHeightTw(stepPanel_, 3840);
    } else {
        scrCond_->hide();
        scrCond_->setValue(0);
        setWidthTw(stepPanel_, strip + 1080);
        setHeightTw(stepPanel_, 3480);
    }
    setWidthTw(frame6_, pelm::widthTw(stepPanel_) - 1080);
    setWidthTw(scrCond_, pelm::widthTw(frame6_));
    setLeftTw(scrCond_, leftTw(frame6_));
    scrCond_->setMaximum(static_cast<int>(strip - pelm::widthTw(frame6_)));

    if (W > 15000) {
        setLeftTw(stepPanel_, (W - 120 - pelm::widthTw(stepPanel_)) / 2);
    }
    if (W <= 15000) {
        panInfo_->hide();
        return;
    }
    panInfo_->show();
    const double P = W - leftTw(panInfo_) - 240;
    setWidthTw(panInfo_, P);
    setLeftTw(lblStatusLine_, P - 2415);
    LineShape* line = deviceLine_[0];
    line->setEnd(P - 135, line->y2());
    setLeftTw(deviceImage_, P - 3135);
    setWidthTw(pnlError_, P - 480);
    setWidthTw(lblError_, P - 1320);
    lblStatusLine_->setVisible(W > 18000);
    deviceImage_->setVisible(W > 18000);
}

// Dot k sits at (k - 1) x 10 degrees (57.295 converts to radians), so 37 dots span 0 to 360 and
// the last lands on the first; the radius is 0.52 of Shape1's width.
void frmMain::DCShape() {
    const QRectF dial = twipRect(shape1_);
    const QPointF centre = dial.center();
    const double reach = 0.52 * dial.width();
    for (int k = 1; k <= kScaleDots; ++k) {
        const double r = (k - 1) * 10 / 57.295;
        auto*& dot = shpCosScale_[static_cast<size_t>(k)];
        // Dots are created on the first call with element 0's kind, fill and border; later calls
        // only move them.
        if (dot == nullptr) {
            dot = new Shape(panAngle_, arrayName(QStringLiteral("ShpCosScale"), k),
                            shpCosScale_[0]->kind());
            dot->setFillSolid(shpCosScale_[0]->fillSolid());
            dot->setFillColor(shpCosScale_[0]->fillColor());
            dot->setBorderWidth(shpCosScale_[0]->borderWidth());
        }
        const QRectF model = twipRect(shpCosScale_[0]);
        placeTw(dot, centre.x() + reach * std::cos(r) - 20, centre.y() + reach * std::sin(r) - 20,
                model.width(), model.height());
        dot->show();
    }
}

void frmMain::StileScritte(Label* highlighted, Label* first, Label* second, Label* third) {
    // All three are cleared before the highlight is set, so the highlighted label may be one of
    // them.
    for (Label* l : {first, second, third}) {
        l->setOpaque(false);
        l->setSingleBorder(false);
    }
    highlighted->setOpaque(true);
    highlighted->setSingleBorder(true);
}

frmMain& MainWindow() {
    // The first call builds the window; after UnloadMainWindow() the next call builds a new one.
    if (instance == nullptr) {
        instance = new frmMain();
    }
    return *instance;
}

bool MainWindowLoaded() {
    return instance != nullptr;
}

void UnloadMainWindow() {
    delete instance;
    instance = nullptr;
}

void MostraPannelli(frmMain& window) {
    window.show();
    eventPump().processEvents();
    Pausa(0);
    // Regions appear in this order, with events processed after each; StepPanel, the last, gets no
    // pause.
    Panel3D* const panels[] = {window.SSPanel3(), window.SSPanel4(), window.SSPanel2(),
                               window.SSPanel5(), window.SSPanel6(), window.SSPanel7(),
                               window.StepPanel()};
    for (Panel3D* panel : panels) {
        panel->setVisible(true);
        window.show();
        eventPump().processEvents();
        if (panel != window.StepPanel()) {
            Pausa(0);
        }
    }
}

void MostraPannelli() {
    MostraPannelli(MainWindow());
}

}  // namespace pelm
