#include "devices/families/LogoBitmap.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "base/RegularFile.h"
#include "base/TextFile.h"

namespace pelm {
namespace {

constexpr uint32_t kGreyStep = 0x010101;
constexpr uint32_t kDarkBelow = 20;
constexpr int kPageRows = 8;

// Pictures beyond this size are not decoded at all: a logo file is a few kilobytes, and a
// forged header must not make the reader allocate gigabytes.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
constexpr int kMaxPixels = 4096 * 4096;

// The bitmap compressions whose pixels lie row by row as the header's size says.
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kBitFields = 3;

uint32_t littleEndian(const QByteArray& data, qsizetype at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<uint8_t>(data[at + i]);
    }
    return value;
}

// Whether the file holds every pixel its header declares. The bitmap decoder takes a file cut
// short, and a compressed one whose runs leave pixels out, and leaves those pixels as whatever
// its memory held: the same file would give another logo at each loading. Logo files are
// uncompressed bitmaps, so a compressed one is refused with those cut short.
bool holdsEveryPixel(const QByteArray& data) {
    constexpr qsizetype kCoreHeader = 12;
    constexpr qsizetype kInfoHeader = 40;
    constexpr qsizetype kFileHeader = 14;
    if (data.size() < kFileHeader + kCoreHeader) {
        return false;
    }
    const qint64 offset = littleEndian(data, 10, 4);
    const qint64 headerSize = littleEndian(data, 14, 4);
    qint64 width = 0;
    qint64 height = 0;
    qint64 bitsPerPixel = 0;
    uint32_t compression = kUncompressed;
    if (headerSize == kCoreHeader) {
        width = littleEndian(data, 18, 2);
        height = littleEndian(data, 20, 2);
        bitsPerPixel = littleEndian(data, 24, 2);
    } else if (headerSize >= kInfoHeader && data.size() >= kFileHeader + kInfoHeader) {
        width = static_cast<int32_t>(littleEndian(data, 18, 4));
        height = std::abs(static_cast<qint64>(static_cast<int32_t>(littleEndian(data, 22, 4))));
        bitsPerPixel = littleEndian(data, 28, 2);
        compression = littleEndian(data, 30, 4);
    } else {
        return false;
    }
    if ((compression != kUncompressed && compression != kBitFields) || width <= 0 || height <= 0 ||
        width * height > kMaxPixels) {
        return false;
    }
    // The pixels begin at the stated offset, but never inside the headers, palette or masks:
    // a decoder reads those first and the rows after them whatever the offset says, so an
    // offset pointing back into the headers must not shorten the bound.
    qint64 tables = 0;
    if (bitsPerPixel <= 8) {
        const qint64 coloursUsed = headerSize == kCoreHeader ? 0 : littleEndian(data, 46, 4);
        const qint64 colours = coloursUsed != 0 ? coloursUsed : qint64{1} << bitsPerPixel;
        tables = colours * (headerSize == kCoreHeader ? 3 : 4);
    } else if (compression == kBitFields && headerSize == kInfoHeader) {
        tables = 3 * 4;
    }
    const qint64 pixelsAt = std::max(offset, kFileHeader + headerSize + tables);
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    return data.size() >= pixelsAt + rowBytes * height;
}

}  // namespace

bool IsDarkPixel(QRgb colour) {
    const uint32_t value = (static_cast<uint32_t>(qBlue(colour)) << 16) |
                           (static_cast<uint32_t>(qGreen(colour)) << 8) |
                           static_cast<uint32_t>(qRed(colour));
    // To the nearest whole number; the divisor is odd, so there is no half to settle.
    uint32_t quotient = value / kGreyStep;
    if (2 * (value % kGreyStep) > kGreyStep) {
        ++quotient;
    }
    return quotient < kDarkBelow;
}

LogoBytes EncodeLogo(const QImage& surface) {
    LogoBytes bytes{};
    const QImage image = surface.convertToFormat(QImage::Format_RGB32);
    for (int page = 0; page < kLogoHeight / kPageRows; ++page) {
        for (int x = 0; x < kLogoWidth; ++x) {
            uint8_t byte = 0;
            for (int bit = 0; bit < kPageRows; ++bit) {
                const int y = page * kPageRows + bit;
                const bool readable = image.valid(x, y);
                if (!readable || IsDarkPixel(image.pixel(x, y))) {
                    byte = static_cast<uint8_t>(byte | (1U << bit));
                }
            }
            bytes[static_cast<size_t>(page * kLogoWidth + x)] = byte;
        }
    }
    return bytes;
}

QImage DecodeLogo(const LogoBytes& bytes) {
    QImage image = BlankLogoSurface();
    for (int page = 0; page < kLogoHeight / kPageRows; ++page) {
        for (int x = 0; x < kLogoWidth; ++x) {
            const uint8_t byte = bytes[static_cast<size_t>(page * kLogoWidth + x)];
            for (int bit = 0; bit < kPageRows; ++bit) {
                if ((byte >> bit) & 1U) {
                    image.setPixel(x, page * kPageRows + bit, qRgb(0, 0, 0));
                }
            }
        }
    }
    return image;
}

QImage BlankLogoSurface() {
    QImage image(kLogoWidth, kLogoHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

std::optional<QImage> LogoSurfaceFromData(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Only bitmaps: the logo files are bitmaps, and no other decoder sees outside bytes here.
    QImageReader reader(&buffer, "bmp");
    const QSize size = reader.size();
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > kMaxPixels) {
        return std::nullopt;
    }
    if (!holdsEveryPixel(data)) {
        return std::nullopt;
    }
    QImage picture;
    if (!reader.read(&picture) || picture.isNull()) {
        return std::nullopt;
    }
    QImage surface = BlankLogoSurface();
    QPainter painter(&surface);
    painter.drawImage(QPoint(0, 0), picture);
    painter.end();
    return surface;
}

std::optional<QImage> LogoSurfaceFromFile(const QString& path, QString* why) {
    const std::optional<QByteArray> bytes = ReadRegularFile(path, kMaxFileBytes, why);
    if (!bytes) {
        return std::nullopt;
    }
    return LogoSurfaceFromData(*bytes);
}

bool SaveLogoSurface(const QImage& surface, const QString& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) ||
        !surface.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP")) {
        return false;
    }
    return writeWholeFile(path, bytes);
}

}  // namespace pelm
