#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace pelm {

// The customisation file of the data folder: the edition's device names and
// model-name patterns, pictures, colours, default language and passwords,
// option words, company and product names (Windows-1252 text; a key in columns
// 1 to 10, the value from column 12).
inline const QString kCustomFileName = QStringLiteral("CUSTOM.DAT");

// The installation's defaults, installed in the data folder in the same line
// format: "[EXP_PASS]" holds the default expert password.
inline const QString kDefaultsFileName = QStringLiteral("DEFAULTS.DAT");

// Asks the operator for the folder that holds the installation files; the
// empty text when the operator cancels.
using InstallFolderChooser = std::function<QString()>;

// The chooser that shows a folder dialog.
[[nodiscard]] InstallFolderChooser DialogInstallFolderChooser();

// Fills CustomSettings and AlarmCount from the customisation file of
// dataFolder, once at start-up. When the file is missing (the first start from
// the installation files) or refused (the operator is told why; a file with no
// key line at all, an empty one too, is refused) the files of the installation
// list are copied into the data folder first: from
// CommandLineOptions.InstallSource when given, else from a folder the operator
// chooses, until a folder holds the list or the operator cancels. A refused
// regular file is kept beside it as "CUSTOM.DAT.bad" (".bad.2" and on when an
// earlier copy is there) before the copy; when it cannot be kept, it is not
// replaced. Files that could not be copied are reported. False when the
// operator cancelled, the refused file could not be kept, or the file is still
// refused after the copy: start-up then ends the program.
[[nodiscard]] bool LoadCustomization(const QString& dataFolder,
                                     const InstallFolderChooser& chooseFolder);

// Reads the customisation of dataFolder into CustomSettings and AlarmCount
// (everything LoadCustomization does once the file is in place, or with no
// file at all). CommandLineOptions.StatSwitch gives device type 1 the
// "[DEV_STAT]" name.
void ReadCustomization(const QString& dataFolder);

// The model code of a device's identification byte: 136, 140, 200, 204 give
// 1 to 4; "H", "L", "C", "E", "I" give 10 to 14; any other byte 0.
[[nodiscard]] uint8_t ModelCodeFromId(uint8_t id);

}  // namespace pelm
