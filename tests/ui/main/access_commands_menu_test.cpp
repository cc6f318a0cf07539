// The numbered device commands of the Tools menu, by family, language and edition.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <vector>

#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "support/TempDir.h"
#include "support/TextDatabase.h"
#include "texts/Texts.h"
#include "ui/main/AccessTables.h"
#include "ui/main/CommandsMenu.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// Texts "T<n>" for the Tarv commands and "N<n>" for the Nesk ones. Text 4110
// is missing; Nesk texts marked "#": 4203 in every language, 4205 in English
// only, 4207 in Italian only.
std::vector<test::TextRow> commandTexts() {
    // Texts 4100 to 4117 become captions T0 to T17 for command items 0 to 17. 4110 is skipped, so
    // item 10 has no text.
    std::vector<test::TextRow> rows;
    for (int id = 4100; id <= 4117; ++id) {
        if (id != 4110) {
            rows.push_back(test::taggedRow(id, QStringLiteral("T%1").arg(id - 4100)));
        }
    }
    // Texts 4200 to 4208 become N0 to N8 for items 18 to 26. A "#" text hides its item: 4203 hides
    // item 21 always, 4205 hides item 23 in English, and 4207 hides item 25 in Italian.
    for (int id = 4200; id <= 4208; ++id) {
        test::TextRow row = test::taggedRow(id, QStringLiteral("N%1").arg(id - 4200));
        if (id == 4203) {
            row.texts.fill(QStringLiteral("#"));
        }
        if (id == 4205) {
            row.texts[0] = QStringLiteral("#");
        }
        if (id == 4207) {
            row.texts[1] = QStringLiteral("#");
        }
        rows.push_back(row);
    }
    return rows;
}

class CommandsMenu : public ::testing::Test {
  protected:
    // The database file is written once for the whole suite; each test reopens it in SetUp.
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        ASSERT_TRUE(
            test::writeTextDatabase(dir_->file(QStringLiteral("translations.db")), commandTexts()));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    // Opens the texts, starts in English and builds every command item before a test reads any of
    // them.
    void SetUp() override {
        ASSERT_TRUE(OpenTextDatabaseIn(dir_->path()));
        SetLanguage(QStringLiteral("ENG"));
        CreaMenuComandi(window);
    }

    // Everything a test sets lives in globals, so each one goes back to its default before the
    // next test; the language is reset after the database is closed.
    void TearDown() override {
        CloseTextDatabase();
        SetLanguage(QStringLiteral("ENG"));
        InstrumentTable = {};
        CurrentInstrument = {};
        CustomSettings = {};
        UserLogin = false;
        AdvancedLogin = false;
    }

    // MostraMenuComandi reads the family from the table row that the current slot points at, so
    // this row is the one to change.
    void setFamily(uint8_t family) { InstrumentTable[CurrentInstrument.Slot].DeviceType = family; }

    // The indexes of the shown command items.
    std::vector<int> shownItems() {
        std::vector<int> out;
        // Only items below kCommandItems are checked; the spans in the tests show 27 of them.
        for (int i = 0; i < frmMain::kCommandItems; ++i) {
            if (window.mnuComandiList(i)->isVisible()) {
                out.push_back(i);
            }
        }
        return out;
    }

    [[nodiscard]] QString caption(int i) const { return window.mnuComandiList(i)->text(); }

    static std::vector<int> span(int first, int last) {
        std::vector<int> out;
        for (int i = first; i <= last; ++i) {
            out.push_back(i);
        }
        return out;
    }

    static inline test::TempDir* dir_ = nullptr;
    frmMain window;
};

TEST_F(CommandsMenu, CreatesAllItemsShownWithTheirTexts) {
    // Freshly built, all 27 items are shown with texts in the current language, Tarv items first
    // and Nesk items after.
    EXPECT_EQ(shownItems(), span(0, 26));
    EXPECT_EQ(caption(0), QStringLiteral("ENG T0"));
    EXPECT_EQ(caption(1), QStringLiteral("ENG T1"));
    EXPECT_EQ(caption(17), QStringLiteral("ENG T17"));
    EXPECT_EQ(caption(18), QStringLiteral("ENG N0"));
    EXPECT_EQ(caption(26), QStringLiteral("ENG N8"));
    // Building a second time replaces the items rather than adding more: the menu still holds the
    // 27 command items plus two other actions.
    CreaMenuComandi(window);
    EXPECT_EQ(window.menu(QStringLiteral("mnuComandi"))->actions().size(), 2 + 27);
}

TEST_F(CommandsMenu, FollowsTheFamilyOfTheCurrentInstrument) {
    setFamily(4);
    MostraMenuComandi(window);
    // Nesk shows items 18 to 26 except 21 and 23, whose English texts are "#". A hidden item still
    // carries "#" as its caption, and the Tarv captions stay as they were.
    EXPECT_EQ(shownItems(), (std::vector<int>{18, 19, 20, 22, 24, 25, 26}));
    EXPECT_EQ(caption(21), QStringLiteral("#"));
    EXPECT_EQ(caption(0), QStringLiteral("ENG T0"));

    setFamily(3);
    MostraMenuComandi(window);
    // Tarv shows exactly items 0 to 17 and hides every Nesk item.
    EXPECT_EQ(shownItems(), span(0, 17));
    // A missing text leaves the Tarv item shown with an empty caption.
    EXPECT_TRUE(caption(10).isEmpty());
    EXPECT_EQ(caption(17), QStringLiteral("ENG T17"));

    // Pelm and unidentified slots keep what the last Tarv or Nesk instrument showed.
    for (const uint8_t other : {uint8_t{1}, uint8_t{2}, uint8_t{0}}) {
        setFamily(other);
        MostraMenuComandi(window);
        EXPECT_EQ(shownItems(), span(0, 17)) << int{other};
    }

    setFamily(4);
    MostraMenuComandi(window);
    EXPECT_EQ(shownItems(), (std::vector<int>{18, 19, 20, 22, 24, 25, 26}));
}

TEST_F(CommandsMenu, HiddenNeskCommandsFollowTheLanguage) {
    setFamily(4);
    // Italian changes which Nesk item is hidden: item 23 returns with its Italian text and item 25
    // goes. The Tarv captions are retranslated as well.
    SetLanguage(QStringLiteral("ITA"));
    MostraMenuComandi(window);
    EXPECT_EQ(shownItems(), (std::vector<int>{18, 19, 20, 22, 23, 24, 26}));
    EXPECT_EQ(caption(23), QStringLiteral("ITA N5"));
    EXPECT_EQ(caption(0), QStringLiteral("ITA T0"));
}

TEST_F(CommandsMenu, TheMainLoopOperationReachesTheMainWindow) {
    setFamily(3);
    // The call without a window must act on this fixture's window, since the check reads that
    // window.
    MostraMenuComandi();
    EXPECT_EQ(shownItems(), span(0, 17));
}

// The commands menu as the slow pass leaves it: family items shown, then the
// tables enable them by login and edition.
TEST_F(CommandsMenu, EnablesTheCommandsByLoginAndEdition) {
    // Enabled lists only items that are also shown, because hidden items are not collected by
    // shownItems().
    struct Case {
        uint8_t family;
        const char* company;
        bool user;
        bool advanced;
        std::vector<int> enabled;  // among the shown items
    };
    const std::vector<int> tarvAll = span(0, 17);
    const std::vector<int> neskShown = {18, 19, 20, 22, 24, 25, 26};
    // Without a login, Nerbis Electric enables Tarv items 0, 1, 2 and 14 only. Fendra adds 13 and
    // 15 to 17 whether or not the user is logged in. Outside Fendra, Nesk needs no login. Fendra
    // with the user password keeps only 18 and 26 of the shown Nesk items.
    const Case cases[] = {
        {3, "Nerbis Electric", false, false, {0, 1, 2, 14}},
        {3, "Nerbis Electric", true, false, tarvAll},
        {3, "Fendra", false, false, {0, 1, 2, 13, 14, 15, 16, 17}},
        {3, "Fendra", true, false, {0, 1, 2, 13, 14, 15, 16, 17}},
        {3, "Fendra", true, true, tarvAll},
        {4, "Nerbis Electric", false, false, neskShown},
        {4, "Fendra", true, false, {18, 26}},
        {4, "Fendra", false, true, neskShown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.family} << c.company << c.user << c.advanced);
        setFamily(c.family);
        CustomSettings.ComName = QString::fromLatin1(c.company);
        UserLogin = c.user;
        AdvancedLogin = c.advanced;
        // Every item back to the state it is created with.
        for (int i = 0; i < frmMain::kCommandItems; ++i) {
            window.mnuComandiList(i)->setEnabled(true);
        }
        // MostraMenuComandi must run before AbilitaMenu: the family and language choose the shown
        // items, then login and edition choose which of them are enabled.
        MostraMenuComandi(window);
        AbilitaMenu(window);
        std::vector<int> enabled;
        for (const int i : shownItems()) {
            if (window.mnuComandiList(i)->isEnabled()) {
                enabled.push_back(i);
            }
        }
        EXPECT_EQ(enabled, c.enabled);
    }
}

}  // namespace
}  // namespace pelm
