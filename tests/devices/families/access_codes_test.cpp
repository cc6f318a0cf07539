// Access codes taken over from Tarv and Nesk controllers when going on line.
#include <gtest/gtest.h>

#include <algorithm>

#include "devices/families/FamilyLive.h"
#include "devices/families/GoingOnline.h"
#include "link/LinkBuffers.h"
#include "support/LogCapture.h"

namespace pelm::test {
namespace {

using sim::Family;

// Fixture on the family harness: SetUp gives the program's own passwords "1" (user) and "2"
// (advanced) and opens both logins, so each test can tell whether a code read from the controller
// matches them and keeps or ends a login.
class AccessCodesTest : public FamilyLive {
  protected:
    void SetUp() override {
        UserPassword = QStringLiteral("1");
        CustomSettings.ExpPass = QStringLiteral("2");
        UserLogin = true;
        AdvancedLogin = true;
    }
    void TearDown() override {
        UserPassword.clear();
        CustomSettings.ExpPass.clear();
        DeviceAccessCodes = {};
        UserLogin = false;
    }
};

// One controller's raw register values and the text each must become. From the table: Tarv 0x8000
// reads as "-32768", Nesk 0xFFFF as "65535", and a Nesk code is padded to three digits (7 gives
// "007", 0 gives "000") while 1234 stays "1234".
struct CodeCase {
    Family family;
    int user, advanced;
    const char* userText;
    const char* advancedText;
};

const CodeCase kCodes[] = {
    {Family::Tarv, 7, 1234, "7", "1234"},
    {Family::Tarv, 0x8000, -1, "-32768", "-1"},
    {Family::Nesk, 7, 1234, "007", "1234"},
    {Family::Nesk, 0xFFFF, 0, "65535", "000"},
};

// The codes are the controller's own: they grant the logins while it is current, and the
// program's own passwords (its settings) stay as they were.
TEST_F(AccessCodesTest, CodesBecomeTheControllersOwnAndDropTheirLogins) {
    // Each case reconnects and resets the passwords, codes and logins, so nothing taken in one
    // case carries into the next.
    for (const CodeCase& c : kCodes) {
        SCOPED_TRACE(c.userText);
        // A capture per case, so the log scan at the end only sees this case's lines.
        LogCapture log;
        sim::SimController* d = connect(c.family);
        UserPassword = QStringLiteral("1");
        CustomSettings.ExpPass = QStringLiteral("2");
        DeviceAccessCodes = {};
        UserLogin = AdvancedLogin = true;
        if (c.family == Family::Tarv) {
            // The three numbers before the value are the three selection writes expected below: 15
            // to 0x5000, 0 to 0x5001 and 2 (user) or 3 (advanced) to 0x5002.
            d->parameters().set(15, 0, 2, c.user);
            d->parameters().set(15, 0, 3, c.advanced);
            LeggoDev_Password_Tarv();
            // Each code needs its full selection again, then one function 4 read of a single
            // register at 0x5004, with the user code first.
            const QStringList select2{trace(6, 0x5000, 15), trace(6, 0x5001, 0),
                                      trace(6, 0x5002, 2), trace(4, 0x5004, 1)};
            const QStringList select3{trace(6, 0x5000, 15), trace(6, 0x5001, 0),
                                      trace(6, 0x5002, 3), trace(4, 0x5004, 1)};
            EXPECT_EQ(requests(), select2 + select3);
        } else {
            // A Nesk selection needs only two writes, to 0x5000 and 0x5002, with no write to
            // 0x5001.
            d->parameters().set(0, 0, 22, c.user);
            d->parameters().set(0, 0, 23, c.advanced);
            LeggoDev_Password_Nesk();
            EXPECT_EQ(requests(), QStringList({trace(6, 0x5000, 0), trace(6, 0x5002, 22),
                                               trace(4, 0x5004, 1), trace(6, 0x5000, 0),
                                               trace(6, 0x5002, 23), trace(4, 0x5004, 1)}));
        }
        EXPECT_EQ(UserLoginPassword(), QLatin1String(c.userText));
        EXPECT_EQ(AdvancedLoginPassword(), QLatin1String(c.advancedText));
        EXPECT_EQ(UserPassword, QStringLiteral("1"));
        EXPECT_EQ(CustomSettings.ExpPass, QStringLiteral("2"));
        // In every case both codes differ from "1" and "2", so both logins end.
        EXPECT_FALSE(UserLogin);
        EXPECT_FALSE(AdvancedLogin);
        EXPECT_TRUE(std::all_of(RxBuf.begin(), RxBuf.end(), [](quint8 b) { return b == 0; }))
            << "the reply that carried the last code is wiped";
        EXPECT_EQ(RxFlagBits, 0) << "nor do the decoder's flag bits keep a piece of it";
        // Never in the debug log.
        for (const QString& line : log.all()) {
            // A line fails only when it holds both the code text and "Pass".
            EXPECT_FALSE(line.contains(QLatin1String(c.userText)) &&
                         line.contains(QStringLiteral("Pass")))
                << line.toStdString();
        }
    }
}

// The user code 1 equals the user password "1", so that login holds. The advanced code 99 differs
// from "2", so that login alone ends.
TEST_F(AccessCodesTest, UnchangedCodesKeepTheirLogins) {
    sim::SimController* tarv = connect(Family::Tarv);
    tarv->parameters().set(15, 0, 2, 1);
    tarv->parameters().set(15, 0, 3, 99);
    LeggoDev_Password_Tarv();
    EXPECT_TRUE(UserLogin);  // only the advanced code changed
    EXPECT_FALSE(AdvancedLogin);
    EXPECT_EQ(AdvancedLoginPassword(), QStringLiteral("99"));
}

TEST_F(AccessCodesTest, FailuresKeepCodesAndLogins) {
    sim::SimController* tarv = connect(Family::Tarv);
    tarv->parameters().set(15, 0, 2, 11);
    tarv->parameters().set(15, 0, 3, 22);

    // A selection write fails: nothing read, nothing changed.
    tarv->addFault(failing(0x5001).forTimes(1));
    LeggoDev_Password_Tarv();
    EXPECT_EQ(requests().size(), 2);
    EXPECT_EQ(UserLoginPassword(), QStringLiteral("1"));
    EXPECT_EQ(AdvancedLoginPassword(), QStringLiteral("2"));
    EXPECT_TRUE(UserLogin && AdvancedLogin);

    // The user code's read fails: the advanced code is still read from its own selection, and
    // the user code never becomes the expert password.
    tarv->addFault(failing(0x5004).forTimes(1));
    LeggoDev_Password_Tarv();
    EXPECT_EQ(UserLoginPassword(), QStringLiteral("1"));
    EXPECT_TRUE(UserLogin);
    EXPECT_EQ(AdvancedLoginPassword(), QStringLiteral("22"));
    EXPECT_FALSE(AdvancedLogin);

    sim::SimController* nesk = connect(Family::Nesk);
    nesk->parameters().set(0, 0, 22, 5);
    nesk->parameters().set(0, 0, 23, 6);
    UserLogin = AdvancedLogin = true;
    nesk->addFault(failing(0x5004).forTimes(1));
    LeggoDev_Password_Nesk();
    EXPECT_EQ(UserLoginPassword(), QStringLiteral("1"));
    // The user read failed, so "1" stays. The advanced 6 comes back padded as a Nesk code.
    EXPECT_EQ(AdvancedLoginPassword(), QStringLiteral("006"));
}

}  // namespace
}  // namespace pelm::test
