/*
 * Tests the command line from splitting to applying. CommandLineText joins arguments, and
 * ParseCommandLine turns one line into switches and values without touching program state.
 * LeggoCommandLine applies those switches inside the StartupFixture sandbox: the data, user and
 * lock folders are scratch folders, and prompts are recorded. Because LeggoCommandLine writes the
 * globals and ExitStatus, each case of a table calls ResetStartupState and clears the recorded
 * prompts first. A refusal shows one message, returns no switches and leaves ExitStatus at
 * kExitFailure with nothing loaded.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <optional>

#include "base/Files.h"
#include "core/CommandLine.h"
#include "core/SingleInstance.h"
#include "core/StartupFixture.h"
#include "support/FifoInPlace.h"
#include "support/FileSizeLimit.h"

namespace pelm {
namespace {

using test::RecordingPrompts;

TEST(CommandLineText, JoinsTheArgumentsWithOneBlank) {
    // No arguments give an empty text; the blank inside "My Setup.par" is kept as it is, so the
    // joined line no longer shows where one argument ends.
    EXPECT_EQ(CommandLineText({}), QString());
    EXPECT_EQ(CommandLineText({QStringLiteral("/LOADFILE"), QStringLiteral("My Setup.par")}),
              QStringLiteral("/LOADFILE My Setup.par"));
}

// What ParseCommandLine finds in one line.
struct SwitchCase {
    // Each case sets only the fields whose expected value differs from these defaults, which are
    // what a line without that switch yields.
    const char* line;
    bool debug = false;
    bool noPi = false;
    bool pwOk = false;
    bool expOk = false;
    bool dtGiven = false;
    int dt = 0;
    int com = 0;
    const char* custom = nullptr;    // nullptr: "/CUSTOM" absent
    const char* loadFile = nullptr;  // nullptr: "/LOADFILE" absent
    bool log = false;
    bool stat = false;
};

TEST(ParseCommandLine, SwitchesAndTheirValues) {
    // Switches are found anywhere and in any case ("x/Debugy"). Halves round to the even whole
    // number: "/DT 2.5" gives 2, "/DT 3.5" gives 4. "/DT" with no number counts as given, with 0.
    // The values of /CUSTOM and /LOADFILE run to the end of the line, yet switches inside them
    // still count: "/CUSTOM acme /LOG" sets both the folder "acme /LOG" and the log.
    const SwitchCase cases[] = {
        {.line = ""},
        {.line = "/DEBUG", .debug = true},
        {.line = "/debug", .debug = true},
        {.line = "x/Debugy", .debug = true},
        {.line = "/NO_PI", .noPi = true},
        {.line = "/PWOK", .pwOk = true},
        {.line = "/EXPOK", .expOk = true},
        {.line = "/DT 25", .dtGiven = true, .dt = 25},
        {.line = "/DT=120", .dtGiven = true, .dt = 120},
        {.line = "/DT 2.5", .dtGiven = true, .dt = 2},
        {.line = "/DT 3.5", .dtGiven = true, .dt = 4},
        {.line = "/LOG /DT", .dtGiven = true, .log = true},
        {.line = "/COM: 12", .com = 12},
        {.line = "/COM:12", .com = 2},
        {.line = "/COM:3", .com = 0},
        {.line = "/COM:3 /NO_PI", .noPi = true, .com = 0},
        {.line = "/CUSTOM acme", .custom = "acme"},
        {.line = "/CUSTOM acme /LOG", .custom = "acme /LOG", .log = true},
        {.line = "/custom Acme", .custom = "Acme"},
        {.line = "/CUSTOM", .custom = ""},
        {.line = "/LOADFILE Setup One.par", .loadFile = "Setup One.par"},
        {.line = "/NO_PI /loadfile line7.PAR", .noPi = true, .loadFile = "line7.PAR"},
        // Upper-casing keeps every character in its place, so the value is still found.
        {.line = "straße /LOADFILE Maß.par", .loadFile = "Maß.par"},
        {.line = "/LOADFILE a.par /CUSTOM b", .custom = "b", .loadFile = "a.par /CUSTOM b"},
        {.line = "/STAT /LOG", .log = true, .stat = true},
        {.line = "/DEBUG /NO_PI /EXPOK /DT 10 /COM: 4 /LOG",
         .debug = true,
         .noPi = true,
         .expOk = true,
         .dtGiven = true,
         .dt = 10,
         .com = 4,
         .log = true},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.line);
        const CommandLineSwitches s = ParseCommandLine(QString::fromUtf8(c.line));
        EXPECT_EQ(s.options.DebugMode, c.debug);
        EXPECT_EQ(s.noInstanceCheck, c.noPi);
        EXPECT_EQ(s.userLogin, c.pwOk);
        EXPECT_EQ(s.advancedLogin, c.expOk);
        EXPECT_EQ(s.options.DtGiven, c.dtGiven);
        EXPECT_EQ(s.options.DtPause, c.dt);
        EXPECT_EQ(s.options.ComPortOverride, c.com);
        EXPECT_EQ(s.options.CustomFolderGiven, c.custom != nullptr);
        EXPECT_EQ(s.options.CustomFolder, QString::fromUtf8(c.custom));
        EXPECT_EQ(s.loadFileGiven, c.loadFile != nullptr);
        EXPECT_EQ(s.loadFile, QString::fromUtf8(c.loadFile));
        EXPECT_EQ(s.options.DebugLog, c.log);
        EXPECT_EQ(s.options.StatSwitch, c.stat);
        // Parsing alone never sets the run stamp or the load-file mode; LeggoCommandLine sets
        // them, as the tests below show.
        EXPECT_TRUE(s.options.SessionId.isEmpty());
        EXPECT_FALSE(s.options.LoadFileMode);
    }
}

class LeggoCommandLineTest : public test::StartupFixture {
  protected:
    // Expects exactly one prompt but still returns the first when there are more; it returns null
    // when there is none, so callers must check before reading it.
    [[nodiscard]] const RecordingPrompts::Shown* onlyMessage() const {
        EXPECT_EQ(prompts.shown.size(), 1U);
        return prompts.shown.empty() ? nullptr : &prompts.shown.front();
    }
};

TEST_F(LeggoCommandLineTest, LoginLevels) {
    struct Case {
        const char* line;
        bool user;
        bool advanced;
        int level;
    };
    // /EXPOK brings the user login with it, and only /EXPOK raises the level to 1.
    const Case cases[] = {{"/NO_PI", false, false, 0},
                          {"/NO_PI /PWOK", true, false, 0},
                          {"/NO_PI /EXPOK", true, true, 1},
                          {"/NO_PI /PWOK /EXPOK", true, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ResetStartupState();
        // The level is preset to 1 so that a case expecting 0 proves LeggoCommandLine sets the
        // level rather than keeping what was there.
        AccessLevel = 1;
        ASSERT_TRUE(LeggoCommandLine(QString::fromUtf8(c.line)).has_value());
        EXPECT_EQ(UserLogin, c.user);
        EXPECT_EQ(AdvancedLogin, c.advanced);
        EXPECT_EQ(AccessLevel, c.level);
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(LeggoCommandLineTest, TheDebugLogGetsTheRunStamp) {
    ASSERT_TRUE(LeggoCommandLine(QStringLiteral("/NO_PI")).has_value());
    EXPECT_TRUE(CommandLineOptions.SessionId.isEmpty());
    ASSERT_TRUE(LeggoCommandLine(QStringLiteral("/NO_PI /LOG")).has_value());
    EXPECT_TRUE(CommandLineOptions.DebugLog);
    // The stamp is three two-digit groups joined by dashes, then a dot and three digits; a run
    // without /LOG gets none.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d\\d\\.\\d\\d\\d$"))
                    .match(CommandLineOptions.SessionId)
                    .hasMatch())
        << CommandLineOptions.SessionId.toStdString();
}

TEST_F(LeggoCommandLineTest, ALoadFileInTheDataFolderIsLoadedAndEndsTheRun) {
    ASSERT_TRUE(QDir(dataDir()).mkpath(QStringLiteral("par")));
    for (const QString& name : {QStringLiteral("Line 7.par"), QStringLiteral("par/b.PAR")}) {
        ASSERT_TRUE(writeTextLines(QDir(dataDir()).filePath(name), {QStringLiteral("x")}));
    }
    struct Case {
        const char* line;
        const char* file;
    };
    for (const Case& c : {Case{"/NO_PI /LOADFILE Line 7.par", "Line 7.par"},
                          Case{"/NO_PI /loadfile par\\b.PAR", "par/b.PAR"}}) {
        SCOPED_TRACE(c.line);
        ResetStartupState();
        ASSERT_TRUE(LeggoCommandLine(QString::fromUtf8(c.line)).has_value());
        EXPECT_EQ(ParFilePath, QDir(dataDir()).filePath(QString::fromUtf8(c.file)));
        EXPECT_TRUE(SetupJobs.LoadFile);
        EXPECT_TRUE(CommandLineOptions.LoadFileMode);
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(LeggoCommandLineTest, ALoadFileOutsideTheDataFolderOrMissingEndsTheProgram) {
    test::TempDir outside;
    ASSERT_TRUE(writeTextLines(outside.file(QStringLiteral("x.par")), {QStringLiteral("x")}));
    // The path from the data folder to the outside file must climb with "..", so that this case
    // really tests leaving the data folder through a relative name.
    const QString climbing =
        QDir(dataDir()).relativeFilePath(outside.file(QStringLiteral("x.par")));
    ASSERT_TRUE(climbing.startsWith(QStringLiteral("..")));
    for (const QString& name :
         {QStringLiteral("nope.par"), climbing, outside.file(QStringLiteral("x.par"))}) {
        SCOPED_TRACE(name.toStdString());
        ResetStartupState();
        prompts.shown.clear();
        EXPECT_FALSE(LeggoCommandLine(QStringLiteral("/NO_PI /LOADFILE ") + name).has_value());
        const auto* shown = onlyMessage();
        ASSERT_NE(shown, nullptr);
        // The message repeats the name exactly as it was given, not the resolved path, and it has
        // no title.
        EXPECT_EQ(shown->text, QStringLiteral("File ") + name + QStringLiteral(" non trovato"));
        EXPECT_EQ(shown->title, QString());
        EXPECT_EQ(ExitStatus, kExitFailure);
        EXPECT_FALSE(SetupJobs.LoadFile);
        EXPECT_FALSE(CommandLineOptions.LoadFileMode);
        EXPECT_TRUE(ParFilePath.isEmpty());
    }
}

// Whatever stands at the path of the file to load, where no parameter file does, is no file
// that is missing: the refusal names the file and why, and nothing is loaded.
TEST_F(LeggoCommandLineTest, WhatStandsAtTheLoadFilesPathIsRefusedWithItsReason) {
    // The fifo lives outside its lambda so that it still exists while LeggoCommandLine examines
    // the path; it is reset at the end of each case.
    std::unique_ptr<test::FifoInPlace> fifo;
    struct Case {
        const char* name;
        const char* reason;
        std::function<void(const QString& path)> make;
    };
    const Case cases[] = {
        {"par", "a folder, not a file",
         [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }},
        {"fifo.par", "not a regular file",
         [&fifo](const QString& path) {
             fifo = std::make_unique<test::FifoInPlace>(path, QByteArray("x\r\n"));
             ASSERT_TRUE(fifo->made());
         }},
        {"loop.par", "symbolic links",
         [](const QString& path) { ASSERT_TRUE(QFile::link(path, path)); }},
        {"nowhere.par", "not a regular file",
         [this](const QString& path) {
             // A link whose target lies in a folder that does not exist is refused as not a
             // regular file, not reported as missing.
             ASSERT_TRUE(QFile::link(dataDir() + QStringLiteral("/unmounted/x.par"), path));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetStartupState();
        prompts.shown.clear();
        const QString name = QString::fromLatin1(c.name);
        c.make(QDir(dataDir()).filePath(name));
        EXPECT_FALSE(LeggoCommandLine(QStringLiteral("/NO_PI /LOADFILE ") + name).has_value());
        const auto* shown = onlyMessage();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->text.contains(name)) << shown->text.toStdString();
        EXPECT_TRUE(shown->text.contains(QLatin1String(c.reason))) << shown->text.toStdString();
        // None of these may be reported with the missing-file message, since something does stand
        // at the path.
        EXPECT_FALSE(shown->text.contains(QStringLiteral("non trovato")));
        EXPECT_EQ(shown->icon, PromptIcon::Critical);
        EXPECT_EQ(ExitStatus, kExitFailure);
        EXPECT_FALSE(SetupJobs.LoadFile);
        EXPECT_TRUE(ParFilePath.isEmpty());
        fifo.reset();
    }
}

TEST_F(LeggoCommandLineTest, AProfileIsOneFolderOfTheDataFolder) {
    ASSERT_TRUE(LeggoCommandLine(QStringLiteral("/NO_PI /CUSTOM Acme Ltd")).has_value());
    // The profile becomes one folder under "[Files]" in the data folder, with its blank kept.
    EXPECT_EQ(DataPath(), dataDir() + QStringLiteral("/[Files]/Acme Ltd"));

    // "acme /LOG" carries a slash because the value runs to the end of the line; ".." would climb
    // out, and an empty value names no folder; each is refused with a critical message.
    for (const char* line : {"/NO_PI /CUSTOM acme /LOG", "/NO_PI /CUSTOM ..", "/NO_PI /CUSTOM"}) {
        SCOPED_TRACE(line);
        ResetStartupState();
        prompts.shown.clear();
        EXPECT_FALSE(LeggoCommandLine(QString::fromUtf8(line)).has_value());
        const auto* shown = onlyMessage();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->text.contains(QStringLiteral("is not a folder name")));
        EXPECT_EQ(shown->icon, PromptIcon::Critical);
        EXPECT_EQ(ExitStatus, kExitFailure);
    }
}

TEST_F(LeggoCommandLineTest, AnotherRunningInstanceIsRefusedUnlessNoPiIsGiven) {
    // The lock lives in the fixture's runtime folder, which the constructor put in
    // XDG_RUNTIME_DIR.
    QLockFile other(QDir(runtimeDir()).filePath(kSingleInstanceLockName));
    ASSERT_TRUE(other.tryLock(0));

    EXPECT_FALSE(LeggoCommandLine(QStringLiteral("/EXPOK")).has_value());
    const auto* shown = onlyMessage();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, QStringLiteral("Another instance of this software is already running!"));
    EXPECT_EQ(shown->title, QStringLiteral("Info"));
    EXPECT_EQ(shown->icon, PromptIcon::Warning);
    EXPECT_EQ(ExitStatus, kExitFailure);
    // /EXPOK was not applied, so the instance check runs before the logins are set.
    EXPECT_FALSE(UserLogin);  // nothing after the check was done

    prompts.shown.clear();
    ResetStartupState();
    EXPECT_TRUE(LeggoCommandLine(QStringLiteral("/NO_PI")).has_value());
    EXPECT_TRUE(prompts.shown.empty());

    other.unlock();
    // With the other lock released, a plain start succeeds and takes the lock itself.
    EXPECT_TRUE(LeggoCommandLine(QString()).has_value());
    // Now this instance holds the lock.
    QLockFile late(QDir(runtimeDir()).filePath(kSingleInstanceLockName));
    // A stale time of 0 means QLockFile never treats the lock as stale, so this attempt fails only
    // because the lock is really held.
    late.setStaleLockTime(0);
    EXPECT_FALSE(late.tryLock(0));
}

// A lock left by a program that no longer runs, in a folder that takes no new file (full, as
// here, or read-only), cannot be taken over; no other instance runs, so the program starts
// (the instance check is skipped, with the reason in the debug log), while a lock a running
// program holds is still refused.
TEST_F(LeggoCommandLineTest, AStaleLockThatCannotBeTakenOverIsNoOtherInstance) {
    const QString path = QDir(runtimeDir()).filePath(kSingleInstanceLockName);
    QByteArray contents;
    {
        // A real lock is taken and released at the end of the block only to capture the file's
        // contents in the format QLockFile writes.
        QLockFile mine(path);
        ASSERT_TRUE(mine.tryLock(0));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        contents = file.readAll();
    }
    // The same lock, as a program that has ended left it.
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(ended.waitForFinished(10000));
    // A finished process's id names no running program; 999999 stands in when no id was reported.
    const qint64 deadPid = ended.processId() > 0 ? ended.processId() : 999999;
    QList<QByteArray> lines = contents.split('\n');
    ASSERT_FALSE(lines.isEmpty());
    // The first line of a QLockFile file holds the owner's process id, so replacing it makes the
    // lock look left behind by the ended program.
    lines[0] = QByteArray::number(deadPid);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write(lines.join('\n')) > 0);
    }
    std::optional<CommandLineSwitches> started;
    {
        // While the limit holds, no file can grow, so the stale lock cannot be replaced by a fresh
        // one; the limit is lifted at the end of the block, before the checks.
        const test::FileSizeLimit full(0);
        started = LeggoCommandLine(QString());
    }
    EXPECT_TRUE(started.has_value());
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
    // The start succeeds quietly: no message is shown and the exit status stays at kExitOk.
    EXPECT_EQ(ExitStatus, kExitOk);
}

}  // namespace
}  // namespace pelm
