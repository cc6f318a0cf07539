/*
 * Tests reading and writing parameter values, and generating the structure, against simulated Tarv
 * (model 10) and Nesk (model 13) controllers in slot 1. Each test checks the exact request traces,
 * written "slave.function.register.value" in decimal, together with what lands in ParamTree, the
 * menu marks (MenuChanged, MenuFromDevice, MenuFromFile), the prompts shown and the log. The
 * fixture loads the shipped structure file for the chosen family and then clears the recorded
 * requests, so the traces hold only the test's own transfer. WaitScript takes the wait window's
 * place through SetTransferWait and cancels at a chosen step. SerialLink puts a real serial link
 * on a pty in place while it lives.
 */
#include <gtest/gtest.h>

#include "link/JobSilence.h"
#include "link/LinkBuffers.h"
#include "link/SerialPort.h"
#include "setup/structured/ParamTransfer.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructureRead.h"
#include "setup/structured/StructuredFixture.h"
#include "setup/structured/TransferWait.h"
#include "setup/structured/frmSetupX.h"
#include "sim/SimFault.h"
#include "sim/SimPty.h"
#include "sim/SimStructure.h"
#include "state/CoreFlags.h"
#include "support/LogCapture.h"
#include "support/SimInstallation.h"

namespace pelm::test {
namespace {

// Cancels the transfer when the bar reaches a step; counts what the wait window was asked.
struct WaitScript {
    // The members are static inline, so they outlive a single test; SetUp resets all three. A test
    // cancels only at the step it sets here.
    static inline int cancelAt = -1;
    static inline int starts = 0;
    static inline int closes = 0;
    static void start(int16_t, const QString&) { ++starts; }
    // Cancels through the global WaitCancel, which the transfer checks between parameters. With
    // cancelAt 3, a menu read stops after three value reads of 0x5004.
    static void step(int16_t value) {
        if (value == cancelAt) {
            WaitCancel = true;
        }
    }
    static void text(const QString&) {}
    static void close() { ++closes; }
};

// Keeps only Message entries, so questions and beeps stay out of the counts and comparisons the
// tests make.
QStringList messagesOf(const RecordingPrompts& prompts) {
    QStringList out;
    for (const auto& s : prompts.shown) {
        if (s.kind == RecordingPrompts::Kind::Message) {
            out.append(s.text);
        }
    }
    return out;
}

class TransferTest : public StructuredTest {
  protected:
    // The static WaitScript counters and a WaitCancel left over from an earlier test would
    // otherwise leak into this one.
    void SetUp() override {
        StructuredTest::SetUp();
        sim.prompts.shown.clear();
        WaitScript::cancelAt = -1;
        WaitScript::starts = 0;
        WaitScript::closes = 0;
        SetTransferWait(
            {&WaitScript::start, &WaitScript::step, &WaitScript::text, &WaitScript::close});
        WaitCancel = false;
    }

    // Removes the hooks before the base tear-down, so nothing that runs later calls into
    // WaitScript.
    void TearDown() override {
        SetTransferWait({});
        WaitCancel = false;
        StructuredTest::TearDown();
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. The requests made while loading are cleared, so traces start empty.
    sim::SimController* tarv() {
        useTarv();
        sim::SimController* c = sim.add(1, sim::Family::Tarv, 10);
        LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
        EXPECT_TRUE(ParamTree.Loaded);
        sim.engine.clearRequests();
        return c;
    }

    sim::SimController* nesk() {
        useNesk();
        sim::SimController* c = sim.add(1, sim::Family::Nesk, 13);
        LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_13_01.dat")));
        EXPECT_TRUE(ParamTree.Loaded);
        sim.engine.clearRequests();
        return c;
    }

    [[nodiscard]] QStringList traces() const { return sim.engine.traces(); }

    // Registers print in decimal: t(6, 0x5002, 3) gives "1.6.20482.3". This matches the literal
    // filters used below, such as "1.6.20482." and "1.6.12035." (0x2F03).
    static QString t(int function, int reg, int value) {
        return QStringLiteral("1.%1.%2.%3").arg(function).arg(reg).arg(value);
    }

    SimInstallation sim;
};

// The menu is selected through 0x5000, then each parameter through 0x5002, and its value is read
// from 0x5004. Only parameter 7, which holds 76543 (above 16 bits), is read as two registers. One
// wait window opens and closes per call.
TEST_F(TransferTest, ReadingATarvMenuSelectsEachParameterAndReadsItsRegisters) {
    sim::SimController* c = tarv();
    c->parameters().set(2, 0, 1, 1250);
    c->parameters().set(2, 0, 7, 76543);
    LeggoDev_Parametri(2);
    const QStringList expected = {
        t(6, 0x5000, 2), t(6, 0x5002, 1), t(4, 0x5004, 1), t(6, 0x5002, 2), t(4, 0x5004, 1),
        t(6, 0x5002, 3), t(4, 0x5004, 1), t(6, 0x5002, 4), t(4, 0x5004, 1), t(6, 0x5002, 5),
        t(4, 0x5004, 1), t(6, 0x5002, 6), t(4, 0x5004, 1), t(6, 0x5002, 7), t(4, 0x5004, 2),
        t(6, 0x5002, 8), t(4, 0x5004, 1)};
    EXPECT_EQ(traces(), expected);
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 1250);
    EXPECT_EQ(ParamTree.node(2, 0, 7).Value, 76543);
    EXPECT_TRUE(ParamTree.MenuFromDevice[2]);
    EXPECT_FALSE(ParamTree.MenuFromDevice[1]);
    EXPECT_EQ(WaitScript::starts, 1);
    EXPECT_EQ(WaitScript::closes, 1);
    EXPECT_TRUE(sim.prompts.shown.empty());

    sim.engine.clearRequests();
    // A menu with submenus also selects each submenu through 0x5001 before its parameters.
    LeggoDev_Parametri(4);  // a menu with submenus selects each one
    const QStringList all = traces();
    EXPECT_EQ(all.mid(0, 4),
              (QStringList{t(6, 0x5000, 4), t(6, 0x5001, 1), t(6, 0x5002, 1), t(4, 0x5004, 1)}));
    EXPECT_TRUE(all.contains(t(6, 0x5001, 3)));
}

// With Min lowered to -20, the Tarv's 0xFFF6 is taken as -10. The value 5000, above its maximum,
// yields 0 and one beep. Menu 0 reads every menu, so each one from 1 to MenuCount ends marked as
// read from the device.
TEST_F(TransferTest, ReadValuesBySignednessTypeAndRange) {
    sim::SimController* c = tarv();
    ParamTree.edit(1, 0, 2).Min = -20;
    c->parameters().set(1, 0, 2, -10);   // 0xFFF6, signed on a Tarv
    c->parameters().set(1, 0, 4, 5000);  // above its maximum: the default, with a beep
    c->parameters().setText(5, 0, 4, "PLANT 7         ");
    c->parameters().set(5, 0, 3, 3232235777LL);
    LeggoDev_Parametri(0);
    EXPECT_EQ(ParamTree.node(1, 0, 2).Value, -10);
    EXPECT_EQ(ParamTree.node(1, 0, 4).Value, 0);
    EXPECT_EQ(sim.prompts.beeps(), 1);
    // The text as the controller holds it, shown without its blanks.
    EXPECT_EQ(ParamTree.node(5, 0, 4).ValueText, QByteArray("PLANT 7         "));
    EXPECT_EQ(ShownValueText(ParamTree.node(5, 0, 4).ValueText), QStringLiteral("PLANT 7"));
    EXPECT_EQ(ParamTree.node(5, 0, 3).ValueIp, 3232235777.0);
    for (int m = 1; m <= ParamTree.MenuCount; ++m) {
        EXPECT_TRUE(ParamTree.MenuFromDevice[static_cast<size_t>(m)]) << m;
    }

    // A Nesk numbers its parameters flat: menu 3 starts at flat 61. The same 0xFFF6 is unsigned
    // there (65526), out of range, so parameter 2.0.1 falls to its default of 100.
    sim::SimController* n = nesk();
    n->parameters().set(0, 0, 21, 0xFFF6);  // unsigned on a Nesk: 65526, above the maximum
    LeggoDev_Parametri(3);
    EXPECT_EQ(traces().mid(0, 3),
              (QStringList{t(6, 0x5000, 3), t(6, 0x5002, 61), t(4, 0x5004, 1)}));
    EXPECT_TRUE(traces().contains(t(6, 0x5002, 62)));
    sim.engine.clearRequests();
    LeggoDev_Parametri(2);
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 100);  // out of range: the default
    EXPECT_TRUE(traces().contains(t(6, 0x5002, 34)));
}

// The selection of parameter 1 fails once. No value read follows it, and the next request selects
// parameter 2. The value stays what the file gave, one message names the failure, and the menu is
// not marked as read because one parameter went unread.
TEST_F(TransferTest, AFailedSelectionSkipsTheParameterAndKeepsTheMenuUnread) {
    sim::SimController* c = tarv();
    c->parameters().set(2, 0, 1, 999);
    c->addFault(sim::Fault::exception(2).onFunction(6).onRegister(0x5002).forTimes(1));
    LeggoDev_Parametri(2);
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 500);  // its selection failed: not read
    const QStringList all = traces();
    EXPECT_EQ(all.mid(0, 3), (QStringList{t(6, 0x5000, 2), t(6, 0x5002, 1), t(6, 0x5002, 2)}));
    EXPECT_FALSE(ParamTree.MenuFromDevice[2]);
    ASSERT_EQ(messagesOf(sim.prompts).size(), 1);
    EXPECT_EQ(messagesOf(sim.prompts)[0], GetText(7405) + QStringLiteral(" 1"));
}

// A Nesk numbers its parameters flat, each menu within its own range: a parameter beyond its
// menu's range has no number, and is neither read nor written under the next menu's first.
TEST_F(TransferTest, NeskParametersStayWithinTheirMenusNumbers) {
    // Menu 1 is stretched to 21 parameters, but flat 21 belongs to menu 2. Writing sends 20 and
    // not 21, the device keeps 9 there, and the log names 01.00.21. The queued Yes answers the
    // write's question.
    sim::SimController* c = nesk();
    ParamTree.SetParamCount(1, 0, 21);
    for (int p = 19; p <= 21; ++p) {
        TreeNode& n = ParamTree.edit(1, 0, p);
        n.Type = ParTypeNumber;
        n.Max = 100;
        n.Value = 55;
        n.Known = true;
    }
    c->parameters().set(0, 0, 21, 9);  // flat 21: menu 2's first parameter
    LogCapture log;
    sim.prompts.answer(PromptAnswer::Yes);
    ScrivoDev_Parametri(1);
    EXPECT_TRUE(traces().contains(t(6, 0x5002, 20)));
    EXPECT_FALSE(traces().contains(t(6, 0x5002, 21))) << traces().join(' ').toStdString();
    EXPECT_EQ(c->parameters().value(0, 0, 21), 9);
    EXPECT_TRUE(log.contains(QStringLiteral("== Parametro senza numero 01.00.21")));

    sim.engine.clearRequests();
    // The unnumbered parameter is not read either. It keeps 55, and menu 1 is therefore not marked
    // as read from the device.
    LeggoDev_Parametri(1);
    EXPECT_FALSE(traces().contains(t(6, 0x5002, 21)));
    EXPECT_EQ(ParamTree.node(1, 0, 21).Value, 55);
    EXPECT_FALSE(ParamTree.MenuFromDevice[1]);
}

// A write of every menu ends with four commands: 0x2F03 with 1, which the other tests show to be
// the store, 0x2F03 with 0x8000, 0x2FF0 with 8, and 0x2F03 with 4, the restart. Negative 16-bit
// values go out as two's complement (0xFFF6), texts are padded with blanks to 20, and the IP goes
// out as a function 16 write of four bytes. A stored write clears the menu's mark.
TEST_F(TransferTest, WritingAllTarvMenusEndsWithTheCommands) {
    sim::SimController* c = tarv();
    ParamTree.edit(1, 0, 2).Min = -20;
    ParamTree.edit(1, 0, 2).Value = -10;
    ParamTree.edit(2, 0, 7).Value = -100000;
    ParamTree.edit(5, 0, 6).ValueText = "ABC";
    ParamTree.edit(5, 0, 3).ValueIp = 3232235521.0;  // 192.168.0.1
    ParamTree.MenuChanged[2] = true;
    enterAll();
    ScrivoDev_Parametri(0);
    const QStringList all = traces();
    EXPECT_EQ(all.mid(all.size() - 4), (QStringList{t(6, 0x2F03, 1), t(6, 0x2F03, 0x8000),
                                                    t(6, 0x2FF0, 8), t(6, 0x2F03, 4)}));
    EXPECT_TRUE(all.contains(t(6, 0x5004, 0xFFF6)));
    EXPECT_EQ(c->parameters().value(1, 0, 2), -10);
    EXPECT_EQ(c->parameters().value(2, 0, 7), -100000);
    EXPECT_EQ(c->parameters().text(5, 0, 6), QByteArray("ABC").leftJustified(20, ' '));
    EXPECT_EQ(static_cast<quint32>(c->parameters().value(5, 0, 3)), 0xC0A80001U);
    EXPECT_FALSE(ParamTree.MenuChanged[2]);
    const auto& requests = sim.engine.requests();
    const auto ip = std::find_if(requests.begin(), requests.end(), [](const sim::SimRequest& r) {
        return r.function == 16 && r.data == QByteArray::fromHex("c0a80001");
    });
    EXPECT_NE(ip, requests.end());

    // A write of one menu skips the 0x2FF0 command but still restarts. For a Nesk that command
    // carries 3.
    sim.engine.clearRequests();
    ScrivoDev_Parametri(5);
    EXPECT_FALSE(traces().contains(t(6, 0x2FF0, 8)));
    EXPECT_TRUE(traces().contains(t(6, 0x2F03, 4)));

    nesk();
    enterAll();
    ScrivoDev_Parametri(2);
    EXPECT_TRUE(traces().contains(t(6, 0x2FF0, 3)));
}

// One refused value leads to one question. Answered No, nothing is stored: the trace ends with
// 0x8000 then 4, with no 0x2F03 1, and the mark stays. Answered Yes on a second run, the store is
// sent.
TEST_F(TransferTest, WriteFailuresKeepTheMarkAndLetTheOperatorChoose) {
    sim::SimController* c = tarv();
    c->addFault(sim::Fault::exception(4).onFunction(6).onRegister(0x5004).forTimes(1));
    ParamTree.MenuChanged[1] = true;
    enterAll();
    sim.prompts.answer(PromptAnswer::No);
    ScrivoDev_Parametri(1);
    EXPECT_TRUE(ParamTree.MenuChanged[1]);
    ASSERT_EQ(sim.prompts.count(RecordingPrompts::Kind::Question), 1);
    EXPECT_EQ(sim.prompts.shown[0].text, GetText(7406) + QStringLiteral(" 1"));
    const QStringList all = traces();
    EXPECT_FALSE(all.contains(t(6, 0x2F03, 1)));  // not stored: reloaded
    EXPECT_EQ(all.mid(all.size() - 2), (QStringList{t(6, 0x2F03, 0x8000), t(6, 0x2F03, 4)}));

    sim.engine.clearRequests();
    c->addFault(sim::Fault::exception(4).onFunction(6).onRegister(0x5004).forTimes(1));
    sim.prompts.answer(PromptAnswer::Yes);
    ScrivoDev_Parametri(1);
    EXPECT_TRUE(traces().contains(t(6, 0x2F03, 1)));
}

// When the store is declined (No), every mark stays. When it is sent (Yes), menus 2 and 5 lose
// their marks, but menu 1 keeps its mark because one of its values was refused.
TEST_F(TransferTest, MarksGoOnlyWithValuesTheDeviceKeeps) {
    struct Case {
        PromptAnswer answer;
        bool stored;
    };
    const Case cases[] = {{PromptAnswer::No, false}, {PromptAnswer::Yes, true}};
    sim::SimController* c = tarv();
    enterAll();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored);
        sim.engine.clearRequests();
        // The first value of menu 1 is refused; menus 2 to 6 go out whole.
        c->addFault(sim::Fault::exception(4).onFunction(6).onRegister(0x5004).forTimes(1));
        ParamTree.MenuChanged = {};
        for (const size_t m : {1, 2, 5}) {
            ParamTree.MenuChanged[m] = true;
        }
        sim.prompts.answer(k.answer);
        ScrivoDev_Parametri(0);
        EXPECT_EQ(traces().contains(t(6, 0x2F03, 1)), k.stored);
        EXPECT_TRUE(ParamTree.MenuChanged[1]);
        EXPECT_EQ(ParamTree.MenuChanged[2], !k.stored);
        EXPECT_EQ(ParamTree.MenuChanged[5], !k.stored);
    }
}

// At level 0, with CtrlDir set, parameters 5.0.1 and 5.0.4 are neither selected nor written, and
// each is logged. Parameter 6.0.1 is skipped even at level 1.
TEST_F(TransferTest, ParametersTheLevelMayNotEditOrSeeAreNotWritten) {
    tarv();
    enterAll();
    CustomSettings.CtrlDir = true;
    AccessLevel = 0;
    LogCapture log;
    ScrivoDev_Parametri(5);
    const QStringList selected = traces().filter(QStringLiteral("1.6.20482."));
    EXPECT_EQ(selected,
              (QStringList{t(6, 0x5002, 2), t(6, 0x5002, 3), t(6, 0x5002, 5), t(6, 0x5002, 6)}));
    EXPECT_TRUE(log.contains(QStringLiteral("== Parametro non accessibile 5.0.1")));
    EXPECT_TRUE(log.contains(QStringLiteral("== Parametro non accessibile 5.0.4")));

    AccessLevel = 1;
    sim.engine.clearRequests();
    ScrivoDev_Parametri(6);  // the hidden parameter is written at no level
    EXPECT_FALSE(traces().contains(t(6, 0x5002, 1)));
    EXPECT_TRUE(traces().contains(t(6, 0x5002, 2)));
    EXPECT_TRUE(log.contains(QStringLiteral("== Parametro non accessibile 6.0.1")));
}

// The two access codes are read into the tree but never reach the log. The "valore: 100" line
// shows that other values are logged.
TEST_F(TransferTest, AccessCodesAreNeverLogged) {
    sim::SimController* c = nesk();
    c->parameters().set(0, 0, 22, 4711);
    c->parameters().set(0, 0, 23, 815);
    LogCapture log;
    LeggoDev_Parametri(2);
    EXPECT_EQ(ParamTree.node(2, 0, 2).Value, 4711);
    const QStringList lines = log.all();
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("4711")));
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("815")));
    EXPECT_TRUE(log.contains(QStringLiteral("         \\-------- valore: 100")));
}

// The serial link, on a pty to the same simulated controllers, while it lives.
class SerialLink {
  public:
    // Opens the application's serial port on the simulated pty and switches to link type 1. The
    // destructor closes the port and sets type 3. Copying is deleted so the port is closed only
    // once.
    explicit SerialLink(sim::SimEngine& engine) : pty_(engine) {
        QString error;
        EXPECT_TRUE(pty_.open()) << pty_.errorString().toStdString();
        EXPECT_TRUE(serialPort().open(pty_.path(), {}, &error)) << error.toStdString();
        LinkSettings.LinkType = 1;
    }
    ~SerialLink() {
        serialPort().close();
        LinkSettings.LinkType = 3;
    }
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

  private:
    sim::SimPty pty_;
};

// The two bytes of a 16-bit value, one after the other, somewhere in the buffer.
template <typename Buffer>
bool holdsWord(const Buffer& buffer, int value) {
    // Matches the high byte followed by the low byte at any position. For 4711 that is 0x12 then
    // 0x67. An empty or one-byte buffer returns false.
    const auto high = static_cast<quint8>(value >> 8);
    const auto low = static_cast<quint8>(value & 0xFF);
    for (size_t i = 0; i + 1 < buffer.size(); ++i) {
        if (buffer[i] == high && buffer[i + 1] == low) {
            return true;
        }
    }
    return false;
}

// The access codes (Tarv 15.0.2 and 15.0.3, Nesk flat 22 and 23) reach neither the debug log,
// which the serial link writes every request to and every failure with its value, nor stay in
// the link's buffers after their request, nor in the tree after the window closed.
TEST_F(TransferTest, AccessCodesLeaveNoTraceInTheLogTheLinkOrTheTree) {
    struct Case {
        const char* name;
        bool nesk;
        int menu;
    };
    // Tarv has no menu 15 in the shipped structure, so the else branch builds one. On a Nesk, flat
    // 22 and 23 are parameters 2 and 3 of menu 2.
    const Case cases[] = {{"Tarv", false, 15}, {"Nesk", true, 2}};
    constexpr int kUserCode = 4711;
    constexpr int kAdvancedCode = 815;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sim::SimController* c = k.nesk ? nesk() : tarv();
        enterAll();
        if (k.nesk) {
            c->parameters().set(0, 0, 22, kUserCode);
            c->parameters().set(0, 0, 23, kAdvancedCode);
        } else {
            ParamTree.MenuCount = 15;  // menu 15: a value, the two codes, a value
            ParamTree.SetParamCount(15, 0, 4);
            for (int p = 1; p <= 4; ++p) {
                ParamTree.edit(15, 0, p).Max = 9999;
            }
            c->parameters().set(15, 0, 2, kUserCode);
            c->parameters().set(15, 0, 3, kAdvancedCode);
        }
        SerialLink serial(sim.engine);
        LogCapture log;
        // The ">> .1." check proves the link logged at all; without it, the absence of a code
        // would prove nothing. Each code is then looked for as two byte fields and as a 0x5004
        // (20484) value.
        const auto noCodeIn = [&](const char* what) {
            const QString all = log.all().join('\n');
            EXPECT_TRUE(all.contains(QStringLiteral(">> .1."))) << what;  // the link logs
            for (const int code : {kUserCode, kAdvancedCode}) {
                const QString bytes =
                    QStringLiteral(".80.3.%1.%2.").arg(code >> 8).arg(code & 0xFF);
                EXPECT_FALSE(all.contains(bytes)) << what << " " << code;
                EXPECT_FALSE(all.contains(QStringLiteral(".20484.%1)").arg(code))) << what;
            }
        };
        const auto noCodeInTheBuffers = [](const char* what) {
            for (const int code : {kUserCode, kAdvancedCode}) {
                EXPECT_FALSE(holdsWord(TxBuf, code)) << what << " " << code;
                EXPECT_FALSE(holdsWord(RxBuf, code)) << what << " " << code;
                EXPECT_FALSE(holdsWord(WriteBuf, code)) << what << " " << code;
            }
        };

        // A read that stops right after the second code: its reply is the last one.
        WaitScript::cancelAt = 3;
        // cancelAt is 3, so the read stops right after the second code's reply. Both codes still
        // reach the tree.
        LeggoDev_Parametri(static_cast<uint8_t>(k.menu));
        EXPECT_EQ(ParamTree.node(k.menu, 0, 2).Value, kUserCode);
        EXPECT_EQ(ParamTree.node(k.menu, 0, 3).Value, kAdvancedCode);
        noCodeInTheBuffers("read");
        // A write that stops the same way: its request is the last one.
        WaitCancel = false;
        ScrivoDev_Parametri(static_cast<uint8_t>(k.menu));
        noCodeInTheBuffers("cancelled write");
        // A whole write, then one whose every value is refused.
        WaitScript::cancelAt = -1;
        WaitCancel = false;
        ScrivoDev_Parametri(static_cast<uint8_t>(k.menu));
        // The fault has no count, so every value written to 0x5004 is refused from here on and
        // each failure is logged with its value.
        c->addFault(sim::Fault::exception(4).onFunction(6).onRegister(0x5004));
        ScrivoDev_Parametri(static_cast<uint8_t>(k.menu));
        noCodeIn("writes");
        EXPECT_TRUE(log.all().join('\n').contains(QStringLiteral(".20484.0)")));  // others are

        // Once the window has closed, the tree keeps the codes' defaults only.
        delete Create_frmSetupX();
        EXPECT_EQ(ParamTree.node(k.menu, 0, 2).Value, 0);
        EXPECT_EQ(ParamTree.node(k.menu, 0, 3).Value, 0);
        EXPECT_EQ(ParamTree.node(k.menu, 0, 1).Value, k.nesk ? 100 : 0);  // others stay
    }
}

// cancelAt 3 stops the read after three value reads, and the menu stays unmarked. A write of every
// menu cancelled at step 5 sends no store (0x2F03), even though menu 1's parameter 4 was already
// sent.
TEST_F(TransferTest, CancellingStopsBetweenParameters) {
    tarv();
    enterAll();
    WaitScript::cancelAt = 3;
    LeggoDev_Parametri(2);
    EXPECT_FALSE(ParamTree.MenuFromDevice[2]);
    EXPECT_EQ(traces().filter(QStringLiteral("1.4.20484.")).size(), 3);
    EXPECT_TRUE(WaitCancel);

    // Menu 1 went out whole, but a cancelled write stores nothing: both keep their marks.
    sim.engine.clearRequests();
    ParamTree.MenuChanged[1] = true;
    ParamTree.MenuChanged[2] = true;
    WaitScript::cancelAt = 5;
    ScrivoDev_Parametri(0);
    EXPECT_FALSE(traces().join(' ').contains(QStringLiteral("1.6.12035.")));  // no command
    EXPECT_TRUE(traces().contains(t(6, 0x5002, 4)));                          // menu 1 went out
    EXPECT_TRUE(ParamTree.MenuChanged[1]);
    EXPECT_TRUE(ParamTree.MenuChanged[2]);
}

// The store is refused once. The mark stays, message 8262 is shown, and the restart is still sent.
// A second write with no fault clears the mark.
TEST_F(TransferTest, AWriteWhoseSaveTheControllerRefusedKeepsTheMarks) {
    sim::SimController* c = tarv();
    enterAll();
    c->addFault(sim::Fault::exception(4).onFunction(6).onRegister(0x2F03).forTimes(1));
    ParamTree.MenuChanged[2] = true;
    ScrivoDev_Parametri(2);
    EXPECT_TRUE(ParamTree.MenuChanged[2]);
    EXPECT_EQ(messagesOf(sim.prompts), QStringList{GetText(8262)});
    EXPECT_TRUE(traces().contains(t(6, 0x2F03, 4)));  // the restart still follows

    sim.prompts.shown.clear();
    ScrivoDev_Parametri(2);
    EXPECT_FALSE(ParamTree.MenuChanged[2]);
    EXPECT_TRUE(messagesOf(sim.prompts).isEmpty());
}

// The structure is read from the device, written to the generated path and read back, so the
// comparison goes through the file format. The first request is the menu count (0x5600, one
// register), and short list texts come as a block of 15 registers at 0x5400.
TEST_F(TransferTest, GeneratedStructureMatchesTheShippedFile) {
    tarv();
    const ParamTreeModel shippedTree = ParamTree;
    ParamTree = ParamTreeModel{};
    LeggoDev_StrutturaParametri();
    ASSERT_FALSE(WaitCancel);
    LeggoDev_Testi();
    ASSERT_FALSE(WaitCancel);
    Associa_Testi();
    ASSERT_TRUE(ParamTree.Loaded);
    const QStringList all = traces();
    EXPECT_EQ(all.first(), t(4, 0x5600, 1));
    EXPECT_TRUE(all.contains(t(4, 0x5400, 15)));  // three short items in one block
    EXPECT_TRUE(all.contains(t(6, 0x56C0, 0)));

    const QString path = PercorsoFileStrutturaGenerata();
    ScrivoFile_StrutturaParametri(path);
    LeggoFile_StrutturaParametri(path);
    ASSERT_TRUE(ParamTree.Loaded);
    ASSERT_EQ(ParamTree.MenuCount, shippedTree.MenuCount);
    for (int m = 1; m <= shippedTree.MenuCount; ++m) {
        ASSERT_EQ(ParamTree.SubmenuCount(m), shippedTree.SubmenuCount(m));
        for (int s = 0; s <= shippedTree.SubmenuCount(m); ++s) {
            ASSERT_EQ(ParamTree.ParamCount(m, s), shippedTree.ParamCount(m, s));
            for (int p = 0; p <= shippedTree.ParamCount(m, s); ++p) {
                const TreeNode& a = shippedTree.node(m, s, p);
                const TreeNode& b = ParamTree.node(m, s, p);
                const std::string at =
                    std::to_string(m) + "." + std::to_string(s) + "." + std::to_string(p);
                EXPECT_EQ(a.Text, b.Text) << at;
                EXPECT_EQ(a.Type, b.Type) << at;
                EXPECT_EQ(a.Min, b.Min) << at;
                EXPECT_EQ(a.Max, b.Max) << at;
                EXPECT_EQ(a.Default, b.Default) << at;
                EXPECT_EQ(a.DefaultText, b.DefaultText) << at;
                EXPECT_EQ(a.Access, b.Access) << at;
                EXPECT_EQ(a.Unit, b.Unit) << at;
                EXPECT_EQ(a.Decimals, b.Decimals) << at;
                EXPECT_EQ(a.Bit7Flag, b.Bit7Flag) << at;
                EXPECT_EQ(a.SpareByte, b.SpareByte) << at;
                EXPECT_EQ(a.Items.size(), b.Items.size()) << at;
                for (size_t i = 0; i < std::min(a.Items.size(), b.Items.size()); ++i) {
                    EXPECT_EQ(a.Items[i].Text, b.Items[i].Text) << at << " item " << i;
                }
            }
        }
    }
}

// Operator values, texts, IPs and marks survive a structure read when they still fit. Parameter
// 2.0.6's 4000 falls outside the device's 1 to 900 and becomes the default 60. Parameter 2.0.2,
// whose type changes to a list, becomes the default 1.
TEST_F(TransferTest, ReadingTheStructureKeepsTheOperatorsValuesAndMarks) {
    tarv();
    ParamTree.edit(2, 0, 1).Value = 333;
    ParamTree.edit(5, 0, 5).ValueText = "ROOM7";
    ParamTree.edit(5, 0, 3).ValueIp = 167772161.0;
    TreeNode& wider = ParamTree.edit(2, 0, 6);  // the device allows 1 to 900
    wider.Max = 5000;
    wider.Value = 4000;
    TreeNode& retyped = ParamTree.edit(2, 0, 2);  // a list of two items on the device
    retyped.Type = ParTypeNumber;
    retyped.Value = 0;
    ParamTree.MenuChanged[2] = true;
    ParamTree.MenuFromDevice[3] = true;
    ParamTree.MenuFromFile[5] = true;

    LeggoDev_StrutturaParametri();
    LeggoDev_Testi();
    Associa_Testi();
    ASSERT_FALSE(WaitCancel);
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 333);
    EXPECT_EQ(ParamTree.node(5, 0, 5).ValueText, QByteArray("ROOM7"));
    EXPECT_EQ(ParamTree.node(5, 0, 3).ValueIp, 167772161.0);
    EXPECT_EQ(ParamTree.node(2, 0, 6).Value, 60);  // beyond the new limits: the default
    EXPECT_EQ(ParamTree.node(2, 0, 6).Max, 900);
    EXPECT_EQ(ParamTree.node(2, 0, 2).Value, 1);  // another type: the default
    EXPECT_EQ(ParamTree.node(2, 0, 2).Type, ParTypeIdList6);
    EXPECT_TRUE(ParamTree.MenuChanged[2]);
    EXPECT_TRUE(ParamTree.MenuFromDevice[3]);
    EXPECT_TRUE(ParamTree.MenuFromFile[5]);
    EXPECT_FALSE(ParamTree.MenuChanged[1]);
}

// Sixty items, named "I00" to "I59", are read in three blocks of 100 registers (0x5400, 0x5464,
// 0x54C8). With 61 items no block is read and the item texts stay empty. In both cases the next
// request selects parameter 6.
TEST_F(TransferTest, ShortListsOfMoreThanSixtyItemsGetNoItemTexts) {
    struct Case {
        int items;
        QStringList blocks;  // the reads of its texts
        QByteArray lastText;
    };
    const std::vector<Case> cases = {
        {60, {t(4, 0x5400, 100), t(4, 0x5464, 100), t(4, 0x54C8, 100)}, "I59"},
        {61, {}, ""},
    };
    sim::SimController* c = tarv();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.items);
        sim::SimStructure tree = sim::tarvStructure();
        for (sim::SimStructParam& p : tree.parameters) {
            if (p.menu == 2 && p.parameter == 5) {
                p.max = k.items - 1;
                p.shortItems.clear();
                for (int i = 0; i < k.items; ++i) {
                    p.shortItems.push_back("I" + QByteArray::number(i).rightJustified(2, '0'));
                }
            }
        }
        c->structure().serve(tree);
        sim.engine.clearRequests();
        LeggoDev_StrutturaParametri();
        LeggoDev_Testi();
        Associa_Testi();
        c->structure().serve(sim::tarvStructure());
        ASSERT_FALSE(WaitCancel);
        const QStringList all = traces();
        // The parameter-5 selection is searched for only after menu 2's selection. The two
        // requests skipped next are that selection and its descriptor read.
        const qsizetype at = all.indexOf(t(6, 0x5002, 5), all.indexOf(t(6, 0x5000, 2)));
        ASSERT_GE(at, 0);
        const QStringList after = all.mid(at + 2);  // past the selection and the descriptor
        EXPECT_EQ(after.mid(0, k.blocks.size()), k.blocks);
        EXPECT_EQ(after.value(k.blocks.size()), t(6, 0x5002, 6));
        EXPECT_EQ(ParamTree.node(2, 0, 5).Max, k.items - 1);
        EXPECT_EQ(ParamTree.node(2, 0, 5).item(k.items - 1).Text[0], k.lastText);
    }
}

// A refused descriptor read (0x5200) stops the generation with message 7407 followed by 9623,
// which names the register and parameter 1.0.1. WaitCancel stays set, so LeggoDev_Testi also
// stops, and the tree in use keeps its texts.
TEST_F(TransferTest, AFailedOrCancelledGenerationWritesNothing) {
    sim::SimController* c = tarv();
    const QByteArray before = ParamTree.node(2, 0, 1).Text[0];
    c->addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x5200).forTimes(1));
    LeggoDev_StrutturaParametri();
    EXPECT_TRUE(WaitCancel);
    ASSERT_EQ(messagesOf(sim.prompts).size(), 1);
    EXPECT_EQ(messagesOf(sim.prompts)[0],
              GetText(7407) + "\r\n" + GetText(9623).arg("0x5200", "1.0.1"));
    LeggoDev_Testi();
    EXPECT_TRUE(WaitCancel);
    Associa_Testi();
    EXPECT_EQ(ParamTree.node(2, 0, 1).Text[0], before);  // the current tree stays

    c->addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x5600).forTimes(1));
    LeggoDev_StrutturaParametri();
    EXPECT_TRUE(WaitCancel);

    // Cancelling at step 10 shows no message, and the structure loaded before stays loaded.
    sim.prompts.shown.clear();
    WaitScript::cancelAt = 10;
    LeggoDev_StrutturaParametri();
    EXPECT_TRUE(WaitCancel);
    EXPECT_TRUE(messagesOf(sim.prompts).isEmpty());
    EXPECT_TRUE(ParamTree.Loaded);
}

// A controller that stops answering in the middle of a read or a write of every menu: the
// transfer ends after the few unanswered requests the rule allows, says so, and a write stores
// nothing (every menu keeps its mark).
TEST_F(TransferTest, SilenceEndsAReadOrWriteOfEveryMenuAfterAFewRequests) {
    // After 20 handled requests the controller goes silent. At most kSilentRequestsInARow further
    // requests are sent, within their timeouts. One silence message is shown, nothing is stored,
    // and menu 2 keeps its mark. The hook and the silence are undone before the next case.
    constexpr int kAnswered = 20;
    sim::SimController* c = tarv();
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        sim.prompts.shown.clear();
        sim.prompts.answer(PromptAnswer::Yes);
        ParamTree.MenuChanged[2] = true;
        int seen = 0;
        const QMetaObject::Connection hook =
            QObject::connect(&sim.engine, &sim::SimEngine::requestHandled, [&seen, c]() {
                if (++seen == kAnswered) {
                    c->setSilent(true);
                }
            });
        const qint64 start = sim.clock.monotonicMs();
        if (write) {
            ScrivoDev_Parametri(0);
        } else {
            LeggoDev_Parametri(0);
        }
        QObject::disconnect(hook);
        c->setSilent(false);
        EXPECT_LE(traces().size(), kAnswered + kSilentRequestsInARow)
            << traces().join(" ").toStdString();
        EXPECT_LT(sim.clock.monotonicMs() - start,
                  (kSilentRequestsInARow + 1) * SimLinkSocket::kTimeOutPassMs);
        EXPECT_EQ(messagesOf(sim.prompts), QStringList{GetText(kControllerSilentText)});
        EXPECT_TRUE(ParamTree.MenuChanged[2]);
        EXPECT_FALSE(traces().join(' ').contains(QStringLiteral("1.6.12035.")));  // no store
        sim.engine.clearRequests();
    }
}

// Writing to PercorsoFileStruttura() puts the file under the test folder's Setup, and the function
// then returns that same path.
TEST_F(TransferTest, WritingIntoTheDataFolderGoesToThePerUserFolder) {
    tarv();
    ScrivoFile_StrutturaParametri(PercorsoFileStruttura());
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("Setup/ParStr_10_01.dat"))));
    EXPECT_EQ(PercorsoFileStruttura(), dir.file(QStringLiteral("Setup/ParStr_10_01.dat")));
}

}  // namespace
}  // namespace pelm::test
