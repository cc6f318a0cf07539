// Message boxes are titled with the edition's name of the program where the caller gives no
// title of its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>

#include "base/MessageTitle.h"
#include "base/WindowPlacement.h"
#include "state/CustomSettings.h"

namespace pelm {
namespace {

// Each case sets both edition names and then checks the title chosen. A title of its own is kept.
// An empty title, or one equal to the application's name, takes the long name with its blanks
// trimmed. A blank long name falls back to the short name, and with neither name the application's
// name is shown.
TEST(MessageTitle, TheEditionNamesTheProgramWhereNoTitleIsGiven) {
    const CustomSettingsRecord saved = CustomSettings;
    const QString program = QCoreApplication::applicationName();
    struct Case {
        const char* name;
        QString title;
        QString longName;
        QString shortName;
        QString shown;
    };
    const Case cases[] = {
        {"a title of its own", QStringLiteral("Error"), QStringLiteral("PELM Remote Control"),
         QStringLiteral("PELM"), QStringLiteral("Error")},
        {"no title", QString(), QStringLiteral("PELM Remote Control"), QStringLiteral("PELM"),
         QStringLiteral("PELM Remote Control")},
        {"the program's file name", program, QStringLiteral("  PELM Remote Control "),
         QStringLiteral("PELM"), QStringLiteral("PELM Remote Control")},
        {"only the short name", QString(), QStringLiteral("  "), QStringLiteral("PELM"),
         QStringLiteral("PELM")},
        {"an edition without names", QString(), QString(), QString(), program},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ProNaml takes the case's long name and ProNams its short one, before MessageBoxTitle
        // reads them.
        CustomSettings.ProNaml = c.longName;
        CustomSettings.ProNams = c.shortName;
        EXPECT_EQ(MessageBoxTitle(c.title), c.shown);
    }
    CustomSettings = saved;
}

}  // namespace
}  // namespace pelm

namespace pelm {
namespace {

// "Ping 127.0.0.1 / Success" under a long edition name: the box is as wide as its title needs.
TEST(MessageTitle, AShortMessageUnderALongTitleShowsTheTitleWhole) {
    // The title is long enough that its bold width exceeds the box's natural width.
    const QString title = QStringLiteral("PELM Power Factor Controller Remote Supervision");
    QMessageBox box(QMessageBox::Information, title, QStringLiteral("Ping 127.0.0.1\r\nSuccess"),
                    QMessageBox::Ok);
    // The title is measured in the bold version of the box's font. The assertion below stops the
    // test early if the box would already be wide enough, since then nothing would be tested.
    QFont bold = box.font();
    bold.setBold(true);
    const int titleWidth = QFontMetrics(bold).horizontalAdvance(title);
    ASSERT_LT(box.sizeHint().width(), titleWidth) << "the fixture must show the fault";

    // The box is widened before it is shown. After showing, it must be at least as wide as the
    // space for its caption, and that space must exceed the bold title's width.
    FitMessageBoxToTitle(box);
    box.show();
    EXPECT_GE(box.width(), CaptionWidth(box));
    EXPECT_GT(CaptionWidth(box), titleWidth);
}

}  // namespace
}  // namespace pelm
