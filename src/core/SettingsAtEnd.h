#pragma once

#include <QStringList>

#include "ui/main/frmMainEvents.h"

namespace pelm {

// The settings written at the program's end (the close box, a session's end, an end behind the
// way out). A session's end keeps them as its signal comes, before any question waits, and the
// way out writes them again after its questions: the file is written only when the settings
// differ from what this run wrote in it last, so that one end writes it once and tells a failure
// once. A failure is told in a box, or only logged (SaveFailure::Logged) where nobody may answer.
[[nodiscard]] bool SaveSettingsAtEnd(SaveFailure failure);

// The settings file was written with these settings, a snapshot with the password sealed afresh
// (every save calls it).
void NoteSettingsWritten(const QStringList& settings);

// A window that changes the settings in memory before the operator confirms them (the options
// window's buttons add and remove logged items and slots) names here, as it opens, the settings it
// puts back at Cancel, and lets them go once its changes are confirmed or put back. Meanwhile an
// end's save writes those, never the changes still pending: the operator may yet cancel them, and
// the data log's fields follow only an item list confirmed with OK.
void SettingsStandAsTakenUntilConfirmed(QStringList snapshot);
void SettingsConfirmedOrPutBack();

}  // namespace pelm
