// A record holds one controller's figures: a controller picked, or found again at its slot,
// carries nothing of the one that was there or current before.

#include <QFile>

#include "base/TextFile.h"
#include "setup/pages/OperatorsPelms.h"

namespace pelm::test {
namespace {

// The Pelm at slot 2 uses its last two outputs for the alarm relay and the fan: picked after a
// Pelm of twelve ordinary steps, those outputs have no nominal power (the bank test would judge
// them on the other controller's powers).
TEST(OneControllerRecords, OutputsOfSpecialUseHaveNoPowerOfTheControllerBefore) {
    OperatorsPelms pelms;
    ASSERT_GT(StepKvar[10], 0);
    ASSERT_GT(StepKvar[11], 0);
    pelms.installation.add(2, spec(sim::Family::Pelm, 2, -1, 1, 3));
    ScanDevice(false);
    pelms.MakeCurrent(2);
    EXPECT_EQ(CurrentInstrument.NormalSteps, 10);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_GT(StepKvar[i], 0) << "step " << i + 1;
    }
    EXPECT_EQ(StepKvar[10], 0);
    EXPECT_EQ(StepKvar[11], 0);
}

// A Tarv answers at the Pelm's address for a while: once the Pelm is found there again, its own
// parameter file loads without a word about revisions, and a file saved now carries the Pelm's
// revisions, not the Tarv's.
TEST(OneControllerRecords, APelmFoundAgainWhereATarvWasKeepsNoneOfItsRevisions) {
    OperatorsPelms pelms;
    const QString before = pelms.user.file(QStringLiteral("before.par"));
    pelms.dialogs.choose(before);
    pelms.Word("Save");
    ASSERT_TRUE(QFile::exists(before));

    pelms.installation.add(1, spec(sim::Family::Tarv, 10, 5));
    pelms.Word("Online");
    ASSERT_EQ(InstrumentTable[1].DeviceType, 3);
    ASSERT_NE(InstrumentTable[1].HwRevision, 0);
    pelms.installation.add(1, spec(sim::Family::Pelm, 2));
    pelms.Word("Online");
    ASSERT_EQ(InstrumentTable[1].DeviceType, 1);
    ASSERT_TRUE(CurrentInstrument.Online);

    pelms.Mark();
    pelms.dialogs.choose(before);
    for (int k = 0; k < 4; ++k) {
        pelms.installation.prompts.answer(PromptAnswer::Yes);
    }
    pelms.Word("Load");
    for (const QString& message : pelms.Messages()) {
        EXPECT_FALSE(message.startsWith(GetText(2203))) << message.toStdString();
        EXPECT_FALSE(message.startsWith(GetText(2143))) << message.toStdString();
    }
    EXPECT_FALSE(pelms.Writes(1).isEmpty());

    const QString after = pelms.user.file(QStringLiteral("after.par"));
    pelms.dialogs.choose(after);
    pelms.Word("Save");
    const auto first = readTextLines(before);
    const auto second = readTextLines(after);
    ASSERT_TRUE(first.has_value() && second.has_value());
    ASSERT_FALSE(first->isEmpty());
    EXPECT_EQ(second->first(), first->first());
}

}  // namespace
}  // namespace pelm::test
