#include "core/SettingsAtEnd.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include "base/RegularFile.h"
#include "core/PasswordStore.h"
#include "core/SettingsFile.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"

namespace pelm {
namespace {

// Settings as they compare, with the file they are (or would be) written to.
[[nodiscard]] QStringList comparable(const QStringList& settings) {
    QStringList compared = ComparableSettings(settings);
    compared.prepend(SettingsFilePath());
    return compared;
}

// What the settings file was last written with by this run, and where.
std::optional<QStringList> written;

// The settings an open window puts back at Cancel, while its changes wait to be confirmed.
std::optional<QStringList> standing;

// The file's password was sealed with a key that went meanwhile: the next start could not read
// it, so a password still held is sealed again (with a new key) though nothing else changed.
[[nodiscard]] bool passwordKeyGone() {
    return !UserPassword.isEmpty() && !UnreadableStoredPassword &&
           NothingAt(PasswordKeyPath(AppFolders.UserDataDir));
}

}  // namespace

void NoteSettingsWritten(const QStringList& settings) {
    written = comparable(settings);
}

void SettingsStandAsTakenUntilConfirmed(QStringList snapshot) {
    standing = std::move(snapshot);
}

void SettingsConfirmedOrPutBack() {
    standing.reset();
}

bool SaveSettingsAtEnd(SaveFailure failure) {
    // Those a window would put back while its changes wait, otherwise those in memory.
    const QStringList settings = standing ? *standing : SettingsSnapshot();
    // Written again when the file went, or the key its password was sealed with.
    if (written == comparable(settings) && !NothingAt(SettingsFilePath()) && !passwordKeyGone()) {
        return true;
    }
    if (failure == SaveFailure::Told) {
        return SaveSettingsOrTell(kUnsavedAtCloseMeaning, settings);
    }
    // SalvaOpzioni logs the failure with its reason; given where to put it, it beeps nothing.
    QString why;
    return SalvaOpzioni(&why, settings);
}

}  // namespace pelm
