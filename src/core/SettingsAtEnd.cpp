#include "core/SettingsAtEnd.h"

#include <QString>
#include <QStringList>

#include <optional>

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

}  // namespace

void NoteSettingsWritten(const QStringList& lines) {
    written = comparable(lines);
}

bool SaveSettingsAtEnd(SaveFailure failure) {
    std::optional<QStringList> now = SettingsSnapshot();
    if (now) {
        now = comparable(*now);
    }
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
