/*
 * Builds the structured setup window's widgets and lays them out in twips. The constructor creates
 * the menu bar and the controls, sizes the window to the design size and registers itself as the
 * one open window, which instance() returns until the destructor clears it. Controls are placed
 * through placeTw and the twips setters. ResizeVisualizzazione moves and stretches the controls
 * from the window size, then calls applyScrollRule, which sizes the vertical scroll bar from the
 * rows frame Frame3 against its viewport Frame2. Menu and button captions are left empty here and
 * get their texts at the load step.
 */
#include "setup/structured/frmSetupX.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTreeWidget>

#include <cmath>

#include "base/Twips.h"
#include "base/WheelGuard.h"
#include "setup/structured/ParamTransfer.h"
#include "setup/structured/TreeIcons.h"
#include "texts/TranslateForm.h"

namespace pelm {
namespace {

// Single window pointer shared by the constructor, the destructor and instance(); a newer window
// replaces it.
frmSetupX* openWindow = nullptr;

constexpr double kDesignWidth = 13695;
constexpr double kDesignHeight = 9255;
// Frame3's height before any rows are placed. With Frame2 at its design height of 7335 twips,
// applyScrollRule gives this height a range of 0 to 22665.
constexpr double kRowsFrameStartHeight = 30000;

// The order is the structure language index: item i of mnuL selects language i, and
// structureLanguageOf returns indexes into this list.
const char* const kLanguageNames[] = {"English", "Italian", "French", "Spanish", "Portuguese",
                                      "German",  "Polish",  "Czech",  "Russian", "Custom"};

}  // namespace

// Only menus and controls are built here; texts and signal connections come from Form_Load, so a
// window made without that step has no captions and no connections.
frmSetupX::frmSetupX(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmSetupX"));
    // With delete on close, closing destroys the window, and the destructor then clears openWindow
    // so instance() returns nullptr.
    setAttribute(Qt::WA_DeleteOnClose);
    buildMenus();
    buildControls();
    resize(twipsToPixels(kDesignWidth), twipsToPixels(kDesignHeight));
    openWindow = this;
}

frmSetupX::~frmSetupX() {
    // Cleared only when it still points here, so destroying an older window does not forget a
    // newer open one.
    if (openWindow == this) {
        openWindow = nullptr;
    }
    ForgetAccessCodes();
}

frmSetupX* frmSetupX::instance() {
    return openWindow;
}

void frmSetupX::buildMenus() {
    menuBar = new QMenuBar(this);
    mnuFile = menuBar->addMenu(QStringLiteral("File"));
    mnuApri = mnuFile->addAction(QString());
    mnuSalva = mnuFile->addAction(QString());
    mnuFile->addSeparator();
    QMenu* print = mnuFile->addMenu(QString());
    setTextId(print, 32);
    mnuStampaMenu = print->addMenu(QString());
    // Each per-menu submenu starts with one placeholder action; an action's position i in its
    // submenu is mapped to menu i + 1 when it is triggered.
    mnuPM.append(mnuStampaMenu->addAction(QString()));
    mnuStampaAll = print->addAction(QString());
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(QString());

    mnuParametri = menuBar->addMenu(QString());
    QMenu* read = mnuParametri->addMenu(QString());
    setTextId(read, 2479);
    mnuLeggiMenu = read->addMenu(QString());
    mnuLM.append(mnuLeggiMenu->addAction(QString()));
    mnuLeggiAll = read->addAction(QString());
    mnuParametri->addSeparator();
    QMenu* write = mnuParametri->addMenu(QString());
    setTextId(write, 2480);
    mnuScriviMenu = write->addMenu(QString());
    mnuSM.append(mnuScriviMenu->addAction(QString()));
    mnuScriviAll = write->addAction(QString());
    mnuParametri->addSeparator();
    QMenu* defaults = mnuParametri->addMenu(QStringLiteral("Default"));
    mnuDefMenu = defaults->addMenu(QString());
    mnuDM.append(mnuDefMenu->addAction(QString()));
    mnuDefAll = defaults->addAction(QString());
    mnuParametri->addSeparator();
    mnuGeneraStruttura = mnuParametri->addAction(QString());

    mnuLingua = menuBar->addMenu(QString());
    for (const char* name : kLanguageNames) {
        QAction* a = mnuLingua->addAction(QString::fromLatin1(name));
        a->setCheckable(true);
        mnuL.append(a);
    }

    // Pop-up menu for a row's value box. Its item order Min, Default, Max matches the 0, 1, 2
    // passed to setRowToBound.
    mnuDestro = new QMenu(this);
    mnuDMin = mnuDestro->addAction(QString());
    mnuDDefault = mnuDestro->addAction(QStringLiteral("Default"));
    mnuDMax = mnuDestro->addAction(QString());
}

void frmSetupX::buildControls() {
    frFind = new QGroupBox(this);
    placeTw(frFind, 240, 240, 4095, 975);
    Find = new QLineEdit(frFind);
    placeTw(Find, 150, 360, 2655, 420);
    FindPrevious = new QPushButton(QStringLiteral("<"), frFind);
    placeTw(FindPrevious, 2910, 360, 495, 420);
    FindNext = new QPushButton(QStringLiteral(">"), frFind);
    placeTw(FindNext, 3390, 360, 495, 420);

    chkAutoRead = new QCheckBox(this);
    placeTw(chkAutoRead, 240, 1320, 3375, 255);

    Albero = new QTreeWidget(this);
    Albero->setHeaderHidden(true);
    Albero->setIconSize(QSize(16, 16));
    placeTw(Albero, 240, 1680, 4095, 6855);

    Frame1 = new QGroupBox(this);
    placeTw(Frame1, 4560, 240, 8895, 8295);
    Frame2 = new QWidget(Frame1);
    placeTw(Frame2, 120, 240, 8295, 7335);
    Frame3 = new QWidget(Frame2);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    VScroll1 = new QScrollBar(Qt::Vertical, Frame1);
    LetWheelScroll(VScroll1);
    placeTw(VScroll1, 8400, 240, 375, 7335);
    VScroll1->setSingleStep(100);
    VScroll1->setPageStep(3000);
    // Scrolling moves Frame3 up inside Frame2: a value of 500 puts its top at -500 twips.
    const auto follow = [this](int value) { setTopTw(Frame3, -value); };
    connect(VScroll1, &QScrollBar::valueChanged, this, follow);

    cmdRx = new QPushButton(Frame1);
    placeTw(cmdRx, 240, 7800, 1575, 375);
    cmdDefault = new QPushButton(Frame1);
    placeTw(cmdDefault, 1920, 7800, 1575, 375);
    cmdTx = new QPushButton(Frame1);
    placeTw(cmdTx, 3600, 7800, 1575, 375);
    cmdTxAll = new QPushButton(Frame1);
    placeTw(cmdTxAll, 5280, 7800, 2175, 375);
    ImageDenied = new QLabel(Frame1);
    ImageDenied->setPixmap(TreeIcon(6).pixmap(16, 16));
    placeTw(ImageDenied, 7440, 0, 240, 240);
    ImageDenied->hide();

    cmdExit = new QPushButton(this);
    placeTw(cmdExit, 10920, 8760, 1575, 375);
    FrameDebug = new QGroupBox(this);
    placeTw(FrameDebug, 1920, 8640, 7215, 1695);
    FrameDebug->hide();
}

void frmSetupX::InitVisualizzazione() {
    // Frame3 starts as wide as Frame2 and kRowsFrameStartHeight tall, with the scroll bar hidden
    // until applyScrollRule runs.
    placeTw(Frame3, 0, 0, widthTw(Frame2), kRowsFrameStartHeight);
    VScroll1->hide();
    chkAutoRead->setChecked(true);
}

void frmSetupX::applyScrollRule() {
    // Positive when the rows are taller than the viewport. Zero also shows the bar, with a range
    // of 0 to 0.
    const double overflow = heightTw(Frame3) - heightTw(Frame2);
    if (overflow >= 0) {
        VScroll1->setRange(0, static_cast<int16_t>(std::lround(overflow)));
        VScroll1->show();
        return;
    }
    // When the rows were scrolled, resetting the value to 0 emits valueChanged, which moves Frame3
    // back to the top before the bar hides.
    VScroll1->setRange(0, 0);
    VScroll1->setValue(0);
    VScroll1->hide();
}

void frmSetupX::ResizeVisualizzazione() {
    const double w = pixelsToTwips(width());
    const double h = std::round(pixelsToTwips(height()));
    // Widths follow only above 12000 twips, so a narrower window keeps its last layout. For w =
    // 15000, Frame1 starts at 5760 and the tree and find frame are 5280 wide.
    if (w > 12000) {
        setLeftTw(Frame1, w - 9240);
        setWidthTw(Albero, w - 9720);
        setWidthTw(frFind, w - 9720);
        setWidthTw(Find, w - 11160);
        setLeftTw(FindPrevious, w - 10920);
        setLeftTw(FindNext, w - 10440);
        setLeftTw(cmdExit, w - 2640);
    }
    // Heights follow only above 5000 twips. For h = 9000 the tree is 5760 tall, Frame1 7200,
    // Frame2 and the scroll bar 6240; the transfer buttons sit at 6600 and Exit at 7680.
    if (h > 5000) {
        setHeightTw(Albero, h - 3240);
        setHeightTw(Frame1, h - 1800);
        setHeightTw(Frame2, h - 2760);
        setTopTw(cmdExit, h - 1320);
        setHeightTw(VScroll1, h - 2760);
        for (QPushButton* b : {cmdTxAll, cmdTx, cmdRx, cmdDefault}) {
            setTopTw(b, h - 2400);
        }
    }
    // Runs on every resize, because Frame2's height may just have changed.
    applyScrollRule();
}

void frmSetupX::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ResizeVisualizzazione();
}

EditorRow* frmSetupX::row(int r) const {
    // Rows are 1-based: r = 1 gives rows_[0], while 0, negatives and anything above rowCount()
    // give nullptr.
    if (r < 1 || r > rowCount()) {
        return nullptr;
    }
    return rows_[static_cast<size_t>(r - 1)].get();
}

}  // namespace pelm
