// The structure read from a Tarv (the tree of menus and parameters, then the text table): the
// structure is built from each answer at once, so an answer the link proves another request's
// never shapes it. A structure register is read again once, the link quiet; the text table, whose
// every entry read moves the controller's pointer on, is read again whole. Scripted serial peer,
// each piece of a reply on a round of events of its own; no time passes.

#include <gtest/gtest.h>

#include <QByteArray>

#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/RegisterWindows.h"
#include "setup/structured/StructureRead.h"
#include "setup/structured/StructuredFixture.h"
#include "setup/structured/TransferWait.h"
#include "state/CoreFlags.h"
#include "state/LinkSettings.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"

namespace pelm::test {
namespace {

void noStart(int16_t, const QString&) {}
void noStep(int16_t) {}
void noText(const QString&) {}
void noClose() {}

// The echo of a write of value to the register asked for (sent one below it, as on the wire).
QByteArray echo(int32_t reg, int value) {
    const int wire = reg - 1;
    return rtu({1, 6, wire >> 8, wire & 0xFF, value >> 8, value & 0xFF});
}

QByteArray word(int value) {
    return rtu({1, 4, 2, (value >> 8) & 0xFF, value & 0xFF});
}

QByteArray reply(const QByteArray& data) {
    QByteArray frame = bytesOf({1, 4, static_cast<int>(data.size())});
    frame += data;
    return withCrc(frame);
}

void put32(QByteArray& data, int32_t value) {
    for (const int shift : {24, 16, 8, 0}) {
        data.append(static_cast<char>((value >> shift) & 0xFF));
    }
}

// A plain number from 0 to max, default 5, named by text 1.
QByteArray descriptor(int32_t max) {
    QByteArray data;
    put32(data, 0);
    put32(data, max);
    put32(data, 5);
    data += QByteArray::fromRawData("\0\0\0\1\0\0\0\0\0\0", 10);
    return reply(data);
}

// A text-table entry: the same text in every language.
QByteArray entry(const QByteArray& text) {
    QByteArray data;
    for (int k = 0; k < kLanguages; ++k) {
        data += text.leftJustified(kTextEntryWidth, ' ', true);
    }
    return reply(data);
}

class StructureReadInStep : public StructuredTest {
  protected:
    void SetUp() override {
        StructuredTest::SetUp();
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        SetTransferWait({&noStart, &noStep, &noText, &noClose});
        WaitCancel = false;
        QString error;
        ASSERT_TRUE(port.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
        ParamTree = ParamTreeModel{};
    }
    void TearDown() override {
        SetTransferWait({});
        LinkSettings = {};
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        StructuredTest::TearDown();
    }

    // One menu of one parameter, up to the parameter's descriptor.
    void pushTreeUpTo() {
        script.push(word(1));  // the menu count
        script.push(echo(kParamWindowMenu, 1));
        script.push(word(1));  // no submenu, one parameter
        script.push(echo(kParamWindowMenu, 1));
        script.push(word(1));  // the menu's text
        script.push(echo(kParamWindowParameter, 1));
    }
    void pushTable() {
        script.push(echo(kStructTextPointer, 0));
        script.push(entry("-"));
        script.push(entry("FIRST PARAMETER"));
        script.push(entry(kTextTableEnd));
    }

    void readAll() {
        LeggoDev_StrutturaParametri();
        ASSERT_FALSE(WaitCancel) << log.all().join(QLatin1Char('\n')).toStdString();
        LeggoDev_Testi();
        ASSERT_FALSE(WaitCancel) << log.all().join(QLatin1Char('\n')).toStdString();
        Associa_Testi();
        ASSERT_TRUE(ParamTree.Loaded);
    }

    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    ReplyScript script{&clock};
    ScriptedSerialPort port{script};
};

// Failed before: the descriptor of another request (a maximum of 9999) shaped the parameter.
TEST_F(StructureReadInStep, ADescriptorOutOfStepIsReadAgain) {
    pushTreeUpTo();
    script.push(ScriptedReply{{descriptor(9999)}, {}, {descriptor(100)}});
    script.push(descriptor(100));
    pushTable();

    readAll();

    EXPECT_FALSE(log.all().filter(QStringLiteral("out of step")).isEmpty());
    EXPECT_EQ(ParamTree.node(1, 0, 1).Max, 100);
}

// Failed before: the text of another request stood as entry 1, the parameter's name.
TEST_F(StructureReadInStep, ATextEntryOutOfStepHasTheTableReadAgainWhole) {
    pushTreeUpTo();
    script.push(descriptor(100));
    script.push(echo(kStructTextPointer, 0));
    script.push(entry("-"));
    script.push(ScriptedReply{{entry("ANOTHER ANSWER")}, {}, {entry("FIRST PARAMETER")}});
    script.push(entry(kTextTableEnd));
    pushTable();

    readAll();

    EXPECT_FALSE(log.all().filter(QStringLiteral("out of step")).isEmpty());
    EXPECT_EQ(ParamTree.node(1, 0, 1).Text[0], QByteArray("FIRST PARAMETER"));
}

// Out of step twice, the structure is not built: a file of it would hold another request's
// values.
TEST_F(StructureReadInStep, ADescriptorOutOfStepTwiceBuildsNoStructure) {
    pushTreeUpTo();
    // Read again, the descriptor is out of step again, as is its own read again by the link (now
    // holding answers, it sees the reply that follows at once). Replies left over for any request
    // after: none should be taken.
    for (int i = 0; i < 3; ++i) {
        script.push(ScriptedReply{{descriptor(9999)}, {}, {descriptor(100)}});
    }
    script.push(descriptor(100));
    pushTable();

    LeggoDev_StrutturaParametri();

    EXPECT_TRUE(WaitCancel);
    LeggoDev_Testi();
    EXPECT_TRUE(WaitCancel);
    EXPECT_FALSE(ParamTree.Loaded);
}

}  // namespace
}  // namespace pelm::test
