/*
 * Builds the harmonic-events window: a fixed-size dialog with a title band, a scrolled column of
 * eight event panels and a button band. The constructor creates every panel at the same top, runs
 * TranslateForm, widens texts, and only then gives each panel its real top, number label and
 * waveform row count. The window never reads the device itself: chart clicks, Refresh and Reset
 * only post requests, and the login state decides whether Reset is enabled. HarmonicEventView
 * reaches each panel's boxes and charts through panel().
 */
#include "datalog/frmHarEve.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "base/FitText.h"
#include "base/LoginLevelFollowers.h"
#include "base/PostedCommands.h"
#include "base/Prompts.h"
#include "base/Twips.h"
#include "base/WheelGuard.h"
#include "base/WindowClose.h"
#include "base/WindowRequests.h"
#include "datalog/EventChart.h"
#include "datalog/EventViewHelpers.h"
#include "datalog/HarmonicEvents.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/PendingRequests.h"
#include "texts/TextButton.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"

namespace pelm {
namespace {

// All sizes are in twips and are turned into pixels by placeTw and twipsToPixels.
constexpr double kWidthTw = 10350;
constexpr double kHeightTw = 8430;
constexpr double kTitleBandTw = 360;
constexpr double kButtonBandTw = 720;
constexpr double kFrameWidthTw = 9852;
// Frame1 is much taller than the viewport it sits in (8430 - 360 - 720 = 7350 twips). The scroll
// bar shows it in slices.
constexpr double kFrameHeightTw = 20000;
constexpr double kPanelWidthTw = 9672;
constexpr double kPanelHeightTw = 1812;
constexpr double kFirstPanelTopTw = 60;
// Panels 0 to 6 sit 1850 twips apart, so panel 6 starts at 60 + 6 * 1850 = 11160 and ends at
// 12972. The "HI" panel starts at 60 + 13350 = 13410, a gap of 438 twips instead of 38.
constexpr double kHiPanelTopTw = 12950 + 400;  // a wider gap before the "HI" event
constexpr double kFftLeftTw = 3168;
constexpr double kWaveLeftTw = 6408;
constexpr double kChartWidthTw = 3000;
constexpr double kChartHeightTw = 1500;

// The design text shows until the translation. textId is attached with setTextId.
QLabel* MakeLabel(QWidget* parent, const QString& name, int textId, const QString& design) {
    auto* label = new QLabel(design, parent);
    label->setObjectName(name);
    setTextId(label, textId);
    return label;
}

// A framed, centred value box. It shows "---" until an event's value is written into it.
QLabel* MakeBox(QWidget* parent, const QString& name) {
    auto* label = new QLabel(QStringLiteral("---"), parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Gives each panel's controls a distinct object name: for example, Indexed("OvrlDate", 3) gives
// "OvrlDate_3".
QString Indexed(const char* name, int i) {
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i);
}

}  // namespace

// Every panel is first placed at kFirstPanelTopTw. The constructor moves it to its own top after
// translation.
frmHarEve::Panel frmHarEve::buildPanel(int i) {
    Panel p;
    p.frame = new QFrame(frame1_);
    p.frame->setObjectName(Indexed("SSPanel3", i));
    p.frame->setFrameShape(QFrame::Panel);
    p.frame->setFrameShadow(QFrame::Raised);
    placeTw(p.frame, 60, kFirstPanelTopTw, kPanelWidthTw, kPanelHeightTw);
    p.number = MakeLabel(p.frame, Indexed("labEveNr", i), 0, QString());
    placeTw(p.number, 90, 60, 2900, 270);

    // One row of a panel: a caption label and its value box, both placed at the same top.
    struct Row {
        const char* caption;
        int textId;
        const char* design;
        const char* box;
        double top;
    };
    const Row rows[] = {
        {"Label4", 12, "Date", "OvrlDate", 384},
        {"Label5", 13, "Time", "OvrlTime", 684},
        {"Label2", 2181, "Value", "OvrlAmp", 1008},
        {"labDur", 2193, "Duration", "OvrlDura", 1404},
    };
    std::array<QLabel*, 4> boxes{};
    std::array<QLabel*, 4> captions{};
    for (size_t r = 0; r < 4; ++r) {
        captions[r] = MakeLabel(p.frame, Indexed(rows[r].caption, i), rows[r].textId,
                                QLatin1String(rows[r].design));
        // The caption sits 15 twips below its box, at 90 twips from the left. The box starts at
        // 1380.
        placeTw(captions[r], 90, rows[r].top + 15, 1250, 270);
        boxes[r] = MakeBox(p.frame, Indexed(rows[r].box, i));
        placeTw(boxes[r], 1380, rows[r].top, 1600, 300);
    }
    p.controls.OvrlDate = boxes[0];
    p.controls.OvrlTime = boxes[1];
    p.controls.OvrlAmp = boxes[2];
    p.controls.OvrlDura = boxes[3];
    // Only the value row's caption is kept in the controls, as well as the four boxes.
    p.controls.Label2 = captions[2];

    auto* fft = new EventChart(EventChart::Style::Bars, p.frame);
    fft->setObjectName(Indexed("grpFFT", i));
    placeTw(fft, kFftLeftTw, 150, kChartWidthTw, kChartHeightTw);
    // The spectrum's row count is fixed here. The waveform's row count (WavePoints) is set in the
    // constructor.
    fft->setRowCount(kFftBytes);
    auto* wave = new EventChart(EventChart::Style::Lines, p.frame);
    wave->setObjectName(Indexed("grpWave", i));
    placeTw(wave, kWaveLeftTw, 150, kChartWidthTw, kChartHeightTw);
    for (EventChart* chart : {fft, wave}) {
        setToolTipId(chart, 2182);
    }
    // i is captured by value, so each chart posts for its own panel. The FFT chart adds 1 to the
    // slot and the waveform chart adds 129.
    connect(fft, &EventChart::clicked, this, [this, i] { postDetail(i, 1); });
    connect(wave, &EventChart::clicked, this, [this, i] { postDetail(i, 129); });
    p.controls.grpFFT = fft;
    p.controls.grpWave = wave;
    return p;
}

// A panel that shows no event offers none for a closer look.
void frmHarEve::postDetail(int panel, int view) {
    // panel must be in 0..kPanels-1, because it indexes HarEventSlots unchecked. For example, slot
    // 3 clicked on its waveform posts 3 + 129 = 132.
    const int16_t slot = HarEventSlots[static_cast<size_t>(panel)];
    if (slot == kNoHarmonicEvent) {
        return;
    }
    PostFor(this, PendingRequests.EventDetail, static_cast<int16_t>(slot + view));
}

// The reset needs the login: it may have ended since the window opened, with the controller whose
// code granted it.
void frmHarEve::btnReset_Click() {
    // Without a login, the click only beeps and refreshes Reset's enabled state, which disables
    // it.
    if (!UserLogin) {
        prompts().beep();
        showLogin();
        return;
    }
    PostReset(this, QStringLiteral("Hev"));
}

void frmHarEve::showLogin() {
    reset_->setEnabled(UserLogin);
}

// Each time the window becomes active, the Reset button's state is read again from the login.
void frmHarEve::changeEvent(QEvent* event) {
    HarmonicEventView::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        showLogin();
    }
}

void frmHarEve::showCaption() {
    setWindowTitle(GetText(2178) + QStringLiteral(" - ") + CurrentInstrumentName());
}

frmHarEve::frmHarEve(QWidget* parent) : HarmonicEventView(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTextId(this, 2178);
    setWindowTitle(QStringLiteral("Harmonic Events"));
    // The window cannot be resized. The viewport and scroll bar are placed in twips inside this
    // fixed area.
    setFixedSize(twipsToPixels(kWidthTw), twipsToPixels(kHeightTw));

    auto* frame2 = new QWidget(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    placeTw(frame2, 0, 0, kWidthTw, kTitleBandTw);
    auto* fftTitle = MakeLabel(frame2, QStringLiteral("Label1_2"), 2180,
                               QStringLiteral("FFT HARMONIC SPECTRUM"));
    placeTw(fftTitle, kFftLeftTw + 60, 60, kChartWidthTw, 270);
    auto* waveTitle =
        MakeLabel(frame2, QStringLiteral("Label1_1"), 2179, QStringLiteral("WAVEFORM CAPTURE"));
    placeTw(waveTitle, kWaveLeftTw + 60, 60, kChartWidthTw, 270);

    viewport_ = new QWidget(this);
    viewport_->setObjectName(QStringLiteral("Frame1Viewport"));
    // 7350 twips: the height between the title band and the button band.
    const double viewHeight = kHeightTw - kTitleBandTw - kButtonBandTw;
    placeTw(viewport_, 0, kTitleBandTw, kFrameWidthTw, viewHeight);
    frame1_ = new QWidget(viewport_);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    placeTw(frame1_, 0, 0, kFrameWidthTw, kFrameHeightTw);
    scroll_ = new QScrollBar(Qt::Vertical, this);
    LetWheelScroll(scroll_);
    scroll_->setObjectName(QStringLiteral("VScroll1"));
    // Scrolling to the maximum of 8500 shows Frame1 from 8500 to 15850 twips. That covers the end
    // of the "HI" panel at 13410 + 1812 = 15222.
    scroll_->setRange(0, kScrollMax);
    scroll_->setSingleStep(100);
    scroll_->setPageStep(1000);
    placeTw(scroll_, kWidthTw - 300, kTitleBandTw, 255, viewHeight);
    connect(scroll_, &QScrollBar::valueChanged, this,
            [this](int value) { setTopTw(frame1_, -value); });

    for (int i = 0; i < kPanels; ++i) {
        panels_[static_cast<size_t>(i)] = buildPanel(i);
    }

    auto* frame3 = new QWidget(this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    placeTw(frame3, 0, kHeightTw - kButtonBandTw, kWidthTw, kButtonBandTw);
    legend_ =
        EventLegend::build(frame3, 240, 180, {"Label5_11", "Label5_10", "Label5_9", "Label5_8"});
    reset_ = TextButton(frame3, "btnReset", 11, "Reset");
    placeTw(reset_, 5700, 120, 1300, 420);
    refresh_ = TextButton(frame3, "cmdRefresh", 278, "Refresh");
    placeTw(refresh_, 7100, 120, 1300, 420);
    exit_ = TextButton(frame3, "cmdExit", 100, "Exit");
    placeTw(exit_, 8500, 120, 1300, 420);
    // The reset reloads the window once it has been served (its follow-up), not before.
    connect(reset_, &QPushButton::clicked, this, &frmHarEve::btnReset_Click);
    connect(refresh_, &QPushButton::clicked, this,
            [this] { PostFor(this, PendingRequests.HarEvents, true); });
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);

    // Load.
    TranslateForm(this);
    // A long spectrum title grows to the left, over the empty band above the events' captions,
    // so that it keeps its gap to the waveform's title.
    setLeftTw(fftTitle, leftTw(fftTitle) - pixelsToTwips(WidenColumnToText({fftTitle})));
    // The waveform's title keeps its left edge and grows to the right.
    WidenColumnToText({waveTitle});
    WidenRowToText({reset_, refresh_, exit_});
    showCaption();
    const QString event = GetText(2183);
    for (int i = 0; i < kPanels; ++i) {
        Panel& p = panels_[static_cast<size_t>(i)];
        // The last panel is the "HI" event, placed at its wider gap. Panel i (0 to 6) sits at 60 +
        // 1850 * i.
        const double top = i == kPanels - 1 ? kFirstPanelTopTw + kHiPanelTopTw
                                            : kFirstPanelTopTw + kPanelSpacingTw * i;
        setTopTw(p.frame, top);
        p.number->setText(
            event + (i == kPanels - 1 ? QStringLiteral(" HI") : QStringLiteral(" -%1").arg(i)));
        p.controls.grpWave->setRowCount(WavePoints);
    }
    showPhasesOfController();
    showLogin();
    // The Reset follows the login while the window stays open: it goes as the login ends.
    FollowLoginLevel(this, [this] { showLogin(); });
    // Esc, the close box and Exit close alike; under a read they wait for its end.
    InstallClosePath(this);
}

void frmHarEve::showPhasesOfController() {
    legend_.applyOfController();
}

// An index outside 0..kPanels-1 gets a default-constructed set of controls instead of an
// out-of-range access.
EventPanelControls frmHarEve::panel(int q) const {
    if (q < 0 || q >= kPanels) {
        return {};
    }
    return panels_[static_cast<size_t>(q)].controls;
}

QWidget* Create_frmHarEve() {
    // The window is only created while a harmonic-event read is pending.
    if (!PendingRequests.HarEvents) {
        return nullptr;
    }
    return new frmHarEve();
}

}  // namespace pelm
