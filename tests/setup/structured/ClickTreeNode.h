#pragma once

#include <gtest/gtest.h>

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "setup/structured/SetupTree.h"
#include "setup/structured/frmSetupX.h"

namespace pelm::test {

// Clicks the node of the setup window's tree with the key ("M02", "M03S04"), as the operator
// does; a key the tree does not hold fails the test.
inline void ClickTreeNode(frmSetupX& window, const char* key) {
    for (QTreeWidgetItemIterator it(window.Albero); *it != nullptr; ++it) {
        if ((*it)->data(0, kNodeKeyRole).toString() == QLatin1String(key)) {
            window.Albero_NodeClick(*it);
            return;
        }
    }
    ADD_FAILURE() << "no node " << key;
}

}  // namespace pelm::test
