// A scan over a real TCP connection on 127.0.0.1 to the simulated controllers, on the real
// clock: the Pelm's 8-byte reply fails function 17 on its length, at once (it carries no byte
// count), and is read with "18".
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "core/InstrumentScan.h"
#include "sim/SimTcpServer.h"
#include "support/LogCapture.h"
#include "support/SimInstallation.h"
#include "ui/main/Label.h"

namespace pelm {
namespace {

// Generous: only a broken connection waits this long.
constexpr int kConnectDeadlineMs = 10000;

bool connectTo(quint16 port) {
    if (Set_TCP(QStringLiteral("127.0.0.1"), port) != 1 || Connect_TCP() != 1) {
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (Stato_TCP() != TcpState::Connected && waited.elapsed() < kConnectDeadlineMs) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return Stato_TCP() == TcpState::Connected;
}

TEST(ScanOverTcp, IdentifiesEachFamilyOverARealConnection) {
    test::InstallationRecords records;
    test::LogCapture log;
    sim::SimEngine engine;
    sim::SimTcpServer server(engine);
    ASSERT_TRUE(server.listen()) << server.errorString().toStdString();
    const auto add = [&engine](int address, sim::Family family, int model) {
        sim::ControllerSpec spec;
        spec.family = family;
        spec.model = model;
        test::InstallationRecords::enable(address);
        return engine.add(address, spec);
    };
    add(1, sim::Family::Tarv, 10);
    add(2, sim::Family::Nesk, 14);
    add(3, sim::Family::Pelm, 2);
    add(4, sim::Family::Tarv, 10)
        ->setIdentification(QByteArray::fromHex("041107") + "L" +
                            QByteArray::fromHex("050101000010"));
    ASSERT_TRUE(connectTo(server.port()));

    ScanDevice(false);

    const auto& table = InstrumentTable;
    EXPECT_EQ(table[1].ModelCode, 10);
    EXPECT_EQ(table[2].ModelCode, 14);
    EXPECT_EQ(table[2].ModelSteps, 8);
    EXPECT_EQ(table[3].ModelCode, 2);
    EXPECT_EQ(table[3].DeviceType, 1);
    EXPECT_EQ(table[3].ModelSteps, 12);
    EXPECT_EQ(table[4].Present, 0);
    EXPECT_EQ(InstrumentsFound, 3);
    EXPECT_EQ(MainWindow().statusPanel(QStringLiteral("Online"))->text(),
              QStringLiteral("ONLINE: 3 - OFFLINE: 1"));
    // The Pelm: 17 failed on its length, then "18" (17 on the wire) answered. That first answer
    // is the Pelm's normal one: no error in the debug log.
    EXPECT_EQ(log.lines(QStringLiteral("[TCP] Err")), QStringList());
    EXPECT_EQ(engine.traces().count(QStringLiteral("3.17.0.0")), 2);
    EXPECT_EQ(engine.traces().count(QStringLiteral("1.17.0.0")), 1);
    // Nominal data came over the same connection.
    EXPECT_EQ(table[1].CtPrimary, 500);
    EXPECT_EQ(table[2].VoltageFullScale, 400);
    EXPECT_EQ(table[3].CtPrimary, 500);
    EXPECT_EQ(server.connectionCount(), 1);
}

}  // namespace
}  // namespace pelm
