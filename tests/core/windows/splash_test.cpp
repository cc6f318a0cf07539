/*
 * Tests the splash window opened from the Help menu against a simulated update server: how the
 * product name is split between brand and name labels, the version text switched by a double
 * click, the update or upgrade mark chosen from the published version, the links it opens, and how
 * it closes. Each test opens the window through ShowForm and waits for its update check to finish.
 * The server records every request, so request counts show how many checks an opening made. The
 * fixture deletes any window still open, so no window or check carries over to the next test.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "base/AppVersion.h"
#include "base/OpenWindows.h"
#include "core/windows/frmSplash.h"
#include "sim/UpdateServer.h"
#include "state/CustomSettings.h"
#include "state/ProgramUpdate.h"
#include "support/TempDir.h"
#include "support/UpdateSeams.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/Picture.h"

namespace pelm {
namespace {

// Fixture with fixed names and links in the custom settings, which the window reads as it fills
// its labels.
class SplashTest : public test::UpdateServerFixture {
  protected:
    void SetUp() override {
        test::UpdateServerFixture::SetUp();
        CustomSettings.ProNaml = QStringLiteral("PELM Remote Control");
        CustomSettings.WebLabel = QStringLiteral("www.example.com");
        CustomSettings.WebLink = QStringLiteral("https://www.example.com/");
    }
    void TearDown() override {
        // A test may end with the window still open; deleting it here keeps that window and its
        // pending update check out of the next test.
        delete FindForm(QStringLiteral("frmSplash"));
        test::UpdateServerFixture::TearDown();
    }

    // Opens the window from the Help menu's way and waits for its update check.
    frmSplash* open() {
        ShowForm(QStringLiteral("frmSplash"), FormShow::Free);
        auto* window = qobject_cast<frmSplash*>(FindForm(QStringLiteral("frmSplash")));
        if (window != nullptr) {
            // Waits up to 20 s so that later checks on the update marks see the finished check; a
            // window not found comes back as null for the caller's ASSERT to stop on.
            EXPECT_TRUE(QTest::qWaitFor([window] { return window->updateCheckDone(); }, 20000));
        }
        return window;
    }

    static bool closedAfter(QPointer<frmSplash>& window) {
        // A closed window can stay alive until deferred deletions run; flushing them first means a
        // null pointer shows the window really went away, while an open window keeps it set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }
};

TEST_F(SplashTest, FillsNamesVersionAndWebLabel) {
    CustomSettings.ProNaml = QStringLiteral("Alpha Panel Manager");
    frmSplash* w = open();
    ASSERT_NE(w, nullptr);
    // The name splits after its first word, which keeps its trailing space: "Alpha Panel Manager"
    // gives brand "Alpha " and name "Panel Manager".
    EXPECT_EQ(w->Label3()->text(), QStringLiteral("Alpha "));
    EXPECT_EQ(w->Label4()->text(), QStringLiteral("Alpha "));
    EXPECT_EQ(w->Label1()->text(), QStringLiteral("Panel Manager"));
    EXPECT_EQ(w->lblProductName()->text(), QStringLiteral("Panel Manager"));
    EXPECT_EQ(w->lblVersion()->text(), AppVersion());
    EXPECT_EQ(w->Label2()->text(), AppVersion());
    EXPECT_EQ(w->labWeb()->text(), QStringLiteral("www.example.com"));
    // The twip size divided by 15 twips per pixel: 5280 / 15 = 352 and 3060 / 15 = 204.
    EXPECT_EQ(w->size(), QSize(352, 204)) << "5280 x 3060 twips";

    // A one-word name has no brand: the whole word is the name.
    const ProductNameParts single = SplitProductName(QStringLiteral("Manager"));
    EXPECT_EQ(single.Brand, QString());
    EXPECT_EQ(single.Name, QStringLiteral("Manager"));
}

TEST_F(SplashTest, VersionDoubleClickSwitchesLongAndShortForm) {
    struct Case {
        VersionNumber version;
        const char* clicks[3];
    };
    // Each row starts from the long form and toggles three times; with a zero revision both forms
    // read the same, so 10.12.0 gives "10.12" on every click.
    const Case cases[] = {
        {{1, 2, 3}, {"1.2", "1.2.3", "1.2"}},
        {{10, 12, 0}, {"10.12", "10.12", "10.12"}},
        {{2, 0, 15}, {"2.0", "2.0.15", "2.0"}},
    };
    for (const Case& c : cases) {
        // The long form the window starts with, so the first toggle gives the short form.
        QString shown = QStringLiteral("%1.%2.%3")
                            .arg(c.version.Major)
                            .arg(c.version.Minor)
                            .arg(c.version.Revision);
        for (const char* expected : c.clicks) {
            shown = ToggledVersionText(shown, c.version);
            EXPECT_EQ(shown, QLatin1String(expected));
        }
    }

    frmSplash* w = open();
    ASSERT_NE(w, nullptr);
    // A double click where the version stands reaches Label2, under the black text.
    const QPoint middle = w->lblVersion()->geometry().center();
    // childAt gives the topmost child, so this proves the double click lands on Label2 and not on
    // lblVersion.
    EXPECT_EQ(w->Frame1()->childAt(middle), w->Label2());
    QTest::mouseDClick(w->Label2(), Qt::LeftButton);
    const VersionNumber v = ProgramVersion();
    // One double click shows Major.Minor in both labels; a second one restores the full version.
    EXPECT_EQ(w->lblVersion()->text(), QStringLiteral("%1.%2").arg(v.Major).arg(v.Minor));
    EXPECT_EQ(w->Label2()->text(), w->lblVersion()->text());
    QTest::mouseDClick(w->Label2(), Qt::LeftButton);
    EXPECT_EQ(w->lblVersion()->text(), AppVersion());
}

TEST_F(SplashTest, UpdateStatesAgainstTheSimulatedServer) {
    struct Case {
        const char* name;
        int majorStep;
        bool update, upgrade, label;
    };
    // publish() offers the program's version moved by majorStep majors: newer shows the upgrade
    // mark, the same version the update mark, older neither mark nor label.
    const Case cases[] = {
        {"newer published", 1, false, true, true},
        {"same published", 0, true, false, true},
        {"older published", -1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        publish(c.majorStep);
        QPointer<frmSplash> w = open();
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(w->ImgUpdate()->isVisible(), c.update);
        EXPECT_EQ(w->ImgUpgrade()->isVisible(), c.upgrade);
        EXPECT_EQ(w->LblUpdate()->isVisible(), c.label);
        if (c.upgrade) {
            // A picture of the upgrade state, kept beside the test binary for looking at.
            w->grab().save(QStringLiteral(PELM_TEST_BINARY_DIR "/splash_upgrade.png"));
        }
        QTest::keyClick(w.data(), Qt::Key_Escape);
        EXPECT_TRUE(closedAfter(w));
    }
    // One request per opening: the three cases opened the window three times.
    EXPECT_EQ(server_.requests().size(), 3) << "each opening asks the server again";
}

TEST_F(SplashTest, UpdateLinkOpensOncePerShowing) {
    publish(1);
    frmSplash* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->LblUpdate()->cursor().shape(), Qt::PointingHandCursor);
    // The second click opens nothing more; the busy cursor marks the link as already used for this
    // showing.
    QTest::mouseClick(w->LblUpdate(), Qt::LeftButton);
    QTest::mouseClick(w->LblUpdate(), Qt::LeftButton);
    ASSERT_EQ(opener_.opened.size(), 1);
    EXPECT_EQ(opener_.opened.first().toString(), kDownload);
    EXPECT_EQ(w->LblUpdate()->cursor().shape(), Qt::BusyCursor);

    QTest::mouseClick(w->labWeb(), Qt::LeftButton);
    ASSERT_EQ(opener_.opened.size(), 2);
    EXPECT_EQ(opener_.opened.last().toString(), CustomSettings.WebLink);
}

TEST_F(SplashTest, DeadServerAndForeignLinksShowAndOpenNothing) {
    {
        // The listener is destroyed at the end of this block, so its port is closed by the time
        // the window connects and the check fails at once.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        CustomSettings.UpdateServer =
            QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    }
    // A link to a local program: clicking the web label must not open it.
    CustomSettings.WebLink = QStringLiteral("file:///usr/bin/xterm");
    frmSplash* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->ImgUpdate()->isVisible());
    EXPECT_FALSE(w->ImgUpgrade()->isVisible());
    EXPECT_FALSE(w->LblUpdate()->isVisible());
    EXPECT_TRUE(ProgramUpdate.Failed);
    QTest::mouseClick(w->labWeb(), Qt::LeftButton);
    QTest::mouseClick(w->LblUpdate(), Qt::LeftButton);
    EXPECT_TRUE(opener_.opened.isEmpty());
}

TEST_F(SplashTest, AnyKeyOrAFrameClickClosesAndReopeningLoadsAnew) {
    publish(0);
    // Each of these keys closes the window, and every opening checks the server again.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_A, Qt::Key_Space}) {
        QPointer<frmSplash> w = open();
        ASSERT_FALSE(w.isNull());
        QTest::keyClick(w.data(), key);
        EXPECT_TRUE(closedAfter(w)) << key;
    }
    QPointer<frmSplash> w = open();
    ASSERT_FALSE(w.isNull());
    QTest::mouseClick(w->Label3(), Qt::LeftButton);
    QTest::mouseClick(w->Picture1(), Qt::LeftButton);
    // Clicks on a label or the picture leave the window open; only a click on the frame's own area
    // closes it.
    EXPECT_FALSE(closedAfter(w)) << "clicks on labels and pictures do nothing";
    QTest::mouseClick(w->Frame1(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(closedAfter(w));
    // Four openings in the key loop plus this one.
    EXPECT_EQ(server_.requests().size(), 5);
}

TEST_F(SplashTest, HelpAgainWhileOpenBringsTheSameWindowWithoutASecondCheck) {
    publish(0);
    frmSplash* first = open();
    ASSERT_NE(first, nullptr);
    // A second Help while the window is open finds the same window; it is neither made again nor
    // checked again.
    ShowForm(QStringLiteral("frmSplash"), FormShow::Free);
    QCoreApplication::processEvents();
    EXPECT_EQ(FindForm(QStringLiteral("frmSplash")), first);
    EXPECT_EQ(server_.requests().size(), 1);
}

TEST_F(SplashTest, ClosingWhileTheServerHangsIsSafe) {
    // The server takes the request and never answers; the 400 ms time-out ends the check.
    server_.setSilent(true);
    http_.setTimeoutMs(400);
    ShowForm(QStringLiteral("frmSplash"), FormShow::Free);
    QPointer<frmSplash> w = qobject_cast<frmSplash*>(FindForm(QStringLiteral("frmSplash")));
    ASSERT_FALSE(w.isNull());
    // Close the window from inside the wait for the server, once the server has the request
    // (a loaded machine may take longer than a fixed delay to send it).
    bool askedWhenClosed = false;
    QTimer closer;
    closer.setInterval(10);
    // The window is the context object, so the connection goes with the window and the lambda
    // never runs on a deleted window.
    QObject::connect(&closer, &QTimer::timeout, w.data(), [this, &w, &closer, &askedWhenClosed] {
        if (server_.requests().isEmpty()) {
            return;
        }
        closer.stop();
        askedWhenClosed = true;
        w->close();
    });
    closer.start();
    EXPECT_TRUE(QTest::qWaitFor([&w] { return w.isNull(); }, 5000));
    EXPECT_TRUE(askedWhenClosed);
    // The check still ends by its time-out and records the failure after the window is gone.
    EXPECT_TRUE(QTest::qWaitFor([] { return ProgramUpdate.Failed; }, 5000))
        << "the check ends at its time-out with the window gone";
}

TEST_F(SplashTest, LogoShownOrFillingStopsAtAnUnreadableOne) {
    test::TempDir dir;
    QImage logo(80, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(dir.file(QStringLiteral("logo.png"))));
    CustomSettings.LogoPic = dir.file(QStringLiteral("logo.png"));
    publish(0);
    {
        QPointer<frmSplash> w = open();
        ASSERT_FALSE(w.isNull());
        EXPECT_FALSE(w->Picture1()->picture().isNull());
        // The picture takes the logo's own size, 80 x 40.
        EXPECT_EQ(w->Picture1()->size(), QSize(80, 40));
        EXPECT_GT(w->Label3()->y(), w->Picture1()->geometry().bottom()) << "the brand is below";
        w->grab().save(QStringLiteral(PELM_TEST_BINARY_DIR "/splash_logo.png"));
        w->close();
        ASSERT_TRUE(closedAfter(w));
    }

    CustomSettings.LogoPic = dir.file(QStringLiteral("missing.png"));
    {
        QPointer<frmSplash> w = open();
        ASSERT_FALSE(w.isNull());
        EXPECT_TRUE(w->Picture1()->picture().isNull());
        // A file that does not exist leaves the picture empty and the rest filled.
        EXPECT_EQ(w->lblVersion()->text(), AppVersion()) << "a missing logo is only left out";
        w->close();
        ASSERT_TRUE(closedAfter(w));
    }

    QFile broken(dir.file(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    CustomSettings.LogoPic = broken.fileName();
    // Only this opening's requests count for the check below.
    server_.clearRequests();
    frmSplash* w = open();
    ASSERT_NE(w, nullptr);
    // A file that exists but is not a picture stops the filling: the labels after the logo stay
    // empty.
    EXPECT_TRUE(w->lblVersion()->text().isEmpty());
    EXPECT_TRUE(w->labWeb()->text().isEmpty());
    EXPECT_TRUE(server_.requests().isEmpty()) << "the update check is skipped too";
}

}  // namespace
}  // namespace pelm
