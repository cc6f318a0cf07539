#include "core/SettingsAtEnd.h"

#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include <optional>

#include "base/RegularFile.h"
#include "core/SettingsFile.h"
#include "state/AccessFlags.h"

namespace pelm {
namespace {

// The settings as the file would hold them, where the password is written sealed afresh at each
// save (a new nonce): in its place, a digest of the password itself, so that unchanged settings
// compare equal. Nothing of it is written anywhere.
[[nodiscard]] std::optional<QStringList> comparable() {
    std::optional<QStringList> lines = SettingsSnapshot();
    if (!lines) {
        return std::nullopt;
    }
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(UserPassword.toUtf8(), QCryptographicHash::Sha256).toHex());
    for (QString& line : *lines) {
        if (line.startsWith(QLatin1String("[PAS]="))) {
            line = QStringLiteral("[PAS]") + digest;
        }
    }
    lines->prepend(SettingsFilePath());
    return lines;
}

// What the settings file was last written with by this run, and where.
std::optional<QStringList> written;

}  // namespace

void NoteSettingsWritten() {
    written = comparable();
}

bool SaveSettingsAtEnd(SaveFailure failure) {
    const std::optional<QStringList> now = comparable();
    // A file gone meanwhile is written again.
    if (now && written == now && !NothingAt(SettingsFilePath())) {
        return true;
    }
    // SalvaOpzioni logs the failure with its reason; given where to put it, it beeps nothing.
    QString why;
    return failure == SaveFailure::Told ? SaveSettingsOrTell(kUnsavedAtCloseMeaning)
                                        : SalvaOpzioni(&why);
}

}  // namespace pelm
