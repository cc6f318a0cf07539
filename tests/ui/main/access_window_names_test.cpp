// Every menu item, toolbar button and panel that the access tables and the
// level display address exists in the main window under that name, with the
// text id the tables give it.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QStatusBar>

#include "texts/TranslateForm.h"
#include "ui/main/AccessTables.h"
#include "ui/main/CommandsMenu.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// The id of a caption or a tool tip, however the window stored it.
int idOf(const QObject* o, const char* property) {
    // Only the exact property name "textId" reads the caption id; any other name, such as
    // "toolTipTextId" in the toolbar test, reads the tool tip id instead.
    return QByteArray(property) == "textId" ? textId(o) : toolTipId(o);
}

class AccessWindowNames : public ::testing::Test {
  protected:
    // Each TEST_F gets its own fixture, so every test starts from a freshly built main window.
    frmMain window;
};

TEST_F(AccessWindowNames, EveryMenuItemOfTheTableExists) {
    int checked = 0;
    for (const MenuTableRow& row : MenuTable()) {
        // The names and row.textIds are paired by position: name i takes textIds.at(i), and at()
        // throws if a row lists fewer ids than items.
        const QStringList names = RowItems(row.items);
        for (int i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i].toStdString());
            // mnuComandiList names the indexed command items, so only item 0 is looked for here;
            // it is checked neither by name nor by text id and is not counted in checked.
            if (names[i] == QLatin1String("mnuComandiList")) {
                EXPECT_NE(FindCommandItem(window, 0), nullptr);
                continue;
            }
            QAction* item = FindMenuItem(window, names[i]);
            ASSERT_NE(item, nullptr);
            // The free lookup and the window's own accessor must return the same action, not two
            // actions with the same name.
            EXPECT_EQ(item, window.menuItem(names[i]));
            const int id = row.textIds.at(static_cast<size_t>(i));
            // A text id of 0 in the table marks that item as a separator rather than a captioned
            // item.
            if (id == 0) {
                EXPECT_TRUE(item->isSeparator());
            } else {
                EXPECT_EQ(idOf(item, "textId"), id);
            }
            ++checked;
        }
    }
    // Every item of the window but the command items is in the table.
    const QStringList all = window.menuItemNames();
    // This is the reverse check: any named item of the window outside the tables fails, except
    // names starting with mnuComandiList.
    for (const QString& name : all) {
        if (!name.startsWith(QLatin1String("mnuComandiList"))) {
            bool found = false;
            for (const MenuTableRow& row : MenuTable()) {
                found = found || RowItems(row.items).contains(name);
            }
            EXPECT_TRUE(found) << name.toStdString();
        }
    }
    // The lower bound stops an empty or truncated table from passing unnoticed.
    EXPECT_GT(checked, 60);
}

TEST_F(AccessWindowNames, EveryToolbarButtonOfTheTableExists) {
    ASSERT_EQ(ToolbarTable().size(), 44U);
    for (const ToolbarTableRow& row : ToolbarTable()) {
        SCOPED_TRACE(row.number);
        QAction* button = FindToolbarButton(window, row.number);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button, window.toolbarButton(row.number));
        EXPECT_EQ(button->isSeparator(), row.separator);
        const QString key = QString::fromLatin1(row.key);
        EXPECT_EQ(button->objectName(), key);
        if (!key.isEmpty()) {
            EXPECT_EQ(FindToolbarButton(window, key), button);
            EXPECT_EQ(window.toolbarButton(key), button);
        }
        if (row.toolTipTextId != 0) {
            EXPECT_EQ(idOf(button, "toolTipTextId"), row.toolTipTextId);
        }
        if (row.fixedToolTip != nullptr) {
            EXPECT_EQ(button->toolTip(), QString::fromLatin1(row.fixedToolTip));
        }
    }
}

TEST_F(AccessWindowNames, CommandItemsAndLevelPanelExist) {
    CreaMenuComandi(window);
    for (int i = 0; i < frmMain::kCommandItems; ++i) {
        EXPECT_EQ(FindCommandItem(window, i), window.mnuComandiList(i)) << i;
        EXPECT_NE(FindCommandItem(window, i), nullptr) << i;
    }
    for (const CommandItemRow& row : CommandItemTable()) {
        for (const QString& index : RowItems(row.items)) {
            EXPECT_NE(FindCommandItem(window, index.toInt()), nullptr) << index.toStdString();
        }
    }
    auto* panel = window.findChild<QStatusBar*>()->findChild<QLabel*>(QStringLiteral("UserLevel"));
    EXPECT_EQ(panel, window.statusPanel(QStringLiteral("UserLevel")));
    EXPECT_NE(panel, nullptr);
}

}  // namespace
}  // namespace pelm
