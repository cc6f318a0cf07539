// Probes (fresh eyes on the data log's held samples): a healthy controller on a pty answers every
// read at once. A sample is held until a look after its last reply has judged it; these probes
// end the program (the database's close, as every way out closes it, then a new run) right after
// a sample was taken, and count what the next run finds in the log.
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "DataLogFixture.h"
#include "base/Pause.h"
#include "datalog/DataLogBacklogFile.h"
#include "link/LatePeers.h"
#include "link/LinkToPeer.h"
#include "link/ReplyLedger.h"
#include "link/SchedulePeers.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "state/LinkSettings.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"

namespace pelm {
namespace {

int registerOf(const QByteArray& request) {
    if (request.size() < 4) {
        return -1;
    }
    return (static_cast<uint8_t>(request[2]) << 8) | static_cast<uint8_t>(request[3]);
}

class HeldSampleAtExitReviewProbe : public test::DataLogDatabase {
  protected:
    void SetUp() override {
        test::DataLogDatabase::SetUp();
        ForgetReplies();
    }
    void TearDown() override {
        ForgetReplies();
        test::DataLogDatabase::TearDown();
    }

    bool setUpLog() {
        if (!peer_.open()) {
            return false;
        }
        LinkSettings.LinkType = 1;
        LinkSettings.ComPort = 1;
        LinkSettings.ComDevice = peer_.device();
        ApriCom(1, QStringLiteral("9600,n,8,1"));
        if (!serialPort().isOpen()) {
            return false;
        }
        peer_.onRequest = [this](const QByteArray& request, const test::SchedulePeer::Send& send) {
            const auto it = values_.find(registerOf(request) + 1);
            const int value = it == values_.end() ? 0 : it->second;
            send(test::rtu({1, 4, 4, 0, 0, 0, static_cast<uint8_t>(value)}), 5);
        };
        installation_.enable(1);
        identify(1, sim::Family::Pelm);
        int entry = 1;
        for (const auto& [reg, value] : values_) {
            defineMeasure(1, entry++, reg, 0, 0, QString());
        }
        logItems({{1, 1}, {1, 2}});
        LogSettings.Interval = 60;
        return true;
    }

    // The program ends: the database closes as at every way out, the process's memory is gone,
    // and the next run opens the log and lets its first pass store what waited.
    void endAndStartAgain() {
        CloseProgramDatabase();
        ResetDataLogger();
        ForgetReplies();
        ASSERT_TRUE(OpenProgramDatabase(ProgramDatabasePath(dir.path())));
        LogSettings.Interval = std::numeric_limits<decltype(LogSettings.Interval)>::max();
        LastLogSample = TimerSec();
        RegistraLog();
    }

    std::map<int, int> values_{{0x1000, 95}, {0x1002, 40}};
    test::SchedulePtyPeer peer_;
    test::InstallationRecords installation_;
    test::RecordingPrompts prompts_;
    test::LogCapture log_;
    test::FreshLinks links_;
};

// The last pass before Exit took a sample (the log's interval came due in it): the next run finds
// it, as it finds a sample the database could not take before the end.
TEST_F(HeldSampleAtExitReviewProbe, ASampleTakenInTheLastPassBeforeExitIsKept) {
    ASSERT_TRUE(setUpLog());
    LastLogSample = TimerSec() - 120.0;
    RegistraLog();
    test::runEvents(100);
    endAndStartAgain();
    EXPECT_EQ(records().size(), 1U) << "the sample of the last pass is lost at the end";
}

// Beside it, what holds: a sample followed by one more pass of the logger before the end is kept.
TEST_F(HeldSampleAtExitReviewProbe, ASampleJudgedByAPassBeforeExitIsKept) {
    ASSERT_TRUE(setUpLog());
    LastLogSample = TimerSec() - 120.0;
    RegistraLog();
    test::runEvents(100);
    RegistraLog();
    endAndStartAgain();
    EXPECT_EQ(records().size(), 1U);
}

// An item is removed in the options window (its OK rebuilds the value fields) between a sample
// and the pass that judges it: the sample was read for the items as they were. Its values must
// go under their own items (or not at all), never under the items that moved into their places.
TEST_F(HeldSampleAtExitReviewProbe, AHeldSampleKeepsItsValuesUnderTheirOwnItems) {
    ASSERT_TRUE(setUpLog());
    LastLogSample = TimerSec() - 120.0;
    RegistraLog();
    test::runEvents(100);
    RemoveLogItem(1);  // the options window's OK removes the first item, 95
    RicreaTabellaLog();
    CalcolaUnitaLog();
    RegistraLog();
    const std::vector<QStringList> rows = records();
    ASSERT_LE(rows.size(), 1U);
    for (const QStringList& row : rows) {
        const QString value = row.value(0);
        EXPECT_TRUE(value == QStringLiteral("40") || value == QStringLiteral("-") ||
                    value.isEmpty())
            << "the item left (40) stored " << value.toStdString();
    }
}

}  // namespace
}  // namespace pelm
