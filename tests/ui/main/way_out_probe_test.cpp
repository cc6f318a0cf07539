// Reviewer's probes of the program's one way out: the end of a command-line load and the windows
// that keep their edits, driven through the main window's own ways out.

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <string>

#include "core/LoopFixture.h"
#include "devices/families/frmPageInfo.h"
#include "state/AppFolders.h"
#include "state/CommandLineOptions.h"
#include "state/CoreFlags.h"
#include "support/TempDir.h"
#include "texts/AskConfirm.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm {
namespace {

class WayOutProbe : public test::LoopFixture {
  protected:
    ~WayOutProbe() override {
        AppFolders = {};
        ExitStatus = kExitOk;
    }

    void settle() {
        for (int turn = 0; turn < 10; ++turn) {
            QCoreApplication::processEvents();
        }
    }

    frmMain window_;
};

// A file named on the command line is written and checked, and its load's end takes the way out;
// a window the operator opened meanwhile holds an edit not sent, and he keeps it (No), so the
// program goes on. When he later leaves by Exit or
// the close box, the load had succeeded, and the program ends with the success status: that the
// load is over is a fact of the run, not of the way out that stopped (once it went with that way
// out, and every later end was taken for one that came before the file was written).
TEST_F(WayOutProbe, ALoadOverKeepsItsStatusWhenAKeptEditPutsTheEndOff) {
    test::TempDir user;
    AppFolders.UserDataDir = user.path() + QLatin1Char('/');
    rec_.ops.AskConfirm = [](const QString& text, bool plain) { return AskConfirm(text, plain); };
    for (const char* later : {"Exit", "close box"}) {
        SCOPED_TRACE(later);
        CommandLineOptions.LoadFileMode = true;
        ExitStatus = kExitOk;  // the load wrote the file and found it in the controller
        const QPointer<frmPageInfo> page = new frmPageInfo(&window_);
        page->show();
        QTest::keyClicks(page->txtLine(2), QStringLiteral("Hall B"));
        rec_.clear();
        prompts_.answer(PromptAnswer::No);
        frmMainEvents::CommandLineLoadOver();
        settle();
        ASSERT_FALSE(rec_.called(QStringLiteral("EndProcess")));
        ASSERT_TRUE(page != nullptr && page->isVisible());

        prompts_.answer(PromptAnswer::Yes);
        if (std::string(later) == "Exit") {
            frmMainEvents::mnuExit_Click();
        } else {
            window_.show();
            window_.close();
        }
        settle();
        EXPECT_TRUE(rec_.called(QStringLiteral("EndProcess")));
        EXPECT_EQ(ExitStatus, kExitOk) << "a load that succeeded is told to its caller as failed";
        delete page.data();
    }
}

}  // namespace
}  // namespace pelm
