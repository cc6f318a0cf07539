/*
 * Tests the program-update check against a simulated update server. Each fixture test first
 * publishes an update text with publishText or publishVersion, then calls Check_Update or
 * Leggi_Update. The test then reads the result from the ProgramUpdate fields, from the marks and
 * label shown on the fixture's controls, and from the requests the server recorded. The http_ and
 * opener_ seams control the network and record which links Apri_Link opened. UpdateCompare tests
 * CompareWithPublished alone, with no server.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTcpServer>
#include <QWidget>

#include <memory>

#include "sim/UpdateServer.h"
#include "state/CustomSettings.h"
#include "state/ProgramUpdate.h"
#include "support/UpdateSeams.h"
#include "texts/Texts.h"
#include "update/UpdateCheck.h"

namespace pelm {
namespace {

// The program's version moved by the given steps (a step below 0 needs a number above 0).
VersionNumber shifted(int major, int minor, int revision) {
    // Versions come from ProgramVersion, so the cases hold whatever the real version is. With
    // program 2.1.5, shifted(-1, 5, 9) gives 1.6.14: an older major even though its minor and
    // revision are larger.
    const VersionNumber v = ProgramVersion();
    return {v.Major + major, v.Minor + minor, v.Revision + revision};
}

QString versionText(const VersionNumber& v) {
    return QStringLiteral("%1.%2.%3").arg(v.Major).arg(v.Minor).arg(v.Revision);
}

// The three controls are children of window_, which is never shown. isVisibleTo therefore reports
// only what Check_Update set.
class UpdateCheckTest : public test::UpdateServerFixture {
  protected:
    void SetUp() override {
        test::UpdateServerFixture::SetUp();
        controls_.ImgUpdate = new QWidget(&window_);
        controls_.ImgUpgrade = new QWidget(&window_);
        controls_.LblUpdate = new QLabel(&window_);
        // Each control starts hidden, so any mark or label seen later was shown by the check.
        controls_.ImgUpdate->hide();
        controls_.ImgUpgrade->hide();
        controls_.LblUpdate->hide();
    }

    // Each call replaces the document at kProgramUpdatePath. The table-driven tests rely on this
    // to publish one text per case.
    void publishText(const QByteArray& text) { server_.setDocument(kProgramUpdatePath, text); }
    void publishVersion(const VersionNumber& v) {
        publishText(sim::UpdateServer::updateText(v.Major, v.Minor, v.Revision, kDownload));
    }

    // The mark shown: "", "update" or "upgrade".
    [[nodiscard]] QString shownMark() const {
        // ImgUpdate is tested first. If both marks were visible, the result would read "update".
        if (controls_.ImgUpdate->isVisibleTo(&window_)) {
            return QStringLiteral("update");
        }
        if (controls_.ImgUpgrade->isVisibleTo(&window_)) {
            return QStringLiteral("upgrade");
        }
        return {};
    }
    [[nodiscard]] bool labelShown() const { return controls_.LblUpdate->isVisibleTo(&window_); }

    QWidget window_;
    UpdateControls controls_;
};

TEST_F(UpdateCheckTest, ThreeStatesAgainstTheServer) {
    struct Case {
        const char* name;
        VersionNumber published;
        int status;
        const char* mark;
    };
    // Status 2 goes with the "upgrade" mark, 1 with "update" and 0 with no mark. The label is
    // shown for any status other than 0.
    const Case cases[] = {
        {"newer major", shifted(1, 0, 0), 2, "upgrade"},
        {"newer minor", shifted(0, 1, 0), 2, "upgrade"},
        {"newer revision", shifted(0, 0, 1), 2, "upgrade"},
        {"same version", shifted(0, 0, 0), 1, "update"},
        {"older major", shifted(-1, 5, 9), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        publishVersion(c.published);
        EXPECT_EQ(Check_Update(controls_), c.status);
        EXPECT_EQ(ProgramUpdate.Status, c.status);
        EXPECT_TRUE(ProgramUpdate.Complete);
        EXPECT_FALSE(ProgramUpdate.Failed);
        EXPECT_EQ(ProgramUpdate.Link, kDownload);
        EXPECT_EQ(ProgramUpdate.SwName, QStringLiteral("PELM Remote Control"));
        // Stage 28 is asserted after every successful check. A missing update text stops at stage
        // 10 instead.
        EXPECT_EQ(ProgramUpdate.Stage, 28);
        EXPECT_EQ(shownMark(), QLatin1String(c.mark));
        EXPECT_EQ(labelShown(), c.status != 0);
    }
    // One request per case means each check asks the server again rather than reusing an earlier
    // answer.
    EXPECT_EQ(server_.requests().size(), std::size(cases));
    EXPECT_EQ(server_.requests().first(), kProgramUpdatePath);
}

TEST_F(UpdateCheckTest, LabelTextsAndLinkPointer) {
    publishVersion(shifted(0, 0, 0));
    Check_Update(controls_);
    EXPECT_EQ(controls_.LblUpdate->text(),
              QStringLiteral("PELM Remote Control ") + GetText(2423) + QStringLiteral(" (") +
                  versionText(shifted(0, 0, 0)) + QStringLiteral(")."));
    // The arrow cursor goes with the same version and the pointing hand with a newer one. Only a
    // newer version gets a link pointer.
    EXPECT_EQ(controls_.LblUpdate->cursor().shape(), Qt::ArrowCursor);

    publishVersion(shifted(1, 0, 0));
    Check_Update(controls_);
    EXPECT_EQ(controls_.LblUpdate->text(), GetText(2424) + QStringLiteral(" (") +
                                               versionText(shifted(1, 0, 0)) +
                                               QStringLiteral(")."));
    EXPECT_EQ(controls_.LblUpdate->cursor().shape(), Qt::PointingHandCursor);
    // Because shownMark looks at ImgUpdate first, this passes only if the second check hid the
    // "update" mark from the first check and showed ImgUpgrade.
    EXPECT_EQ(shownMark(), QStringLiteral("upgrade")) << "the up-to-date mark was hidden again";
}

TEST_F(UpdateCheckTest, UpdateTextCases) {
    struct Case {
        const char* name;
        QByteArray text;
        bool complete;
        bool failed;
        int build;
    };
    // In "minor 300 fails", the build is still 4 because [R_BU] came before the bad line. "halves
    // go to even" reads 2.5 as 2. Complete needs an exact [END] after [START], yet lines after
    // [END] are still read.
    const Case cases[] = {
        {"LF line ends are read too", "[START]\n[R_MA] 1\n[R_MI] 2\n[R_BU] 3\n[END]\n", true, false,
         3},
        {"end key in lower case: not complete", "[START]\r\n[R_BU] 3\r\n[end]\r\n", false, false,
         3},
        {"no start line: nothing read", "[R_BU] 3\r\n[END]\r\n", false, false, 0},
        {"start line with blanks around it", "  [START]  \r\n[R_BU] 3\r\n[END]\r\n", true, false,
         3},
        {"minor 300 fails", "[START]\r\n[R_BU] 4\r\n[R_MI] 300\r\n[END]\r\n", false, true, 4},
        {"negative number fails", "[START]\r\n[R_BU] -1\r\n[END]\r\n", false, true, 0},
        {"number followed by letters", "[START]\r\n[R_BU] 7abc\r\n[END]\r\n", true, false, 7},
        {"no number gives 0", "[START]\r\n[R_BU] abc\r\n[END]\r\n", true, false, 0},
        {"halves go to even", "[START]\r\n[R_BU] 2.5\r\n[END]\r\n", true, false, 2},
        {"lines after the end are read", "[START]\r\n[END]\r\n[R_BU] 9\r\n", true, false, 9},
        {"a repeated key keeps its last value", "[START]\r\n[R_BU] 1\r\n[R_BU] 5\r\n[END]\r\n",
         true, false, 5},
        {"unknown keys are skipped", "[START]\r\n[XX_Y] 1\r\n[R_BU] 6\r\n[END]\r\n", true, false,
         6},
        {"empty document", "", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        publishText(c.text);
        Leggi_Update();
        EXPECT_EQ(ProgramUpdate.Complete, c.complete);
        EXPECT_EQ(ProgramUpdate.Failed, c.failed);
        EXPECT_EQ(ProgramUpdate.Build, c.build);
    }
}

TEST_F(UpdateCheckTest, NothingShownWhenTheCheckStopsEarly) {
    publishVersion(shifted(1, 0, 0));
    const auto checkShowsNothing = [this](const char* why) {
        SCOPED_TRACE(why);
        EXPECT_EQ(Check_Update(controls_), 0);
        EXPECT_EQ(shownMark(), QString());
        EXPECT_FALSE(labelShown());
    };

    // Without a connection, no request is made and ProgramUpdate.Link keeps its old value.
    http_.connected = false;
    ProgramUpdate.Link = QStringLiteral("kept");
    checkShowsNothing("no network");
    EXPECT_EQ(ProgramUpdate.Link, QStringLiteral("kept")) << "not even reset without a network";
    EXPECT_TRUE(server_.requests().isEmpty());
    http_.connected = true;

    // A ComName that differs from kCompany stops the check before any request, without marking it
    // failed. ComName is restored so the next step runs.
    CustomSettings.ComName = QStringLiteral("nerbis electric");
    checkShowsNothing("another edition (the company is compared exactly)");
    EXPECT_TRUE(server_.requests().isEmpty());
    EXPECT_FALSE(ProgramUpdate.Failed);
    CustomSettings.ComName = kCompany;

    // The server answers, but with no document: the check fails at stage 10 and shows nothing.
    server_.removeDocument(kProgramUpdatePath);
    checkShowsNothing("no update text on the server");
    EXPECT_TRUE(ProgramUpdate.Failed);
    EXPECT_EQ(ProgramUpdate.Stage, 10);
}

TEST_F(UpdateCheckTest, DeadOrHangingServerFailsWithoutHanging) {
    publishVersion(shifted(1, 0, 0));
    {
        // A port where nobody listens any more.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        CustomSettings.UpdateServer =
            QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    }
    EXPECT_EQ(Check_Update(controls_), 0);
    EXPECT_TRUE(ProgramUpdate.Failed);

    CustomSettings.UpdateServer = server_.baseAddress();
    // A silent server takes the request but never answers. The 300 ms timeout makes the check
    // return 0 and fail instead of waiting. The recorded request shows the failure came from the
    // missing reply.
    server_.setSilent(true);
    http_.setTimeoutMs(300);
    EXPECT_EQ(Check_Update(controls_), 0);
    EXPECT_TRUE(ProgramUpdate.Failed);
    EXPECT_EQ(server_.requests(), QStringList{kProgramUpdatePath}) << "the request did arrive";
    EXPECT_EQ(shownMark(), QString());
}

TEST_F(UpdateCheckTest, OnlyWebAddressesAreAskedOrOpened) {
    publishVersion(shifted(1, 0, 0));
    // Each base is empty, has a scheme other than http, or has no host. None of them leads to a
    // request.
    for (const char* base : {"", "ftp://127.0.0.1/", "file:///etc", "127.0.0.1", "http://"}) {
        SCOPED_TRACE(base);
        CustomSettings.UpdateServer = QString::fromLatin1(base);
        EXPECT_EQ(Check_Update(controls_), 0);
        EXPECT_TRUE(ProgramUpdate.Failed);
    }
    EXPECT_TRUE(server_.requests().isEmpty());

    // Accepted links reach opener_ trimmed and with a lower-case scheme, as opened[1] and
    // opened[2] show. The eight refused links never reach it, so exactly three are opened.
    for (const char* link : {"http://www.example.com/a", "HTTPS://www.example.com/b?c=d",
                             " https://www.example.com/c "}) {
        EXPECT_TRUE(Apri_Link(QString::fromLatin1(link))) << link;
    }
    for (const char* link : {"file:///etc/passwd", "/usr/bin/xterm", "xterm", "javascript:alert(1)",
                             "ftp://www.example.com/", "mailto:a@example.com", "", "https://"}) {
        EXPECT_FALSE(Apri_Link(QString::fromLatin1(link))) << link;
    }
    ASSERT_EQ(opener_.opened.size(), 3);
    EXPECT_EQ(opener_.opened[1].toString(), QStringLiteral("https://www.example.com/b?c=d"));
    EXPECT_EQ(opener_.opened[2].toString(), QStringLiteral("https://www.example.com/c"));
}

TEST(UpdateCompare, PublishedAgainstProgram) {
    struct Case {
        VersionNumber program;
        int major, minor, build;
        int status;
    };
    // Major is compared first, then minor, then build. For example, program 2.0.99 against 2.1.0
    // gives 2 because minor 1 exceeds 0, whatever the build. Program 2.2.0 against 2.1.5 gives 0.
    const Case cases[] = {
        {{2, 9, 9}, 3, 0, 0, 2}, {{2, 1, 7}, 2, 1, 5, 1}, {{2, 2, 0}, 2, 1, 5, 0},
        {{2, 1, 5}, 2, 1, 5, 1}, {{2, 1, 4}, 2, 1, 5, 2}, {{2, 0, 99}, 2, 1, 0, 2},
        {{3, 0, 0}, 2, 9, 9, 0}, {{0, 0, 0}, 0, 0, 0, 1}, {{1, 255, 255}, 2, 0, 0, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareWithPublished(c.program, c.major, c.minor, c.build), c.status)
            << c.program.Major << "." << c.program.Minor << "." << c.program.Revision << " vs "
            << c.major << "." << c.minor << "." << c.build;
    }
}

// A version value is the number it begins with: one that goes on with letters reads as that
// number, and the check goes on.
TEST_F(UpdateCheckTest, AVersionValueIsTheNumberItBeginsWith) {
    // A trailing note after a space is read like trailing letters: only the leading number counts,
    // and the text is neither failed nor incomplete.
    const struct {
        const char* name;
        QByteArray text;
        int build;
    } cases[] = {
        {"letters after the number", "[START]\r\n[R_BU] 7abc\r\n[END]\r\n", 7},
        {"a note after the number", "[START]\r\n[R_BU] 7 (beta)\r\n[END]\r\n", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        publishText(c.text);
        Leggi_Update();
        EXPECT_FALSE(ProgramUpdate.Failed);
        EXPECT_TRUE(ProgramUpdate.Complete);
        EXPECT_EQ(ProgramUpdate.Build, c.build);
    }
}

}  // namespace
}  // namespace pelm
