/*
 * Builds a model name for device types 1 to 4 from the type's format list in CustomSettings,
 * chosen by step count, else from the family name and the number pattern.
 */
#include "base/ModelName.h"

#include <array>
#include <cstddef>
#include <span>

#include "base/NumberText.h"
#include "state/CustomSettings.h"

namespace pelm {

QString DeviceModelName(int deviceType, int steps, const QString& pattern) {
    const CustomSettingsRecord& c = CustomSettings;
    std::span<const QString> formats;
    std::array<int, 3> counts = {8, 12, -1};
    switch (deviceType) {
        case 1:
            formats = c.ModelFmt1;
            break;
        case 2:
            formats = c.ModelFmt2;
            break;
        case 3:
            formats = c.ModelFmt3;
            break;
        case 4:
            formats = c.ModelFmt4;
            counts = {3, 5, 8};
            break;
        default:
            return QString();
    }
    const QString& family = c.FamilyName[deviceType];
    // An empty first format means the edition has none for this type, and a step count of 0 is
    // then written as 8.
    if (formats[0].isEmpty()) {
        return family + FormatNumber(steps == 0 ? 8 : steps, pattern);
    }
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (steps == counts[i]) {
            return FormatNumber(steps, formats[i]);
        }
    }
    // No format matched the count: the family name plus the count.
    return family + FormatNumber(steps, pattern);
}

}  // namespace pelm
