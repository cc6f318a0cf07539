#include "core/CommandLine.h"

#include <QCoreApplication>
#include <QFile>

#include "base/DebugLog.h"
#include "base/Files.h"
#include "base/NumberText.h"
#include "base/ParFileLoads.h"
#include "base/Prompts.h"
#include "base/RegularFile.h"
#include "base/SafePath.h"
#include "core/SingleInstance.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"

namespace pelm {
namespace {

// Upper case character by character, so that every index of the line is the index of the
// same character in the upper-cased text.
QString upperKeepingLength(const QString& line) {
    QString upper = line;
    for (QChar& c : upper) {
        c = c.toUpper();
    }
    return upper;
}

class SwitchFinder {
  public:
    explicit SwitchFinder(const QString& line) : line_(line), upper_(upperKeepingLength(line)) {}

    [[nodiscard]] bool has(const char* word) const { return find(word) >= 0; }

    // The number in the count characters that begin offset characters after the switch.
    [[nodiscard]] int16_t number(const char* word, int offset, int count) const {
        return RoundHalfEvenTo<int16_t>(Val(upper_.mid(find(word) + offset, count)));
    }

    // The rest of the line from offset characters after the switch, as it was typed.
    [[nodiscard]] QString rest(const char* word, int offset) const {
        const qsizetype start = find(word) + offset;
        return start < line_.size() ? line_.mid(start) : QString();
    }

  private:
    [[nodiscard]] qsizetype find(const char* word) const {
        return upper_.indexOf(QLatin1String(word));
    }

    const QString& line_;
    QString upper_;
};

void refuse(const QString& text, const QString& title, PromptIcon icon) {
    prompts().message(text, title, icon);
    ExitStatus = kExitFailure;
}

// The parameter file named on the command line, inside the data folder; nullopt when it cannot
// be loaded, with why empty when there is no such file, else the reason: whatever stands at the
// path (a FIFO, a folder, a link to nothing or one that loops) is no file that is missing.
std::optional<QString> commandLineParFile(const QString& name, QString& why) {
    const auto path = pathInsideFolder(DataPath(), name);
    if (!path || NothingAt(*path)) {
        return std::nullopt;
    }
    QFile file;
    if (!OpenRegularFile(file, *path, kMaxTextFileBytes, &why)) {
        return std::nullopt;
    }
    return path;
}

}  // namespace

QString CommandLineText(const QStringList& arguments) {
    return arguments.join(QLatin1Char(' '));
}

CommandLineSwitches ParseCommandLine(const QString& line) {
    const SwitchFinder find(line);
    CommandLineSwitches result;
    CommandLineOptionsRecord& options = result.options;
    options.DebugMode = find.has("/DEBUG");
    result.noInstanceCheck = find.has("/NO_PI");
    result.userLogin = find.has("/PWOK");
    result.advancedLogin = find.has("/EXPOK");
    if (find.has("/DT")) {
        options.DtGiven = true;
        options.DtPause = find.number("/DT", 4, 3);
    }
    if (find.has("/COM:")) {
        options.ComPortOverride = find.number("/COM:", 6, 2);
    }
    if (find.has("/CUSTOM")) {
        options.CustomFolderGiven = true;
        options.CustomFolder = find.rest("/CUSTOM", 8);
    }
    if (find.has("/LOADFILE")) {
        result.loadFileGiven = true;
        result.loadFile = find.rest("/LOADFILE", 10);
    }
    options.DebugLog = find.has("/LOG");
    options.StatSwitch = find.has("/STAT");
    return result;
}

bool CheckSingleInstance(const QString& folder) {
    QString notALock;
    if (ClaimSingleInstance(folder, &notALock)) {
        // Something else than a lock file at its name: no other instance is known to run, and
        // the operator learns why the check was skipped.
        if (!notALock.isEmpty()) {
            prompts().message(QStringLiteral("The check for another running instance is skipped: "
                                             "%1")
                                  .arg(notALock),
                              QStringLiteral("Info"), PromptIcon::Warning);
        }
        return true;
    }
    refuse(QStringLiteral("Another instance of this software is already running!"),
           QStringLiteral("Info"), PromptIcon::Warning);
    return false;
}

std::optional<CommandLineSwitches> LeggoCommandLine(const QString& line) {
    const CommandLineSwitches switches = ParseCommandLine(line);
    CommandLineOptions = switches.options;
    if (!switches.noInstanceCheck && !CheckSingleInstance(SingleInstanceFolder())) {
        return std::nullopt;
    }
    AccessLevel = 0;
    if (switches.userLogin) {
        UserLogin = true;
    }
    if (switches.advancedLogin) {
        UserLogin = true;
        AdvancedLogin = true;
        AccessLevel = 1;
    }
    if (CommandLineOptions.CustomFolderGiven &&
        !isSinglePathComponent(CommandLineOptions.CustomFolder)) {
        refuse(QStringLiteral("The profile \"%1\" is not a folder name.")
                   .arg(CommandLineOptions.CustomFolder),
               QCoreApplication::applicationName(), PromptIcon::Critical);
        return std::nullopt;
    }
    if (switches.loadFileGiven) {
        QString why;
        const auto path = commandLineParFile(switches.loadFile, why);
        if (!path && why.isEmpty()) {
            refuse(QStringLiteral("File ") + switches.loadFile + QStringLiteral(" non trovato"),
                   QString(), PromptIcon::None);
            return std::nullopt;
        }
        if (!path) {
            refuse(QStringLiteral("The file %1 cannot be loaded: %2.").arg(switches.loadFile, why),
                   QCoreApplication::applicationName(), PromptIcon::Critical);
            return std::nullopt;
        }
        // Read before the settings and the scan: the file is meant for the controller that
        // start-up connects to, not for the none current now.
        PostParFileLoad(*path, std::nullopt);
        CommandLineOptions.LoadFileMode = true;
    }
    if (CommandLineOptions.DebugLog) {
        CommandLineOptions.SessionId = MakeSessionId();
    }
    return switches;
}

void LogCommandLineLogin(const CommandLineSwitches& switches) {
    if (switches.advancedLogin) {
        WriteLog(QStringLiteral("[LeggoCommandLine] /EXPOK: advanced level without a password"));
    } else if (switches.userLogin) {
        WriteLog(QStringLiteral("[LeggoCommandLine] /PWOK: user level without a password"));
    }
}

}  // namespace pelm
