#include "core/SettingsAtEnd.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include "base/RegularFile.h"
#include "core/PasswordStore.h"
#include "core/SettingsFile.h"
#include "state/AppFolders.h"

namespace pelm {
namespace {

// Settings as they compare, with the file they are (or would be) written to.
[[nodiscard]] QStringList comparable(const QStringList& settings) {
    QStringList compared = ComparableSettings(settings);
    compared.prepend(SettingsFilePath());
    return compared;
}

// A fingerprint of a file's bytes as they stand; nullopt when there is none to read. The key's
// bytes are a secret: only their hash is kept, and the bytes read are wiped.
[[nodiscard]] std::optional<QByteArray> fingerprint(const QString& path) {
    std::optional<QByteArray> bytes = ReadRegularFile(path, kMaxTextFileBytes);
    if (!bytes) {
        return std::nullopt;
    }
    QByteArray hash = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256);
    bytes->fill('\0');
    return hash;
}

// The settings file and the key its password is sealed with, as they stand on disk.
struct OnDisk {
    std::optional<QByteArray> file;
    std::optional<QByteArray> key;
    bool operator==(const OnDisk&) const = default;
};

[[nodiscard]] OnDisk onDiskNow() {
    return {fingerprint(SettingsFilePath()), fingerprint(PasswordKeyPath(AppFolders.UserDataDir))};
}

// What the settings file was last written with by this run, and where; and the file and key as
// that write left them.
struct Written {
    QStringList settings;
    OnDisk onDisk;
};
std::optional<Written> written;

// The settings an open window puts back at Cancel, while its changes wait to be confirmed.
std::optional<QStringList> standing;

}  // namespace

void NoteSettingsWritten(const QStringList& settings) {
    written = Written{comparable(settings), onDiskNow()};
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
    // Nothing new to write only while the file and its password's key stand as this run's last
    // write left them: a file gone or emptied meanwhile is written again, and so is one whose
    // key went or was replaced (or that a failed save made anew), else the next start could not
    // read the password.
    if (written && written->settings == comparable(settings) && written->onDisk == onDiskNow()) {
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
