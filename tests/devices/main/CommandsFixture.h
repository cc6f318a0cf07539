#pragma once

// Commands against simulated controllers: the program's link goes over TCP on 127.0.0.1 to
// the simulator, the device commands and set-point writer are the real ones, and every other
// operation of the main loop is recorded. The texts that the commands ask and show come from
// a scratch translations table, so that a question can be told by its text ids.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>

#include <vector>

#include "core/LoopFixture.h"
#include "devices/main/PelmCommands.h"
#include "devices/main/PelmCycle.h"
#include "devices/main/frmFrontOrvo.h"
#include "link/ModBusQuery.h"
#include "link/TcpLink.h"
#include "sim/SimEngine.h"
#include "sim/SimTcpServer.h"
#include "state/CustomSettings.h"
#include "state/DeviceStatus.h"
#include "state/FamilyData.h"
#include "state/GaugeSelection.h"
#include "state/PelmSetpoint.h"
#include "support/ControllerSpecs.h"
#include "support/TempDir.h"
#include "support/TextDatabase.h"
#include "texts/AskConfirm.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"

namespace pelm::test {

// "ENG T<id>": the text of an id in the scratch table.
inline QString T(int id) {
    return QStringLiteral("ENG T%1").arg(id);
}

// The normal form of a confirmation: the text, ": " and text 500.
inline QString Confirmation(const QString& text) {
    return text + QStringLiteral(": ") + T(500);
}

class CommandsFixture : public LoopFixture {
  protected:
    static constexpr int kConnectWaitMs = 20000;  // only a broken test waits this long
    static constexpr int kPelm = 1;               // slave addresses of the simulated controllers
    static constexpr int kTarv = 2;
    static constexpr int kNesk = 3;

    CommandsFixture() {
        std::vector<TextRow> rows;
        for (int id : {2,    28,   33,   57,   104,  500,  501,  2115, 2116, 2117, 2118,
                       2120, 2121, 2122, 2123, 2158, 2159, 2160, 2165, 2172, 2178, 2194,
                       2195, 2274, 8601, 8602, 8604, 8605, 8606, 8607, 9010}) {
            rows.push_back(taggedRow(id, QStringLiteral("T%1").arg(id)));
        }
        // A word dropped off line is told by its name.
        rows.push_back(taggedRow(9048, QStringLiteral("T9048 %1")));
        // Words dropped together off line are named together, without or with other work.
        rows.push_back(taggedRow(9146, QStringLiteral("T9146 %1")));
        rows.push_back(taggedRow(9147, QStringLiteral("T9147 %1")));
        EXPECT_TRUE(writeTextDatabase(texts_.file(QStringLiteral("texts.db")), rows));
        EXPECT_TRUE(OpenTextDatabase(texts_.file(QStringLiteral("texts.db"))));
        SetLanguage(QStringLiteral("ENG"));

        pelm_ = AddController(kPelm, sim::Family::Pelm, 2);
        tarv_ = AddController(kTarv, sim::Family::Tarv, 10);
        nesk_ = AddController(kNesk, sim::Family::Nesk, 13);
        // In manual mode, where its steps may be switched from the program, as its status read
        // told.
        pelm_->setManual();
        DeviceStatus.Read = true;
        DeviceStatus.Manual = true;
        UseRealCommands();
    }

    ~CommandsFixture() override {
        UnloadMainWindow();
        static_cast<void>(Close_TCP());
        CloseTextDatabase();
        CustomSettings = {};
        TarvData = {};
        NeskData = {};
        GaugeSelection = {};
        StepInMarks = {};
        PelmSetpoint = 0;
    }

    void SetUp() override {
        ASSERT_TRUE(server_.listen()) << server_.errorString().toStdString();
        static_cast<void>(Close_TCP());
        LinkSettings.LinkType = 3;
        ASSERT_EQ(Set_TCP(QStringLiteral("127.0.0.1"), server_.port()), 1);
        ASSERT_EQ(Connect_TCP(), 1);
        ASSERT_TRUE(
            QTest::qWaitFor([] { return Stato_TCP() == TcpState::Connected; }, kConnectWaitMs));
        UseInstrument(1, 2);
    }

    sim::SimController* AddController(int address, sim::Family family, int model) {
        return engine_.add(address, spec(family, model));
    }

    // The commands and the device link are real; the rest of the loop stays recorded.
    void UseRealCommands() {
        LoopOperations& o = rec_.ops;
        o.ModBusQuery = [](int16_t address, int16_t function, int32_t reg, int32_t value) {
            return pelm::ModBusQuery(address, function, reg, value);
        };
        o.LastQueryRefused = &pelm::LastQueryRefused;
        o.LastQueryAcknowledged = &pelm::LastQueryAcknowledged;
        o.AskConfirm = &pelm::AskConfirm;
        o.Comando_Manuale = &pelm::Comando_Manuale;
        o.Comando_Automatico = &pelm::Comando_Automatico;
        o.Comando_StepIn = &pelm::Comando_StepIn;
        o.Comando_StepOut = &pelm::Comando_StepOut;
        o.Comando_Lock = &pelm::Comando_Lock;
        o.Comando_Tasto = &pelm::Comando_Tasto;
        o.Comando_Reboot = &pelm::Comando_Reboot;
        o.Comando_Autoset = &pelm::Comando_Autoset;
        o.Comando_Recalc = &pelm::Comando_Recalc;
        o.Comando_Reset = &pelm::Comando_Reset;
        o.ScrivoDev_SetCosfi = &pelm::ScrivoDev_SetCosfi;
        // A command judged by the Pelm's mode reads its status as it goes out.
        o.LeggoDev_Status = &pelm::LeggoDev_Status;
    }

    // The writes (function 6) that reached the simulator since the last clear, as
    // "address:register=value" with the register in hexadecimal.
    [[nodiscard]] QStringList Writes() const {
        QStringList out;
        for (const sim::SimRequest& r : engine_.requests()) {
            if (r.function == 6) {
                out << QStringLiteral("%1:%2=%3").arg(r.address).arg(r.reg, 0, 16).arg(r.count);
            }
        }
        return out;
    }

    // Every request since the last clear, in the program's trace form.
    [[nodiscard]] QStringList Requests() const { return engine_.traces(); }

    // The questions shown since the last clear.
    [[nodiscard]] QStringList Questions() const {
        return Shown(RecordingPrompts::Kind::Question, false);
    }

    // The messages (not questions) shown since the last clear, as "title|text".
    [[nodiscard]] QStringList Messages() const {
        return Shown(RecordingPrompts::Kind::Message, true);
    }

    [[nodiscard]] QStringList Shown(RecordingPrompts::Kind kind, bool withTitle) const {
        QStringList out;
        for (const RecordingPrompts::Shown& s : prompts_.shown) {
            if (s.kind == kind) {
                out << (withTitle ? s.title + QLatin1Char('|') + s.text : s.text);
            }
        }
        return out;
    }

    void ClearRecords() {
        engine_.clearRequests();
        prompts_.shown.clear();
        prompts_.script.clear();
        rec_.clear();
        clock_.sleeps.clear();
    }

    // A controller that stays silent makes every request wait its whole time-out: the fake
    // clock moves on by more than that at each event processing of the wait.
    void LetTimeOutsPass() {
        rec_.onEvents = [this](int) { clock_.advance(10000); };
    }

    TempDir texts_;
    sim::SimEngine engine_;
    sim::SimTcpServer server_{engine_};
    sim::SimController* pelm_ = nullptr;
    sim::SimController* tarv_ = nullptr;
    sim::SimController* nesk_ = nullptr;
};

}  // namespace pelm::test
