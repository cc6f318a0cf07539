/*
 * Fills the editor frame for the tree node last clicked. Genero_Parametri first hides the frame
 * and removes the old rows. It then finds the node by its key, and selectionOf turns the node's
 * place in the tree into a page. The page is recorded in SetupXState, its rows are built and bound
 * when the menu and submenu are open, and the frame is titled and shown again.
 */
#include "setup/structured/NodeRows.h"

#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "base/DebugLog.h"
#include "base/NumberText.h"
#include "setup/structured/EditorRows.h"
#include "setup/structured/ParamAccess.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/RowBinding.h"
#include "setup/structured/SetupTree.h"
#include "setup/structured/frmSetupX.h"
#include "state/AccessFlags.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"

namespace pelm {
namespace {

// Walks every item in tree order and returns the first whose key matches, or null.
QTreeWidgetItem* findNode(QTreeWidget* tree, const QString& key) {
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        if ((*it)->data(0, kNodeKeyRole).toString() == key) {
            return *it;
        }
    }
    return nullptr;
}

// kind is 1 for a menu page, 2 for a submenu page and 3 for one parameter. rows is how many editor
// rows the page needs, and caption is the frame's title.
struct Selection {
    int menu = 0;
    int submenu = 0;
    int firstParam = 0;
    int kind = 0;
    int rows = 0;
    QString caption;
};

// The page a node stands for; nothing for a menu with submenus (expanded instead) or a node
// whose shape tells nothing.
std::optional<Selection> selectionOf(QTreeWidgetItem* node, int m, int s, int p) {
    const int language = SetupXState.Language;
    // For this family every node gives the page of its menu, sized by ParamCount(m, s).
    if (IsNeskFamily(StructureFamily())) {
        return Selection{m, 0, 1, 1, ParamTree.ParamCount(m, s), ParamTree.Text(m, 0, 0, language)};
    }
    QTreeWidgetItem* parent = node->parent();
    // A top-level node with no children gives no page. A node whose first child has children of
    // its own is expanded instead.
    if (parent == nullptr) {
        if (node->childCount() == 0) {
            return std::nullopt;
        }
        if (node->child(0)->childCount() > 0) {
            SetupXState.SelMenu = static_cast<uint8_t>(m);
            node->setExpanded(true);
            return std::nullopt;
        }
        return Selection{m, 0, 1, 1, ParamTree.ParamCount(m, 0), ParamTree.Text(m, 0, 0, language)};
    }
    // A second-level node with children is a submenu: all of its parameters, starting at 1.
    if (node->childCount() > 0) {
        return Selection{m,
                         s,
                         1,
                         2,
                         ParamTree.ParamCount(m, s),
                         QStringLiteral("P") + TwoDigits(m) + QLatin1Char('.') + TwoDigits(s) +
                             QStringLiteral(" - ") + ParamTree.Text(m, s, 0, language)};
    }
    // A leaf directly under a menu has a key like "P05.04", where NumeroDaChiave's "S" reads "04".
    // So s is used as the parameter: the result is Selection{5, 0, 4} with caption "P05.00.04".
    if (parent->parent() == nullptr) {
        return Selection{
            m, 0, s,
            3, 1, QStringLiteral("P") + TwoDigits(m) + QStringLiteral(".00.") + TwoDigits(s)};
    }
    // A deeper leaf is one parameter with no caption of its own.
    return Selection{m, s, p, 3, 1, QString()};
}

}  // namespace

void Genero_Parametri() {
    WriteLog(QStringLiteral("Genero_Parametri"));
    frmSetupX* window = frmSetupX::instance();
    if (window == nullptr) {
        return;
    }
    window->Frame2->setBackgroundRole(QPalette::Button);
    window->Frame3->hide();
    window->Frame1->setTitle(QString());
    ScaricoOggetti(*window);
    QTreeWidgetItem* node = findNode(window->Albero, SetupXState.SelNode);
    // With no node chosen, or the node gone from the tree, the frame stays hidden and empty.
    if (SetupXState.SelNode.isEmpty() || node == nullptr) {
        return;
    }
    const QString& key = SetupXState.SelNode;
    const std::optional<Selection> sel = selectionOf(node, NumeroDaChiave(QStringLiteral("M"), key),
                                                     NumeroDaChiave(QStringLiteral("S"), key),
                                                     NumeroDaChiave(QStringLiteral("P"), key));
    if (!sel || !ParamTreeModel::InRange(sel->menu, sel->submenu, sel->firstParam)) {
        return;
    }
    WriteLog(QStringLiteral("->") + QString::number(sel->menu) + QString::number(sel->submenu) +
             QString::number(sel->firstParam) + QLatin1Char('x') + QString::number(sel->rows));
    SetupXState.SelMenu = static_cast<uint8_t>(sel->menu);
    SetupXState.SelSubmenu = static_cast<uint8_t>(sel->submenu);
    SetupXState.SelFirstParam = static_cast<uint8_t>(sel->firstParam);
    SetupXState.SelKind = static_cast<uint8_t>(sel->kind);
    SetupXState.SelRowCount = static_cast<uint8_t>(sel->rows);

    // The access byte of the page's menu or submenu node, which is parameter 0.
    const uint8_t access = ParamTree.node(sel->menu, sel->submenu, 0).Access;
    // The rows the writers may set: those of a menu and submenu open to the operator.
    if (RigheAccessibili(sel->menu, sel->submenu)) {
        window->ImageDenied->hide();
        CaricoOggetti(*window, static_cast<uint8_t>(sel->rows));
        Associa_ValoriToOggetti(SetupXState.SelMenu, SetupXState.SelSubmenu,
                                SetupXState.SelFirstParam, SetupXState.SelRowCount);
    } else {
        window->ImageDenied->show();
        window->VScroll1->hide();
        // When the rows are closed, the frame is shown without rows only if the node passes the
        // view and hidden tests. Otherwise it stays hidden.
        if (!ParametroAccessibile(AccessLevel, access, false, true, true)) {
            return;
        }
    }
    const bool fromDevice = ParamTree.MenuReadOfCurrent(sel->menu);
    window->Frame1->setTitle(sel->caption + (fromDevice ? QStringLiteral(" (Device Value)")
                                                        : QStringLiteral(" (Local Value)")));
    // For a language whose charset is not 0, the title becomes just the numbers, such as "05.01",
    // replacing the caption.
    if (CharsetLingua(SetupXState.Language) != 0) {
        window->Frame1->setTitle(TwoDigits(sel->menu) + QLatin1Char('.') + TwoDigits(sel->submenu));
    }
    window->Frame3->show();
}

}  // namespace pelm
