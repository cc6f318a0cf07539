// A hang-up asked while a Pelm front-panel key is held lets the key go first, and the keys
// pressed after it go with the release: the operator is told of them as the hang-up begins. What
// else the hang-up leaves behind (work asked for the station of the call) is dropped at its turn
// and belongs to the same change of controller: it shares that box.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>

#include "base/PostedCommands.h"
#include "base/WindowRequests.h"
#include "core/CommandWords.h"
#include "core/GoOnline.h"
#include "modem/ModemFixture.h"
#include "modem/frmMdmCall.h"
#include "state/CurrentInstrument.h"
#include "state/PendingRequests.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

using DropsToldAtAHangUp = ModemFixture;

TEST_F(DropsToldAtAHangUp, KeysLetGoAndWorkLeftBehindAreOneBox) {
    engine.add(1, spec(sim::Family::Pelm, 1));
    InstallationRecords::enable(1);
    InstrumentTable[1].DeviceType = 1;
    CurrentInstrument.Slot = 1;
    CurrentInstrument.RequestedSlot = 1;
    static_cast<void>(MainWindow());
    {
        const QPointer<frmMdmCall> call = new frmMdmCall;
        call->show();
        call->TelNum()->setText(QStringLiteral("0301234"));
        call->ModemDial();
        delete call.data();
    }
    ASSERT_TRUE(ModemState.Connected);
    CurrentInstrument.Online = true;
    // Going off line is the program's own: it is where a change of controller used to be begun.
    ops.GoOffline = [this] {
        calls << QStringLiteral("GoOffline");
        GoOffline();
    };
    ops.Comando_Tasto = [this](int16_t key, bool) {
        calls << QStringLiteral("Comando_Tasto(%1)").arg(key);
        return FrontKeyWrite::Sent;
    };
    prompts.shown.clear();

    // The held key's release and a key pressed after it wait; then the hang-up is chosen, and the
    // keypad's lock after it, both for the station called.
    PostFor(nullptr, PendingRequests.FrontKeysEarlier, QList<PelmKeyWrite>{{0, 0}});
    PostFor(nullptr, PendingRequests.FrontKey, int16_t{64});
    PostCommandWord(QStringLiteral("MdmHang"));
    PostCommandWord(QStringLiteral("Lock"));
    GestioneToolbar();
    ASSERT_FALSE(ModemState.Connected);
    GestioneToolbar();
    EXPECT_TRUE(NextCommandWord().isEmpty());

    EXPECT_TRUE(calls.contains(QStringLiteral("Comando_Tasto(0)")));
    ASSERT_EQ(prompts.messages(), 1) << prompts.shown.size();
    EXPECT_EQ(prompts.shown.front().text, GetText(8601));
    EXPECT_FALSE(deviceTraces().contains(QStringLiteral("6.%1").arg(0x3007)))
        << deviceTraces().join(' ').toStdString();
}

}  // namespace
}  // namespace pelm::test
