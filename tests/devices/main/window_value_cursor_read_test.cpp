// Every reader of a controller's parameter window (menu, submenu and parameter written, then the
// value register read, which moves the window on to the next parameter): a value read the link
// proves out of step is never asked again alone. Its reader selects afresh and reads once more; out
// of step again, the figure keeps what it held, as after a failed read. The peer answers as the
// controller does (a value read again without a selection brings the next parameter's value), one
// reply of another request before the read's own.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>

#include "devices/families/FamilyStatus.h"
#include "devices/families/FamilySteps.h"
#include "devices/families/FamilyTurns.h"
#include "devices/main/Nominali.h"
#include "devices/main/WindowOutOfStepPeer.h"
#include "state/FamilyData.h"

namespace pelm::test {
namespace {

constexpr uint8_t kTarv = 3;
constexpr uint8_t kNesk = 4;

struct WindowCase {
    const char* name;
    uint8_t family;
    // The parameter answered out of step (a Nesk's by its number alone: menu and submenu 0).
    int menu;
    int submenu;
    int parameter;
    // What the reader reads, and the figure it sets.
    std::function<void()> read;
    std::function<int64_t()> figure;
    // The figure as the controller holds it, and as it stood before the read.
    int64_t held;
    int64_t before;
};

std::ostream& operator<<(std::ostream& out, const WindowCase& c) {
    return out << c.name;
}

// The controller's window: each parameter holds a value of its own, so one read in place of
// another shows.
void fillWindow(sim::ParameterWindow& window, uint8_t family) {
    if (family == kNesk) {
        for (int p = 1; p <= 40; ++p) {
            window.set(0, 0, p, 100 + p);
        }
        window.set(0, 0, 1, 500);
        window.set(0, 0, 2, 1);
        window.set(0, 0, 6, 70000);
        window.set(0, 0, 11, 3);
        return;
    }
    for (int p = 1; p <= 30; ++p) {
        window.set(2, 0, p, 100 + p);
    }
    window.set(2, 0, 1, 500);
    window.set(2, 0, 2, 1);
    window.set(2, 0, 7, 70000);
    window.set(2, 0, 23, 1);
    window.set(2, 0, 24, 20000);
    window.set(2, 0, 28, 1);
    window.set(2, 0, 29, 0);
    window.set(3, 1, 1, 4);
    window.set(3, 1, 2, 9);
}

const WindowCase kCases[] = {
    {"TarvCtPrimary", kTarv, 2, 0, 1, [] { LeggoDev_TA(1); }, [] { return TarvData.CtPrimary; },
     500, 123},
    {"TarvVtUsed", kTarv, 2, 0, 23, [] { LeggoDev_TV(1); }, [] { return TarvData.VtPrimary; },
     20000, 123},
    {"TarvBasePower", kTarv, 2, 0, 7, [] { LeggoDev_PesoStep_Tarv(); },
     [] { return TarvData.BasePower; }, 70000, 123},
    {"TarvStepWeight", kTarv, 3, 1, 1, [] { LeggoDev_PesoStep_Tarv(); },
     [] { return TarvData.Steps[0].Weight; }, 4, 123},
    {"TarvInsertionOrder", kTarv, 2, 0, 28, [] { LeggoDev_ModoInserzStep_Tarv(); },
     [] { return TarvData.SequentialInsertRead ? int64_t{TarvData.SequentialInsert} : -1; }, 1, -1},
    {"NeskCtPrimary", kNesk, 0, 0, 1, [] { LeggoDev_TA(1); }, [] { return NeskData.CtPrimary; },
     500, 123},
    {"NeskBasePower", kNesk, 0, 0, 6, [] { LeggoDev_PesoStep_Nesk(); },
     [] { return NeskData.BasePower; }, 70000, 123},
    {"NeskStepWeight", kNesk, 0, 0, 11, [] { LeggoDev_PesoStep_Nesk(); },
     [] { return NeskData.Steps[0].Weight; }, 3, 123},
};

// Puts the figure's "before" into the records.
void setBefore(const WindowCase& c) {
    TarvData.CtPrimary = NeskData.CtPrimary = static_cast<int32_t>(c.before);
    TarvData.VtPrimary = static_cast<int32_t>(c.before);
    TarvData.BasePower = NeskData.BasePower = static_cast<uint32_t>(c.before);
    TarvData.Steps[0].Weight = NeskData.Steps[0].Weight = static_cast<int32_t>(c.before);
}

class WindowValueCursorRead : public WindowOutOfStepFixture,
                              public ::testing::WithParamInterface<WindowCase> {
  protected:
    WindowValueCursorRead() : WindowOutOfStepFixture(GetParam().family) {}

    void SetUp() override {
        WindowOutOfStepFixture::SetUp();
        forget();
        fillWindow(port.window, GetParam().family);
        setBefore(GetParam());
    }
    void TearDown() override {
        forget();
        WindowOutOfStepFixture::TearDown();
    }

    static void forget() {
        TarvData = {};
        NeskData = {};
        TarvTurns = {};
        NeskTurns = {};
    }

    [[nodiscard]] int readsOfCase() const {
        const WindowCase& c = GetParam();
        return port.readsOf(c.menu, c.submenu, c.parameter);
    }
};

// Failed before for every Tarv case and the Nesk ones: the link asked the value again alone, and
// the window's next parameter stood in the figure.
TEST_P(WindowValueCursorRead, AValueOutOfStepIsSelectedAndReadAgain) {
    const WindowCase& c = GetParam();
    port.outOfStep(c.menu, c.submenu, c.parameter, 1);

    c.read();

    EXPECT_EQ(c.figure(), c.held) << logText().toStdString();
    EXPECT_EQ(readsOfCase(), 2);
    EXPECT_TRUE(logText().contains(QStringLiteral("out of step")));
}

TEST_P(WindowValueCursorRead, AValueOutOfStepTwiceKeepsWhatItHeld) {
    const WindowCase& c = GetParam();
    port.outOfStep(c.menu, c.submenu, c.parameter, 2);

    c.read();

    EXPECT_EQ(c.figure(), c.before) << logText().toStdString();
    EXPECT_EQ(readsOfCase(), 2);
}

// The control: in step, each reader reads the value once.
TEST_P(WindowValueCursorRead, AValueInStepIsReadOnce) {
    const WindowCase& c = GetParam();

    c.read();

    EXPECT_EQ(c.figure(), c.held) << logText().toStdString();
    EXPECT_EQ(readsOfCase(), 1);
}

INSTANTIATE_TEST_SUITE_P(Readers, WindowValueCursorRead, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pelm::test
