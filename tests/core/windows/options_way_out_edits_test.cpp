// The options window holds a change the operator made only with its buttons (a slot added or
// removed, a logged item added or removed, a phone-book entry changed or deleted), nothing typed,
// picked or ticked: Exit asks before the change is dropped, as it asks for a typed one, and the
// operator who keeps it keeps the program going with the window open.
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>

#include <functional>

#include "base/ProgramDb.h"
#include "core/OptionsFixture.h"
#include "core/PhoneBookModel.h"
#include "texts/Texts.h"
#include "ui/main/frmMainEvents.h"

namespace pelm {
namespace {

constexpr int kDropEditsQuestion = 102;

class OptionsWayOutEdits : public test::OptionsFixture {
  protected:
    void SetUp() override {
        test::OptionsFixture::SetUp();
        QSqlQuery query(LogDb());
        ASSERT_TRUE(query.exec(QStringLiteral(
            "INSERT INTO Dial (Code, \"Desc\", Tel, Stat, Page) VALUES ('N1', 'North', '555', 1, "
            "0)")));
    }

    void settle() {
        for (int turn = 0; turn < 10; ++turn) {
            QCoreApplication::processEvents();
        }
    }

    [[nodiscard]] bool askedToDrop() const {
        return loop.called(
            QStringLiteral("AskConfirm(%1,false)").arg(test::ArgText(GetText(kDropEditsQuestion))));
    }
};

struct ButtonEdit {
    const char* edit;
    std::function<void(frmOptions&, test::RecordingPrompts&)> make;
};

TEST_F(OptionsWayOutEdits, AChangeMadeOnlyWithButtonsIsAskedAboutAtExit) {
    const ButtonEdit edits[] = {
        {"a slot added", [](frmOptions& w, test::RecordingPrompts&) { w.btnAddN->click(); }},
        {"a slot removed",
         [](frmOptions& w, test::RecordingPrompts& prompts) {
             prompts.answer(PromptAnswer::Yes);  // fewer instruments: the items go
             w.btnRemN->click();
         }},
        {"a logged item added",
         [](frmOptions& w, test::RecordingPrompts&) {
             w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
             w.cmbInst->setCurrentIndex(2);
             w.cmbMeas->setCurrentIndex(w.cmbMeas->findData(6));
             w.cmdAddLog->click();
         }},
        {"a logged item removed",
         [](frmOptions& w, test::RecordingPrompts&) {
             w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
             w.griLog->setCurrentCell(0, 0);
             w.cmdRemoveLog->click();
         }},
        {"a phone-book entry changed",
         [](frmOptions& w, test::RecordingPrompts&) {
             w.SSTab1->setCurrentIndex(frmOptions::TabPhoneBook);
             w.DBGrid1->setCurrentIndex(w.Data1->index(0, 1));
             w.txtMdmDesc->setText(QStringLiteral("North yard"));
             w.cmdMdmUpdate->click();
         }},
        {"a phone-book entry deleted",
         [](frmOptions& w, test::RecordingPrompts& prompts) {
             w.SSTab1->setCurrentIndex(frmOptions::TabPhoneBook);
             w.DBGrid1->setCurrentIndex(w.Data1->index(0, 1));
             prompts.answer(PromptAnswer::Yes);
             w.cmdMdmDel->click();
         }},
    };
    for (const ButtonEdit& e : edits) {
        SCOPED_TRACE(e.edit);
        frmOptions& w = open();
        ASSERT_FALSE(w.AsksAtCloseNow()) << "nothing changed yet";
        e.make(w, prompts);
        loop.clear();
        frmMainEvents::mnuExit_Click();
        settle();
        EXPECT_TRUE(askedToDrop()) << loop.calls().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(loop.called(QStringLiteral("EndProcess")));
        ASSERT_FALSE(closed());
        EXPECT_TRUE(w.isVisible()) << "the change kept, the window stays";
        // Cancel puts the installation back for the next case.
        w.cmdCancel->click();
        settle();
        ASSERT_TRUE(closed());
    }
}

// Nothing changed, by buttons or otherwise: Exit asks nothing of the window.
TEST_F(OptionsWayOutEdits, AnUnchangedWindowIsNotAskedAbout) {
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
    w.SSTab1->setCurrentIndex(frmOptions::TabPhoneBook);
    settle();
    loop.clear();
    frmMainEvents::mnuExit_Click();
    settle();
    EXPECT_FALSE(askedToDrop());
    EXPECT_TRUE(loop.called(QStringLiteral("EndProcess")));
}

}  // namespace
}  // namespace pelm
