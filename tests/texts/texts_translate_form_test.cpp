/*
 * Checks that TranslateForm walks a window's whole widget tree and replaces every text tagged with
 * an id with the database wording for the current language. The tagged texts include the window
 * title, menus, actions, tool tips, labels, buttons, group boxes, tabs, tab bars, and tree and
 * table headers. Before each test, SetUp writes a temporary text database and opens it; TearDown
 * closes it and returns to ENG so that neither leaks into the next test. Window builds the tagged
 * controls, and expectations() pairs each translated text with a reader and its word.
 * expectLanguage requires each text to read "<code> <word>" and each untagged text to keep its
 * designed wording. Each test calls SetLanguage before TranslateForm.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

#include "support/QtPrinters.h"
#include "support/TempDir.h"
#include "support/TextDatabase.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"

namespace pelm {
namespace {

// A window with one control of every kind that carries translated texts.
struct Window {
    // main is the root handed to TranslateForm. Every pointer below reaches into its child tree
    // through the menu bar, tool bar, status bar or central widget, so main owns all of them.
    QMainWindow main;
    QMenu* view = nullptr;
    QAction* datalog = nullptr;
    QAction* fixedItem = nullptr;
    QAction* online = nullptr;
    QAction* reboot = nullptr;
    QLabel* panel = nullptr;
    QLabel* voltage = nullptr;
    // zeroTag is tagged with id 0, and wordTag gets no id because add() skips negative ids.
    // expectLanguage requires both to keep their designed text.
    QLabel* zeroTag = nullptr;
    QLabel* wordTag = nullptr;
    // Tagged 9999, an id the database has no row for, so every translation pass must leave this
    // caption empty.
    QLabel* missing = nullptr;
    QPushButton* cancel = nullptr;
    QCheckBox* enabled = nullptr;
    QRadioButton* serial = nullptr;
    QGroupBox* language = nullptr;
    QComboBox* port = nullptr;
    QTabWidget* tabs = nullptr;
    QTabBar* bar = nullptr;
    QTreeWidget* tree = nullptr;
    QTableWidget* table = nullptr;

    Window() {
        // On the main window, id 35 drives the window title, which expectations() reads back as
        // "Options".
        setTextId(&main, 35);
        view = main.menuBar()->addMenu(QStringLiteral("&View"));
        setTextId(view, 2000);
        datalog = view->addAction(QStringLiteral("&Data log"));
        setTextId(datalog, 2002);
        view->addSeparator();
        // This item never gets an id, so its designed caption "Comando 1" must survive every pass.
        fixedItem = view->addAction(QStringLiteral("Comando 1"));

        QToolBar* toolbar = main.addToolBar(QStringLiteral("tools"));
        online = toolbar->addAction(QStringLiteral("On"));
        // Only the tool tip is tagged here; the caption "On" has no id.
        setToolTipId(online, 2124);
        reboot = toolbar->addAction(QStringLiteral("R"));
        // This tool tip is set directly with no id, so it must still read "Reboot" after
        // translation.
        reboot->setToolTip(QStringLiteral("Reboot"));

        panel = new QLabel(QStringLiteral("---"));
        setToolTipId(panel, 310);
        main.statusBar()->addPermanentWidget(panel);

        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        voltage = add<QLabel>(layout, "Voltage", 52);
        zeroTag = add<QLabel>(layout, "as designed", 0);
        wordTag = add<QLabel>(layout, "SMSC", -1);
        missing = add<QLabel>(layout, "will be emptied", 9999);
        cancel = add<QPushButton>(layout, "Cancel", 28);
        setToolTipId(cancel, 298);
        enabled = add<QCheckBox>(layout, "Enabled", 66);
        serial = add<QRadioButton>(layout, "Serial", 2314);
        language = new QGroupBox(QStringLiteral("Language"));
        setTextId(language, 34);
        layout->addWidget(language);
        port = new QComboBox;
        port->addItems({QStringLiteral("COM 1"), QStringLiteral("COM 2")});
        setToolTipId(port, 39);
        layout->addWidget(port);

        tabs = new QTabWidget;
        // Each tab takes its id as text and id + 1 as tool tip: 43/44, 2008/2009 and 45/46. The
        // caption starts as the number itself. Only the tool tips of tabs 0 and 2 are checked.
        for (const int id : {43, 2008, 45}) {
            const int index = tabs->addTab(new QWidget, QString::number(id));
            setTabTextId(tabs, index, id);
            setTabToolTipId(tabs, index, id + 1);
        }
        layout->addWidget(tabs);

        bar = new QTabBar;
        bar->addTab(QStringLiteral("first"));
        bar->addTab(QStringLiteral("second"));
        // Tab 0 of the bar gets a text id but no tool tip id.
        setTabTextId(bar, 0, 379);
        setTabTextId(bar, 1, 380);
        setTabToolTipId(bar, 1, 381);
        layout->addWidget(bar);

        tree = new QTreeWidget;
        tree->setColumnCount(3);
        tree->setHeaderLabels(
            {QStringLiteral("#"), QStringLiteral("Inst"), QStringLiteral("Meas")});
        // Column 0 ("#") stays untagged, and expectLanguage checks that it keeps its heading.
        setColumnTextId(tree, 1, 72);
        setColumnTextId(tree, 2, 73);
        layout->addWidget(tree);

        // Columns 0 and 1 of this 2×2 table are tagged 271 and 272. Their translated headers are
        // read through horizontalHeaderItem.
        table = new QTableWidget(2, 2);
        setColumnTextId(table, 0, 271);
        setColumnTextId(table, 1, 272);
        layout->addWidget(table);
        main.setCentralWidget(central);
    }

    // Builds a T from a Latin-1 caption and tags it only when id >= 0, so -1 means "no id". The
    // layout then places the widget under the central widget, which main owns.
    template <typename T>
    static T* add(QVBoxLayout* layout, const char* text, int id) {
        auto* widget = new T(QString::fromLatin1(text));
        if (id >= 0) {
            setTextId(widget, id);
        }
        layout->addWidget(widget);
        return widget;
    }
};

// What each translated text must read: "<language code> <word>".
struct Expected {
    // what names the case in failure messages, shown reads the current text off a Window, and word
    // is what must follow the language code and a space.
    const char* what;
    std::function<QString(const Window&)> shown;
    const char* word;
};

// The function-local static builds the list once. Its entries hold readers rather than widgets, so
// the one list serves every Window.
const std::vector<Expected>& expectations() {
    static const std::vector<Expected> all = {
        {"window title", [](const Window& w) { return w.main.windowTitle(); }, "Options"},
        {"menu title", [](const Window& w) { return w.view->title(); }, "View"},
        {"menu item", [](const Window& w) { return w.datalog->text(); }, "Data log"},
        {"toolbar tool tip", [](const Window& w) { return w.online->toolTip(); }, "Online"},
        {"status panel tool tip", [](const Window& w) { return w.panel->toolTip(); }, "State"},
        {"label", [](const Window& w) { return w.voltage->text(); }, "Voltage"},
        {"button", [](const Window& w) { return w.cancel->text(); }, "Cancel"},
        {"button tool tip", [](const Window& w) { return w.cancel->toolTip(); }, "Call"},
        {"check box", [](const Window& w) { return w.enabled->text(); }, "Enabled"},
        {"option button", [](const Window& w) { return w.serial->text(); }, "Serial port"},
        {"frame", [](const Window& w) { return w.language->title(); }, "Language"},
        {"combo tool tip", [](const Window& w) { return w.port->toolTip(); }, "Port"},
        {"tab 0", [](const Window& w) { return w.tabs->tabText(0); }, "Language"},
        {"tab 1", [](const Window& w) { return w.tabs->tabText(1); }, "Communication"},
        {"tab 2", [](const Window& w) { return w.tabs->tabText(2); }, "Instruments"},
        {"tab 0 tool tip", [](const Window& w) { return w.tabs->tabToolTip(0); }, "Tip 44"},
        {"tab 2 tool tip", [](const Window& w) { return w.tabs->tabToolTip(2); }, "Tip 46"},
        {"tab bar 0", [](const Window& w) { return w.bar->tabText(0); }, "Online"},
        {"tab bar 1", [](const Window& w) { return w.bar->tabText(1); }, "Offline"},
        {"tab bar 1 tool tip", [](const Window& w) { return w.bar->tabToolTip(1); }, "Tip 381"},
        {"tree column 1", [](const Window& w) { return w.tree->headerItem()->text(1); },
         "Instrument"},
        {"tree column 2", [](const Window& w) { return w.tree->headerItem()->text(2); }, "Measure"},
        {"table column 0", [](const Window& w) { return w.table->horizontalHeaderItem(0)->text(); },
         "Code"},
        {"table column 1", [](const Window& w) { return w.table->horizontalHeaderItem(1)->text(); },
         "Description"},
    };
    return all;
}

class TranslateFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each pair becomes one tagged row. Row 2009 gives tab 1's tool tip a text even though no
        // expectation reads it.
        std::vector<test::TextRow> rows;
        for (const auto& [id, word] : std::vector<std::pair<int, const char*>>{
                 {35, "Options"},       {2000, "View"},          {2002, "Data log"},
                 {2124, "Online"},      {310, "State"},          {52, "Voltage"},
                 {28, "Cancel"},        {298, "Call"},           {66, "Enabled"},
                 {2314, "Serial port"}, {34, "Language"},        {39, "Port"},
                 {43, "Language"},      {2008, "Communication"}, {45, "Instruments"},
                 {44, "Tip 44"},        {2009, "Tip 2009"},      {46, "Tip 46"},
                 {379, "Online"},       {380, "Offline"},        {381, "Tip 381"},
                 {72, "Instrument"},    {73, "Measure"},         {271, "Code"},
                 {272, "Description"}}) {
            rows.push_back(test::taggedRow(id, QString::fromLatin1(word)));
        }
        // An ASSERT in SetUp aborts the test if the database cannot be written or opened, so later
        // failures always concern translation.
        ASSERT_TRUE(test::writeTextDatabase(dir_.file(QStringLiteral("translations.db")), rows));
        ASSERT_TRUE(OpenTextDatabaseIn(dir_.path()));
    }

    // Restoring ENG matters because the language is set globally by SetLanguage and would
    // otherwise carry into the next test.
    void TearDown() override {
        CloseTextDatabase();
        SetLanguage(QStringLiteral("ENG"));
    }

    // Example: with code "ITA", the "menu item" case must read "ITA Data log".
    static void expectLanguage(const Window& w, const char* code) {
        for (const Expected& e : expectations()) {
            EXPECT_EQ(e.shown(w),
                      QString::fromLatin1(code) + QLatin1Char(' ') + QString::fromLatin1(e.word))
                << e.what << " in " << code;
        }
        // Texts without an id keep their designed wording.
        EXPECT_EQ(w.zeroTag->text(), QStringLiteral("as designed"));
        EXPECT_EQ(w.wordTag->text(), QStringLiteral("SMSC"));
        EXPECT_EQ(w.fixedItem->text(), QStringLiteral("Comando 1"));
        EXPECT_EQ(w.reboot->toolTip(), QStringLiteral("Reboot"));
        EXPECT_EQ(w.tree->headerItem()->text(0), QStringLiteral("#"));
    }

    test::TempDir dir_;
};

TEST_F(TranslateFormTest, TranslatesEveryKindOfTextAgainAfterEachLanguageChange) {
    Window w;
    // ENG appears twice. The second ENG pass must overwrite captions that already read ITA, so a
    // text that was translated once can be translated again.
    for (const char* code : {"ENG", "ITA", "ENG", "ESP"}) {
        SetLanguage(QString::fromLatin1(code));
        TranslateForm(&w.main);
        expectLanguage(w, code);
        EXPECT_TRUE(w.missing->text().isEmpty()) << "an id without a text gives an empty caption";
    }
    // The final ESP state is saved as an image under the test binary directory. No assertion
    // depends on it.
    w.main.resize(520, 760);
    w.main.grab().save(QStringLiteral(PELM_TEST_BINARY_DIR "/translate_form_esp.png"));
}

TEST_F(TranslateFormTest, LeavesTheTextsAsTheyAreWhenTheLookupFails) {
    Window w;
    SetLanguage(QStringLiteral("ITA"));
    TranslateForm(&w.main);
    // With the database closed, the ENG pass finds no text. Every caption must therefore still
    // read ITA rather than being emptied.
    CloseTextDatabase();
    SetLanguage(QStringLiteral("ENG"));
    TranslateForm(&w.main);
    expectLanguage(w, "ITA");
}

TEST_F(TranslateFormTest, WindowWithoutIdsIsLeftAlone) {
    QLabel label(QStringLiteral("plain"));
    label.setWindowTitle(QStringLiteral("title"));
    TranslateForm(&label);
    // A null window must be accepted without effect.
    TranslateForm(nullptr);
    EXPECT_EQ(label.text(), QStringLiteral("plain"));
    EXPECT_EQ(label.windowTitle(), QStringLiteral("title"));
    // An untagged widget reports id 0, the same value that zeroTag was tagged with.
    EXPECT_EQ(textId(&label), 0);
    setTextId(&label, 52);
    EXPECT_EQ(textId(&label), 52);
}

}  // namespace
}  // namespace pelm
