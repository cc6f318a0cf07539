#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace pelm {

// The Tarv display logo: 128 x 80 monochrome pixels in 1280 bytes. The rows form 10 pages of 8;
// byte 128 p + x holds column x of page p, its bit b the pixel at row 8 p + b (1 dark).

inline constexpr int kLogoWidth = 128;
inline constexpr int kLogoHeight = 80;
inline constexpr int kLogoBytes = kLogoWidth * kLogoHeight / 8;

using LogoBytes = std::array<uint8_t, kLogoBytes>;

// A colour is dark when its value 0x00BBGGRR divided by 0x010101 rounds below 20: a grey of
// level 0 to 19, and any colour with little blue whatever its red and green.
[[nodiscard]] bool IsDarkPixel(QRgb colour);

// The bytes of the logo's 128 x 80 area of a surface (pixels beyond the surface count as dark,
// as pixels that cannot be read).
[[nodiscard]] LogoBytes EncodeLogo(const QImage& surface);

// The 128 x 80 surface of the bytes: black for a set bit, white for a clear one.
[[nodiscard]] QImage DecodeLogo(const LogoBytes& bytes);

// A white 128 x 80 surface.
[[nodiscard]] QImage BlankLogoSurface();

// The bitmap picture of a file's bytes laid unscaled at the top-left of a white surface: a larger
// picture is cut at the right and bottom, a smaller one leaves white around it. Nothing when the
// bytes are not a bitmap, or not one that gives every pixel: cut short, or compressed.
[[nodiscard]] std::optional<QImage> LogoSurfaceFromData(const QByteArray& data);
// The same of a file's bytes; nothing also when the file cannot be read, with the reason in
// why (RegularFile.h) when given: why stays empty for a file read that is no bitmap.
[[nodiscard]] std::optional<QImage> LogoSurfaceFromFile(const QString& path,
                                                        QString* why = nullptr);

// Saves the surface as a bitmap file under exactly that name (no extension is added), through a
// temporary file renamed into place; false when it cannot be written.
[[nodiscard]] bool SaveLogoSurface(const QImage& surface, const QString& path);

}  // namespace pelm
