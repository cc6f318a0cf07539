// "GeneraStruttura" chosen by the operator against a simulated Tarv: a structure file is
// written only from a structure read whole. Any read the controller refuses or does not answer
// stops the generation at once, writes no file and names the request; lists longer than one
// reply holds are read in parts.
#include <gtest/gtest.h>

#include <QFile>

#include "core/CommandWords.h"
#include "setup/structured/ParamTransfer.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/SimTarvFixture.h"
#include "setup/structured/StructureFile.h"
#include "sim/SimStructure.h"
#include "state/CoreFlags.h"
#include "state/PendingRequests.h"

namespace pelm::test {
namespace {

class StructureGeneration : public SimTarvTest {
  protected:
    static void generate() {
        PendingRequests.ToolbarCommand = QStringLiteral("GeneraStruttura");
        GestioneToolbar();
    }
    [[nodiscard]] QString generatedFile() const {
        return dir.file(QStringLiteral("Setup/ParStr_10_01.dat"));
    }
    [[nodiscard]] QStringList traces() const { return sim.engine.traces(); }
};

// The first request to the register is refused or meets silence.
TEST_F(StructureGeneration, AFailedReadWritesNoFileAndNamesTheRequest) {
    struct Case {
        const char* what;
        int reg;
    };
    const Case cases[] = {
        {"menu count", 0x5600},       {"menu text id", 0x5680}, {"submenu name", 0x5700},
        {"list item ids", 0x5300},    {"descriptor", 0x5200},   {"texts at 0x5400", 0x5400},
        {"text-table entry", 0x5500},
    };
    for (const Case& c : cases) {
        for (const bool silent : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (silent ? ", silent" : ", refused"));
            sim.prompts.shown.clear();
            sim.engine.clearRequests();
            device->clearFaults();
            const sim::Fault fault = silent ? sim::Fault::silence() : sim::Fault::exception(2);
            device->addFault(fault.onFunction(4).onRegister(c.reg).forTimes(1));
            generate();

            EXPECT_FALSE(QFile::exists(generatedFile()));
            EXPECT_TRUE(WaitCancel);
            ASSERT_FALSE(traces().isEmpty());
            // The failed request is the last one: nothing is asked after it.
            EXPECT_TRUE(traces().last().startsWith(QStringLiteral("1.4.%1.").arg(c.reg)))
                << traces().last().toStdString();
            ASSERT_EQ(sim.prompts.messages(), 1);
            const QString message = sim.prompts.shown.back().text;
            const QString detail = GetText(silent ? 9624 : 9623);
            EXPECT_TRUE(message.startsWith(GetText(7407) + QStringLiteral("\r\n") +
                                           detail.section(QStringLiteral("%1"), 0, 0)))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("0x%1")
                                             .arg(c.reg, 0, 16)
                                             .toUpper()
                                             .replace(QStringLiteral("0X"), QStringLiteral("0x"))))
                << message.toStdString();
        }
    }
}

// A list of type 6 with 128 items: its ids come in two reads that each fit a reply.
TEST_F(StructureGeneration, ALongListIsReadInPartsThatFitAReply) {
    sim::SimStructure tree = sim::tarvStructure();
    constexpr int kItems = 128;
    for (sim::SimStructParam& p : tree.parameters) {
        if (p.menu == 2 && p.submenu == 0 && p.parameter == 2) {
            p.max = kItems - 1;
            p.itemIds.clear();
            for (int i = 0; i < kItems; ++i) {
                p.itemIds.push_back(i % 2 == 0 ? 9 : 10);
            }
        }
    }
    device->structure().serve(tree);
    generate();
    device->structure().serve(sim::tarvStructure());

    EXPECT_FALSE(WaitCancel);
    EXPECT_EQ(sim.prompts.messages(), 0);
    EXPECT_TRUE(QFile::exists(generatedFile()));
    EXPECT_TRUE(traces().contains(QStringLiteral("1.4.%1.125").arg(0x5300)));
    EXPECT_TRUE(traces().contains(QStringLiteral("1.4.%1.3").arg(0x5300 + 125)));
    const TreeNode& list = ParamTree.node(2, 0, 2);
    ASSERT_EQ(list.Max, kItems - 1);
    EXPECT_EQ(list.item(0).TextId, 9);
    EXPECT_EQ(list.item(125).TextId, 10);
    EXPECT_EQ(list.item(kItems - 1).TextId, 10);
    EXPECT_EQ(list.item(kItems - 1).Text[0], ParamTree.DeviceText(10)[0]);
}

// A structure generated from the controller keeps the values read before only for the same
// parameters: where the controller now has another parameter (another name) at a place, the
// value read for the former one does not become the new one's, and its menu is no longer read.
TEST_F(StructureGeneration, ValuesReadStayOnlyWithTheSameParameter) {
    LeggoFile_StrutturaParametri(PercorsoFileStruttura());
    ASSERT_TRUE(ParamTree.Loaded);
    device->parameters().set(2, 0, 1, 800);
    device->parameters().set(1, 0, 2, 45);
    LeggoDev_Parametri(1);
    LeggoDev_Parametri(2);
    ASSERT_TRUE(ParamTree.MenuFromDevice[2]);
    ASSERT_EQ(ParamTree.node(2, 0, 1).Value, 800);

    // The same limits and type, another parameter: the discharge time's name where the CT
    // primary was.
    sim::SimStructure tree = sim::tarvStructure();
    int dischargeName = 0;
    for (const sim::SimStructParam& p : tree.parameters) {
        if (p.menu == 2 && p.submenu == 0 && p.parameter == 6) {
            dischargeName = p.textId;
        }
    }
    for (sim::SimStructParam& p : tree.parameters) {
        if (p.menu == 2 && p.submenu == 0 && p.parameter == 1) {
            p.textId = dischargeName;
        }
    }
    device->structure().serve(tree);
    generate();
    device->structure().serve(sim::tarvStructure());
    ASSERT_FALSE(WaitCancel);

    const TreeNode& moved = ParamTree.node(2, 0, 1);
    EXPECT_EQ(moved.Value, static_cast<int32_t>(moved.Default));
    EXPECT_FALSE(moved.Known);
    EXPECT_FALSE(ParamTree.MenuFromDevice[2]);
    // The same parameters elsewhere keep what was read.
    EXPECT_EQ(ParamTree.node(1, 0, 2).Value, 45);
    EXPECT_TRUE(ParamTree.node(1, 0, 2).Known);
    EXPECT_TRUE(ParamTree.MenuFromDevice[1]);
}

// A structure generated from the controller is the one its file gives back: a menu or submenu
// whose every parameter is locked at the user level (the service menu 6) is locked in the tree
// used now as it is once the file is read, in every menu and submenu.
TEST_F(StructureGeneration, TheGeneratedStructureIsTheOneItsFileGivesBack) {
    CustomSettings.CtrlDir = true;
    generate();
    ASSERT_FALSE(WaitCancel);
    ASSERT_TRUE(QFile::exists(generatedFile()));
    const ParamTreeModel used = ParamTree;
    LeggoFile_StrutturaParametri(generatedFile());
    ASSERT_TRUE(ParamTree.Loaded);
    ASSERT_EQ(ParamTree.MenuCount, used.MenuCount);
    for (int m = 1; m <= used.MenuCount; ++m) {
        for (int s = 0; s <= used.SubmenuCount(m); ++s) {
            SCOPED_TRACE(testing::Message() << m << "." << s);
            EXPECT_EQ(used.node(m, s, 0).Access, ParamTree.node(m, s, 0).Access);
        }
    }
    EXPECT_NE(ParamTree.node(6, 0, 0).Access, 0);
}

}  // namespace
}  // namespace pelm::test
