#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "setup/structured/SetupTree.h"
#include "setup/structured/SimTarvFixture.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/frmSetupX.h"
#include "support/ScriptedFileDialogs.h"

namespace pelm::test {
namespace {

// A structure file describes one model at one parameter revision (ParStr_<model>_<revision>):
// the parameters of another revision may sit elsewhere. A Tarv 8 of parameter revision 1 has its
// structure open; the operator picks a Tarv 8 of parameter revision 2, reads menu 2, edits it
// and transmits: nothing of the revision-1 structure goes into it without the operator's consent.
class StructureRevisionWriteTest : public SimTarvTest {
  protected:
    void SetUp() override {
        SimTarvTest::SetUp();
        window = static_cast<frmSetupX*>(Create_frmSetupX());
        LeggoFile_StrutturaParametri(PercorsoFileStruttura());
        Genero_AlberoSetup();
        ASSERT_TRUE(ParamTree.Loaded);
    }

    void TearDown() override {
        ParamTree.MenuChanged = {};
        delete window;
        StructuredTest::TearDown();
    }

    void openMenu(const char* key) {
        for (QTreeWidgetItemIterator it(window->Albero); *it != nullptr; ++it) {
            if ((*it)->data(0, kNodeKeyRole).toString() == QLatin1String(key)) {
                window->Albero_NodeClick(*it);
                return;
            }
        }
        ADD_FAILURE() << "no node " << key;
    }

    frmSetupX* window = nullptr;
};

TEST_F(StructureRevisionWriteTest, AStructureOfOneRevisionIsNotWrittenIntoAnother) {
    window->chkAutoRead->setChecked(false);
    sim::SimController* other = sim.add(2, sim::Family::Tarv, 10);
    ASSERT_NE(other, nullptr);
    other->parameters().set(2, 0, 1, 800);
    InstrumentTable[2] = InstrumentTable[1];
    InstrumentTable[2].ParRevision = 2;
    CurrentInstrument.Slot = 2;  // picked while the revision-1 structure is open

    openMenu("M02");
    window->cmdRx->click();  // read through the structure of revision 1
    window->row(1)->BasScroll->setValue(1500);
    ASSERT_TRUE(ParamTree.MenuChanged[2]);
    sim.engine.clearRequests();
    for (int i = 0; i < 4; ++i) {
        sim.prompts.answer(PromptAnswer::No);
    }
    window->cmdTx->click();
    EXPECT_EQ(other->parameters().value(2, 0, 1), 800);
    EXPECT_TRUE(sim.engine.traces().filter(QStringLiteral("2.6.20484.")).isEmpty())
        << sim.engine.traces().join(' ').toStdString();
}

// A value file saved from the revision-1 structure while a Tarv 8 of revision 2 is current names
// the revision of its values (1), so that loading it into a controller of revision 2 asks first.
TEST_F(StructureRevisionWriteTest, AValueFileNamesTheRevisionOfItsStructure) {
    InstrumentTable[2] = InstrumentTable[1];
    InstrumentTable[2].ParRevision = 2;
    CurrentInstrument.Slot = 2;
    const QString path = dir.file(QStringLiteral("rev1.par"));
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    window->mnuSalva->trigger();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray header;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("I,")) {
            header = line.trimmed();
        }
    }
    ASSERT_FALSE(header.isEmpty());
    EXPECT_EQ(header.split(',').value(3), QByteArray("1")) << header.toStdString();
}

}  // namespace
}  // namespace pelm::test
