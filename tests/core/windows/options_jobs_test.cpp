// The options window's own device work (the adapter's status tick, PING and SET) runs as jobs
// of the window: Cancel, OK, Esc and the close box pressed inside their waits wait for their
// end, and never run inside them.
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <functional>

#include "base/NestedWait.h"
#include "core/OptionsFixture.h"
#include "link/ModBusQuery.h"
#include "sim/SimEngine.h"
#include "support/ControllerSpecs.h"
#include "support/SimulatedEcho.h"

namespace pelm {
namespace {

constexpr int kConnectWaitMs = 20000;  // only a broken test waits this long

class OptionsJobs : public test::OptionsFixture {
  protected:
    // The installation as stored: the adapter link, with a Pelm at address 1 behind the adapter.
    void adapterInstallation() {
        hid.interfaces = {{sim::SimVu41Hid::kAdapterPath, kAdapterVendorId, kAdapterProductId, {}}};
        // The adapter's waits run window events, as the program's event pump does.
        loop.onEvents = [](int) { QCoreApplication::processEvents(); };
        engine.add(1, test::spec(sim::Family::Pelm, 2));
        adapter.setHandler(sim::controllersBehind(engine));
        LinkSettings.LinkType = 2;
        ASSERT_TRUE(SalvaOpzioni());
        ASSERT_TRUE(LeggoOpzioni());
    }

    // The window on the adapter's tab, the adapter opened by the tab; the ticks come from the
    // test.
    frmOptions& openOnTheAdapterTab() {
        frmOptions& w = open();
        w.SSTab1->setCurrentIndex(frmOptions::TabConnection);
        w.SSTabCom->setCurrentIndex(0);
        w.SSTabCom->setCurrentIndex(1);
        w.timerUSB->stop();
        return w;
    }

    // The operator's action comes at the first round of window events inside a wait.
    static void InsideTheNextWait(QTimer& watch, std::function<void()> action) {
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&watch, action] {
            if (InsideWait()) {
                watch.stop();
                action();
            }
        });
        watch.start();
    }

    // The window on the TCP tab, its boxes naming the test's server on 127.0.0.1.
    frmOptions& openOnTheTcpTab() {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        frmOptions& w = open();
        w.SSTab1->setCurrentIndex(frmOptions::TabConnection);
        w.SSTabCom->setCurrentIndex(2);
        const QStringList boxes{"127", "0", "0", "1"};
        for (int k = 0; k < 4; ++k) {
            w.txtIP[static_cast<size_t>(k)]->setText(boxes[k]);
        }
        w.txtPort->setText(serverPort());
        return w;
    }

    [[nodiscard]] QString serverPort() const { return QString::number(server.serverPort()); }

    sim::SimEngine engine;
    test::SimulatedEcho echo;
    QTcpServer server;
};

// Cancel pressed between two status ticks, or inside a tick's wait for the adapter: either
// way the window closes once the tick is over, and the reconnection that Cancel asks for
// reaches the controller (inside the tick it would be refused as busy).
TEST_F(OptionsJobs, CancelDuringTheAdapterStatusTickWaitsForIt) {
    adapterInstallation();
    for (const bool insideTick : {false, true}) {
        SCOPED_TRACE(insideTick ? "inside a tick" : "between ticks");
        bool reconnected = false;
        loop.ops.GoOnline = [&reconnected] { reconnected = ModBusQuery(1, 3, 1, 1); };
        CurrentInstrument.Online = true;
        frmOptions& w = openOnTheAdapterTab();
        ASSERT_TRUE(UsbDeviceFound);
        QTimer watch;
        if (insideTick) {
            InsideTheNextWait(watch, [&w] { w.cmdCancel->click(); });
        }
        w.timerUSB_Timer();
        if (!insideTick) {
            w.cmdCancel->click();
        }
        EXPECT_FALSE(watch.isActive()) << "the tick had no wait";
        EXPECT_TRUE(closed());
        EXPECT_TRUE(reconnected);
        EXPECT_EQ(LinkSettings.LinkType, 2);
        CloseUSB();
    }
}

// SET, then Cancel inside SET's ping: Cancel comes once SET is over and puts back the link the
// settings name; the address of the cancelled window is never stored.
TEST_F(OptionsJobs, CancelDuringTheSetPingComesAfterSet) {
    frmOptions& w = openOnTheTcpTab();
    const QString port = serverPort();
    QTimer watch;
    InsideTheNextWait(watch, [&w] { w.cmdCancel->click(); });
    w.Command6->click();
    EXPECT_FALSE(watch.isActive()) << "SET had no wait";
    EXPECT_EQ(echo.pinged, QStringList{QStringLiteral("127.0.0.1")});
    EXPECT_TRUE(closed());
    EXPECT_EQ(LinkSettings.LinkType, 1);
    EXPECT_EQ(LinkSettings.TcpPort, 2000);
    ASSERT_TRUE(SalvaOpzioni());
    EXPECT_FALSE(settingsLines().contains(QStringLiteral("[IPP]=") + port));
}

// SET, then OK inside SET's ping: OK comes once SET is over and keeps what the window shows, the
// address SET applied; the link stays on it, and the settings store it.
TEST_F(OptionsJobs, OkDuringTheSetPingComesAfterSetAndKeepsTheAddress) {
    frmOptions& w = openOnTheTcpTab();
    const QString port = serverPort();
    QTimer watch;
    bool visibleInside = false;
    InsideTheNextWait(watch, [&w, &visibleInside] {
        w.cmdOK->click();
        visibleInside = w.isVisible();
    });
    w.Command6->click();
    EXPECT_FALSE(watch.isActive()) << "SET had no wait";
    EXPECT_TRUE(visibleInside) << "the window closed under SET";
    EXPECT_TRUE(closed());
    EXPECT_EQ(LinkSettings.LinkType, 3);
    EXPECT_EQ(LinkSettings.IpAddress, (std::array<uint8_t, 4>{127, 0, 0, 1}));
    EXPECT_EQ(QString::number(LinkSettings.TcpPort), port);
    EXPECT_TRUE(settingsLines().contains(QStringLiteral("[IPP]=") + port));
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.hasPendingConnections(); }, kConnectWaitMs));
}

// OK inside a status tick's wait for the adapter: the window stays until the tick is over, then
// applies and stores the adapter link; the reconnection OK asks of the next pass reaches the
// controller.
TEST_F(OptionsJobs, OkDuringTheAdapterStatusTickWaitsForIt) {
    adapterInstallation();
    CurrentInstrument.Online = true;
    frmOptions& w = openOnTheAdapterTab();
    ASSERT_TRUE(UsbDeviceFound);
    bool visibleInside = false;
    QTimer watch;
    InsideTheNextWait(watch, [&] {
        w.cmdOK->click();
        visibleInside = w.isVisible();
    });
    w.timerUSB_Timer();
    EXPECT_FALSE(watch.isActive()) << "the tick had no wait";
    EXPECT_TRUE(visibleInside) << "the window closed under its tick";
    EXPECT_TRUE(closed());
    EXPECT_EQ(LinkSettings.LinkType, 2);
    EXPECT_FALSE(InitialConnectionDone) << "the next pass goes on line again";
    EXPECT_TRUE(ModBusQuery(1, 3, 1, 1));
    CloseUSB();
}

// Esc and the close box inside a status tick's wait: the close waits for the tick.
TEST_F(OptionsJobs, EscAndTheCloseBoxDuringTheStatusTickWaitForIt) {
    adapterInstallation();
    const std::vector<std::pair<const char*, std::function<void(frmOptions&)>>> ways{
        {"Esc", [](frmOptions& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"close box", [](frmOptions& w) { w.close(); }},
    };
    for (const auto& [name, closeIt] : ways) {
        SCOPED_TRACE(name);
        bool reconnected = false;
        bool visibleInside = false;
        loop.ops.GoOnline = [&reconnected] { reconnected = ModBusQuery(1, 3, 1, 1); };
        CurrentInstrument.Online = true;
        frmOptions& w = openOnTheAdapterTab();
        ASSERT_TRUE(UsbDeviceFound);
        QTimer watch;
        InsideTheNextWait(watch, [&] {
            closeIt(w);
            visibleInside = w.isVisible();
        });
        w.timerUSB_Timer();
        EXPECT_FALSE(watch.isActive()) << "the tick had no wait";
        EXPECT_TRUE(visibleInside) << "the window closed under its tick";
        EXPECT_TRUE(closed());
        EXPECT_TRUE(reconnected);
        CloseUSB();
    }
}

// The adapter's tab chosen: its first reset waits two seconds. Cancel, Esc or the close box
// inside that wait waits for the switch: the window stays on screen until the reset is over,
// and the reconnection that Cancel asks for comes after the reset, never inside it.
TEST_F(OptionsJobs, WaysOutDuringTheAdapterTabSwitchWaitForIt) {
    adapterInstallation();
    const std::vector<std::pair<const char*, std::function<void(frmOptions&)>>> ways{
        {"Cancel", [](frmOptions& w) { w.cmdCancel->click(); }},
        {"Esc", [](frmOptions& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"close box", [](frmOptions& w) { w.close(); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        bool resetOverAtReconnection = false;
        bool visibleInside = false;
        loop.ops.GoOnline = [&resetOverAtReconnection] {
            resetOverAtReconnection = AdapterResetDone;
            static_cast<void>(ModBusQuery(1, 3, 1, 1));
        };
        CurrentInstrument.Online = true;
        frmOptions& w = open();
        w.SSTab1->setCurrentIndex(frmOptions::TabConnection);
        w.SSTabCom->setCurrentIndex(0);
        w.timerUSB->stop();
        // The window's opening made the link current, with its reset: the tab's is the first
        // one after a replug (the debug log's lines, off, are no wait of their own).
        AdapterResetDone = false;
        QTimer watch;
        InsideTheNextWait(watch, [&, leave = leave] {
            leave(w);
            visibleInside = w.isVisible();
        });
        w.SSTabCom->setCurrentIndex(1);
        EXPECT_FALSE(watch.isActive()) << "the switch had no wait";
        EXPECT_TRUE(visibleInside) << "the window closed under its link switch";
        EXPECT_TRUE(closed());
        EXPECT_TRUE(resetOverAtReconnection) << "the reconnection came inside the adapter's reset";
        CloseUSB();
    }
}

}  // namespace
}  // namespace pelm
