#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/AsksAtClose.h"
#include "setup/structured/EditorRows.h"
#include "state/ControllerIdentity.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace pelm {

// The structured setup window of Tarv and Nesk controllers: the tree of the loaded structure
// on the left, the editor rows of the node clicked on the right. Geometry is kept in twips
// (design 13695 x 9255).
class frmSetupX : public QWidget, public AsksAtClose {
    Q_OBJECT

  public:
    explicit frmSetupX(QWidget* parent = nullptr);
    ~frmSetupX() override;

    // The window while it exists, else nullptr.
    [[nodiscard]] static frmSetupX* instance();

    // "S Setup" with the window open: whether the structure file at path is to be read into
    // it. The tree it holds stays when it came from that file for the controller in use.
    // Another file or controller reads the structure again, after question 102 when the
    // window holds unsent edits (No keeps the tree as it is). Without the window: true.
    [[nodiscard]] static bool TakesStructure(const QString& path);

    // Question 102 when a menu holds unsent edits: true when they may be dropped.
    [[nodiscard]] bool MayDropEdits();

    void InitVisualizzazione();
    void ResizeVisualizzazione();
    // The scroll bar follows the height of the rows against the viewport.
    void applyScrollRule();

    [[nodiscard]] EditorRow* row(int r) const;
    [[nodiscard]] int rowCount() const { return static_cast<int>(rows_.size()); }

    // The load step: translation, layout, automatic reading on, the structure language of the
    // program language.
    void Form_Load();
    // The window became active: the generation follows the family of the instrument.
    void Form_Activate();
    // A click on a node of the tree: reads its menu the first time when automatic reading is
    // on, then shows its rows. Clicks that arrive while one is served are ignored.
    void Albero_NodeClick(QTreeWidgetItem* node);
    void SelectLanguage(int language);
    void OpenValueFile();
    void SaveValueFile();
    void GenerateStructure();
    void ReadMenu(uint8_t menu);
    // Writes menu m (0: all); asks first when a menu holds values that were neither read from
    // the device, loaded from a file nor edited.
    void WriteMenu(uint8_t menu);
    void SetDefaults(uint8_t menu);

    // Searches the node texts (letter case ignored) from node start (1-based), forward or
    // backward; selects the node found and counts the matches in the find frame's caption.
    void CercaTree(const QString& text, int16_t& start, bool forward);
    void FindNextClick();
    void FindPreviousClick();
    // Shows or hides the debug functions.
    void FunzioniDebug(bool show);
    // The login granted or ended (MostraLivelloUtente): the debug functions close without the
    // advanced level, and the tree and the rows shown are laid out afresh for the level now.
    void FollowLogin();
    // The folder of the debug functions' files: "Debug" in the per-user folder.
    [[nodiscard]] static QString DebugFolder();

    // A transfer runs: the controls that start another one are disabled meanwhile.
    [[nodiscard]] bool transferRunning() const { return transferRunning_; }
    // Watches a row's value box for the middle-button pop-up menu.
    void watchRow(EditorRow& row);

    QPushButton* Command1 = nullptr;  // debug: load the debug structure file
    QPushButton* Command2 = nullptr;  // debug: hide
    QPushButton* Command3 = nullptr;  // debug: save the structure and values
    QPushButton* Command4 = nullptr;  // debug: read all menus
    QPushButton* Command5 = nullptr;  // debug: write all menus
    QPushButton* cmdMin = nullptr;
    QPushButton* cmdMax = nullptr;

    QMenuBar* menuBar = nullptr;
    QMenu* mnuFile = nullptr;
    QMenu* mnuParametri = nullptr;
    QMenu* mnuLingua = nullptr;
    QMenu* mnuStampaMenu = nullptr;
    QMenu* mnuLeggiMenu = nullptr;
    QMenu* mnuScriviMenu = nullptr;
    QMenu* mnuDefMenu = nullptr;
    QMenu* mnuDestro = nullptr;
    QAction* mnuApri = nullptr;
    QAction* mnuSalva = nullptr;
    QAction* mnuStampaAll = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuLeggiAll = nullptr;
    QAction* mnuScriviAll = nullptr;
    QAction* mnuDefAll = nullptr;
    QAction* mnuGeneraStruttura = nullptr;
    QAction* mnuDMin = nullptr;
    QAction* mnuDDefault = nullptr;
    QAction* mnuDMax = nullptr;
    QList<QAction*> mnuL;   // structure languages 0 to 9
    QList<QAction*> mnuPM;  // item i: print menu i + 1
    QList<QAction*> mnuLM;  // read menu i + 1
    QList<QAction*> mnuSM;  // write menu i + 1
    QList<QAction*> mnuDM;  // defaults of menu i + 1

    QGroupBox* frFind = nullptr;
    QLineEdit* Find = nullptr;
    QPushButton* FindPrevious = nullptr;
    QPushButton* FindNext = nullptr;
    QCheckBox* chkAutoRead = nullptr;
    QTreeWidget* Albero = nullptr;
    QGroupBox* Frame1 = nullptr;
    QWidget* Frame2 = nullptr;
    QWidget* Frame3 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QPushButton* cmdRx = nullptr;
    QPushButton* cmdDefault = nullptr;
    QPushButton* cmdTx = nullptr;
    QPushButton* cmdTxAll = nullptr;
    QLabel* ImageDenied = nullptr;
    QPushButton* cmdExit = nullptr;
    QGroupBox* FrameDebug = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    [[nodiscard]] bool WouldAskAtClose() const override;
    [[nodiscard]] bool AskAtClose() override { return MayDropEdits(); }

  private:
    void connectEvents();
    void buildDebugFrame();
    // Runs device work as the window's job.
    void runTransfer(const QString& action, const std::function<void()>& transfer);
    // Runs a write into the controller as the window's job; with the program off line at its
    // turn nothing is asked or sent, the operator is told and every menu keeps its mark.
    void runWrite(const QString& action, const std::function<void()>& write);
    // Shows the rows of the node with that key.
    void showNode(const QString& key);
    // Receive, Transmit and Default act on the menu of the rows shown: without rows they are
    // off. Nothing that starts a transfer is on while one runs.
    void updateButtons();
    void setRowToBound(int which);
    // The tree built afresh (for another language or level): the marks of the menus describe
    // their values and stay.
    void rebuildTreeKeepingMarks();

    friend void CaricoOggetti(frmSetupX& window, uint8_t n);
    friend void ScaricoOggetti(frmSetupX& window);

    void buildMenus();
    void buildControls();

    std::vector<std::unique_ptr<EditorRow>> rows_;
    bool transferRunning_ = false;
    // The structure file last taken by "S Setup", and the controller in use then.
    QString structurePath_;
    std::optional<ControllerIdentity> structureFor_;
    // The access level the tree and the rows were last laid out at.
    uint8_t levelLaidOut_ = 0;
    int16_t findPosition_ = 0;
    QString lastFindText_;
};

// The window for the window table of the program, its load step done.
[[nodiscard]] QWidget* Create_frmSetupX();

}  // namespace pelm
