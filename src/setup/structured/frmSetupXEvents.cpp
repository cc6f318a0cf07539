/*
 * Wires the structured setup window to the parameter work: tree clicks, reading, writing and
 * defaults per menu or for all, value files, structure generation, structure language, tree
 * search, the middle-button row menu and the debug frame. Form_Load must follow construction,
 * because it builds the debug frame, connects every signal, sets the texts and lays the window
 * out. Device work goes through runTransfer, which sets transferRunning_; while it is set,
 * updateButtons turns off every control that starts a transfer, and FollowLogin waits for the end.
 * Selection, search and pop-up state live in SetupXState, and the menus' changed and from-device
 * marks in ParamTree are saved and restored around each tree rebuild.
 */
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "base/DroppedWork.h"
#include "base/Files.h"
#include "base/FitText.h"
#include "base/LoginLevelFollowers.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/Twips.h"
#include "base/WindowClose.h"
#include "setup/structured/BulkValues.h"
#include "setup/structured/EditorRows.h"
#include "setup/structured/NodeRows.h"
#include "setup/structured/ParamTransfer.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/RowReadBack.h"
#include "setup/structured/SetupTree.h"
#include "setup/structured/SetupXPrintout.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructureRead.h"
#include "setup/structured/StructuredSettings.h"
#include "setup/structured/ValueFile.h"
#include "setup/structured/frmSetupX.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/Language.h"
#include "texts/OtherController.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"

namespace pelm {
namespace {

// Device type of the instrument in use, taken from InstrumentTable; slots outside 1 to 32 give 0.
uint8_t family() {
    const int slot = CurrentInstrument.Slot;
    return slot >= 1 && slot <= 32 ? InstrumentTable[static_cast<size_t>(slot)].DeviceType : 0;
}

// Structure language of a program language (1 English, 2 Italian, 3 French, 4 German,
// 5 Spanish).
int structureLanguageOf(int programLanguage) {
    // Program language 4 gives 5, the German entry of the window's language list. Languages
    // without a case give 0, English.
    switch (programLanguage) {
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
            return 5;
        case 5:
            return 3;
        default:
            return 0;
    }
}

bool anyMenuChanged() {
    // Indexes 0 through MenuCount inclusive are checked, so MenuChanged must hold MenuCount + 1
    // entries.
    for (int m = 0; m <= ParamTree.MenuCount; ++m) {
        if (ParamTree.MenuChanged[static_cast<size_t>(m)]) {
            return true;
        }
    }
    return false;
}

// The write of menu m (0: all) leaves alone the values the operator never had (not read, not
// loaded from a file, not entered): the operator hears so first, when others would go.
bool othersMayGo(uint8_t menu) {
    // No question is asked when no value would be left behind or when nothing would be sent at
    // all; otherwise the operator's answer decides.
    if (UnsentValues(menu) == 0 || SendableValues(menu) == 0) {
        return true;
    }
    return prompts().question(GetText(7408), GetText(101));
}

QPushButton* debugButton(QWidget* frame, const char* caption, double l, double t, double w,
                         double h) {
    auto* b = new QPushButton(QString::fromLatin1(caption), frame);
    placeTw(b, l, t, w, h);
    return b;
}

}  // namespace

QWidget* Create_frmSetupX() {
    auto* window = new frmSetupX();
    window->Form_Load();
    return window;
}

QString frmSetupX::DebugFolder() {
    // The result of MakeOwnerOnlyPath is dropped. The returned path always ends in '/', so callers
    // append only a file name.
    const QString folder = AppFolders.UserDataDir + QStringLiteral("Debug");
    static_cast<void>(MakeOwnerOnlyPath(folder));
    return folder + QLatin1Char('/');
}

void frmSetupX::buildDebugFrame() {
    FrameDebug->setTitle(QStringLiteral("Funzioni debug"));
    Command1 = debugButton(FrameDebug, "genera albero", 360, 360, 1335, 375);
    Command3 = debugButton(FrameDebug, "salva", 1680, 360, 855, 375);
    Command4 = debugButton(FrameDebug, "leggi parametri da device", 3960, 360, 1215, 375);
    Command5 = debugButton(FrameDebug, "scrivi parametri sul device", 5160, 360, 1215, 375);
    cmdMin = debugButton(FrameDebug, "Imposta valori MIN", 360, 960, 1335, 495);
    cmdMax = debugButton(FrameDebug, "Imposta valori MAX", 1680, 960, 1335, 495);
    Command2 = debugButton(FrameDebug, "X", 6840, 0, 255, 255);

    // Loading the debug structure replaces the tree, so unsent edits are confirmed first.
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (!MayDropEdits()) {
            return;
        }
        LeggoFile_StrutturaParametri(DebugFolder() + QStringLiteral("stp.txt"));
        Genero_AlberoSetup();
    });
    connect(Command3, &QPushButton::clicked, this, [] {
        ScrivoFile_StrutturaParametri(DebugFolder() + QStringLiteral("test.txt"));
        ScrivoFile_ValoriParametri(DebugFolder() + QStringLiteral("test_v.txt"),
                                   FileChosenBy::Program);
    });
    connect(Command4, &QPushButton::clicked, this, [this] { ReadMenu(0); });
    connect(Command5, &QPushButton::clicked, this, [this] {
        // The checks run in order and stop at the first refusal: MaySendMenus, then the
        // confirmation, then othersMayGo.
        runWrite(QStringLiteral("Command5"), [] {
            if (MaySendMenus(0) && prompts().question(GetText(7409), GetText(101)) &&
                othersMayGo(0)) {
                ScrivoDev_Parametri(0);
            }
        });
    });
    connect(cmdMin, &QPushButton::clicked, this, [] {
        if (prompts().question(GetText(7410) + QStringLiteral(" (MIN)"), GetText(101))) {
            ImpostoMin(0);
        }
    });
    connect(cmdMax, &QPushButton::clicked, this, [] {
        if (prompts().question(GetText(7410) + QStringLiteral(" (MAX)"), GetText(101))) {
            ImpostoMax(0);
        }
    });
    connect(Command2, &QPushButton::clicked, this, [this] { FunzioniDebug(false); });
}

void frmSetupX::connectEvents() {
    buildDebugFrame();
    connect(Albero, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node, int) { Albero_NodeClick(node); });
    connect(chkAutoRead, &QCheckBox::toggled, this,
            [](bool ticked) { SetupXState.AutoRead = ticked; });
    connect(cmdRx, &QPushButton::clicked, this, [this] { ReadMenu(SetupXState.SelMenu); });
    connect(cmdTx, &QPushButton::clicked, this, [this] { WriteMenu(SetupXState.SelMenu); });
    connect(cmdTxAll, &QPushButton::clicked, this, [this] { WriteMenu(0); });
    connect(cmdDefault, &QPushButton::clicked, this, [this] { SetDefaults(SetupXState.SelMenu); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuApri, &QAction::triggered, this, &frmSetupX::OpenValueFile);
    connect(mnuSalva, &QAction::triggered, this, &frmSetupX::SaveValueFile);
    connect(mnuGeneraStruttura, &QAction::triggered, this, &frmSetupX::GenerateStructure);
    connect(mnuLeggiAll, &QAction::triggered, this, [this] { ReadMenu(0); });
    connect(mnuScriviAll, &QAction::triggered, this, [this] { WriteMenu(0); });
    connect(mnuDefAll, &QAction::triggered, this, [this] { SetDefaults(0); });
    connect(mnuStampaAll, &QAction::triggered, this, [] { StampaSetupX(0); });
    // The per-menu items: the item's place in its menu stands for its menu number.
    const auto perMenu = [this](QMenu* menu, const std::function<void(uint8_t)>& action) {
        connect(menu, &QMenu::triggered, this, [menu, action](QAction* item) {
            const qsizetype i = menu->actions().indexOf(item);
            if (i >= 0) {
                action(static_cast<uint8_t>(i + 1));
            }
        });
    };
    perMenu(mnuLeggiMenu, [this](uint8_t m) { ReadMenu(m); });
    perMenu(mnuScriviMenu, [this](uint8_t m) { WriteMenu(m); });
    perMenu(mnuDefMenu, [this](uint8_t m) { SetDefaults(m); });
    perMenu(mnuStampaMenu, [](uint8_t m) { StampaSetupX(m); });
    for (int i = 0; i < mnuL.size(); ++i) {
        // Item i selects structure language i, matching the order in which the items were created.
        connect(mnuL[i], &QAction::triggered, this, [this, i] { SelectLanguage(i); });
    }
    connect(mnuDMin, &QAction::triggered, this, [this] { setRowToBound(0); });
    connect(mnuDDefault, &QAction::triggered, this, [this] { setRowToBound(1); });
    connect(mnuDMax, &QAction::triggered, this, [this] { setRowToBound(2); });
    connect(FindNext, &QPushButton::clicked, this, &frmSetupX::FindNextClick);
    connect(FindPrevious, &QPushButton::clicked, this, &frmSetupX::FindPreviousClick);
    // Pressing Return in the find box searches forward, like the > button.
    connect(Find, &QLineEdit::returnPressed, this, &frmSetupX::FindNextClick);
}

void frmSetupX::Form_Load() {
    // Connections come first, so the check box state set later by InitVisualizzazione reaches
    // SetupXState.AutoRead through toggled.
    connectEvents();
    InstallClosePath(this);
    setTextId(this, 101);
    setTextId(cmdRx, 98);
    setTextId(cmdDefault, 99);
    setTextId(cmdTx, 97);
    setTextId(cmdExit, 100);
    setTextId(chkAutoRead, 3724);
    setTextId(frFind, 2222);
    setTextId(mnuApri, 2571);
    setTextId(mnuSalva, 343);
    setTextId(mnuStampaAll, 2570);
    setTextId(mnuExit, 2004);
    setTextId(mnuParametri, 101);
    setTextId(mnuLeggiAll, 2570);
    setTextId(mnuScriviAll, 2570);
    setTextId(mnuDefAll, 2570);
    setTextId(mnuGeneraStruttura, 2568);
    setTextId(mnuLingua, 34);
    setTextId(mnuDMin, 2384);
    setTextId(mnuDMax, 2383);
    for (QMenu* single : {mnuStampaMenu, mnuLeggiMenu, mnuScriviMenu, mnuDefMenu}) {
        setTextId(single, 2569);
    }
    // Fills the captions from the text ids set above. cmdTxAll has no id and gets its composed
    // caption afterwards, and only then is the button row widened to the translated texts.
    TranslateForm(this);
    cmdTxAll->setText(GetText(97) + QLatin1Char(' ') + GetText(2570));
    WidenRowToText({cmdRx, cmdDefault, cmdTx, cmdTxAll});
    Find->setMaxLength(20);
    InitVisualizzazione();
    // Copied again here because toggled does not fire when the box was already ticked.
    SetupXState.AutoRead = chkAutoRead->isChecked();
    levelLaidOut_ = AccessLevel;
    // Selecting the language builds the tree, so it comes after the layout and the recorded level.
    SelectLanguage(structureLanguageOf(LanguageIndex));
    updateButtons();
    // The window stays open across a pick, whose controller's codes may have granted the login.
    FollowLoginLevel(this, [this] { FollowLogin(); });
}

void frmSetupX::Form_Activate() {
    // Families other than these two leave the item as it was.
    if (family() == 3) {
        mnuGeneraStruttura->setEnabled(true);
    } else if (family() == 4) {
        mnuGeneraStruttura->setEnabled(false);
    }
}

void frmSetupX::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Form_Activate();
    }
}

bool frmSetupX::WouldAskAtClose() const {
    return anyMenuChanged();
}

bool frmSetupX::MayDropEdits() {
    // Asks only when some menu holds unsent edits; without edits the answer is yes and no question
    // is asked.
    return !anyMenuChanged() || prompts().question(GetText(102), QStringLiteral("Setup"));
}

bool frmSetupX::TakesStructure(const QString& path) {
    frmSetupX* window = instance();
    if (window == nullptr) {
        return true;
    }
    // A window that took no structure yet (just opened) holds no edits of its own.
    if (window->structureFor_) {
        // The tree is kept when it was loaded from the same path for the same controller. Anything
        // else needs the edits to be droppable, and a No keeps both the tree and the recorded
        // path.
        const bool same = ParamTree.Loaded && path == window->structurePath_ &&
                          CurrentController() == *window->structureFor_;
        if (same || !window->MayDropEdits()) {
            return false;
        }
    }
    // Recorded only when the structure is to be read, so the next call compares against it.
    window->structurePath_ = path;
    window->structureFor_ = CurrentController();
    return true;
}

void frmSetupX::closeEvent(QCloseEvent* event) {
    // LetGo() skips the question when it returns true. The node-click guard is cleared on both
    // paths, so node clicks are served again after a refused close.
    const bool leave = LetGo() || MayDropEdits();
    SetupXState.NodeClickBusy = false;
    if (!leave) {
        event->ignore();
        return;
    }
    event->accept();
}

void frmSetupX::updateButtons() {
    // Receive, Transmit and Default need rows shown, a SelMenu other than 0 and a loaded tree;
    // Transmit all needs only the loaded tree.
    const bool page = rowCount() > 0 && SetupXState.SelMenu != 0 && ParamTree.Loaded;
    const bool idle = !transferRunning_;
    cmdRx->setEnabled(page && idle);
    cmdTx->setEnabled(page && idle);
    cmdDefault->setEnabled(page && idle);
    cmdTxAll->setEnabled(ParamTree.Loaded && idle);
    for (QAction* a : {mnuLeggiAll, mnuScriviAll, mnuGeneraStruttura}) {
        a->setEnabled(idle);
    }
    for (QMenu* m : {mnuLeggiMenu, mnuScriviMenu}) {
        m->setEnabled(idle);
    }
    // The debug buttons stay null until buildDebugFrame has run.
    for (QPushButton* b : {Command1, Command4, Command5}) {
        if (b != nullptr) {
            b->setEnabled(idle);
        }
    }
    // The loop above enabled structure generation whenever the window is idle; Form_Activate then
    // applies the family rule to that item again.
    if (idle) {
        Form_Activate();
    }
}

void frmSetupX::runTransfer(const QString& action, const std::function<void()>& transfer) {
    // The window is frozen and cannot be closed while its job runs; a click that comes inside
    // the wait of another job waits its turn, also behind another transfer of the window that
    // waits (Transmit, then Transmit all). The tree is the controller's current at the click:
    // a transfer whose turn comes after a pick of another one is dropped.
    RunForShownController(this, action, [this, transfer] {
        // Set before the transfer and cleared after it, with updateButtons each time, so the
        // starting controls stay off for the whole transfer.
        transferRunning_ = true;
        updateButtons();
        transfer();
        transferRunning_ = false;
        updateButtons();
        // A login that changed meanwhile (the transfer's own pick or restart) lays the rows out
        // now.
        FollowLogin();
    });
}

void frmSetupX::runWrite(const QString& action, const std::function<void()>& write) {
    runTransfer(action, [action, write] {
        // The off-line check runs when the job's turn comes, not at the click.
        if (!WriteDroppedOffLine(QStringLiteral("[frmSetupX] ") + action)) {
            write();
        }
    });
}

void frmSetupX::Albero_NodeClick(QTreeWidgetItem* node) {
    // Clicks are dropped while a node is being served, including during a node's menu read.
    if (SetupXState.NodeClickBusy || node == nullptr) {
        return;
    }
    const QString key = node->data(0, kNodeKeyRole).toString();
    // Top-level nodes only become the selection; they show no rows.
    if (key.startsWith(QLatin1String("TOP"))) {
        SetupXState.SelNode = key;
        return;
    }
    const uint8_t m = NumeroDaChiave(QStringLiteral("M"), key);
    const uint8_t s = NumeroDaChiave(QStringLiteral("S"), key);
    // A menu-level node (s = 0) whose menu has submenus is shown without a read. A read is also
    // skipped once the menu has been read for the current controller.
    const bool readsMenu = SetupXState.AutoRead && (s != 0 || ParamTree.SubmenuCount(m) == 0);
    if (!readsMenu || ParamTree.MenuReadOfCurrent(m)) {
        showNode(key);
        return;
    }
    runTransfer(QStringLiteral("node ") + key, [this, key, m] {
        // Marked busy from the job's start so later clicks are dropped; showNode clears the mark.
        SetupXState.NodeClickBusy = true;
        SetupXState.SelNode = key;
        // Checked again because another job queued ahead of this one may have read the menu
        // meanwhile.
        if (!ParamTree.MenuReadOfCurrent(m)) {
            LeggoDev_Parametri(m);
        }
        showNode(key);
    });
}

void frmSetupX::showNode(const QString& key) {
    // The busy mark spans Genero_Parametri, so clicks made while the rows are built are ignored.
    SetupXState.NodeClickBusy = true;
    SetupXState.SelNode = key;
    Genero_Parametri();
    SetupXState.NodeClickBusy = false;
    updateButtons();
}

void frmSetupX::ReadMenu(uint8_t menu) {
    runTransfer(QStringLiteral("read %1").arg(menu), [menu] { LeggoDev_Parametri(menu); });
}

void frmSetupX::WriteMenu(uint8_t menu) {
    runWrite(QStringLiteral("write %1").arg(menu), [menu] {
        if (!MaySendMenus(menu)) {
            return;
        }
        if (!othersMayGo(menu)) {
            return;
        }
        ScrivoDev_Parametri(menu);
    });
}

void frmSetupX::SetDefaults(uint8_t menu) {
    ImpostoDefault(menu);
}

void frmSetupX::OpenValueFile() {
    const QString path = ApriFileParX();
    // The order matters: nothing is asked without a chosen path, and the file is read only after
    // the unsent edits may go.
    if (path.isEmpty() || !MayDropEdits() || !LeggoFile_ValoriParametri(path)) {
        return;
    }
    // The tree is rebuilt to show the file; the menus read from the controller stay read.
    const auto fromDevice = ParamTree.MenuFromDevice;
    Genero_AlberoSetup();
    ParamTree.MenuFromDevice = fromDevice;
    Genero_Parametri();
    // Automatic reading is turned off so that a later node click does not read a menu from the
    // controller over the loaded values.
    chkAutoRead->setChecked(false);
}

void frmSetupX::SaveValueFile() {
    const QString path = SalvaFileParX();
    if (!path.isEmpty()) {
        ScrivoFile_ValoriParametri(path);
    }
}

void frmSetupX::GenerateStructure() {
    runTransfer(QStringLiteral("GeneraStruttura"), [] {
        LeggoDev_StrutturaParametri();
        // A cancelled read ends the job. The texts are read only after the structure, and the file
        // is written only after both reads.
        if (WaitCancel) {
            return;
        }
        LeggoDev_Testi();
        if (WaitCancel) {
            return;
        }
        Associa_Testi();
        ScrivoFile_StrutturaParametri(PercorsoFileStrutturaGenerata());
    });
}

void frmSetupX::SelectLanguage(int language) {
    for (int i = 0; i < mnuL.size(); ++i) {
        // Exactly one item is checked for 0 to 9; any other number checks none.
        mnuL[i]->setChecked(i == language);
    }
    SetupXState.Language = static_cast<uint8_t>(language);
    rebuildTreeKeepingMarks();
    ScaricoOggetti(*this);
}

void frmSetupX::rebuildTreeKeepingMarks() {
    // MenuChanged and MenuFromDevice are copied before Genero_AlberoSetup and restored after it.
    // levelLaidOut_ records the level at which the new tree is built.
    const auto changed = ParamTree.MenuChanged;
    const auto fromDevice = ParamTree.MenuFromDevice;
    levelLaidOut_ = AccessLevel;
    Genero_AlberoSetup();
    ParamTree.MenuChanged = changed;
    ParamTree.MenuFromDevice = fromDevice;
}

void frmSetupX::FollowLogin() {
    // Inside a transfer the rows and the debug frame are the transfer's; its end comes back here.
    if (transferRunning_) {
        return;
    }
    // The debug frame closes without an advanced login even when the level did not change.
    if (!AdvancedLogin) {
        FunzioniDebug(false);
    }
    if (AccessLevel == levelLaidOut_) {
        return;
    }
    // The nodes and rows laid out at the level before offered what the level now may not (an
    // edit made then stays held back from Transmit); both follow the level now.
    rebuildTreeKeepingMarks();
    Genero_Parametri();
    updateButtons();
}

void frmSetupX::watchRow(EditorRow& row) {
    // The row number is kept as a dynamic property, which eventFilter reads back for the pop-up
    // menu.
    row.BasVal->setProperty("row", row.index);
    row.BasVal->installEventFilter(this);
}

bool frmSetupX::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the middle button on a watched box opens the pop-up. The press is consumed, so the
        // box does not receive it.
        if (mouse->button() == Qt::MiddleButton && watched->property("row").isValid()) {
            SetupXState.PopupRow = static_cast<int16_t>(watched->property("row").toInt());
            mnuDestro->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    // Any watched line edit selects its whole text when it gets the focus.
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            box->selectAll();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmSetupX::setRowToBound(int which) {
    EditorRow* r = row(SetupXState.PopupRow);
    // Parameter index of the row: with SelFirstParam 11 and PopupRow 3, p is 13.
    const int p = SetupXState.SelFirstParam + SetupXState.PopupRow - 1;
    if (r == nullptr) {
        return;
    }
    const TreeNode& n = ParamTree.node(SetupXState.SelMenu, SetupXState.SelSubmenu, p);
    // 0 picks Min, 1 picks Default, and any other number picks Max.
    const double bound = which == 0 ? n.Min : which == 1 ? n.Default : n.Max;
    ImpostoValoreRiga(SetupXState.PopupRow, bound);
}

void frmSetupX::FunzioniDebug(bool show) {
    FrameDebug->setVisible(show);
}

void frmSetupX::FindNextClick() {
    // Entering the debug access text with an advanced login opens the debug frame instead of
    // searching.
    if (Find->text() == StructuredSettings.DebugAccessText && AdvancedLogin) {
        FunzioniDebug(true);
        return;
    }
    // The search continues after the last match. FindIndex 0, left by a failed forward search,
    // starts again at node 1.
    int16_t start = static_cast<int16_t>(SetupXState.FindIndex + 1);
    CercaTree(Find->text(), start, true);
}

void frmSetupX::FindPreviousClick() {
    // FindIndex total + 1, left by a failed backward search, starts again at the last node.
    int16_t start = static_cast<int16_t>(SetupXState.FindIndex - 1);
    CercaTree(Find->text(), start, false);
}

void frmSetupX::CercaTree(const QString& text, int16_t& start, bool forward) {
    // Nodes are numbered from 1 in the order of a full tree walk, children after their parent. A
    // start below 1 becomes 1.
    start = std::max<int16_t>(start, 1);
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(Albero); *it != nullptr; ++it) {
        nodes.append(*it);
    }
    // Matching ignores letter case and accepts substrings; an empty text matches every node.
    const QString wanted = text.toLower();
    const auto matches = [&wanted](QTreeWidgetItem* n) {
        return n->text(0).toLower().contains(wanted);
    };
    // Counts every match for the caption. findPosition_ restarts only when the text differs from
    // the last search and at least one node matches.
    int count = 0;
    for (QTreeWidgetItem* n : nodes) {
        if (!matches(n)) {
            continue;
        }
        ++count;
        if (lastFindText_ != text) {
            lastFindText_ = text;
            findPosition_ = 0;
        }
    }
    const int total = static_cast<int>(nodes.size());
    int found = 0;
    if (forward) {
        // The forward scan runs from start to the end, the backward scan from start (capped at the
        // node count) down to 1. The first match stops either scan.
        for (int k = start; k <= total && found == 0; ++k) {
            found = matches(nodes[k - 1]) ? k : 0;
        }
    } else {
        for (int k = std::min<int>(start, total); k >= 1 && found == 0; --k) {
            found = matches(nodes[k - 1]) ? k : 0;
        }
    }
    if (found == 0) {
        // When nothing is found, the selection stays and FindIndex is set so the next search in
        // the same direction wraps. With 10 nodes matching at 4 and 7, Next after 7 sets 0, and
        // the next Next finds 4.
        SetupXState.FindIndex = static_cast<int16_t>(forward ? 0 : total + 1);
        return;
    }
    Albero->setCurrentItem(nodes[found - 1]);
    Albero->scrollToItem(nodes[found - 1]);
    // findPosition_ wraps between 1 and count: a step past count goes to 1, and a step below 1
    // goes to count.
    findPosition_ = static_cast<int16_t>(findPosition_ + (forward ? 1 : -1));
    SetupXState.FindIndex = static_cast<int16_t>(found);
    if (findPosition_ > count) {
        findPosition_ = 1;
    }
    if (findPosition_ < 1) {
        findPosition_ = static_cast<int16_t>(count);
    }
    // The caption shows the position and the count, such as (2/5) for the second of five matches.
    frFind->setTitle(GetText(2222) + QStringLiteral(" (%1/%2)").arg(findPosition_).arg(count));
}

}  // namespace pelm
