/*
 * Rebuilds the window's tree widget from scratch. It adds a file branch from the two file headers,
 * then one node per menu with its accessible submenus and parameters, and each item keeps its key
 * and icon number in its data roles. The access level decides which submenus and parameters appear
 * and which icon each gets. Afterwards every menu's changed and from-device marks are cleared,
 * even when there is no window.
 */
#include "setup/structured/SetupTree.h"

#include <QTreeWidget>

#include "base/DebugLog.h"
#include "base/NumberText.h"
#include "setup/structured/NodeNames.h"
#include "setup/structured/ParamAccess.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/TreeIcons.h"
#include "setup/structured/frmSetupX.h"
#include "state/AccessFlags.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"

namespace pelm {
namespace {

QTreeWidgetItem* addNode(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& key,
                         const QString& text, int icon) {
    // An item with no parent goes at the top level of the tree.
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, text);
    item->setData(0, kNodeKeyRole, key);
    item->setData(0, kNodeIconRole, icon);
    item->setIcon(0, TreeIcon(icon));
    return item;
}

void addFileBranch(QTreeWidget* tree) {
    const FileHeaderRecord& h0 = ParamFileHeader[0];
    const FileHeaderRecord& h1 = ParamFileHeader[1];
    QTreeWidgetItem* top =
        addNode(tree, nullptr, QStringLiteral("TOP"), QStringLiteral("[File]"), 5);
    QTreeWidgetItem* s =
        addNode(tree, top, QStringLiteral("TOPS"), QStringLiteral("[Structure] ") + h0.FileName, 5);
    addNode(tree, s, QStringLiteral("TOPS1"), QStringLiteral("[Device] ") + h0.ModelName, 1);
    addNode(tree, s, QStringLiteral("TOPS2"), QStringLiteral("[Rev. parameters] ") + h0.ParRevision,
            1);
    addNode(tree, s, QStringLiteral("TOPS3"), QStringLiteral("[Date] ") + h0.Date, 1);
    // The parameters branch appears only when the second header holds a file name.
    if (h1.FileName.isEmpty()) {
        return;
    }
    QTreeWidgetItem* p = addNode(tree, top, QStringLiteral("TOPP"),
                                 QStringLiteral("[Parameters] ") + h1.FileName, 5);
    addNode(tree, p, QStringLiteral("TOPP1"), QStringLiteral("[Device] ") + h1.ModelName, 1);
    addNode(tree, p, QStringLiteral("TOPP2"), QStringLiteral("[Rev. parameters] ") + h1.ParRevision,
            1);
    addNode(tree, p, QStringLiteral("TOPP3"), QStringLiteral("[Date] ") + h1.Date, 1);
}

void addMenu(QTreeWidget* tree, int m, int language) {
    const QString menuKey = QStringLiteral("M") + TwoDigits(m);
    QTreeWidgetItem* menu = addNode(tree, nullptr, menuKey, MenuNodeName(m), 2);
    const bool nesk = IsNeskFamily(StructureFamily());
    // s = 0 is the menu itself, so its parameters hang directly under the menu node.
    for (int s = 0; s <= ParamTree.SubmenuCount(m); ++s) {
        QTreeWidgetItem* parent = menu;
        if (s >= 1) {
            const uint8_t access = ParamTree.node(m, s, 0).Access;
            // A submenu that fails this check is skipped together with all of its parameters.
            if (!ParametroAccessibile(AccessLevel, access, false, true, true)) {
                continue;
            }
            const int icon = ParametroAccessibile(AccessLevel, access, true, false, true) ? 4 : 7;
            const QString key = SubmenuNodeKey(m, s);
            parent = addNode(tree, menu, key,
                             key + QStringLiteral(" - ") + ParamTree.Text(m, s, 0, language), icon);
        }
        // Nesk families list only menus and submenus, with no parameter nodes.
        if (nesk) {
            continue;
        }
        for (int p = 1; p <= ParamTree.ParamCount(m, s); ++p) {
            const uint8_t access = ParamTree.node(m, s, p).Access;
            if (!ParametroAccessibile(AccessLevel, access, false, false, true)) {
                continue;
            }
            const int icon = ParametroAccessibile(AccessLevel, access, true, false, true) ? 1 : 8;
            addNode(tree, parent, ParameterNodeKey(m, s, p), ParameterNodeName(m, s, p), icon);
        }
    }
}

}  // namespace

void Genero_AlberoSetup() {
    WriteLog(QStringLiteral("Genero_AlberoSetup"));
    frmSetupX* window = frmSetupX::instance();
    if (window != nullptr) {
        QTreeWidget* tree = window->Albero;
        const int language = SetupXState.Language;
        tree->setProperty("charset", CharsetLingua(language));
        tree->clear();
        addFileBranch(tree);
        for (int m = 1; m <= ParamTree.MenuCount; ++m) {
            addMenu(tree, m, language);
        }
    }
    // This loop is outside the window check, so the marks for menus 1 to MenuCount are cleared
    // even without a window.
    for (int m = 1; m <= ParamTree.MenuCount; ++m) {
        ParamTree.MenuChanged[static_cast<size_t>(m)] = false;
        ParamTree.MenuFromDevice[static_cast<size_t>(m)] = false;
    }
}

}  // namespace pelm
