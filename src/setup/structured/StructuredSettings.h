#pragma once

#include <QString>

namespace pelm {

// Settings of the structured setup that were fixed words once; an installation may change
// them.
struct StructuredSettingsRecord {
    // Model name whose instruments accept structure and value files of any model.
    QString ExemptModel = QStringLiteral("Z7KM");
    // Company name of the edition whose Tarv structures take their access bytes from a fixed
    // rule instead of the file.
    QString AccessRuleCompany = QStringLiteral("Sarvel");
    // Company name whose files carry the maker's comment line.
    QString MakerCompanyPrefix = QStringLiteral("Nerbis");
    // Typed into the setup window's find box by an operator with the advanced login, opens the
    // debug functions.
    QString DebugAccessText = QStringLiteral("SETUPXDEBUGS");
};

inline StructuredSettingsRecord StructuredSettings;

}  // namespace pelm
