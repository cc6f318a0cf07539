/*
 * Keeps at most one wait window alive at a time, tracked by a guarded pointer that empties itself
 * once the window is deleted. WaitForm builds, translates, centres and colours the window on first
 * use, and Wait_Start shows it. Wait_Step and Wait_Text then update it through FindWaitForm, which
 * never creates one. Cancel, Escape or Wait_Close close it, and WA_DeleteOnClose deletes it, so
 * the next WaitForm builds a fresh window.
 */
#include "core/windows/frmWait.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "base/EventPump.h"
#include "base/Twips.h"
#include "state/CoreFlags.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"
#include "ui/main/VbColor.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// A QPointer empties itself when the window is deleted on close, so FindWaitForm never returns a
// dangling pointer.
QPointer<frmWait> loaded;

// Fixed width in twips, turned into pixels by twipsToPixels.
constexpr double kWidthTw = 5400;

}  // namespace

frmWait::frmWait(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmWait"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    // A plain raised border stands for the dialog frame the window has without a caption.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frmWaitFrame"));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setLineWidth(2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    label1_ = new QLabel(frame);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setText(QStringLiteral("Please wait..."));
    setTextId(label1_, 33);
    bar_ = new QProgressBar(frame);
    bar_->setObjectName(QStringLiteral("barWait"));
    bar_->setMinimum(0);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(twipsToPixels(300));
    label2_ = new QLabel(frame);
    label2_->setObjectName(QStringLiteral("Label2"));
    command1_ = new QPushButton(QStringLiteral("Cancel"), frame);
    command1_->setObjectName(QStringLiteral("Command1"));
    setTextId(command1_, 28);
    command1_->setAutoDefault(false);
    connect(command1_, &QPushButton::clicked, this, &frmWait::Command1_Click);

    auto* content = new QVBoxLayout(frame);
    content->setContentsMargins(14, 12, 14, 12);
    content->setSpacing(8);
    content->addWidget(label1_);
    content->addWidget(bar_);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(label2_, 1);
    bottom->addWidget(command1_);
    content->addLayout(bottom);

    // Width is fixed before adjustSize so that the height the layout asks for is measured at that
    // width, then frozen.
    setFixedWidth(twipsToPixels(kWidthTw));
    adjustSize();
    setFixedHeight(sizeHint().height());
}

void frmWait::CenterOnMain() {
    QRect area;
    if (MainWindowLoaded()) {
        area = MainWindow().frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    // An empty area (no main window and no screen) leaves the window wherever it was created.
    if (area.isEmpty()) {
        return;
    }
    // Example: an area at left 100 and 1000 wide with a 360-pixel window gives x = 100 + (1000 -
    // 360) / 2 = 420.
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void frmWait::Command1_Click() {
    // The flag is raised before the events are pumped, so anything those events run already sees
    // the cancel.
    WaitCancel = true;
    eventPump().processEvents();
    close();
}

void frmWait::reject() {
    // Escape reaches reject, and routing it here makes Escape cancel like the button instead of
    // only hiding the dialog.
    Command1_Click();
}

// Closing is not Cancel: an operation closes the window at its end.
void frmWait::closeEvent(QCloseEvent* event) {
    // Only the registered window clears the pointer, so closing an older window leaves a newer one
    // registered.
    if (loaded == this) {
        loaded = nullptr;
    }
    event->accept();
}

frmWait& WaitForm() {
    if (loaded) {
        return *loaded;
    }
    auto* window = new frmWait();
    loaded = window;
    TranslateForm(window);
    window->CenterOnMain();
    SetBarColor_Wait(window->barWait(), frmWait::kBarColour);
    eventPump().processEvents();
    return *window;
}

frmWait* FindWaitForm() {
    return loaded.data();
}

void Wait_Start(int16_t max, const QString& text) {
    frmWait& window = WaitForm();
    window.show();
    window.repaint();
    // A bar needs a maximum above its minimum 0.
    window.barWait()->setMaximum(std::max<int>(max, 1));
    window.barWait()->setValue(0);
    window.Label1()->setText(text.isEmpty() ? GetText(33) : text);
}

void Wait_Step(int16_t value) {
    eventPump().processEvents();
    frmWait* window = FindWaitForm();
    // After Cancel or Wait_Close the pointer is empty, so later steps only pump events.
    if (window == nullptr) {
        return;
    }
    QProgressBar* bar = window->barWait();
    // A value outside the range is ignored: on a 0..10 bar, 11 leaves the bar where it was.
    if (value >= bar->minimum() && value <= bar->maximum()) {
        bar->setValue(value);
    }
    window->repaint();
}

void Wait_Text(const QString& text) {
    if (frmWait* window = FindWaitForm()) {
        window->Label2()->setText(text);
    }
}

void Wait_Close() {
    if (frmWait* window = FindWaitForm()) {
        window->close();
    }
}

void ColoreBarra(QProgressBar* bar, int32_t colour) {
    if (bar == nullptr) {
        return;
    }
    QPalette p = bar->palette();
    // Only the Highlight role changes, and the rest of the bar's palette stays as it was.
    p.setColor(QPalette::Highlight, fromVbColor(colour));
    bar->setPalette(p);
}

void SetBarColor_Wait(QProgressBar* bar, int32_t colour) {
    ColoreBarra(bar, colour);
}

}  // namespace pelm
