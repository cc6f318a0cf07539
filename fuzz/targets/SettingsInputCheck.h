#pragma once

#include <QStringList>

namespace pelm::fuzz {

// Compares what the settings reader took (the shared records, right after reading a settings
// file that was read) with what the file's lines say, worked out here from the lines on their
// own: for every setting the value of the key's governing line (the last that reads, as the file's
// rules say), or the preset where no line of the key reads. Aborts on a difference. The presets
// are those of an edition without a default language or password (CustomSettings empty).
void CheckSettingsTakenFromInput(const QStringList& lines);

// Compares the first save after reading a settings file (saved) with the lines no key of the
// file takes (input): each line of a damaged key, with the lines after it that hold no key, and
// each line of an address key of no byte must stand in it as they stood, in the file's order.
// Aborts otherwise.
void CheckUnreadLinesSaved(const QStringList& input, const QStringList& saved);

}  // namespace pelm::fuzz
