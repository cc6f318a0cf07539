#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

namespace pelm {

// The pictures of the main window, drawn by our own code. A PNG file named
// after the picture's key ("<key>.png") in the picture folder replaces the
// drawn picture, scaled to the size asked for.

// The folder that may hold replacement pictures: the data folder's "Pic" folder.
void setPictureFolder(const QString& folder);

// Every key that has a drawn picture.
[[nodiscard]] QStringList pictureKeys();

// The picture with that key at size pixels; a null pixmap for an unknown key
// without a replacement file.
[[nodiscard]] QPixmap picture(const QString& key, QSize size);

// The picture at size and at twice that size, for sharp toolbar buttons; a drawn picture is
// drawn at each size only when first asked for. Null when the key has no picture.
[[nodiscard]] QIcon pictureIcon(const QString& key, QSize size);

// Keys. Toolbar pictures are "tb_" + the button key in lower case with
// blanks as "_" ("B Setup" gives "tb_b_setup").
[[nodiscard]] QString toolbarPictureKey(const QString& buttonKey);
// Step pictures 1 to 8 of the step image list: "step_1" to "step_8".
[[nodiscard]] QString stepPictureKey(int number);
inline const QString kAlarmPicture = QStringLiteral("alarm");
inline const QString kExpansionPicture = QStringLiteral("expansion");
inline const QString kPeakPicture = QStringLiteral("peak");
inline const QString kWindowIconPicture = QStringLiteral("pelm");

}  // namespace pelm
