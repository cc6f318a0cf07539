/*
 * Checks the structured setup window against the shipped Tarv structure. The fixture creates the
 * window, reads ParStr_10_01.dat into ParamTree and builds the tree, so every test starts from
 * that tree. Tests then change shared global state (ParamTree fields, SetupXState,
 * CustomSettings.CtrlDir, AccessLevel) and rebuild either the tree or one node's page. They find
 * tree items by the key stored under kNodeKeyRole and reach editor rows through the window. Edits
 * made in row widgets flow back into ParamTree and mark their menu changed, and many tests assert
 * both effects together.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "base/Twips.h"
#include "setup/structured/BulkValues.h"
#include "setup/structured/EditorRows.h"
#include "setup/structured/NodeRows.h"
#include "setup/structured/RegisterWindows.h"
#include "setup/structured/RowBinding.h"
#include "setup/structured/RowReadBack.h"
#include "setup/structured/SetupTree.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructuredFixture.h"
#include "setup/structured/frmSetupX.h"
#include "state/AccessFlags.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedFileDialogs.h"

namespace pelm::test {
namespace {

// Fixture that gives each test a window holding the tree built from the shipped Tarv structure; it
// does not put back the global state a test changes beyond what the base fixture does.
class SetupWindowTest : public StructuredTest {
  protected:
    // The base fixture runs first, then the window is created and initialised before the structure
    // is read and the tree generated. If the shipped file fails to load, the ASSERT in SetUp is a
    // fatal failure, so gtest skips the test body.
    void SetUp() override {
        StructuredTest::SetUp();
        window = new frmSetupX();
        window->InitVisualizzazione();
        LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
        ASSERT_TRUE(ParamTree.Loaded);
        Genero_AlberoSetup();
    }

    // The window is deleted before the base fixture tears down, reversing the order used in SetUp.
    void TearDown() override {
        delete window;
        StructuredTest::TearDown();
    }

    // QTreeWidgetItemIterator walks the tree in pre-order, so each parent's key comes before its
    // children's, in display order; the order assertions below depend on this.
    [[nodiscard]] QStringList keys() const {
        QStringList out;
        for (QTreeWidgetItemIterator it(window->Albero); *it != nullptr; ++it) {
            out.append((*it)->data(0, kNodeKeyRole).toString());
        }
        return out;
    }

    // Returns the first item whose stored key matches, or nullptr; tests compare against nullptr
    // to mean that a node is not listed at all.
    [[nodiscard]] QTreeWidgetItem* node(const QString& key) const {
        for (QTreeWidgetItemIterator it(window->Albero); *it != nullptr; ++it) {
            if ((*it)->data(0, kNodeKeyRole).toString() == key) {
                return *it;
            }
        }
        return nullptr;
    }

    // Puts the key into SetupXState.SelNode and builds that node's page with Genero_Parametri, so
    // the rows and captions reflect the current global state.
    void show(const QString& key) {
        SetupXState.SelNode = key;
        Genero_Parametri();
    }

    // Rows are numbered from 1, as row(1) and row(50) after fifty rows show; the pointer is
    // dereferenced without a check, so a missing row crashes the test.
    [[nodiscard]] EditorRow& row(int r) const { return *window->row(r); }

    // isHidden is used instead of isVisible because the window is never shown, so isVisible would
    // be false for every widget; isHidden reflects only an explicit hide.
    static bool shown(const QWidget* w) { return !w->isHidden(); }

    frmSetupX* window = nullptr;
};

// The first eleven keys are the TOP root, the TOPS structure branch with its three entries, then
// M01 with its four parameters, then M02. Submenus such as P03.01 sit between a menu and its next
// parameter. No TOPP node exists until a parameter file is named.
TEST_F(SetupWindowTest, TreeListsFileBranchMenusSubmenusAndParameters) {
    const QStringList all = keys();
    EXPECT_EQ(all.mid(0, 11), (QStringList{"TOP", "TOPS", "TOPS1", "TOPS2", "TOPS3", "M01",
                                           "P01.01", "P01.02", "P01.03", "P01.04", "M02"}));
    // The M03 block is located by index because the number of M02 parameters sits between it and
    // the start of the list.
    const qsizetype m3 = all.indexOf(QStringLiteral("M03"));
    EXPECT_EQ(all.mid(m3, 5), (QStringList{"M03", "P03.01", "P03.01.01", "P03.01.02", "P03.02"}));
    EXPECT_EQ(node("M02")->text(0),
              QStringLiteral("M02 - Measure"));  // the name from its 5th character
    EXPECT_EQ(node("P03.02")->text(0), QStringLiteral("P03.02 - Step 02"));
    EXPECT_EQ(node("TOPS")->text(0), QStringLiteral("[Structure] ParStr_10_01.dat"));
    EXPECT_EQ(node("TOPS1")->text(0), QStringLiteral("[Device] TARV 8"));
    EXPECT_EQ(node("P02.07")->parent(), node("M02"));
    EXPECT_EQ(node("P03.02.01")->parent(), node("P03.02"));
    EXPECT_EQ(node("TOPP"), nullptr);

    // Once a parameter file is named, the rebuilt tree inserts the TOPP branch and its three
    // entries right after the four TOPS keys, at indexes 5 to 8.
    ParamFileHeader[1].FileName = QStringLiteral("plant.par");
    ParamFileHeader[1].ModelName = QStringLiteral("TARV 8");
    ParamTree.MenuChanged[2] = true;
    ParamTree.MenuFromDevice[3] = true;
    // Language 8 gives the tree charset 204 and the Cyrillic parameter names.
    SetupXState.Language = 8;
    Genero_AlberoSetup();
    EXPECT_EQ(keys().mid(5, 4), (QStringList{"TOPP", "TOPP1", "TOPP2", "TOPP3"}));
    EXPECT_EQ(node("TOPP")->text(0), QStringLiteral("[Parameters] plant.par"));
    EXPECT_EQ(window->Albero->property("charset").toInt(), 204);
    EXPECT_EQ(node("P02.01")->text(0), QStringLiteral("P02.01 - Первичный ток ТТ"));
    // Rebuilding the tree clears both MenuChanged and MenuFromDevice, which were set just before
    // the rebuild.
    EXPECT_FALSE(ParamTree.MenuChanged[2]);
    EXPECT_FALSE(ParamTree.MenuFromDevice[3]);
}

// The table maps each combination of CtrlDir and AccessLevel to the icon of three parameters, with
// 0 meaning not listed. With no control every icon is 1. With control at level 0, P06.01 is not
// listed and P05.01 gets icon 8. With control at level 1, P06.01 is still not listed and P05.01 is
// back to 1.
TEST_F(SetupWindowTest, TreeFollowsAccessRulesAndFamily) {
    struct Case {
        bool control;
        uint8_t level;
        int counterReset;  // 6.0.1, hidden: icon or 0 when not listed
        int address;       // 5.0.1, edit needs advanced
        int deviceName;    // 5.0.4, view needs advanced (listed: only the hidden test)
    };
    const std::vector<Case> cases = {{false, 0, 1, 1, 1}, {true, 0, 0, 8, 1}, {true, 1, 0, 1, 1}};
    for (const Case& c : cases) {
        CustomSettings.CtrlDir = c.control;
        AccessLevel = c.level;
        Genero_AlberoSetup();
        // The lambda returns 0 both for an absent node and for a node with no icon, which the
        // table relies on.
        const auto icon = [this](const char* key) {
            QTreeWidgetItem* n = node(QString::fromLatin1(key));
            return n == nullptr ? 0 : n->data(0, kNodeIconRole).toInt();
        };
        EXPECT_EQ(icon("P06.01"), c.counterReset) << c.control << int(c.level);
        EXPECT_EQ(icon("P05.01"), c.address) << c.control << int(c.level);
        EXPECT_EQ(icon("P05.04"), c.deviceName) << c.control << int(c.level);
        // The menu icon of M05 stays 2 whatever the control and level.
        EXPECT_EQ(icon("M05"), 2);
    }

    // A submenu whose own byte needs the advanced level to be seen is not listed.
    CustomSettings.CtrlDir = true;
    AccessLevel = 0;
    // Access 4 on submenu 4.2 removes it together with its parameter P04.02.01, while Access 1 on
    // 4.3 keeps it listed with icon 7.
    ParamTree.edit(4, 2, 0).Access = 4;
    ParamTree.edit(4, 3, 0).Access = 1;
    Genero_AlberoSetup();
    EXPECT_EQ(node("P04.02"), nullptr);
    EXPECT_EQ(node("P04.02.01"), nullptr);
    EXPECT_EQ(node("P04.03")->data(0, kNodeIconRole).toInt(), 7);

    // The Nesk structure lists only its four menus after the TOPS block, with no parameter nodes
    // beneath them.
    useNesk();
    LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_13_01.dat")));
    Genero_AlberoSetup();
    EXPECT_EQ(keys().mid(5), (QStringList{"M01", "M02", "M03", "M04"}));
}

// Each key is split into numbered fields. For "P07.02.13", M gives 7, S gives 2 and P gives 13.
// "P07.13" gives S 13 and P 0. "TOPS1" gives S 1. An empty key, or the unknown letter X, gives 0.
TEST_F(SetupWindowTest, NodeKeysGiveTheirNumbers) {
    const std::vector<std::tuple<const char*, int, int, int>> cases = {
        {"M07", 7, 0, 0},     {"P07.02", 7, 2, 0}, {"P07.02.13", 7, 2, 13},
        {"P07.13", 7, 13, 0}, {"TOPS1", 0, 1, 0},  {"", 0, 0, 0},
    };
    for (const auto& [key, m, s, p] : cases) {
        const QString k = QString::fromLatin1(key);
        EXPECT_EQ(NumeroDaChiave(QStringLiteral("M"), k), m) << key;
        EXPECT_EQ(NumeroDaChiave(QStringLiteral("S"), k), s) << key;
        EXPECT_EQ(NumeroDaChiave(QStringLiteral("P"), k), p) << key;
    }
    EXPECT_EQ(NumeroDaChiave(QStringLiteral("X"), QStringLiteral("M07")), 0);
}

// Heights and tops are in twips. The empty Frame3 starts at 30000 and shrinks to 200 with no rows,
// and in that state the scrollbar is hidden at 0.
TEST_F(SetupWindowTest, RowsAreMadeAtTheirPlacesAndScrolled) {
    EXPECT_EQ(heightTw(window->Frame3), 30000);
    CaricoOggetti(*window, 0);
    EXPECT_EQ(heightTw(window->Frame3), 200);
    EXPECT_TRUE(window->VScroll1->isHidden());
    EXPECT_EQ(window->VScroll1->value(), 0);

    CaricoOggetti(*window, 50);
    EXPECT_EQ(window->rowCount(), 50);
    EXPECT_EQ(topTw(row(50).BasDesc), 27640);
    EXPECT_EQ(topTw(row(50).LineSep), 28080);
    EXPECT_EQ(topTw(row(50).UpDown), 27640 - 45);
    EXPECT_EQ(topTw(row(50).BasIP[0]), 27640 + 40);
    EXPECT_EQ(heightTw(window->Frame3), 28200);
    EXPECT_FALSE(window->VScroll1->isHidden());
    // The scroll maximum is the frame height less 7335, and scrolling to 3000 moves Frame3's top
    // to -3000.
    EXPECT_EQ(window->VScroll1->maximum(), 28200 - 7335);
    EXPECT_TRUE(row(1).ImgParLock->isHidden());
    window->VScroll1->setValue(3000);
    EXPECT_EQ(topTw(window->Frame3), -3000);

    // Unloading removes every row and every line edit under Frame3.
    ScaricoOggetti(*window);
    EXPECT_EQ(window->rowCount(), 0);
    EXPECT_TRUE(window->Frame3->findChildren<QLineEdit*>().isEmpty());
    // When Frame3 is exactly as tall as Frame2, applyScrollRule still shows the scrollbar, but
    // with a maximum of 0.
    setHeightTw(window->Frame3, heightTw(window->Frame2));
    window->applyScrollRule();
    EXPECT_FALSE(window->VScroll1->isHidden());
    EXPECT_EQ(window->VScroll1->maximum(), 0);
}

// SelKind is 1 for a menu, 2 for a submenu and 3 for a single parameter, and the row count follows
// it: M02 has 8 rows, P03.02 has 2 and a parameter 1. The caption format differs by kind, and
// P04.01.02's caption holds only the value source.
TEST_F(SetupWindowTest, NodesShowTheirPagesWithCaptions) {
    struct Case {
        const char* key;
        int menu, submenu, first, kind, rows;
        const char* caption;
    };
    const std::vector<Case> cases = {
        {"P03.02", 3, 2, 1, 2, 2, "P03.02 - Step 02 (Local Value)"},
        {"M02", 2, 0, 1, 1, 8, "M02 Measure (Local Value)"},
        {"P02.07", 2, 0, 7, 3, 1, "P02.00.07 (Local Value)"},
        {"P04.01.02", 4, 1, 2, 3, 1, " (Local Value)"},
    };
    for (const Case& c : cases) {
        show(QString::fromLatin1(c.key));
        EXPECT_EQ(SetupXState.SelMenu, c.menu) << c.key;
        EXPECT_EQ(SetupXState.SelSubmenu, c.submenu) << c.key;
        EXPECT_EQ(SetupXState.SelFirstParam, c.first) << c.key;
        EXPECT_EQ(SetupXState.SelKind, c.kind) << c.key;
        EXPECT_EQ(SetupXState.SelRowCount, c.rows) << c.key;
        EXPECT_EQ(window->rowCount(), c.rows) << c.key;
        EXPECT_EQ(window->Frame1->title(), QString::fromUtf8(c.caption)) << c.key;
        EXPECT_FALSE(window->Frame3->isHidden()) << c.key;
    }

    // A menu that has only submenus gets no rows; its Frame3 is hidden and its tree item is
    // expanded.
    show(QStringLiteral("M03"));  // a menu with submenus only opens
    EXPECT_EQ(SetupXState.SelMenu, 3);
    EXPECT_EQ(window->rowCount(), 0);
    EXPECT_TRUE(window->Frame3->isHidden());
    EXPECT_TRUE(node("M03")->isExpanded());

    // Read whole, of the controller in use.
    ParamTree.MenuFromDevice[2] = true;
    ParamTree.MenuReadFrom[2] = CurrentController();
    show(QStringLiteral("M02"));
    EXPECT_EQ(window->Frame1->title(), QStringLiteral("M02 Measure (Device Value)"));
    SetupXState.Language = 7;
    show(QStringLiteral("P03.02"));
    EXPECT_EQ(window->Frame1->title(), QStringLiteral("03.02"));
    show(QStringLiteral("TOPS"));
    EXPECT_EQ(window->rowCount(), 0);
}

// With control on and level 0, P04.01 (Access 1) shows the no-entry image with no rows, while
// Frame3 and the caption stay. P04.02 (Access 4) is never listed.
TEST_F(SetupWindowTest, DeniedNodesShowTheNoEntrySign) {
    CustomSettings.CtrlDir = true;
    AccessLevel = 0;
    ParamTree.edit(4, 1, 0).Access = 1;
    ParamTree.edit(4, 2, 0).Access = 4;
    Genero_AlberoSetup();
    show(QStringLiteral("P04.01"));
    EXPECT_FALSE(window->ImageDenied->isHidden());
    EXPECT_EQ(window->rowCount(), 0);
    EXPECT_FALSE(window->Frame3->isHidden());
    EXPECT_EQ(window->Frame1->title(), QStringLiteral("P04.01 - Voltage (Local Value)"));

    EXPECT_EQ(node("P04.02"), nullptr);  // not listed: it cannot be clicked

    useNesk();
    LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_13_01.dat")));
    Genero_AlberoSetup();
    // The Nesk M02 page is a menu page of 16 rows labelled with flat numbers: row 1 is P.21 and
    // row 14 is P.34.
    show(QStringLiteral("M02"));
    EXPECT_EQ(SetupXState.SelKind, 1);
    EXPECT_EQ(window->rowCount(), 16);
    EXPECT_EQ(row(1).PLab->text(), QStringLiteral("P.21"));
    EXPECT_EQ(row(14).PLab->text(), QStringLiteral("P.34"));
}

// Row 1 of M02 is a number from 1 to 10000 with steps of 100 and 1000, and it shows only the
// value, the scroll and UpDown.
TEST_F(SetupWindowTest, RowsShowEachTypeWithoutMarkingTheMenu) {
    show(QStringLiteral("M02"));
    // CT primary: a number with a unit.
    EXPECT_EQ(row(1).PLab->text(), QStringLiteral("P02.01"));
    EXPECT_EQ(row(1).BasDesc->text(), QStringLiteral("CT primary"));
    EXPECT_EQ(row(1).BasVal->text(), QStringLiteral("500 A"));
    EXPECT_EQ(row(1).BasScroll->minimum(), 1);
    EXPECT_EQ(row(1).BasScroll->maximum(), 10000);
    EXPECT_EQ(row(1).BasScroll->value(), 500);
    EXPECT_EQ(row(1).BasScroll->singleStep(), 100);
    EXPECT_EQ(row(1).BasScroll->pageStep(), 1000);
    EXPECT_TRUE(shown(row(1).BasVal) && shown(row(1).BasScroll) && shown(row(1).UpDown));
    EXPECT_FALSE(shown(row(1).BasCombo) || shown(row(1).BasText) || shown(row(1).BasIP[0]));
    EXPECT_FALSE(shown(row(1).lblUdm));
    // An id list: its items in the structure language, the value selected.
    EXPECT_EQ(row(2).BasCombo->count(), 2);
    EXPECT_EQ(row(2).BasCombo->currentIndex(), 1);
    EXPECT_EQ(row(2).BasCombo->itemText(1), QStringLiteral("5 A"));
    EXPECT_TRUE(shown(row(2).BasCombo) && row(2).BasCombo->isEnabled());
    EXPECT_FALSE(shown(row(2).BasVal));
    // Two decimals and a unit.
    EXPECT_EQ(row(7).BasVal->text(), QStringLiteral("25.00 kVar"));
    EXPECT_EQ(row(7).ScrollTag, QStringLiteral("2"));
    EXPECT_EQ(row(7).BasScroll->pageStep(), 10000);
    EXPECT_FALSE(ParamTree.MenuChanged[2]);

    show(QStringLiteral("M01"));
    // The cos phi rows show 0.95 and 1.00 IND, and row 4 shows the word AUT.
    EXPECT_EQ(row(1).BasVal->text(), QStringLiteral("0.95 IND"));
    EXPECT_EQ(row(3).BasVal->text(), QStringLiteral("1.00 IND"));
    EXPECT_EQ(row(3).ScrollTag, QStringLiteral("2"));
    EXPECT_EQ(row(4).BasVal->text(), QStringLiteral("AUT"));

    show(QStringLiteral("M05"));
    // The IP row's four boxes hold the dotted quads, while its BasIp container is shown but
    // disabled. The text rows limit their length to 16 and 6.
    EXPECT_EQ(row(3).BasIP[0]->text(), QStringLiteral("192"));
    EXPECT_EQ(row(3).BasIP[3]->text(), QStringLiteral("100"));
    EXPECT_TRUE(shown(row(3).BasIp) && !row(3).BasIp->isEnabled());
    EXPECT_EQ(row(4).BasText->text(), QStringLiteral("TARV"));
    EXPECT_EQ(row(4).BasText->maxLength(), 16);
    EXPECT_EQ(row(5).BasText->maxLength(), 6);
    EXPECT_EQ(row(2).BasCombo->itemText(2), QStringLiteral("38400"));
    // After showing three pages, no menu is marked changed.
    for (int m = 1; m <= ParamTree.MenuCount; ++m) {
        EXPECT_FALSE(ParamTree.MenuChanged[static_cast<size_t>(m)]) << m;
    }

    // Language 6 gives the Polish description with charset 238.
    SetupXState.Language = 6;
    show(QStringLiteral("M02"));
    EXPECT_EQ(row(1).BasDesc->text(), QStringLiteral("Przekładnik pierw."));
    EXPECT_EQ(row(1).BasDesc->property("charset").toInt(), 238);
}

// With Min equal to Max at 60, M02 row 6 has nothing to choose, so it shows neither its label nor
// its value.
TEST_F(SetupWindowTest, RowAccessAndEmptyRanges) {
    CustomSettings.CtrlDir = true;
    AccessLevel = 0;
    ParamTree.edit(2, 0, 6).Min = 60;
    ParamTree.edit(2, 0, 6).Max = 60;  // nothing to choose: the row stays empty
    show(QStringLiteral("M05"));
    // Only row 1 of M05 shows the lock. The address value stays visible but disabled, and the
    // device name row keeps its label and description while hiding the text box.
    EXPECT_TRUE(shown(row(1).ImgParLock));
    EXPECT_FALSE(shown(row(2).ImgParLock));
    EXPECT_FALSE(row(1).BasVal->isEnabled());  // address: edit needs advanced
    EXPECT_TRUE(shown(row(1).BasVal));
    EXPECT_FALSE(shown(row(4).BasText));  // device name: seeing needs advanced
    EXPECT_TRUE(shown(row(4).PLab) && shown(row(4).BasDesc));
    show(QStringLiteral("M06"));
    EXPECT_FALSE(shown(row(1).PLab) || shown(row(1).BasCombo));  // hidden
    show(QStringLiteral("M02"));
    EXPECT_FALSE(shown(row(6).PLab) || shown(row(6).BasVal));

    // With control off, the hidden row of M06 is shown again.
    CustomSettings.CtrlDir = false;
    show(QStringLiteral("M06"));
    EXPECT_TRUE(shown(row(1).PLab) && shown(row(1).BasCombo));
}

// Moving the scroll writes Value, marks menu 2 changed and updates the label and UpDown. The box
// turns yellow at 1234 and white again back at 500, the value the page was shown with.
TEST_F(SetupWindowTest, EditsReadBackIntoTheTree) {
    show(QStringLiteral("M02"));
    row(1).BasScroll->setValue(1234);
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 1234);
    EXPECT_TRUE(ParamTree.MenuChanged[2]);
    EXPECT_EQ(row(1).BasVal->text(), QStringLiteral("1234 A"));
    EXPECT_EQ(row(1).UpDown->value(), 1234);
    EXPECT_EQ(row(1).BasVal->palette().color(QPalette::Base), QColor(255, 255, 0));
    row(1).UpDown->setValue(500);
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 500);
    EXPECT_EQ(row(1).BasVal->palette().color(QPalette::Base), QColor(255, 255, 255));

    // setCurrentIndex alone does not emit activated in Qt, so the test emits it; the stored value
    // becomes the index, 2.
    row(3).BasCombo->setCurrentIndex(2);
    Q_EMIT row(3).BasCombo->activated(2);
    EXPECT_EQ(ParamTree.node(2, 0, 3).Value, 2);

    show(QStringLiteral("M01"));
    // Above 100 the position reads as capacitive: 101 shows 0.99 CAP and 150 shows 0.50 CAP, while
    // 49 shows OFF.
    const std::vector<std::pair<int, QString>> cosPhi = {
        {95, "0.95 IND"}, {100, "1.00 IND"}, {101, "0.99 CAP"}, {150, "0.50 CAP"}, {49, "OFF"}};
    for (const auto& [v, text] : cosPhi) {
        row(1).BasScroll->setValue(v);
        EXPECT_EQ(row(1).BasVal->text(), text) << v;
    }
    row(3).BasScroll->setValue(60);
    row(3).BasScroll->setValue(50);  // type 14 has no OFF: 50 is 0.50 IND
    EXPECT_EQ(row(3).BasVal->text(), QStringLiteral("0.50 IND"));

    // The flag is cleared first so that the final check proves the IP and text edits set it.
    ParamTree.MenuChanged[5] = false;
    show(QStringLiteral("M05"));
    // setText does not emit textEdited in Qt, so the test emits it. The octet 300 is clamped to
    // 255, and ValueIp packs the four octets high byte first.
    row(3).BasIP[2]->setText(QStringLiteral("300"));
    Q_EMIT row(3).BasIP[2]->textEdited(QStringLiteral("300"));
    EXPECT_EQ(row(3).BasIP[2]->text(), QStringLiteral("255"));
    EXPECT_EQ(ParamTree.node(5, 0, 3).ValueIp, 192.0 * 16777216 + 168 * 65536 + 255 * 256 + 100);
    // For the text row, setText alone is enough: ValueText follows and the box turns yellow.
    row(4).BasText->setText(QStringLiteral("tarv"));
    EXPECT_EQ(ParamTree.node(5, 0, 4).ValueText, QByteArray("tarv"));
    EXPECT_EQ(row(4).BasText->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_TRUE(ParamTree.MenuChanged[5]);
}

// A text row goes to the controller as Windows-1252 and into value files, whose fields a comma
// separates: a character the code page lacks, and the comma, are refused as they are typed.
TEST_F(SetupWindowTest, TextRowsRefuseWhatTheirFilesAndTheControllerCannotHold) {
    // Each character is sent as its own key press. The comma, Ł and ź are dropped, ó and € are
    // kept, and they are stored as the Windows-1252 bytes F3 and 80.
    show(QStringLiteral("M05"));
    QLineEdit* note = row(6).BasText;
    note->setFocus();
    for (const QChar c : QStringLiteral("A,B \u0141\u00f3d\u017a \u20ac")) {
        QTest::sendKeyEvent(QTest::Press, note, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    EXPECT_EQ(note->text(), QStringLiteral("AB \u00f3d \u20ac"));
    EXPECT_EQ(ParamTree.node(5, 0, 6).ValueText, QByteArray("AB \xf3"
                                                            "d \x80"));
}

// Row 6 gets a minimum of -900 and one decimal, so a typed value becomes a scroll position ten
// times larger.
TEST_F(SetupWindowTest, TypedValuesAreTakenOnlyWhenEdited) {
    ParamTree.edit(2, 0, 6).Min = -900;
    ParamTree.edit(2, 0, 6).Decimals = 1;
    show(QStringLiteral("M02"));
    struct Case {
        int row;
        const char* typed;
        int position;
    };
    const std::vector<Case> cases = {
        {6, "12,5", 125}, {6, "12.55", 125}, {6, "-4.5", -45},  {6, "99999", 900},
        {1, "12.7", 12},  {1, "-3", 1},      {1, "750 A", 750}, {1, "", 1},
    };
    // "12,5" is read with a comma as the decimal sign, giving 125. "12.55" loses its extra digit
    // and also gives 125. "99999" is clamped to 900. On row 1, "-3" and an empty box land at the
    // minimum 1, "12.7" gives 12 and the unit in "750 A" is ignored.
    for (const Case& c : cases) {
        row(c.row).BasVal->setText(QString::fromLatin1(c.typed));
        // The modified flag must be set, because ValoreDigitato takes a box only when the operator
        // edited it, as the next block shows.
        row(c.row).BasVal->setModified(true);
        ValoreDigitato(static_cast<int16_t>(c.row));
        EXPECT_EQ(row(c.row).BasScroll->value(), c.position) << c.typed;
    }
    // Leaving a box the operator did not touch changes nothing.
    ParamTree.edit(2, 0, 1).Value = 500;
    ParamTree.MenuChanged[2] = false;
    show(QStringLiteral("M02"));
    ValoreDigitato(1);
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 500);
    EXPECT_FALSE(ParamTree.MenuChanged[2]);

    show(QStringLiteral("M01"));
    // Words are read without regard to case and with either decimal sign: "0.99 CAP" is position
    // 101 and "off" is 49.
    const std::vector<std::pair<const char*, int>> words = {
        {"0.99 CAP", 101}, {"0,90 ind", 90}, {"off", 49}};
    for (const auto& [typed, position] : words) {
        row(1).BasVal->setText(QString::fromLatin1(typed));
        row(1).BasVal->setModified(true);
        ValoreDigitato(1);
        EXPECT_EQ(row(1).BasScroll->value(), position) << typed;
    }
    // AUT stores 0. On the type 1 threshold of P04.03 row 2, OFF also stores 0, its minimum.
    row(4).BasVal->setText(QStringLiteral("AUT"));
    row(4).BasVal->setModified(true);
    ValoreDigitato(4);
    EXPECT_EQ(ParamTree.node(1, 0, 4).Value, 0);
    show(QStringLiteral("P04.03"));
    row(2).BasVal->setText(QStringLiteral("OFF"));  // threshold off at its maximum
    row(2).BasVal->setModified(true);
    ValoreDigitato(2);
    EXPECT_EQ(ParamTree.node(4, 3, 2).Value, 0);  // type 1: OFF is the minimum
}

// The range is Max minus Min, and each pair of cases sits either side of a band edge. A range of
// 21 gives steps 1 and 2, and 22 gives 1 and 5. A negative range falls in the lowest band, and
// 10000.5 gives 100 and 1000.
TEST_F(SetupWindowTest, StepSizesByRange) {
    const std::vector<std::tuple<double, int, int>> cases = {
        {21, 1, 2},
        {22, 1, 5},
        {101, 1, 10},
        {102, 2, 20},
        {200001, 1000, 20000},
        {200002, 1000, 100000},
        {-5, 1, 2},
        {10000.5, 100, 1000},
    };
    for (const auto& [range, small, large] : cases) {
        TreeNode& n = ParamTree.edit(9, 0, 1);
        n.Min = 0;
        n.Max = range;
        EXPECT_EQ(PassoVariazione(9, 0, 1, false), small) << range;
        EXPECT_EQ(PassoVariazione(9, 0, 1, true), large) << range;
    }
}

// Default, Min and Max over the whole tree leave the controller's bus address and its access
// codes as they were: a bulk value would put two controllers on one address or set a code nobody
// chose.
TEST_F(SetupWindowTest, BulkValuesLeaveTheAddressAndTheAccessCodes) {
    // Each identity or access-code parameter is moved one above its minimum and marked Known, then
    // a copy is kept to compare against after every bulk call.
    std::vector<std::pair<std::array<int, 3>, TreeNode>> kept;
    for (int m = 1; m <= ParamTree.MenuCount; ++m) {
        for (int s = 0; s <= ParamTree.SubmenuCount(m); ++s) {
            for (int p = 1; p <= ParamTree.ParamCount(m, s); ++p) {
                if (IsIdentityParameter(ParamTree.Family, m, s, p) ||
                    IsAccessCodeParameter(ParamTree.Family, m, s, p)) {
                    TreeNode& n = ParamTree.edit(m, s, p);
                    n.Value = static_cast<int32_t>(n.Min + 1);
                    n.Known = true;
                    kept.push_back({{m, s, p}, n});
                }
            }
        }
    }
    // An empty list would let the comparisons below pass vacuously.
    ASSERT_FALSE(kept.empty());
    AccessLevel = 1;
    for (void (*bulk)(uint8_t) : {&ImpostoMax, &ImpostoMin, &ImpostoDefault}) {
        // Argument 0 applies the bulk value to the whole tree, while ImpostoMax(5) in the next
        // test changes only menu 5. AccessLevel is global, so it is put back to 0 afterwards.
        bulk(0);
        for (const auto& [at, before] : kept) {
            const TreeNode& n = ParamTree.node(at[0], at[1], at[2]);
            EXPECT_EQ(n.Value, before.Value) << at[0] << "." << at[1] << "." << at[2];
            EXPECT_EQ(n.ValueText, before.ValueText) << at[0] << "." << at[1] << "." << at[2];
        }
    }
    AccessLevel = 0;
}

TEST_F(SetupWindowTest, BulkValuesAndMenuEntries) {
    // Each of the four menu lists holds six entries; index 1 of mnuLM is M02.
    Genero_MenuSetup();
    ASSERT_EQ(window->mnuLM.size(), 6);
    EXPECT_EQ(window->mnuLM[1]->text(), QStringLiteral("M02 - Measure"));
    EXPECT_EQ(window->mnuPM[5]->text(), QStringLiteral("M06 - Service"));
    EXPECT_EQ(window->mnuDM.size(), 6);
    EXPECT_EQ(window->mnuSM.size(), 6);

    // Max fills the text row to its 16-character limit and sets the IP to 4294967295, with every
    // octet at 255. Min empties the text and puts row 1 at 1.
    ImpostoMax(5);
    EXPECT_EQ(ParamTree.node(5, 0, 4).ValueText, QByteArray(16, 'x'));
    EXPECT_EQ(ParamTree.node(5, 0, 3).ValueIp, 4294967295.0);
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 500);  // other menus stay
    ImpostoMin(0);
    EXPECT_TRUE(ParamTree.node(5, 0, 4).ValueText.isEmpty());
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 1);
    ParamTree.edit(2, 0, 1).Default = 2.5;
    ParamTree.edit(2, 0, 6).Default = 3.5;
    // Defaults are rounded: 2.5 becomes 2 and 3.5 becomes 4. Text rows return to their default
    // text.
    ImpostoDefault(0);
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 2);
    EXPECT_EQ(ParamTree.node(2, 0, 6).Value, 4);
    EXPECT_EQ(ParamTree.node(5, 0, 4).ValueText, QByteArray("TARV"));
    EXPECT_TRUE(ParamTree.MenuChanged[2]);  // values set and not sent: closing asks

    // Four dialog answers are queued. Opening a name that does not exist returns empty. Opening
    // the existing file returns it. A cancelled save returns empty. Saving over the existing file
    // returns it after one prompt that names it.
    ScriptedFileDialogs dialogs;
    const QString existing = writeFile(QStringLiteral("a.par"), "x");
    dialogs.choose(dir.file(QStringLiteral("none.par")));
    dialogs.choose(existing);
    dialogs.choose(QString());
    dialogs.choose(existing);
    EXPECT_TRUE(ApriFileParX().isEmpty());
    EXPECT_EQ(ApriFileParX(), existing);
    EXPECT_TRUE(SalvaFileParX().isEmpty());
    // A file at the chosen name is replaced only once the operator agreed, told which.
    RecordingPrompts prompts;
    prompts.answer(PromptAnswer::Yes);
    EXPECT_EQ(SalvaFileParX(), existing);
    ASSERT_EQ(prompts.shown.size(), 1U);
    EXPECT_TRUE(prompts.shown.front().text.contains(existing));
    // The first dialog asked for the par suffix, and the fourth was a save dialog.
    EXPECT_EQ(dialogs.asked[0].options.defaultSuffix, QStringLiteral("par"));
    EXPECT_TRUE(dialogs.asked[3].save);
}

}  // namespace
}  // namespace pelm::test
