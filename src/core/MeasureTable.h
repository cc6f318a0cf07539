#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

#include "state/MeasureTables.h"

namespace pelm {

// The measure-table file of a family code: "Main_MT.DAT" for 1 and 2, the customised family
// name B followed by "_MT.DAT" for 3 and 4 ("Tarv" and "Nesk" when the edition names none);
// empty for other codes.
[[nodiscard]] QString MeasureTableFileName(uint8_t deviceType);

// Loads the named file of the data folder (DataFolder) into the table of the family code.
// Entries the file lacks keep their values; the loggable list is rebuilt. The name must be
// a plain file name; its case need not match the file's. False (logged, table unchanged)
// when the family has no table or the file cannot be read.
[[nodiscard]] bool CaricaTabellaMT(uint8_t deviceType, const QString& fileName);

// Loads every measure table loaded so far again, with the texts of the current language, so that
// the measure names follow a change of language.
void RetranslateMeasureTables();

// Reads the lines of a measure-table file into a table, with the texts of languageIndex
// (1 to 5). Lines with an entry number outside 0 to 150 are skipped.
void ReadMeasureTableLines(const QStringList& lines, int languageIndex, MeasureTableRecord& table);

}  // namespace pelm
