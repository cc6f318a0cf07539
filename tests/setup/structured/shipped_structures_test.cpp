/*
 * Checks each shipped structure, Tarv model 10 with 8 steps and Nesk model 13 with 5, against a
 * newly added simulated controller of the same family and model. For every menu, submenu and
 * parameter in the loaded tree, the simulator's value must equal the structure's default, compared
 * as text for text types. A numeric parameter that uses one register must have a Max of at most
 * 32767 on Tarv or 65534 on Nesk. The final count ties the walk to ContaParametri(0).
 */
#include <gtest/gtest.h>

#include "setup/structured/ParamAccess.h"
#include "setup/structured/RegisterWindows.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructuredFixture.h"
#include "sim/SimEngine.h"

namespace pelm::test {
namespace {

using ShippedStructuresTest = StructuredTest;

// Every parameter of a shipped structure starts, on the simulated controller, at the
// structure's default, and its value fits the register count the program will use.
TEST_F(ShippedStructuresTest, SimulatedControllersHoldTheStructuresDefaults) {
    struct Model {
        sim::Family family;
        int model;
        uint8_t steps;
        QString file;
    };
    for (const Model& model : {Model{sim::Family::Tarv, 10, 8, "ParStr_10_01.dat"},
                               Model{sim::Family::Nesk, 13, 5, "ParStr_13_01.dat"}}) {
        const bool nesk = model.family == sim::Family::Nesk;
        nesk ? useNesk(static_cast<uint8_t>(model.model), model.steps) : useTarv();
        LeggoFile_StrutturaParametri(shipped(model.file));
        ASSERT_TRUE(ParamTree.Loaded) << model.file.toStdString();

        sim::SimEngine engine;
        sim::ControllerSpec spec;
        spec.family = model.family;
        spec.model = model.model;
        const sim::SimController* device = engine.add(1, spec);
        int checked = 0;
        for (int m = 1; m <= ParamTree.MenuCount; ++m) {
            for (int s = 0; s <= ParamTree.SubmenuCount(m); ++s) {
                for (int p = 1; p <= ParamTree.ParamCount(m, s); ++p) {
                    const TreeNode& n = ParamTree.node(m, s, p);
                    // Nesk addresses a parameter by a flat number built from menu and parameter,
                    // and 0 means no mapping; Tarv uses p directly.
                    const int number = nesk ? NeskFlatParameter(m, p) : p;
                    const std::string at = model.file.toStdString() + " " + std::to_string(m) +
                                           "." + std::to_string(s) + "." + std::to_string(p);
                    ASSERT_NE(number, 0) << at;
                    ++checked;
                    // Text parameters are compared as text, and continue skips the numeric checks.
                    if (IsTextType(n.Type)) {
                        EXPECT_EQ(device->parameters().text(m, s, number), n.DefaultText) << at;
                        continue;
                    }
                    const qint64 value = device->parameters().value(m, s, number);
                    EXPECT_EQ(static_cast<double>(value), n.Default) << at;
                    if (n.Type != ParTypeIpAddress && NumeroRegistri(m, s, p) == 1) {
                        EXPECT_LE(n.Max, nesk ? 65534 : 32767) << at;
                    }
                }
            }
        }
        // The walk must have covered exactly as many parameters as ContaParametri(0) counts over
        // the whole tree.
        EXPECT_EQ(checked, ContaParametri(0));
    }
}

}  // namespace
}  // namespace pelm::test
