#include "core/SettingsAtEnd.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include "base/DebugLog.h"
#include "base/RegularFile.h"
#include "core/SettingsFile.h"

namespace pelm {
namespace {

// Settings lines as they compare, with the file they are (or would be) written to.
[[nodiscard]] QStringList comparable(const QStringList& lines) {
    QStringList compared = ComparableSettings(lines);
    compared.prepend(SettingsFilePath());
    return compared;
}

// What the settings file was last written with by this run, and where.
std::optional<QStringList> written;

// The settings an open window puts back at Cancel, while its changes wait to be confirmed.
struct StandingSettings {
    bool held = false;
    std::optional<QStringList> lines;
};
StandingSettings standing;

// The settings an end writes: those a window would put back while its changes wait, otherwise
// those in memory.
[[nodiscard]] std::optional<QStringList> settingsToWrite() {
    return standing.held ? standing.lines : SettingsSnapshot();
}

[[nodiscard]] bool save(SaveFailure failure) {
    QString why;
    if (standing.held) {
        return failure == SaveFailure::Told
                   ? SaveSettingsTakenOrTell(*standing.lines, kUnsavedAtCloseMeaning)
                   : SaveSettingsTaken(*standing.lines, &why);
    }
    // SalvaOpzioni logs the failure with its reason; given where to put it, it beeps nothing.
    return failure == SaveFailure::Told ? SaveSettingsOrTell(kUnsavedAtCloseMeaning)
                                        : SalvaOpzioni(&why);
}

}  // namespace

void NoteSettingsWritten(const QStringList& lines) {
    written = comparable(lines);
}

void SettingsStandAsTakenUntilConfirmed(std::optional<QStringList> snapshot) {
    standing = {true, std::move(snapshot)};
}

void SettingsConfirmedOrPutBack() {
    standing = {};
}

bool SaveSettingsAtEnd(SaveFailure failure) {
    if (standing.held && !standing.lines) {
        WriteLog(
            QStringLiteral("[SalvaOpzioni] not written at the end: changes wait to be "
                           "confirmed, and the settings they replace could not be taken"));
        return false;
    }
    std::optional<QStringList> now = settingsToWrite();
    if (now) {
        now = comparable(*now);
    }
    // A file gone meanwhile is written again.
    if (now && written == now && !NothingAt(SettingsFilePath())) {
        return true;
    }
    return save(failure);
}

}  // namespace pelm
