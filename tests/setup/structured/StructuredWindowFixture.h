#pragma once

#include <gtest/gtest.h>

#include <QLatin1Char>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "setup/structured/SetupTree.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructuredFixture.h"
#include "setup/structured/TransferWait.h"
#include "setup/structured/frmSetupX.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "support/SimInstallation.h"

namespace pelm::test {

// The structured setup window against the simulated controllers, driven by the operator's
// clicks in its tree.
class StructuredWindowTest : public StructuredTest {
  protected:
    void SetUp() override {
        StructuredTest::SetUp();
        SetTransferWait({});
        WaitCancel = false;
    }

    void TearDown() override {
        ParamTree.MenuChanged = {};
        delete window;
        window = nullptr;
        StructuredTest::TearDown();
    }

    // The window opened afresh on the current controller, as the setup command opens it for the
    // controller on line.
    void open() {
        ParamTree.MenuChanged = {};
        delete window;
        CurrentInstrument.Online = true;
        window = static_cast<frmSetupX*>(Create_frmSetupX());
        LeggoFile_StrutturaParametri(PercorsoFileStruttura());
        Genero_AlberoSetup();
        ASSERT_TRUE(ParamTree.Loaded);
        sim.engine.clearRequests();
        sim.prompts.shown.clear();
    }

    void click(const char* key) {
        for (QTreeWidgetItemIterator it(window->Albero); *it != nullptr; ++it) {
            if ((*it)->data(0, kNodeKeyRole).toString() == QLatin1String(key)) {
                window->Albero_NodeClick(*it);
                return;
            }
        }
        ADD_FAILURE() << "no node " << key;
    }

    // Every text shown to the operator since the window opened, in order.
    [[nodiscard]] QString shownTexts() const {
        QStringList out;
        for (const auto& s : sim.prompts.shown) {
            out << s.text;
        }
        return out.join(QLatin1Char('|'));
    }

    SimInstallation sim;
    frmSetupX* window = nullptr;
};

}  // namespace pelm::test
