#pragma once

#include <QStringList>

namespace pelm::fuzz {

// Compares what the settings reader took (the shared records, right after reading a settings
// file that was read) with what the file's lines say, worked out here from the lines on their
// own: for every setting the value of the key's governing line (the last that reads, as the file's
// rules say), or the preset where no line of the key reads. Aborts on a difference. The presets
// are those of an edition without a default language or password (CustomSettings empty).
void CheckSettingsTakenFromInput(const QStringList& lines);

}  // namespace pelm::fuzz
