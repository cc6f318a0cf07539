#pragma once

#include <QByteArray>
#include <QString>

#include "setup/structured/ParamTree.h"
#include "texts/TextIdTable.h"

namespace pelm {

// The program's names of the relay outputs, added to the names of submenus 1 to 36 of the
// relay menu (26) when a structure file is read.
inline constexpr int kRelayNameMenu = 26;
inline constexpr TextIdTable kRelayNameTexts{.first = 1, .last = 36, .firstId = 4000};

// The structure file of the current instrument's model code (10 to 14) and parameter
// revision, "ParStr_<model>_<revision>.dat" in the "Setup" folder: the per-user folder's copy
// when there is one (structures generated from a device go there), else the data folder's;
// an empty text for other model codes.
[[nodiscard]] QString PercorsoFileStruttura();

// Where a structure generated from the device is written: the per-user folder's "Setup"
// folder (created when missing); an empty text for other model codes.
[[nodiscard]] QString PercorsoFileStrutturaGenerata();

// Reads the structure file into a fresh tree, which replaces the current one only when the
// whole file was read; after a failure the tree is empty and not usable against the device.
// Errors are shown: 180 no file, 2567 no "E,BegFile", 2143 no "E,EndFile", 2203 the file's
// model does not fit the instrument, 8261 its "I" line names another kind of file. Lines with a
// bad, out-of-range or non-finite number are skipped and listed once at the end.
void LeggoFile_StrutturaParametri(const QString& path);

// Writes the whole tree to the path, replacing the file; a path in the data folder, which is
// installed read-only, is taken to the per-user folder's "Setup" folder instead. The lines are
// first read back by the reader: a tree that would come back otherwise is not written, and the
// operator is told which node.
void ScrivoFile_StrutturaParametri(const QString& path);

// Gives a tree the access bytes the reader gives it: the edition's access rule, and the byte of
// each menu and submenu from its parameters (the file holds none of its own). A structure read
// from a controller is used as its file will read back.
void TakeAccessAsRead(ParamTreeModel& tree);

// The text block of a node, and the list-text block of an item.
[[nodiscard]] QByteArray CampoTesti(int m, int s, int p);
[[nodiscard]] QByteArray CampoTestiLista(int m, int s, int p, int i);

}  // namespace pelm
