/*
 * Tests the TCP link's global functions against a QTcpServer on 127.0.0.1. Set_TCP stores an
 * address while the link is Closed, and refuses one once the link is connected or in error.
 * Connect_TCP starts a connection that the event loop finishes later, and Stato_TCP and
 * TcpLinkStatus report the state reached. The fixture closes the link before and after each test,
 * so each test starts from Closed. waitForState keeps events running, which is what moves the link
 * between states.
 */
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "link/TcpLink.h"

namespace pelm {
namespace {

constexpr int kWaitMs = 20000;  // only a broken test waits this long

class TcpLinkTest : public ::testing::Test {
  protected:
    // Close_TCP answers 1 even on a link that is already closed, which SetUp relies on whatever
    // the previous test left.
    void SetUp() override { ASSERT_EQ(Close_TCP(), 1); }
    void TearDown() override { static_cast<void>(Close_TCP()); }

    static bool waitForState(int16_t state) {
        // qWaitFor processes events while it polls, so the socket's signals reach the link; it
        // returns false after kWaitMs.
        return QTest::qWaitFor([state] { return Stato_TCP() == state; }, kWaitMs);
    }
};

TEST(TcpStateTexts, FollowTheStateTable) {
    struct Case {
        int16_t state;
        const char* text;
        QColor colour;
    };
    const QColor grey(192, 192, 192);
    const QColor green(0, 255, 0);
    const QColor yellow(255, 255, 0);
    // States 0 to 9 each have their own text and colour; numbers outside the table, such as 12 and
    // -3, read "<?> " and the number, in yellow.
    const Case cases[] = {
        {0, "Closed", grey},
        {1, "Open", green},
        {2, "Listening", yellow},
        {3, "Connection pending", yellow},
        {4, "Resolving host", yellow},
        {5, "Host resolved", QColor(251, 210, 21)},
        {6, "Connecting", QColor(243, 120, 63)},
        {7, "Connected", green},
        {8, "Peer is closing the connection", grey},
        {9, "Error", QColor(255, 0, 0)},
        {12, "<?> 12", yellow},
        {-3, "<?> -3", yellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(TcpStateText(c.state), QString::fromLatin1(c.text));
        EXPECT_EQ(TcpStateColour(c.state), c.colour);
    }
}

TEST(TcpAddressBoxes, AreJoinedAsTyped) {
    // The boxes are joined with dots as typed, with no range or digit check; an empty box leaves
    // two dots in a row.
    EXPECT_EQ(Get_IP_Options({QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("1"),
                              QStringLiteral("10")}),
              QStringLiteral("192.168.1.10"));
    EXPECT_EQ(Get_IP_Options(
                  {QStringLiteral("300"), QString(), QStringLiteral("x"), QStringLiteral("1")}),
              QStringLiteral("300..x.1"));
}

TEST_F(TcpLinkTest, ConnectsOnlyFromClosedAndPublishesItsState) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    EXPECT_EQ(Stato_TCP(), TcpState::Closed);
    // 70000 does not fit a 16-bit port, so Set_TCP refuses it.
    EXPECT_EQ(Set_TCP(QStringLiteral("127.0.0.1"), 70000), TcpRefused);
    ASSERT_EQ(Set_TCP(QStringLiteral("127.0.0.1"), server.serverPort()), 1);
    ASSERT_EQ(Connect_TCP(), 1);
    // The connection comes up later, through the event loop.
    EXPECT_EQ(Stato_TCP(), TcpState::Connecting);
    ASSERT_TRUE(waitForState(TcpState::Connected));

    EXPECT_EQ(TcpLinkStatus.State, TcpState::Connected);
    EXPECT_EQ(TcpLinkStatus.Text, QStringLiteral("Connected"));
    EXPECT_EQ(TcpLinkStatus.Colour, QColor(0, 255, 0));
    EXPECT_TRUE(TcpLinkStatus.Local.startsWith(QStringLiteral("127.0.0.1 [")));
    EXPECT_EQ(TcpLinkStatus.Remote, QStringLiteral("127.0.0.1 [%1]").arg(server.serverPort()));

    // Neither a second connect nor a new address touches a live connection.
    EXPECT_EQ(Connect_TCP(), TcpWrongState);
    EXPECT_EQ(Set_TCP(QStringLiteral("127.0.0.2"), 1), TcpWrongState);
    EXPECT_EQ(Stato_TCP(), TcpState::Connected);
    // The remote text still names the first port, so the refused Set_TCP stored nothing.
    EXPECT_EQ(TcpLinkStatus.Remote, QStringLiteral("127.0.0.1 [%1]").arg(server.serverPort()));

    EXPECT_EQ(Close_TCP(), 1);
    EXPECT_EQ(Stato_TCP(), TcpState::Closed);
}

// An address that was never set names no controller: nothing leaves the program.
TEST_F(TcpLinkTest, NoConnectionToAnUnsetAddress) {
    // Set_TCP stores each of these; only Connect_TCP refuses them.
    for (const char* host : {"0.0.0.0", "::", ""}) {
        SCOPED_TRACE(host);
        ASSERT_EQ(Set_TCP(QString::fromLatin1(host), 502), 1);
        EXPECT_EQ(Connect_TCP(), TcpRefused);
        EXPECT_EQ(Stato_TCP(), TcpState::Closed);
    }
}

TEST_F(TcpLinkTest, APeerThatClosesLeavesState8UntilClosed) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    ASSERT_EQ(Set_TCP(QStringLiteral("127.0.0.1"), server.serverPort()), 1);
    ASSERT_EQ(Connect_TCP(), 1);
    ASSERT_TRUE(server.waitForNewConnection(kWaitMs));
    ASSERT_TRUE(waitForState(TcpState::Connected));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_NE(peer, nullptr);
    peer->close();

    ASSERT_TRUE(waitForState(TcpState::PeerClosing));
    // Another 50 ms of events shows that state 8 holds: the link does not move to Closed or Error
    // on its own.
    QTest::qWait(50);
    EXPECT_EQ(Stato_TCP(), TcpState::PeerClosing);
    EXPECT_EQ(TcpLinkStatus.Colour, QColor(192, 192, 192));
    EXPECT_EQ(Connect_TCP(), TcpWrongState);
    EXPECT_EQ(Close_TCP(), 1);
    EXPECT_EQ(Stato_TCP(), TcpState::Closed);
}

TEST_F(TcpLinkTest, ARefusedConnectionLeavesState9UntilClosed) {
    quint16 port = 0;
    {
        QTcpServer probe;  // a port that nobody listens on any more
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    ASSERT_EQ(Set_TCP(QStringLiteral("127.0.0.1"), port), 1);
    ASSERT_EQ(Connect_TCP(), 1);
    ASSERT_TRUE(waitForState(TcpState::Error));
    QTest::qWait(50);
    EXPECT_EQ(Stato_TCP(), TcpState::Error);
    EXPECT_EQ(TcpLinkStatus.Text, QStringLiteral("Error"));
    // Set_TCP is refused in Error as in Connected, and accepted again once Close_TCP has brought
    // the link back to Closed.
    EXPECT_EQ(Set_TCP(QStringLiteral("127.0.0.1"), port), TcpWrongState);
    EXPECT_EQ(Close_TCP(), 1);
    EXPECT_EQ(Stato_TCP(), TcpState::Closed);
    EXPECT_EQ(Set_TCP(QStringLiteral("127.0.0.1"), port), 1);
}

}  // namespace
}  // namespace pelm
