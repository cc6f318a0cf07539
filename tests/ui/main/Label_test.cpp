// Labels that draw a text too long for them smaller: the size they draw at follows their text,
// their font, their room and the texts of the labels that belong with them, however often they
// are repainted.

#include <gtest/gtest.h>

#include <QFontInfo>

#include "ui/main/Label.h"
#include "ui/main/Theme.h"

namespace pelm {
namespace {

const QString kShort = QStringLiteral("Boot");
const QString kLong = QStringLiteral("Parameters of the controller");

int drawnPixels(const Label& label) {
    return QFontInfo(label.fit().font).pixelSize();
}

class FittingLabel : public ::testing::Test {
  protected:
    void SetUp() override {
        for (Label* l : {&label, &peer}) {
            l->setFont(theme::font(10));
            l->resize(120, 20);
            l->setFitting(1, 0.5);
        }
        label.setText(kShort);
        peer.setText(kShort);
    }

    Label label{nullptr, QStringLiteral("Caption")};
    Label peer{nullptr, QStringLiteral("Peer")};
};

// Each change of what the size depends on is followed, back and forth: a size found for one
// state of the label is never drawn for another.
TEST_F(FittingLabel, TheSizeDrawnFollowsTextFontAndRoom) {
    const int full = drawnPixels(label);
    EXPECT_EQ(full, QFontInfo(label.font()).pixelSize());

    label.setText(kLong);
    const int crowded = drawnPixels(label);
    EXPECT_LT(crowded, full);
    EXPECT_EQ(drawnPixels(label), crowded) << "asked again, the same size";

    label.setText(kShort);
    EXPECT_EQ(drawnPixels(label), full);

    label.setText(kLong);
    label.resize(400, 20);
    EXPECT_EQ(drawnPixels(label), full) << "room enough for the long text";
    label.resize(120, 20);
    EXPECT_EQ(drawnPixels(label), crowded);

    label.setText(kShort);
    label.setFont(theme::font(7));
    EXPECT_EQ(drawnPixels(label), QFontInfo(theme::font(7)).pixelSize());
    label.setFont(theme::font(10));
    EXPECT_EQ(drawnPixels(label), full);
    label.setText(kLong);

    label.setFitting(1, 0.95);
    EXPECT_GE(drawnPixels(label), crowded) << "a floor raised holds";
    EXPECT_EQ(label.fit().text.endsWith(QChar(0x2026)), true) << "cut short at the floor";
}

TEST_F(FittingLabel, PeersTakeTheSizeTheMostCrowdedOfThemNeeds) {
    label.setFitPeers({&label, &peer});
    peer.setFitPeers({&label, &peer});
    const int full = drawnPixels(label);

    peer.setText(kLong);
    const int crowded = drawnPixels(peer);
    EXPECT_LT(crowded, full);
    EXPECT_EQ(drawnPixels(label), crowded);

    peer.setText(kShort);
    EXPECT_EQ(drawnPixels(label), full);
    peer.setText(kLong);
    peer.resize(400, 20);
    EXPECT_EQ(drawnPixels(label), full);
}

}  // namespace
}  // namespace pelm
