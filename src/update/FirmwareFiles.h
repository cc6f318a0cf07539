#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

#include "update/FirmwareImage.h"

namespace pelm {

struct LoaderDisplay;

// The images that one opening of the loader window made from HEX files. They live in a private
// temporary folder of ours, so that a HEX file's own folder is never written to and nothing
// but our own images is ever deleted; the folder goes when the window does.
class FirmwareFiles {
  public:
    FirmwareFiles() = default;
    FirmwareFiles(const FirmwareFiles&) = delete;
    FirmwareFiles& operator=(const FirmwareFiles&) = delete;

    // Makes the raw image of a HEX file with our own reader and fills the image record. Error
    // box 2 for a file that does not exist, error box 3 when no image could be made of it (a
    // damaged file: the reason goes to the debug log); a name that does not fit the name
    // message is refused, and a file without the family's checksum record is taken only when
    // the operator confirms. On failure the record loses its path, name and length text.
    [[nodiscard]] bool Verifica_file(const QString& hexPath, uint8_t familyCode,
                                     FirmwareImage& image);

    // Deletes the image at path when this object made it; any other path is left alone.
    void Delate_file_bin(const QString& path);

    [[nodiscard]] bool madeHere(const QString& path) const;

  private:
    [[nodiscard]] QString folder();

    std::unique_ptr<QTemporaryDir> dir_;
    QStringList made_;
};

// The first step of every download: the image of the record has a length the controllers take
// (error box 9), is still there (error box 2) and still holds that many bytes (error box 9).
// Traces the length.
[[nodiscard]] bool Verifica_presenza_file(const FirmwareImage& image, const LoaderDisplay& display);

}  // namespace pelm
