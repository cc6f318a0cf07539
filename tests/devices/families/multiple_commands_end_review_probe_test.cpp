// Reviewer's probe: the multiple-command window's run against a Tarv that has fallen silent, ended
// by the operator (Exit, or the window's close) inside the wait for the first silent reply. The
// end is the operator's: no box reports the silence as the program's failure or holds the end,
// no more requests go out than the silence rule allows, and Exit ends the program once.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <utility>

#include "base/LoopOperations.h"
#include "devices/families/frmComandiMultipli.h"
#include "link/JobSilence.h"
#include "support/JobHarness.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace multiple_commands_end_review_probe {

TEST(MultipleCommandsEndReview, AnEndInsideASilentCommandEndsQuietly) {
    struct Case {
        const char* name;
        int firstBox;
        bool exit;
    };
    const Case cases[] = {
        {"a command without restart, Exit", 0, true},
        {"a command that asks for the restart, Exit", 9, true},
        {"a command without restart, the window closed", 0, false},
        {"a command that asks for the restart, the window closed", 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimInstallation installation;
        TarvOnLineAtSlotOne(installation, 4);
        int ended = 0;
        LoopOperations ops = loopOps();
        ops.EndProcess = [&ended] { ++ended; };
        setLoopOps(&ops);
        const QPointer<frmComandiMultipli> window =
            qobject_cast<frmComandiMultipli*>(ShownForm("frmComandiMultipli"));
        ASSERT_NE(window, nullptr);
        for (const int box : {c.firstBox, 12, 13, 15, 16}) {
            window->chkComando(box)->setChecked(true);
        }
        installation.engine.controller(1)->setSilent(true);
        installation.engine.clearRequests();
        installation.prompts.shown.clear();
        bool asked = false;
        const QMetaObject::Connection hook =
            QObject::connect(&installation.engine, &sim::SimEngine::requestHandled, [&]() {
                if (std::exchange(asked, true)) {
                    return;
                }
                QTimer::singleShot(0, [&c, window] {
                    if (c.exit) {
                        MainWindow().menuItem(QStringLiteral("mnuExit"))->trigger();
                    } else if (window != nullptr) {
                        window->close();
                    }
                });
            });
        window->cmdEsegui()->click();
        PassServingRequests();
        QObject::disconnect(hook);
        EXPECT_TRUE(asked);
        EXPECT_LE(installation.engine.requests().size(), kSilentRequestsInARow)
            << installation.engine.traces().join(' ').toStdString();
        QStringList boxes;
        for (const RecordingPrompts::Shown& s : installation.prompts.shown) {
            if (s.kind == RecordingPrompts::Kind::Message) {
                boxes << s.text;
            }
        }
        EXPECT_EQ(boxes, QStringList{}) << boxes.join('|').toStdString();
        EXPECT_EQ(ended, c.exit ? 1 : 0);
        delete window.data();
        setLoopOps(nullptr);
    }
}

}  // namespace multiple_commands_end_review_probe
}  // namespace pelm::test
