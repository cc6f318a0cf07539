// Reviewer's probes: a Pelm front-panel key and a word of the main window's menu, chosen one after
// the other before a pass, reach the controller in the order chosen.

#include <QAction>
#include <QComboBox>
#include <QStringList>
#include <QTest>

#include "base/OpenWindows.h"
#include "core/MainLoop.h"
#include "devices/main/CommandsFixture.h"
#include "sim/SimFault.h"
#include "state/PendingRequests.h"

namespace pelm {
namespace {

class KeysAndWordsOrder : public test::CommandsFixture {
  protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        CustomSettings.FamilyName[1] = QStringLiteral("PELM");
        CurrentInstrument.StepCount = 12;
        rec_.ops.ShowForm = &pelm::ShowForm;
        MainWindow().InstList()->addItem(QStringLiteral("Bank A"));
        MainWindow().menuItem(QStringLiteral("mnuViewFrontPanel"))->trigger();
        ASSERT_TRUE(MainLoopPass());
        panel_ = qobject_cast<frmFrontOrvo*>(FindForm(QStringLiteral("frmFrontOrvo")));
        ASSERT_NE(panel_, nullptr);
        UserLogin = true;
        ClearRecords();
    }

    QPoint At(double xTw, double yTw) const {
        const QWidget* image = panel_->Image1();
        return {static_cast<int>(xTw * image->width() / frmFrontOrvo::kPictureTw),
                static_cast<int>(yTw * image->height() / frmFrontOrvo::kPictureTw)};
    }
    // A key pressed and let go on the panel's picture.
    void Click(double xTw) {
        QTest::mousePress(panel_->Image1(), Qt::LeftButton, {}, At(xTw, 6480));
        QTest::mouseRelease(panel_->Image1(), Qt::LeftButton, {}, At(xTw, 6480));
    }

    // The writes, with the mode register's write named "mode".
    [[nodiscard]] QStringList Written() const {
        QStringList out;
        for (const QString& w : Writes()) {
            out << (w.contains(QStringLiteral(":300b=")) ? w : QStringLiteral("mode"));
        }
        return out;
    }

    frmFrontOrvo* panel_ = nullptr;
};

// FAULT. A key pressed and let go (64), then Manual chosen from the Mode menu, then another key
// pressed and let go (32), all before the pass: the second key was chosen after Manual, yet both
// keys are written before the mode (seen: 64, 0, 32, 0, mode). The Pelm keys wait as one run
// whose place is that of the first key (the panel re-posts FrontKey while it waits, and a request
// posted again keeps its first place), and ServeKeypad sends the whole run at its turn, ignoring
// the `before` the one queue hands it (the Tarv and Nesk keys stop there): a key pressed after a
// word overtakes it.
TEST_F(KeysAndWordsOrder, AKeyPressedAfterAWordIsWrittenAfterIt) {
    Click(1400);
    MainWindow().menuItem(QStringLiteral("mnuModeMan"))->trigger();
    Click(2700);
    for (int pass = 0; pass < 4; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    EXPECT_EQ(Written(), (QStringList{"1:300b=64", "1:300b=0", "mode", "1:300b=32", "1:300b=0"}));
}

// Held: a key pressed and let go, then Manual, and no key after: the key goes first.
TEST_F(KeysAndWordsOrder, AKeyAloneBeforeAWordIsWrittenBeforeIt) {
    Click(1400);
    MainWindow().menuItem(QStringLiteral("mnuModeMan"))->trigger();
    for (int pass = 0; pass < 4; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    EXPECT_EQ(Written(), (QStringList{"1:300b=64", "1:300b=0", "mode"}));
}

// FAULT (lesser; the one queue's rule "an item left waiting holds nothing back" allows it). A
// key pressed and let go, then Manual chosen, before the pass; the controller answers the key's
// first write "busy" (it asks for the write again). The key goes again, but after the mode
// chosen after it (seen: key, mode, key, release): the key put back holds nothing back in the
// pass, and PutBackFrontKeys re-posts it with a new place in the order asked besides (the Tarv
// and Nesk keys put back keep their own place, but are overtaken in the pass all the same).
TEST_F(KeysAndWordsOrder, AKeyWrittenAgainKeepsItsPlaceBeforeAWordChosenAfterIt) {
    pelm_->addFault(sim::Fault::exception(6).onFunction(6).onRegister(0x300B).forTimes(1));
    Click(1400);
    MainWindow().menuItem(QStringLiteral("mnuModeMan"))->trigger();
    for (int pass = 0; pass < 4; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    EXPECT_EQ(Written(), (QStringList{"1:300b=64", "1:300b=64", "1:300b=0", "mode"}));
}

}  // namespace
}  // namespace pelm
