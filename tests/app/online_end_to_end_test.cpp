// The program's first connection against pelm-sim over TCP on 127.0.0.1, driven in process
// through the main loop's steps rather than the whole start-up: three
// slots, a Pelm, a Tarv and a silent one; the scan's results; then on line to the Pelm, and
// again by the "Online" command once the silent slot is disabled.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include "core/CommandWords.h"
#include "core/InstrumentScan.h"
#include "core/MainLoop.h"
#include "state/CoreFlags.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/SimInstallation.h"
#include "ui/main/Label.h"

namespace pelm {
namespace {

// Generous: only a broken simulator makes the test wait this long.
constexpr int kStartDeadlineMs = 10000;

// pelm-sim with the given controllers; the TCP port it listens on, or 0.
quint16 startSimulator(QProcess& sim, const QStringList& slaves) {
    QStringList args = {QStringLiteral("--tcp"), QStringLiteral("0")};
    for (const QString& slave : slaves) {
        args << QStringLiteral("--slave") << slave;
    }
    sim.start(QStringLiteral(PELM_TEST_BINARY_DIR "/pelm-sim"), args);
    QByteArray out;
    QEventLoop loop;
    QObject::connect(&sim, &QProcess::readyReadStandardOutput, &loop, [&] {
        out += sim.readAllStandardOutput();
        if (out.contains('\n')) {
            loop.quit();
        }
    });
    QTimer::singleShot(kStartDeadlineMs, &loop, &QEventLoop::quit);
    loop.exec();
    const QStringList ready = QString::fromLatin1(out).trimmed().split(QLatin1Char(' '));
    if (ready.size() < 2 || ready[0] != QStringLiteral("READY")) {
        return 0;
    }
    return ready[1].toUShort();
}

TEST(OnlineEndToEnd, ScanThenOnLineToThePelm) {
    QProcess sim;
    const quint16 port =
        startSimulator(sim, {QStringLiteral("1:pelm:2"), QStringLiteral("2:tarv:10")});
    ASSERT_NE(port, 0) << sim.readAllStandardError().constData();

    test::InstallationRecords records;
    test::RecordingPrompts prompts;
    test::LogCapture log;
    test::InstallationRecords::enable(1, QStringLiteral("Main board"));
    test::InstallationRecords::enable(2, QStringLiteral("Feeder 2"));
    test::InstallationRecords::enable(3);
    LinkSettings.TcpPort = port;
    InitialConnectionDone = false;
    KeepTcpLinkUp();  // start-up opens the stored link
    ASSERT_EQ(Stato_TCP(), TcpState::Connected);

    ConnessioneIniziale();

    EXPECT_TRUE(InitialConnectionDone);
    EXPECT_EQ(InstrumentsFound, 2);
    EXPECT_EQ(InstrumentTable[1].ModelName, QStringLiteral("PELM 12"));
    EXPECT_EQ(InstrumentTable[2].ModelName, QStringLiteral("TARV 8"));
    EXPECT_EQ(InstrumentTable[3].Present, 0);
    QComboBox* list = MainWindow().InstList();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), QStringLiteral("MAIN BOARD"));
    EXPECT_EQ(list->itemText(2), QStringLiteral("DEVICE03"));
    EXPECT_EQ(list->currentIndex(), 0);
    // The silent slot put the program off line during the scan; the current slot answered, so
    // going on line reopened the link and connected to the Pelm.
    EXPECT_EQ(log.lines(QStringLiteral("##")),
              QStringList({QStringLiteral("################## GO OFFLINE ##"),
                           QStringLiteral("################## GO ONLINE ##")}));
    EXPECT_TRUE(CurrentInstrument.Online);
    EXPECT_EQ(MainWindow().lblStatusLine()->text(), QStringLiteral("ON-LINE"));
    EXPECT_EQ(MainWindow().lblDeviceName()->text(), QStringLiteral("PELM 12"));
    EXPECT_EQ(MainWindow().lblDeviceUserName()->text(), QStringLiteral("MAIN BOARD"));
    EXPECT_EQ(InstrumentTable[1].CtPrimary, 500);
    EXPECT_EQ(prompts.messages(), 0);

    // The operator disables the silent slot and asks for the line again.
    PendingRequests.ToolbarCommand = QStringLiteral("Offline");
    GestioneToolbar();
    EXPECT_FALSE(CurrentInstrument.Online);
    InstrumentTable[3].SlotEnable = 0;
    PendingRequests.ToolbarCommand = QStringLiteral("Online");
    GestioneToolbar();
    EXPECT_EQ(InstrumentsFound, 2);
    EXPECT_EQ(MainWindow().statusPanel(QStringLiteral("Online"))->text(), QStringLiteral("ONLINE"));
    EXPECT_TRUE(CurrentInstrument.Online);
    EXPECT_EQ(MainWindow().lblStatusLine()->text(), QStringLiteral("ON-LINE"));
    EXPECT_EQ(CurrentInstrument.StepCount, 12);

    sim.terminate();
    EXPECT_TRUE(sim.waitForFinished(kStartDeadlineMs));
}

}  // namespace
}  // namespace pelm
