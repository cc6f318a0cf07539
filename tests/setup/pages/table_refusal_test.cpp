// A setup page or alarm table that cannot be used is told with its file and why, in the
// operator's language, besides the window's own error line; nothing is read from the device.
#include <QDir>
#include <QFile>

#include <functional>
#include <memory>

#include "base/TextFile.h"
#include "setup/pages/AlarmTransfer.h"
#include "setup/pages/PagesFixture.h"
#include "setup/pages/SetupCommands.h"
#include "support/FifoInPlace.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

using TableRefusalTest = PagesFixture;

// Each window's table is spoiled five ways; every way must refuse the open with one beep, no
// request to the device, and one message that joins the window's error line with text 8770 filled
// with the path and the reason.
TEST_F(TableRefusalTest, ATableThatCannotBeUsedIsToldWithItsFileAndWhy) {
    struct Window {
        const char* table;
        const char* error;
        std::function<void()> open;
    };
    const Window windows[] = {
        {"AS.DAT", "Error in ShowSetup", [] { ShowSetup(QStringLiteral("A")); }},
        {"ES.DAT", "Error in ShowAlarmProp", [] { ShowAlarmProp(QStringLiteral("E")); }},
    };
    for (const Window& w : windows) {
        const QString name = QLatin1String(w.table);
        // The shipped table's line count gives the first case its reason: the damaged table has a
        // blank line added at its end, so line lines + 1 is the one that does not read; a 40-line
        // table gives 41.
        const int lines =
            static_cast<int>(readTextLines(QStringLiteral(PELM_DATA_BUILD_DIR "/") + name)
                                 .value_or(QStringList())
                                 .size());
        ASSERT_GT(lines, 0);
        const QString path = damaged_.file(name);
        // Declared outside the cases so the FIFO still exists while the window opens, and is reset
        // only after the checks.
        std::unique_ptr<FifoInPlace> fifo;
        struct Case {
            const char* what;
            std::function<void()> make;  // from the table with a blank line added at its end
            QString reason;
        };
        // In the last case, 16 MiB and one byte is one byte over the size that text 8764 takes as
        // its second argument.
        const Case cases[] = {
            {"a line that does not read", [] {}, GetText(8771).arg(lines + 1)},
            {"missing", [&] { ASSERT_TRUE(QFile::remove(path)); }, GetText(8772)},
            {"a folder",
             [&] {
                 ASSERT_TRUE(QFile::remove(path));
                 ASSERT_TRUE(QDir(damaged_.path()).mkdir(name));
             },
             GetText(8762)},
            {"a FIFO",
             [&] {
                 ASSERT_TRUE(QFile::remove(path));
                 fifo = std::make_unique<FifoInPlace>(path, "[Title]\r\n");
                 ASSERT_TRUE(fifo->made());
             },
             GetText(8763)},
            {"16 MiB and a byte",
             [&] { ASSERT_TRUE(QFile::resize(path, qint64{16} * 1024 * 1024 + 1)); },
             GetText(8764).arg(qint64{16} * 1024 * 1024 + 1).arg(qint64{16} * 1024 * 1024)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.table) + ": " + c.what);
            // Puts the damaged table back before each case, so each case's damage starts from the
            // same file.
            UseDamagedTable(name);
            c.make();
            // Cleared after the damage is made, so only what the open itself does is checked.
            ClearRecords();
            w.open();
            EXPECT_TRUE(Requests().isEmpty());
            EXPECT_EQ(prompts_.beeps(), 1);
            EXPECT_EQ(Messages(),
                      QStringList{QStringLiteral("|") + QLatin1String(w.error) + QLatin1Char('\n') +
                                  GetText(8770).arg(path, c.reason)});
            fifo.reset();
            // Removes the folder left by the folder case; where no folder was made, this removes
            // nothing.
            QDir(damaged_.path()).rmdir(name);
        }
    }
}

}  // namespace
}  // namespace pelm::test
