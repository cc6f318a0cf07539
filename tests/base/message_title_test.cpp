// Message boxes are titled with the edition's name of the program where the caller gives no
// title of its own.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "base/MessageTitle.h"
#include "state/CustomSettings.h"

namespace pelm {
namespace {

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
        CustomSettings.ProNaml = c.longName;
        CustomSettings.ProNams = c.shortName;
        EXPECT_EQ(MessageBoxTitle(c.title), c.shown);
    }
    CustomSettings = saved;
}

}  // namespace
}  // namespace pelm
