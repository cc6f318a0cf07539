// The Tarv information page: its window and its transfer against the simulated Tarv.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <utility>

#include "base/EventPump.h"
#include "base/OpenWindows.h"
#include "base/WindowRequests.h"
#include "devices/families/FamilyLive.h"
#include "devices/families/PageInfo.h"
#include "devices/families/frmPageInfo.h"
#include "state/PendingRequests.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

using sim::Family;

constexpr int kFirstAddress = 8448;
constexpr int kFirstRegister = 0x8100;

const QStringList kDemoLines{
    "     DeviceName",      "--------------------", "Location:", "Date:", "Info:", "",
    "--------------------", "    Company Name",
};

class PageInfoTest : public FamilyLive {
  protected:
    void SetUp() override {
        tarv = connect(Family::Tarv);
        CurrentInstrument.SwRevision = 3;
        UserLogin = true;
        ShowForm(QStringLiteral("frmPageInfo"), FormShow::Free);
        window = PageInfoWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        delete PageInfoWindow();
        UserLogin = false;
    }

    [[nodiscard]] QStringList boxes() const {
        QStringList texts;
        for (int line = 0; line < kPageInfoLines; ++line) {
            texts << window->txtLine(line)->text();
        }
        return texts;
    }
    void setBoxes(const QStringList& texts) const {
        for (int line = 0; line < kPageInfoLines; ++line) {
            window->txtLine(line)->setText(texts.value(line));
        }
    }
    // The stored page, line by line, as the bytes hold it.
    [[nodiscard]] QStringList storedLines() const {
        QStringList lines;
        for (int line = 0; line < kPageInfoLines; ++line) {
            QString text;
            for (int column = 1; column <= kPageInfoColumns; ++column) {
                text += QChar(tarv->eeprom().byte(PageInfoAddress(line, column)));
            }
            lines << text;
        }
        return lines;
    }
    [[nodiscard]] QStringList dataRequests(int function) const {
        QStringList data;
        for (const QString& r : requests()) {
            if (r.startsWith(QStringLiteral("1.%1.").arg(function)) &&
                r.section('.', 2, 2).toInt() >= 0x8000) {
                data << r;
            }
        }
        return data;
    }

    sim::SimController* tarv = nullptr;
    frmPageInfo* window = nullptr;
};

TEST_F(PageInfoTest, WindowTextsAndDemonstration) {
    EXPECT_EQ(window->windowTitle(), GetText(3608));
    EXPECT_EQ(window->lblTitle()->text(), GetText(3608).toUpper());
    EXPECT_EQ(window->cmdRead()->text(), GetText(3604));
    EXPECT_EQ(window->cmdDemo()->text(), GetText(3609));
    EXPECT_EQ(window->cmdWrite()->text(), GetText(3605));
    EXPECT_EQ(window->txtLine(0)->maxLength(), 20);
    window->cmdDemo_Click();
    EXPECT_EQ(boxes(), QStringList({"     DeviceName     ", "--------------------",
                                    "Location:", "Date:", "Info:", "", "--------------------",
                                    "    Company Name    "}));
    EXPECT_TRUE(requests().isEmpty());

    window->cmdRead_Click();
    installation.prompts.answer(PromptAnswer::Yes);  // the page was never read
    window->cmdWrite_Click();
    EXPECT_TRUE(PendingRequests.PageInfoRead);
    EXPECT_TRUE(PendingRequests.PageInfoWrite);
}

TEST_F(PageInfoTest, RoundTripThroughTheDevice) {
    window->cmdDemo_Click();
    ScrivoDev_PageInfo();
    const QStringList written = requests();
    ASSERT_EQ(written.size(), 2 + 160);
    EXPECT_EQ(written.mid(0, 3), QStringList({trace(6, 0x20F1, 255), trace(6, 0x5050, 1),
                                              trace(6, kFirstRegister, ' ')}));
    EXPECT_EQ(written.last(), trace(6, 0x819F, ' '));
    EXPECT_EQ(storedLines(),
              QStringList({"     DeviceName     ", "--------------------", "Location:           ",
                           "Date:               ", "Info:               ", "                    ",
                           "--------------------", "    Company Name    "}));
    EXPECT_EQ(boxes(), kDemoLines);

    setBoxes({});
    clearRequests();
    LeggoDev_PageInfo();
    const QStringList read = requests();
    ASSERT_EQ(read.size(), 2 + 160);
    EXPECT_EQ(read.mid(0, 3),
              QStringList({trace(6, 0x20F1, 1), trace(6, 0x5050, 1), trace(4, kFirstRegister, 1)}));
    EXPECT_EQ(read.last(), trace(4, 0x819F, 1));
    EXPECT_EQ(boxes(), kDemoLines);
    EXPECT_TRUE(installation.prompts.shown.empty());
}

// A line typed and not written goes by no way out without the question the setup windows ask
// (102): No keeps the window with the line, Yes lets it go. Once written, nothing is asked.
TEST_F(PageInfoTest, EveryWayOutAsksBeforeATypedLineIsLost) {
    const QString dropEdits = GetText(102) + QStringLiteral(": ") + GetText(500);
    const std::pair<const char*, std::function<void(frmPageInfo&)>> ways[] = {
        {"close box", [](frmPageInfo& w) { w.close(); }},
        {"Esc", [](frmPageInfo& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    RecordingPrompts& prompts = installation.prompts;
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        delete PageInfoWindow();
        ShowForm(QStringLiteral("frmPageInfo"), FormShow::Free);
        QPointer<frmPageInfo> page = PageInfoWindow();
        ASSERT_NE(page, nullptr);
        QTest::keyClicks(page->txtLine(3), QStringLiteral("Date: today"));
        prompts.shown.clear();
        prompts.answer(PromptAnswer::No);
        leave(*page);
        ASSERT_EQ(prompts.count(RecordingPrompts::Kind::Question), 1);
        EXPECT_EQ(prompts.shown.back().text, dropEdits);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isVisible());
        prompts.answer(PromptAnswer::Yes);
        leave(*page);
        EXPECT_TRUE(page == nullptr || !page->isVisible());
    }
    delete PageInfoWindow();
    ShowForm(QStringLiteral("frmPageInfo"), FormShow::Free);
    QPointer<frmPageInfo> page = PageInfoWindow();
    ASSERT_NE(page, nullptr);
    page->cmdDemo_Click();
    ScrivoDev_PageInfo();
    ASSERT_EQ(storedLines().value(2), QStringLiteral("Location:           "));
    prompts.shown.clear();
    page->close();
    EXPECT_EQ(prompts.count(RecordingPrompts::Kind::Question), 0);
    EXPECT_TRUE(page == nullptr || !page->isVisible());
}

// A character the page cannot hold (a tab, a character outside Windows-1252) that reached a box
// is not written: the controller keeps its byte there, the box keeps showing it, the line stays
// unsent, and the operator hears where. Characters of Windows-1252 go as their bytes.
TEST_F(PageInfoTest, CharactersThePageCannotHoldAreKeptAsTheControllersAndSaid) {
    EXPECT_EQ(PageInfoStoredLine(QStringLiteral("12345678901234567890XYZ")),
              QStringLiteral("12345678901234567890"));
    for (int column = 1; column <= kPageInfoColumns; ++column) {
        tarv->eeprom().setByte(PageInfoAddress(0, column), 'x');
    }
    LeggoDev_PageInfo();
    window->cmdDemo_Click();  // every line counts as typed
    setBoxes({QStringLiteral("\u00e9t\u00e9 \u20ac\tBar\u30a2"),
              QStringLiteral("12345678901234567890"), QStringLiteral("end   ")});
    ScrivoDev_PageInfo();
    QString first = QStringLiteral("\u00e9t\u00e9 ") + QChar(0x80) + QStringLiteral("xBarx");
    first += QString(10, QLatin1Char(' '));
    EXPECT_EQ(storedLines().mid(0, 3),
              QStringList({first, "12345678901234567890", "end                 "}));
    EXPECT_EQ(boxes().mid(0, 3),
              QStringList({"\u00e9t\u00e9 \u20ac\tBar\u30a2", "12345678901234567890", "end"}));
    ASSERT_FALSE(installation.prompts.shown.empty());
    EXPECT_EQ(installation.prompts.shown.back().text,
              GetText(8862) + QStringLiteral("\n1.6\n1.10"));
    EXPECT_TRUE(window->lineEdited(0));
    EXPECT_FALSE(window->lineEdited(1));
}

// The operator types accented letters of Windows-1252: they reach the controller as their bytes.
// A character outside the code page is refused as it is typed.
TEST_F(PageInfoTest, TypedWindows1252CharactersGoAsTheirBytes) {
    LeggoDev_PageInfo();
    clearRequests();
    window->show();
    // Typed key by key, as a keyboard layout with these letters gives them.
    for (const QChar c : QStringLiteral("\u00e0\u30a2\u00e8")) {
        QTest::sendKeyEvent(QTest::Click, window->txtLine(2), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
    }
    EXPECT_EQ(window->txtLine(2)->text(), QStringLiteral("\u00e0\u00e8"));
    QTest::mouseClick(window->cmdWrite(), Qt::LeftButton);
    ASSERT_TRUE(std::exchange(PendingRequests.PageInfoWrite, false));
    ScrivoDev_PageInfo();  // as the request dispatcher serves it
    EXPECT_EQ(tarv->eeprom().byte(PageInfoAddress(2, 1)), 0xE0);
    EXPECT_EQ(tarv->eeprom().byte(PageInfoAddress(2, 2)), 0xE8);
    EXPECT_EQ(window->txtLine(2)->text(), QStringLiteral("\u00e0\u00e8"));
    EXPECT_TRUE(installation.prompts.shown.empty());
}

TEST_F(PageInfoTest, StoredCodesAreShownAsCharactersOrQuestionMarks) {
    EXPECT_EQ(PageInfoShownChar('A'), QChar('A'));
    EXPECT_EQ(PageInfoShownChar(0xE9), QChar(0xE9));
    EXPECT_EQ(PageInfoShownChar(0x80), QChar(0x20AC));  // the euro sign of Windows-1252
    for (int32_t code : {0, 9, 31, 127, 0x81, 256, 0x4141}) {
        EXPECT_EQ(PageInfoShownChar(code), QChar('?')) << code;
    }
}

TEST_F(PageInfoTest, FailedBytesShowAsQuestionMarksAndTheReadGoesOn) {
    for (int column = 1; column <= kPageInfoColumns; ++column) {
        tarv->eeprom().setByte(PageInfoAddress(1, column), 'a');
    }
    tarv->addFault(sim::Fault::exception(4).onRegister(kFirstRegister + 20 + 3).forTimes(1));
    tarv->addFault(sim::Fault::exception(4).onRegister(kFirstRegister + 20 + 19).forTimes(1));
    LeggoDev_PageInfo();
    EXPECT_EQ(window->txtLine(1)->text(), QStringLiteral("aaa?aaaaaaaaaaaaaaa?"));
    EXPECT_EQ(dataRequests(4).size(), 160);
}

// The operator edits a line elsewhere: the bytes the window could not read stay the
// controller's, not question marks; the box still shows them as it did.
TEST_F(PageInfoTest, BytesThatFailedToReadAreNotWrittenBackAsQuestionMarks) {
    for (int column = 1; column <= kPageInfoColumns; ++column) {
        tarv->eeprom().setByte(PageInfoAddress(1, column), 'a');
    }
    tarv->addFault(sim::Fault::exception(4).onRegister(kFirstRegister + 20 + 3).forTimes(1));
    tarv->addFault(sim::Fault::exception(4).onRegister(kFirstRegister + 20 + 19).forTimes(1));
    LeggoDev_PageInfo();
    ASSERT_EQ(window->txtLine(1)->text(), QStringLiteral("aaa?aaaaaaaaaaaaaaa?"));
    window->txtLine(1)->setText(QStringLiteral("bbb?aaaaaaaaaaaaaaa?"));
    ScrivoDev_PageInfo();
    EXPECT_EQ(storedLines().value(1), QStringLiteral("bbbaaaaaaaaaaaaaaaaa"));
    EXPECT_EQ(window->txtLine(1)->text(), QStringLiteral("bbb?aaaaaaaaaaaaaaa?"));
}

// Records what line 2 shows at every event processing.
class LineWatcher final : public EventPump {
  public:
    explicit LineWatcher(QLineEdit* box) : box_(box) { setEventPump(this); }
    ~LineWatcher() override { setEventPump(nullptr); }
    LineWatcher(const LineWatcher&) = delete;
    LineWatcher& operator=(const LineWatcher&) = delete;
    void pump() override {
        const QString text = box_->text();
        if (seen.isEmpty() || seen.last() != text) {
            seen << text;
        }
    }
    QStringList seen;

  private:
    QLineEdit* box_;
};

TEST_F(PageInfoTest, ProgressGrowsInTheLineBeingRead) {
    QStringList hashes;
    for (int n = 1; n <= kPageInfoColumns; ++n) {
        hashes << QString(n, '#');
    }
    LineWatcher watcher(window->txtLine(2));
    LeggoDev_PageInfo();
    const auto first = watcher.seen.indexOf(QStringLiteral("#"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(watcher.seen.mid(first, kPageInfoColumns), hashes);
}

TEST_F(PageInfoTest, RefusedBankSelectionStopsTheTransferAndIsReported) {
    tarv->eeprom().selectBank(0);
    const QStringList kept{"keep", "me"};
    setBoxes(kept);
    tarv->addFault(sim::Fault::exception(4).onRegister(0x5050).forTimes(1));
    ScrivoDev_PageInfo();
    EXPECT_EQ(requests(), QStringList({trace(6, 0x20F1, 255), trace(6, 0x5050, 1)}));
    EXPECT_EQ(tarv->eeprom().byte(kFirstAddress), 0xFF);
    EXPECT_EQ(tarv->eeprom().byte(0x100), 0xFF);  // nothing landed in bank 0 either
    EXPECT_EQ(boxes().mid(0, 2), kept);
    ASSERT_EQ(installation.prompts.shown.size(), 1U);
    EXPECT_EQ(installation.prompts.shown[0].text, GetText(3611));
    EXPECT_EQ(installation.prompts.shown[0].title, GetText(3608));

    clearRequests();
    tarv->addFault(sim::Fault::exception(4).onRegister(0x20F1).forTimes(1));
    LeggoDev_PageInfo();
    EXPECT_EQ(requests(), QStringList({trace(6, 0x20F1, 1)}));
    EXPECT_EQ(boxes().mid(0, 2), kept);
    EXPECT_EQ(installation.prompts.shown.size(), 2U);
}

TEST_F(PageInfoTest, FailedWritesAreCountedAndReported) {
    window->cmdDemo_Click();
    tarv->addFault(sim::Fault::exception(4).onRegister(kFirstRegister + 5).forTimes(1));
    tarv->addFault(sim::Fault::exception(4).onRegister(kFirstRegister + 150).forTimes(1));
    ScrivoDev_PageInfo();
    EXPECT_EQ(dataRequests(6).size(), 160);
    ASSERT_EQ(installation.prompts.shown.size(), 1U);
    EXPECT_EQ(installation.prompts.shown[0].text, GetText(3612) + " 2");
    EXPECT_EQ(installation.prompts.shown[0].icon, PromptIcon::Warning);
}

// An erased page (every byte 0xFF) shows empty lines. Writing it after editing lines 1 and 2
// stores those two; every other line goes back byte for byte as it was, the erased ones and a
// line with a byte that could not be read alike.
TEST_F(PageInfoTest, LinesNotEditedKeepTheirBytes) {
    tarv->eeprom().setByte(PageInfoAddress(7, 1), 'Z');
    tarv->eeprom().setByte(PageInfoAddress(7, 2), 0x01);
    tarv->addFault(sim::Fault::exception(4).onRegister(kFirstRegister + 140).forTimes(1));
    LeggoDev_PageInfo();
    EXPECT_EQ(boxes(), QStringList({"", "", "", "", "", "", "", "??"}));
    const QStringList before = storedLines();

    window->txtLine(0)->setText(QStringLiteral("Line one"));
    window->txtLine(1)->setText(QStringLiteral("Line two"));
    clearRequests();
    ScrivoDev_PageInfo();
    EXPECT_EQ(dataRequests(6).size(), 2 * kPageInfoColumns);
    EXPECT_EQ(storedLines().mid(0, 2),
              QStringList({"Line one            ", "Line two            "}));
    EXPECT_EQ(storedLines().mid(2), before.mid(2));
    EXPECT_EQ(tarv->eeprom().byte(PageInfoAddress(2, 1)), 0xFF);

    LeggoDev_PageInfo();
    EXPECT_EQ(boxes(), QStringList({"Line one", "Line two", "", "", "", "", "", "Z?"}));

    // Written lines are what the device holds now: writing again sends only a new edit.
    window->txtLine(3)->setText(QStringLiteral("Four"));
    clearRequests();
    ScrivoDev_PageInfo();
    EXPECT_EQ(dataRequests(6).size(), kPageInfoColumns);
    EXPECT_EQ(storedLines()[3], QStringLiteral("Four                "));
    EXPECT_EQ(storedLines()[2], before[2]);
}

// A page read from one Tarv is not written into another made current meanwhile: the operator is
// told, and nothing is sent until the page is read from the controller in use.
TEST_F(PageInfoTest, APageReadFromOneTarvIsNotWrittenIntoAnother) {
    sim::SimController* other = installation.add(2, Family::Tarv);
    InstrumentTable[2] = InstrumentTable[1];
    LeggoDev_PageInfo();
    window->txtLine(0)->setText(QStringLiteral("For the first"));
    CurrentInstrument.Slot = 2;
    clearRequests();
    ScrivoDev_PageInfo();
    EXPECT_TRUE(requests().isEmpty());
    ASSERT_EQ(installation.prompts.shown.size(), 1U);
    EXPECT_EQ(installation.prompts.shown[0].text, GetText(8001));
    EXPECT_EQ(window->txtLine(0)->text(), QStringLiteral("For the first"));
    EXPECT_EQ(other->eeprom().byte(PageInfoAddress(0, 1)), 0xFF);

    LeggoDev_PageInfo();
    window->txtLine(0)->setText(QStringLiteral("For the second"));
    ScrivoDev_PageInfo();
    EXPECT_EQ(other->eeprom().byte(PageInfoAddress(0, 1)), 'F');
    EXPECT_EQ(tarv->eeprom().byte(PageInfoAddress(0, 1)), 0xFF);
    EXPECT_EQ(installation.prompts.shown.size(), 1U);
}

TEST_F(PageInfoTest, OnlyATarvOfRevisionThreeAndWritesOnlyWithLogin) {
    window->cmdDemo_Click();
    CurrentInstrument.SwRevision = 2;
    LeggoDev_PageInfo();
    ScrivoDev_PageInfo();
    EXPECT_TRUE(requests().isEmpty());

    CurrentInstrument.SwRevision = 3;
    UserLogin = false;
    ScrivoDev_PageInfo();
    EXPECT_TRUE(requests().isEmpty());
    window->cmdWrite_Click();
    EXPECT_FALSE(PendingRequests.PageInfoWrite);
    EnablePageInfoButtons(true, true, true);
    EXPECT_FALSE(window->cmdWrite()->isEnabled());
    EXPECT_TRUE(window->cmdRead()->isEnabled());

    UserLogin = true;
    EnablePageInfoButtons(false, false, false);
    EXPECT_FALSE(window->cmdWrite()->isEnabled());
    EXPECT_FALSE(window->cmdRead()->isEnabled());
    EXPECT_FALSE(window->cmdDemo()->isEnabled());
    window->Form_Activate();  // a transfer holds the buttons
    EXPECT_FALSE(window->cmdWrite()->isEnabled());
    EnablePageInfoButtons(true, true, true);
    EXPECT_TRUE(window->cmdWrite()->isEnabled());

    InstrumentTable[1].DeviceType = 4;
    LeggoDev_PageInfo();
    ScrivoDev_PageInfo();
    EXPECT_TRUE(requests().isEmpty());
}

// The operator logs out while the window's write waits and brings the window to the front: once
// the write has left the waiting, Write is not offered without the login.
TEST_F(PageInfoTest, AnActivationWhileTheWriteWaitsFollowsTheLoginForAfter) {
    LeggoDev_PageInfo();
    QTest::keyClicks(window->txtLine(3), QStringLiteral("Date: today"));
    QTest::mouseClick(window->cmdWrite(), Qt::LeftButton);
    ASSERT_TRUE(PendingRequests.PageInfoWrite);
    UserLogin = false;
    window->Form_Activate();
    EXPECT_FALSE(window->cmdWrite()->isEnabled());
    DropRequest(PendingRequests.PageInfoWrite);
    EXPECT_TRUE(window->cmdRead()->isEnabled());
    EXPECT_FALSE(window->cmdWrite()->isEnabled());
}

// A window opened again after a write shows empty lines: Write sends none of them. With nothing
// typed it says so; a typed line over a page never read is sent only after a Yes, and alone.
TEST_F(PageInfoTest, WriteOverAPageNeverReadAsksAndSendsOnlyWhatWasTyped) {
    window->cmdDemo_Click();
    ScrivoDev_PageInfo();
    const QStringList stored = storedLines();
    delete window;
    ShowForm(QStringLiteral("frmPageInfo"), FormShow::Free);
    window = PageInfoWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->cmdWrite()->isEnabled());
    PendingRequests = {};
    clearRequests();
    const auto clickWrite = [this] {
        QTest::mouseClick(window->cmdWrite(), Qt::LeftButton);
        if (std::exchange(PendingRequests.PageInfoWrite, false)) {
            ScrivoDev_PageInfo();  // as the request dispatcher serves it
        }
    };

    clickWrite();
    EXPECT_TRUE(dataRequests(6).isEmpty());
    ASSERT_EQ(installation.prompts.shown.size(), 1U);
    EXPECT_EQ(installation.prompts.shown[0].text, GetText(8650));
    EXPECT_EQ(storedLines(), stored);

    QTest::keyClicks(window->txtLine(3), QStringLiteral("Date: today"));
    clickWrite();  // No
    ASSERT_EQ(installation.prompts.shown.size(), 2U);
    EXPECT_EQ(installation.prompts.shown[1].text, GetText(8651));
    EXPECT_EQ(installation.prompts.shown[1].kind, test::RecordingPrompts::Kind::Question);
    EXPECT_TRUE(dataRequests(6).isEmpty());

    installation.prompts.answer(PromptAnswer::Yes);
    clickWrite();
    EXPECT_EQ(dataRequests(6).size(), kPageInfoColumns);
    QStringList expected = stored;
    expected[3] = QStringLiteral("Date: today         ");
    EXPECT_EQ(storedLines(), expected);
}

}  // namespace
}  // namespace pelm::test
