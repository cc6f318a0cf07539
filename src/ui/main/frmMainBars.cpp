// The menus, the toolbar, the status bar and the image lists of frmMain.

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QSizePolicy>
#include <QStatusBar>
#include <QToolBar>

#include <iterator>

#include "ui/main/ImageList.h"
#include "ui/main/PanelStatusBar.h"
#include "ui/main/Pictures.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainParts.h"

namespace pelm {
namespace {

// One menu row for the items lambda in buildMenus: a row with textId 0 and a null caption becomes
// a named separator, and any other row becomes an item.
struct ItemRow {
    const char* name;
    int textId;  // 0: none
    const char* caption;
};

// Toolbar buttons in order; a null key with separator set is a plain separator.
struct ButtonRow {
    const char* key;
    bool separator;
    int toolTipTextId;  // 0: none
    const char* toolTip;
};

// Read twice, in the same order each time: buildToolbar turns every row into one entry of
// buttons_, separators included, so button numbers follow row positions; buildImageLists registers
// a picture for every keyed row that is not a separator.
constexpr ButtonRow kButtons[] = {
    {"Online", false, 2124, "Online"},
    {"Offline", false, 2125, "Offline"},
    {nullptr, true, 0, nullptr},
    {"MdmCall", false, 298, "Modem call"},
    {"MdmWait", false, 0, "Wait for calls"},
    {"MdmHang", false, 300, "Hang up"},
    {"MdmSep", true, 0, nullptr},
    {"Password", false, 2126, "Password"},
    {nullptr, true, 0, nullptr},
    {"Man", false, 2127, "Manual mode"},
    {"Aut", false, 2128, "Automatic mode"},
    {nullptr, true, 0, nullptr},
    {"B Setup", false, 2129, "Base setup"},
    {"A Setup", false, 2130, "Advanced setup"},
    {"F Setup", false, 2169, "Function setup"},
    {"S Setup", false, 2204, "Static setup"},
    {"C Setup", false, 2196, "Custom values"},
    {"M Setup", false, 2207, "Modem parameters"},
    {"AlarmProp", false, 2131, "Alarm properties"},
    {"Rtc Setup", false, 2167, "Clock"},
    {"Save", false, 2137, "Save to file"},
    {"Load", false, 2142, "Load from disk"},
    {"Print", false, 2157, "Print"},
    {nullptr, true, 0, nullptr},
    {"Front", false, 2158, "Front panel"},
    {nullptr, true, 0, nullptr},
    {"Log", false, 2106, "Data log"},
    {"Graph", false, 2108, "Graph"},
    {"EventLog", false, 2172, "Events log"},
    {"FFT", false, 2171, "Waveform - FFT"},
    {"Wave", false, 2178, "Harmonic events"},
    {nullptr, true, 0, nullptr},
    {"", false, 0, nullptr},
    {"", false, 0, nullptr},
    {nullptr, true, 0, nullptr},
    {"Lock", false, 2159, "Lock keyboard"},
    {"Unlock", false, 2160, "Unlock keyboard"},
    {nullptr, true, 0, nullptr},
    {"Test", false, 333, "Capacitor test"},
    {nullptr, true, 0, nullptr},
    {"Reboot", false, 0, "Reboot"},
    {"Autoset", false, 0, "Autoset"},
    {"Recalc", false, 0, "Recalc"},
    {"UpdateFw", false, 0, "Update Fw"},
};

// widthTw goes through twipsToPixels to become the panel's hint width, and stretch is passed to
// addPermanentWidget, so only a row with a non-zero stretch takes the status bar's spare width.
struct PanelRow {
    const char* key;
    int toolTipTextId;  // 0: none
    double widthTw;
    int stretch;
};

// Row order fixes each panel's number and is also what statusPanel(key) relies on. For example,
// "Alarm" is the fifth row, so it is panel 5, and it is the only panel with stretch 1.
constexpr PanelRow kPanels[] = {
    {"PELMModel", 368, 2250, 0}, {"Online", 310, 2400, 0},  {"Settings", 0, 2400, 0},
    {"ManAut", 367, 1500, 0},    {"Alarm", 47, 2700, 1},    {"Refresh", 309, 900, 0},
    {"Autoset", 366, 1350, 0},   {"UserLevel", 0, 1350, 0}, {"Modem", 307, 1650, 0},
};

// Width of the instrument list in the same units as kPanels widths; the toolbar spacer is derived
// from it.
constexpr double kInstListWidth = 2880;
// Small enough that every button a family shows fits beside the instrument list at the width
// the window opens with (the Pelm shows thirty).
constexpr int kToolIcon = 20;

}  // namespace

// The menu and its title action share one name and are stored in separate maps, so menu(name)
// returns the QMenu and menuItem(name) returns its title action, which can then be enabled or
// disabled. The new menu is attached only when the parent is a QMenuBar or a QMenu.
QMenu* frmMain::addMenu(QWidget* parent, const QString& name, int textId, const QString& caption) {
    auto* m = new QMenu(caption, parent);
    m->setObjectName(name);
    QAction* action = m->menuAction();
    action->setObjectName(name);
    setTextId(action, textId);
    // menuItemOrder_ records names in creation order, while the two maps are looked up by name.
    menus_.insert(name, m);
    menuItems_.insert(name, action);
    menuItemOrder_.append(name);
    if (auto* bar = qobject_cast<QMenuBar*>(parent)) {
        bar->addMenu(m);
    } else if (auto* owner = qobject_cast<QMenu*>(parent)) {
        owner->addMenu(m);
    }
    return m;
}

// The caption is always set; a textId of 0 leaves the action with no text id, as rows with a 0 id
// do.
QAction* frmMain::addItem(QMenu* menu, const QString& name, int textId, const QString& caption) {
    auto* action = new QAction(caption, menu);
    action->setObjectName(name);
    if (textId != 0) {
        setTextId(action, textId);
    }
    menu->addAction(action);
    menuItems_.insert(name, action);
    menuItemOrder_.append(name);
    return action;
}

// Named separators are registered like items, so menuItem can find them.
void frmMain::addSeparator(QMenu* menu, const QString& name) {
    QAction* action = menu->addSeparator();
    action->setObjectName(name);
    menuItems_.insert(name, action);
    menuItemOrder_.append(name);
}

// Every menuItem lookup further down (shortcuts, hidden and checkable items) depends on that item
// having been created earlier in this method.
void frmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    const auto items = [this](QMenu* m, std::initializer_list<ItemRow> rows) {
        for (const ItemRow& s : rows) {
            // Separator rows are told apart only by a 0 id together with a null caption; a row
            // with a 0 id and a caption is still an item.
            if (s.textId == 0 && s.caption == nullptr) {
                addSeparator(m, QString::fromLatin1(s.name));
            } else {
                addItem(m, QString::fromLatin1(s.name), s.textId, QString::fromUtf8(s.caption));
            }
        }
    };

    QMenu* view = addMenu(bar, QStringLiteral("mnuView"), 2000, QStringLiteral("&View"));
    items(view, {{"mnuViewFrontPanel", 2007, "&Front panel"},
                 {"mnuViewDatalog", 2002, "&Data log"},
                 {"mnuViewGraph", 2005, "&Graph"},
                 {"mnuViewEvents", 2003, "&Events Log"},
                 {"mnuViewWaveFFT", 2171, "&Waveform - FFT"},
                 {"mnuViewHarEvents", 2178, "&Harmonic events"},
                 {"mnuViewProtArmoniche", 3725, "Prot. Armoniche"},
                 {"sep1", 0, nullptr},
                 {"mnuExit", 2004, "&Exit"}});
    // The View, Mode, Parameters and Tools titles start disabled. They are reachable later through
    // menuItem by their menu names.
    view->menuAction()->setEnabled(false);

    // Password is an action placed straight on the menu bar, with no menu under it, so it is
    // registered by hand to be found like the other items.
    auto* password = new QAction(QStringLiteral("&Password"), bar);
    password->setObjectName(QStringLiteral("mnuPassword"));
    setTextId(password, 2013);
    bar->addAction(password);
    menuItems_.insert(password->objectName(), password);
    menuItemOrder_.append(password->objectName());

    QMenu* configuration =
        addMenu(bar, QStringLiteral("mnuConfiguration"), 2011, QStringLiteral("&Configuration"));
    items(configuration, {{"mnuConfOptions", 2012, "&Options"}});

    QMenu* mode = addMenu(bar, QStringLiteral("mnuMode"), 2001, QStringLiteral("&Mode"));
    items(mode, {{"mnuModeMan", 2015, "&Manual"}, {"mnuModeAut", 2014, "&Automatic"}});
    mode->menuAction()->setEnabled(false);

    QMenu* comm = addMenu(bar, QStringLiteral("mnuComm"), 2008, QStringLiteral("&Communication"));
    items(comm, {{"mnuCommOnline", 2010, "&Online"},
                 {"mnuCommOffline", 2009, "O&ffline"},
                 {"mnuMdmSep", 0, nullptr},
                 {"mnuMdmCall", 289, "Modem &Call"},
                 {"mnuMdmHang", 215, "&Hang up"}});
    // Both lookups succeed only because the Communication rows were added on the line above.
    menuItem(QStringLiteral("mnuCommOnline"))->setShortcut(QKeySequence(Qt::Key_F5));
    menuItem(QStringLiteral("mnuCommOffline"))->setShortcut(QKeySequence(Qt::Key_F6));

    QMenu* par = addMenu(bar, QStringLiteral("mnuPar"), 2100, QStringLiteral("&Parameters"));
    items(par, {{"mnuParBase", 2132, "&Base setup"},
                {"mnuParAdv", 2133, "&Advanced setup"},
                {"mnuParFun", 2170, "&Function setup"},
                {"mnuParSta", 2206, "&Static setup"},
                {"mnuParAlarm", 2150, "&Alarm properties"},
                {"mnuParSetup", 101, "&Setup"},
                {"mnuParGenera", 2568, "&Genera struttura"},
                {"sepPar1", 0, nullptr},
                {"mnuParSave", 2134, "&Save to file"},
                {"mnuParLoad", 2135, "&Load from disk"},
                {"mnuParPrint", 2136, "P&rint"},
                {"sep3", 0, nullptr},
                {"mnuLogoDisplay", 3607, "Logo"},
                {"mnuInfoPage", 3608, "Info Page"},
                {"mnuOrologio", 2167, "Orologio"},
                {"sep2", 0, nullptr},
                {"mnuParModem", 2207, "Modem parameters"}});
    par->menuAction()->setEnabled(false);
    // These three items are hidden rather than left out, so they still exist for any code that
    // looks them up by name.
    for (const char* hidden : {"mnuParSta", "mnuParSetup", "mnuParGenera"}) {
        menuItem(QString::fromLatin1(hidden))->setVisible(false);
    }

    QMenu* tools = addMenu(bar, QStringLiteral("mnuTools"), 2166, QStringLiteral("&Tools"));
    QMenu* commands =
        addMenu(tools, QStringLiteral("mnuComandi"), 4099, QStringLiteral("Menu Comandi"));
    items(commands, {{"mnuComandiTop", 4098, "comandi multipli"}, {"mnuComandi_sep", 0, nullptr}});
    // Only slot 0 of the numbered commands is built here. LoadMnuComandiList creates the others on
    // demand and copies this slot's text as their caption.
    mnuComandiList_[0] = addItem(commands, arrayName(QStringLiteral("mnuComandiList"), 0), 0,
                                 QStringLiteral("Comando 1"));
    items(tools, {{"mnuTest", 333, "&Capacitor test"},
                  {"sept1", 0, nullptr},
                  {"mnuLock", 2159, "&Lock keyboard"},
                  {"mnuUnlock", 2160, "&Unlock keyboard"},
                  {"sept2", 0, nullptr}});
    QMenu* reset = addMenu(tools, QStringLiteral("mnuReset"), 2115, QStringLiteral("&Reset"));
    items(reset, {{"mnuResetVoltPeak", 2122, "&Voltage peak"},
                  {"mnuResetCurrPeak", 2117, "&Current peak"},
                  {"mnuResetWeekPF", 2123, "&Week average PF"},
                  {"mnuResetOvrlPeak", 2118, "&Overload peak"},
                  {"mnuResetTempPeak", 2120, "&Temperature peak"},
                  {"mnuResetCount", 2116, "Operation cou&nters"},
                  {"mnuResetTime", 2121, "Working ti&me"},
                  {"mnuResetKvar", 2194, "Re&load steps power"},
                  {"mnuResetEventLog", 2172, "&Event log"},
                  {"mnuResetHarmEvents", 2178, "&Harmonic events memory"},
                  {"sepres", 0, nullptr},
                  {"mnuResetAll", 2165, "&All values"}});
    tools->menuAction()->setEnabled(false);

    QMenu* help = addMenu(bar, QStringLiteral("mnuHelp"), 2199, QStringLiteral("&Help"));
    items(help, {{"mnuHelpAbout", 2200, "&About"}});

    // Mode and communication items are made checkable last, after all four have been created.
    for (const char* checkable : {"mnuModeMan", "mnuModeAut", "mnuCommOnline", "mnuCommOffline"}) {
        menuItem(QString::fromLatin1(checkable))->setCheckable(true);
    }
}

QAction* frmMain::mnuComandiList(int i) const {
    // An index outside 0..kCommandItems-1 gives nullptr instead of touching the array.
    return i >= 0 && i < kCommandItems ? mnuComandiList_.at(static_cast<size_t>(i)) : nullptr;
}

// Slot 0 and indexes out of range are not created here; they are answered by mnuComandiList. An
// existing slot is returned as it is, so repeated calls add nothing new.
QAction* frmMain::LoadMnuComandiList(int i) {
    if (i <= 0 || i >= kCommandItems) {
        return mnuComandiList(i);
    }
    QAction*& slot = mnuComandiList_.at(static_cast<size_t>(i));
    if (slot != nullptr) {
        return slot;
    }
    // addItem appends at the end of the menu. The loop below moves the new item in front of the
    // nearest higher-numbered item that already exists. For example, with slots 0 and 5 present,
    // creating slot 3 finds slot 4 empty and slot 5 present, so the item moves in front of 5 and
    // the order reads 0, 3, 5.
    QMenu* commands = menu(QStringLiteral("mnuComandi"));
    slot = addItem(commands, arrayName(QStringLiteral("mnuComandiList"), i), 0,
                   mnuComandiList_[0]->text());
    // Keep the array in index order whatever order the elements are created in.
    for (int next = i + 1; next < kCommandItems; ++next) {
        if (mnuComandiList_.at(static_cast<size_t>(next)) != nullptr) {
            commands->removeAction(slot);
            commands->insertAction(mnuComandiList_.at(static_cast<size_t>(next)), slot);
            break;
        }
    }
    return slot;
}

// Every row of kButtons adds exactly one entry to buttons_, whether it is a separator, a keyed
// button or a hidden keyless one. As a result, toolbarButton(n) counts separators as well.
void frmMain::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(kToolIcon, kToolIcon));
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, toolbar_);

    for (const ButtonRow& row : kButtons) {
        // A null key turns into an empty string, the same as "" keys: such entries get no icon, no
        // object name and cannot be found by key.
        const QString key = row.key == nullptr ? QString() : QString::fromLatin1(row.key);
        QAction* action = nullptr;
        if (row.separator) {
            action = toolbar_->addSeparator();
        } else {
            action = new QAction(toolbar_);
            // The list's picture, and a sharper one for screens that scale up.
            const QIcon icon =
                key.isEmpty() ? QIcon()
                              : pictureIcon(toolbarPictureKey(key), QSize(kToolIcon, kToolIcon));
            if (!icon.isNull()) {
                action->setIcon(icon);
            }
            // The caption serves both as the tool tip and as the action's text.
            if (row.toolTip != nullptr) {
                action->setToolTip(QString::fromLatin1(row.toolTip));
                action->setText(QString::fromLatin1(row.toolTip));
            }
            if (row.toolTipTextId != 0) {
                setToolTipId(action, row.toolTipTextId);
            }
            toolbar_->addAction(action);
            // The two buttons without a key post nothing that anybody serves.
            action->setVisible(!key.isEmpty());
        }
        // Separators keep the key as well, so a keyed separator such as "MdmSep" can be found by
        // toolbarButton(key), unlike the unnamed ones.
        action->setProperty("key", key);
        if (!key.isEmpty()) {
            action->setObjectName(key);
        }
        buttons_.push_back(action);
    }
    // Each of these keys exists in kButtons, so the lookup finds an action to make checkable.
    for (const char* pressed : {"Online", "Offline", "Man", "Aut"}) {
        toolbarButton(QString::fromLatin1(pressed))->setCheckable(true);
    }

    // The instrument list sits at the toolbar's right end; a spacer keeps the
    // buttons from running under it.
    auto* spacer = new QWidget(toolbar_);
    spacer->setObjectName(QStringLiteral("Toolbar1Spacer"));
    // The spacer is the list's width plus 360 in the same units (2880 + 360 = 3240), converted to
    // pixels.
    spacer->setFixedWidth(twipsToPixels(kInstListWidth + 360));
    toolbar_->addWidget(spacer);
    instList_ = new QComboBox(toolbar_);
    instList_->setObjectName(QStringLiteral("InstList"));
    instList_->setFont(theme::font(9, true));
    instList_->setToolTip(QString());
    // The list is placed with placeTw: its x is kDesignWidth minus 3120 (2880 + 240), at y 60,
    // with its size given by kInstListWidth and 360.
    placeTw(instList_, kDesignWidth - kInstListWidth - 240, 60, kInstListWidth, 360);
}

QAction* frmMain::toolbarButton(const QString& key) const {
    // An empty key gives nullptr, so the keyless entries and the unnamed separators, whose keys
    // are empty, can never be matched.
    if (key.isEmpty()) {
        return nullptr;
    }
    for (QAction* a : buttons_) {
        if (a->property("key").toString() == key) {
            return a;
        }
    }
    return nullptr;
}

// Numbering starts at 1 and includes separators. With kButtons as it stands, 1 is "Online", 2 is
// "Offline", 3 is a separator and 4 is "MdmCall".
QAction* frmMain::toolbarButton(int number) const {
    if (number < 1 || number > toolbarButtonCount()) {
        return nullptr;
    }
    return buttons_.at(static_cast<size_t>(number - 1));
}

void frmMain::buildStatusBar() {
    statusBar_ = new PanelStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setSizeGripEnabled(true);
    setStatusBar(statusBar_);
    // Each panel is added as a permanent widget, in table order, and its key is stored both as the
    // Label's name and as its "key" property.
    for (const PanelRow& row : kPanels) {
        const QString key = QString::fromLatin1(row.key);
        auto* panel = new Label(statusBar_, key);
        panel->setProperty("key", key);
        panel->setFont(theme::condensedFont(8.5, true));
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setIndent(4);
        panel->setHintWidth(twipsToPixels(row.widthTw));
        if (row.toolTipTextId != 0) {
            setToolTipId(panel, row.toolTipTextId);
        }
        statusBar_->addPermanentWidget(panel, row.stretch);
        panels_.push_back(panel);
    }
    // Not a numbered panel: it takes only the room the panels leave, drawing its sentence cut short
    // there (the whole sentence is its tool tip), and keeps that room while hidden, so that the
    // panels neither give up their own to it nor move as it comes and goes.
    lblPickWaits_ = new Label(statusBar_, QStringLiteral("lblPickWaits"));
    lblPickWaits_->setFont(theme::condensedFont(8.5, true));
    lblPickWaits_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblPickWaits_->setIndent(4);
    lblPickWaits_->setHintWidth(1);
    lblPickWaits_->setFitting(1, 1.0);
    QSizePolicy room = lblPickWaits_->sizePolicy();
    room.setHorizontalPolicy(QSizePolicy::Ignored);
    room.setRetainSizeWhenHidden(true);
    lblPickWaits_->setSizePolicy(room);
    lblPickWaits_->setVisible(false);
    // addWidget, rather than addPermanentWidget, places this label in the status bar's normal
    // area, to the left of the permanent panels, with stretch 1.
    statusBar_->addWidget(lblPickWaits_, 1);
}

// The panels stand in the order of their table, so the table's keys name them without a look
// at each panel's property (the status bar is written several times a pass on line).
Label* frmMain::statusPanel(const QString& key) const {
    // The loop stops at whichever is shorter, panels_ or kPanels, so it is bounded even when the
    // two sizes differ. statusPanel("Alarm") and statusPanel(5) return the same label.
    for (std::size_t i = 0; i < panels_.size() && i < std::size(kPanels); ++i) {
        if (key == QLatin1String(kPanels[i].key)) {
            return panels_[i];
        }
    }
    return nullptr;
}

// Numbers start at 1 and follow kPanels order; 0 or anything past the last panel gives nullptr.
Label* frmMain::statusPanel(int number) const {
    if (number < 1 || number > static_cast<int>(panels_.size())) {
        return nullptr;
    }
    return panels_.at(static_cast<size_t>(number - 1));
}

void frmMain::buildImageLists() {
    // Keys are stepPictureKey(1) to stepPictureKey(8). Each lambda captures its own n by value, so
    // when the picture is drawn later it uses the right step, at 50 by 40.
    imageList2_ = new ImageList(this, QStringLiteral("ImageList2"));
    // Most step pictures show only once a controller is on line: each is drawn when first asked.
    for (int n = 1; n <= 8; ++n) {
        imageList2_->add(stepPictureKey(n),
                         [n] { return picture(stepPictureKey(n), QSize(50, 40)); });
    }
    imageListNew_ = new ImageList(this, QStringLiteral("ImageListNew"));
    for (const ButtonRow& row : kButtons) {
        // Only rows that are real buttons with a non-empty key get a picture, so the keyed
        // separator "MdmSep" and the two keyless buttons are skipped.
        if (row.separator || row.key == nullptr || row.key[0] == '\0') {
            continue;
        }
        const QString key = QString::fromLatin1(row.key);
        // The key is captured by value, so the lambda stays valid after this loop's temporary
        // string is gone. It draws the same picture key and size that buildToolbar asks
        // pictureIcon for.
        imageListNew_->add(
            key, [key] { return picture(toolbarPictureKey(key), QSize(kToolIcon, kToolIcon)); });
    }
}

}  // namespace pelm
