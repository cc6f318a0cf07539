#pragma once

// Pelm setup pages against a simulated Pelm: the link goes over TCP on 127.0.0.1 to the
// simulator, the page logic is real, and the rest of the main loop is recorded. Texts come
// from a scratch table ("ENG T<id>") so that messages can be told by their ids.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <map>
#include <utility>
#include <vector>

#include "core/LoopFixture.h"
#include "devices/main/PelmCycle.h"
#include "link/ModBusQuery.h"
#include "link/TcpLink.h"
#include "link/TcpSocket.h"
#include "setup/pages/SetupPage.h"
#include "setup/pages/SetupTransfer.h"
#include "setup/pages/frmSetup.h"
#include "sim/SimEngine.h"
#include "sim/SimFault.h"
#include "sim/SimTcpServer.h"
#include "state/CustomSettings.h"
#include "state/DeviceStatus.h"
#include "state/InstrumentTable.h"
#include "state/PelmSetpoint.h"
#include "support/ControllerSpecs.h"
#include "support/TempDir.h"
#include "support/TextDatabase.h"
#include "texts/AskConfirm.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"

namespace pelm::test {

inline QString T(int id) {
    return QStringLiteral("ENG T%1").arg(id);
}

// The texts of the pages' own messages: "T<id>" with as many places as the text takes ("ENG
// T8231 %1 %2 %3"), so that a test sees what was put in them.
inline void AddPageTexts(std::vector<TextRow>& rows) {
    const std::map<int, int> places{{8222, 1}, {8224, 1}, {8225, 2}, {8226, 1}, {8227, 1},
                                    {8228, 1}, {8230, 1}, {8231, 3}, {8232, 4}, {8233, 2},
                                    {8234, 4}, {8235, 2}, {8236, 1}};
    for (int id = 8220; id <= 8237; ++id) {
        QString word = QStringLiteral("T") + QString::number(id);
        const auto found = places.find(id);
        for (int n = 1; found != places.end() && n <= found->second; ++n) {
            word += QStringLiteral(" %") + QString::number(n);
        }
        rows.push_back(taggedRow(id, word));
    }
    // Why a table file was refused, and the message that names it.
    for (const auto& [id, word] : std::map<int, const char*>{{8762, "T8762"},
                                                             {8763, "T8763"},
                                                             {8764, "T8764 %1 %2"},
                                                             {8765, "T8765 %1"},
                                                             {8766, "T8766 %1"},
                                                             {8767, "T8767 %1"},
                                                             {8770, "T8770 %1 %2"},
                                                             {8771, "T8771 %1"},
                                                             {8772, "T8772"}}) {
        rows.push_back(taggedRow(id, QLatin1String(word)));
    }
    // A refusal and the limit it passed, joined as the shipped table joins them.
    TextRow joined{9161, {}};
    joined.texts.fill(QStringLiteral("%1: %2"));
    rows.push_back(joined);
    rows.push_back(
        taggedRow(8603, QStringLiteral("T8603")));  // loads the bank test's file replaced
    rows.push_back(taggedRow(8633, QStringLiteral("T8633")));  // a file that would not read back
    rows.push_back(taggedRow(8634, QStringLiteral("T8634")));  // a path the test report cannot hold
    rows.push_back(taggedRow(9642, QStringLiteral("T9642 %1 %2")));  // a fraction in a field
    // What a load that stopped part-way wrote and did not; a load refused before any write.
    rows.push_back(taggedRow(8840, QStringLiteral("T8840 %1")));
    rows.push_back(taggedRow(8841, QStringLiteral("T8841 %1")));
    rows.push_back(taggedRow(8842, QStringLiteral("T8842")));
    rows.push_back(taggedRow(9643, QStringLiteral("T9643")));        // file settings not applied
    rows.push_back(taggedRow(9690, QStringLiteral("T9690 %1 %2")));  // a field that is no number
    rows.push_back(taggedRow(9672, QStringLiteral("T9672 %1 %2")));  // the bank test's file refused
    rows.push_back(taggedRow(8820, QStringLiteral("T8820")));  // a pick a held controller keeps
    // The status bar's word on a pick that waits: the job, the test, the restores off line.
    rows.push_back(taggedRow(9031, QStringLiteral("T9031a %1|T9031b %1|T9031c %1")));
}

class PagesFixture : public LoopFixture {
  protected:
    static constexpr int kConnectWaitMs = 20000;  // only a broken test waits this long

    PagesFixture() {
        std::vector<TextRow> rows;
        for (int id :
             {28,   33,   57,   78,   97,   98,   99,   100,  101,  102,  103,  104,  105,  106,
              107,  208,  331,  332,  361,  362,  500,  501,  2129, 2130, 2131, 2137, 2138, 2139,
              2140, 2141, 2142, 2143, 2146, 2147, 2148, 2149, 2161, 2162, 2163, 2164, 2169, 2198,
              2201, 2203, 2205, 2273, 2274, 2275, 2276, 7404, 8023, 8024, 8025, 8026, 9620, 9641}) {
            rows.push_back(taggedRow(id, QStringLiteral("T%1").arg(id)));
        }
        AddPageTexts(rows);
        EXPECT_TRUE(writeTextDatabase(texts_.file(QStringLiteral("texts.db")), rows));
        EXPECT_TRUE(OpenTextDatabase(texts_.file(QStringLiteral("texts.db"))));
        SetLanguage(QStringLiteral("ENG"));
        UseData(QStringLiteral(PELM_DATA_BUILD_DIR));
        rec_.ops.ModBusQuery = [](int16_t address, int16_t function, int32_t reg, int32_t value) {
            return pelm::ModBusQuery(address, function, reg, value);
        };
        rec_.ops.AskConfirm = &pelm::AskConfirm;
        // A check that judges the controller's status reads it, as on line.
        rec_.ops.LeggoDev_Status = &pelm::LeggoDev_Status;
    }

    ~PagesFixture() override {
        if (frmSetup* form = FindSetupForm()) {
            delete form;
        }
        UnloadMainWindow();
        static_cast<void>(Close_TCP());
        CloseTextDatabase();
        qunsetenv("PELM_DATA_DIR");
        CustomSettings = {};
        SetupPage = {};
        InputRow = 0;
        PelmSetpoint = 0;
        StepKvar = {};
        DeviceStatus = {};
    }

    void SetUp() override {
        ASSERT_TRUE(server_.listen()) << server_.errorString().toStdString();
        static_cast<void>(Close_TCP());
        LinkSettings.LinkType = 3;
        ASSERT_EQ(Set_TCP(QStringLiteral("127.0.0.1"), server_.port()), 1);
        ASSERT_EQ(Connect_TCP(), 1);
        ASSERT_TRUE(
            QTest::qWaitFor([] { return Stato_TCP() == TcpState::Connected; }, kConnectWaitMs));
        UsePelm(2);
        QObject::connect(&engine_, &sim::SimEngine::requestHandled, &engine_,
                         [this](const sim::SimRequest& r) { TimeOutIfSilentAt(r); });
    }

    // A Pelm of the model at slot 1, on line, as the identification leaves it.
    void UsePelm(int model, int revision = 8) {
        pelm_ = engine_.add(1, spec(sim::Family::Pelm, model, revision));
        UseInstrument(model <= 2 ? 1 : 2, static_cast<uint8_t>(model));
        const int steps = model == 2 || model == 4 ? 12 : 8;
        CurrentInstrument.StepCount = static_cast<uint8_t>(steps);
        CurrentInstrument.NormalSteps = static_cast<int16_t>(steps);
        CurrentInstrument.StaticSetup = model >= 3;
        CurrentInstrument.SwRevision = static_cast<int16_t>(revision);
    }

    static void UseData(const QString& folder) { qputenv("PELM_DATA_DIR", folder.toUtf8()); }

    // The shipped data in a scratch folder with the named table damaged: an empty line, which
    // a page or alarm table refuses as a row without limits, is added at its end.
    void UseDamagedTable(const QString& name) {
        const QDir shipped(QStringLiteral(PELM_DATA_BUILD_DIR));
        for (const QString& file : shipped.entryList(QDir::Files)) {
            QFile::remove(damaged_.file(file));
            ASSERT_TRUE(QFile::copy(shipped.filePath(file), damaged_.file(file)))
                << file.toStdString();
        }
        QFile table(damaged_.file(name));
        ASSERT_TRUE(table.open(QIODevice::Append));
        table.write("\r\n");
        UseData(damaged_.path());
    }

    // Builds the page and reads it as the read job's first step does, without the job.
    void OpenPage(const QString& page) {
        ShowSetup(page);
        ASSERT_TRUE(SetupJobs.ReadPage) << "the page table did not load";
        SetupJobs.ReadPage = false;
        ASSERT_TRUE(ReadSetup(false, false));
        ClearRecords();
    }

    // The requests since the last clear as "function:register(hex)xcount/value"; writes with
    // function 16 carry their words.
    [[nodiscard]] QStringList Requests() const {
        QStringList out;
        for (const sim::SimRequest& r : engine_.requests()) {
            QString line = QStringLiteral("%1:%2").arg(r.function).arg(r.reg, 0, 16);
            if (r.function == 6) {
                line += QStringLiteral("=%1").arg(r.count);
            } else if (r.function == 16) {
                line += QStringLiteral("=");
                for (qsizetype k = 0; k + 1 < r.data.size(); k += 2) {
                    line += QStringLiteral("[%1]").arg((static_cast<quint8>(r.data[k]) << 8) |
                                                       static_cast<quint8>(r.data[k + 1]));
                }
            } else {
                line += QStringLiteral("x%1").arg(r.count);
            }
            out << line;
        }
        return out;
    }

    // The messages (not questions) shown since the last clear, as "title|text".
    [[nodiscard]] QStringList Messages() const {
        QStringList out;
        for (const RecordingPrompts::Shown& s : prompts_.shown) {
            if (s.kind == RecordingPrompts::Kind::Message) {
                out << s.title + QLatin1Char('|') + s.text;
            }
        }
        return out;
    }

    [[nodiscard]] QStringList Questions() const {
        QStringList out;
        for (const RecordingPrompts::Shown& s : prompts_.shown) {
            if (s.kind == RecordingPrompts::Kind::Question) {
                out << s.text;
            }
        }
        return out;
    }

    void ClearRecords() {
        engine_.clearRequests();
        prompts_.shown.clear();
        prompts_.script.clear();
        rec_.clear();
    }

    // A controller that stays silent makes each request wait its whole time-out: the clock
    // moves on beyond it at each event processing of the wait.
    void LetTimeOutsPass() {
        rec_.onEvents = [this](int) { clock_.advance(10000); };
    }

    // The controller stays silent to the next request of the function to the register, and the
    // link waits out its time-out for that request alone: when the request reaches the
    // controller, the clock moves on beyond the time-out and the link's wait wakes up. (A
    // refused request needs no help: its exception reply is judged at once.)
    void LetTimeOutPassAt(int function, int reg) {
        pelm_->addFault(sim::Fault::silence().onFunction(function).onRegister(reg).forTimes(1));
        silentAt_.append({function, reg});
    }

    [[nodiscard]] static const frmSetup::Row& Row(int i) {
        const frmSetup* form = FindSetupForm();
        EXPECT_NE(form, nullptr);
        const frmSetup::Row* r = form->row(i);
        EXPECT_NE(r, nullptr);
        return *r;
    }

    void TimeOutIfSilentAt(const sim::SimRequest& r) {
        if (!r.reply.isEmpty() || !silentAt_.removeOne({r.function, r.reg})) {
            return;
        }
        clock_.advance(10000);
        Q_EMIT tcpSocket().readyRead();
    }

    TempDir texts_;
    TempDir damaged_;
    QList<std::pair<int, int>> silentAt_;  // function and register of each silent request
    sim::SimEngine engine_;
    sim::SimTcpServer server_{engine_};
    sim::SimController* pelm_ = nullptr;
};

}  // namespace pelm::test
