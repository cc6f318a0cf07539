#pragma once

// "Test.ini": the inputs of the capacitor-bank test window from one run of the program to the
// next, seven lines in the per-user folder: the parameter file, the CT list position (" 23 ",
// or "-1 " when none is chosen), the minus and the plus tolerance and three note lines. Only
// pelm reads it, so it keeps the path and the notes as typed, in any script (a file pelm owns,
// OwnTextFile.h); a file written before in Windows-1252 still loads.

#include <QString>
#include <QStringList>

#include <array>

namespace pelm {

struct TestSettings {
    QString parFile;
    int ctPosition = -1;  // position in the CT list; -1: none chosen
    QString toleranceMin;
    QString tolerancePlu;
    std::array<QString, 3> notes;

    friend bool operator==(const TestSettings&, const TestSettings&) = default;
};

[[nodiscard]] QString TestIniPath();

// The settings in the lines; what the lines lack stays empty. A CT line that is no position of
// a list of ctEntries entries leaves no entry chosen and the other lines are still taken.
[[nodiscard]] TestSettings ParseTestIni(const QStringList& lines, int ctEntries);

[[nodiscard]] QStringList TestIniLines(const TestSettings& settings);

// Empty settings when the file is missing or unreadable. refused, when given, holds why a file
// that is there was refused (in the operator's language), and stays empty otherwise.
[[nodiscard]] TestSettings ReadTestIni(const QString& path, int ctEntries,
                                       QString* refused = nullptr);
// False when the file could not be written, with the reason in why when given.
[[nodiscard]] bool WriteTestIni(const QString& path, const TestSettings& settings,
                                QString* why = nullptr);

}  // namespace pelm
