/*
 * Checks the ping helpers: each status code maps to its text, invalid addresses are refused
 * without sending an echo, and the loopback answers. `Ping` returns the status and also stores it
 * in the reply, and `Ping_Host` reports through prompts captured by `RecordingPrompts`.
 */
#include <gtest/gtest.h>

#include "link/Ping.h"
#include "support/RecordingPrompts.h"

namespace pelm {
namespace {

TEST(PingStatus, TextsFollowTheStatusTable) {
    // Codes outside the table get the same fallback text, including the neighbours of listed codes
    // (11019) and values below or near zero.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "Success"},
        {11001, "Buffer Too Small"},
        {11002, "Destination Net Unreachable"},
        {11003, "Destination Host Unreachable"},
        {11004, "Destination Protocol Unreachable"},
        {11005, "Destination Port Unreachable"},
        {11006, "No Resources"},
        {11007, "Bad Option"},
        {11008, "Hardware Error"},
        {11009, "Packet Too Big"},
        {11010, "Request Timed Out"},
        {11011, "Bad Request"},
        {11012, "Bad Route"},
        {11013, "TimeToLive Expired Transit"},
        {11014, "TimeToLive Expired Reassembly"},
        {11015, "Parameter Problem"},
        {11016, "Source Quench"},
        {11017, "Option Too Big"},
        {11018, "Bad Destination"},
        {11032, "Negotiating IPSEC"},
        {11050, "General Failure"},
        {-1, "Unknown Response"},
        {11019, "Unknown Response"},
        {1, "Unknown Response"},
    };
    for (const auto& [status, text] : cases) {
        EXPECT_EQ(GetStatusCode(status), QString::fromLatin1(text)) << status;
    }
}

TEST(Ping, AnInvalidAddressAnswersWithoutAnEcho) {
    test::RecordingPrompts prompts;
    // Incomplete, all-zero, broadcast, out-of-range, named, padded and IPv6 addresses are all
    // refused.
    for (const char* address : {"192.168.1", "", "0.0.0.0", "255.255.255.255", "256.1.1.1",
                                "a.b.c.d", "1.2.3.4.5", "127.0.0.1 ", "localhost", "::1"}) {
        SCOPED_TRACE(address);
        PingReply reply;
        // Preset so the check below proves `Ping` overwrites the status instead of leaving the old
        // one.
        reply.Status = 99;
        EXPECT_EQ(Ping(QString::fromLatin1(address), 50, reply), -1);
        EXPECT_EQ(reply.Status, -1);
    }
    // A refused address still yields one prompt when asked for: "Ping Error", the address and the
    // status text, each on its own line, with the critical icon.
    EXPECT_FALSE(Ping_Host(QStringLiteral("192.168.1"), true));
    ASSERT_EQ(prompts.shown.size(), 1U);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Ping Error\r\n192.168.1\r\nUnknown Response"));
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Critical);
}

TEST(Ping, TheLoopbackAnswers) {
    PingReply reply;
    const int32_t status = Ping(QStringLiteral("127.0.0.1"), 2000, reply);
    // Ping gives -1 when it cannot send at all, so the test skips rather than fails.
    if (status == -1) {
        GTEST_SKIP() << "this machine gives no ICMP socket (neither datagram nor raw)";
    }
    EXPECT_EQ(status, 0);
    EXPECT_GE(reply.EchoMs, 0);

    test::RecordingPrompts prompts;
    // The 50 ms of the check are plenty for the loopback.
    EXPECT_TRUE(Ping_Host(QStringLiteral("127.0.0.1"), false));
    // With false, a success shows no prompt.
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(Ping_Host(QStringLiteral("127.0.0.1"), true));
    ASSERT_EQ(prompts.shown.size(), 1U);
    // The echo time sits between the brackets, so only the text around it is checked.
    EXPECT_TRUE(prompts.shown[0].text.startsWith(QStringLiteral("Ping 127.0.0.1\r\nSuccess [")));
    EXPECT_TRUE(prompts.shown[0].text.endsWith(QStringLiteral("ms]")));
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Information);
}

}  // namespace
}  // namespace pelm
