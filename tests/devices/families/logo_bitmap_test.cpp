// The logo's byte layout, its pixel rule and its bitmap files.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <optional>

#include "devices/families/LogoBitmap.h"
#include "support/TempDir.h"

namespace pelm::test {
namespace {

struct PixelCase {
    const char* name;
    QRgb colour;
    bool dark;
};

const PixelCase kPixels[] = {
    {"black", qRgb(0, 0, 0), true},
    {"grey 19", qRgb(19, 19, 19), true},
    {"grey 20", qRgb(20, 20, 20), false},
    {"white", qRgb(255, 255, 255), false},
    {"pure red", qRgb(255, 0, 0), true},
    {"pure green", qRgb(0, 255, 0), true},
    {"yellow", qRgb(255, 255, 0), true},
    {"pure blue", qRgb(0, 0, 255), false},
    // 19 x 0x010101 + 0x8080 lies just below the half: still 19.
    {"just below the half", qRgb(0x93, 0x93, 0x13), true},
    // 19 x 0x010101 + 0x8081 lies past the half: 20.
    {"just past the half", qRgb(0x94, 0x93, 0x13), false},
};

TEST(LogoBitmap, PixelRule) {
    for (const PixelCase& c : kPixels) {
        EXPECT_EQ(IsDarkPixel(c.colour), c.dark) << c.name;
    }
}

QImage surfaceWith(std::initializer_list<QPoint> dark) {
    QImage image = BlankLogoSurface();
    for (const QPoint& p : dark) {
        image.setPixel(p, qRgb(0, 0, 0));
    }
    return image;
}

TEST(LogoBitmap, PagesColumnsAndBits) {
    LogoBytes topLeft = EncodeLogo(surfaceWith({{0, 0}}));
    EXPECT_EQ(topLeft[0], 1);
    EXPECT_EQ(std::count(topLeft.begin(), topLeft.end(), 0), kLogoBytes - 1);

    // Column 5, row 13: page 1, bit 5.
    const LogoBytes inPage1 = EncodeLogo(surfaceWith({{5, 13}}));
    EXPECT_EQ(inPage1[133], 1 << 5);
    EXPECT_EQ(std::count(inPage1.begin(), inPage1.end(), 0), kLogoBytes - 1);

    // The bottom-right pixel is the top bit of the last byte.
    EXPECT_EQ(EncodeLogo(surfaceWith({{127, 79}}))[1279], 0x80);

    EXPECT_EQ(DecodeLogo(topLeft).pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(DecodeLogo(topLeft).pixel(1, 0), qRgb(255, 255, 255));
}

TEST(LogoBitmap, AnyBytesSurviveDrawingAndEncoding) {
    QRandomGenerator random(19);
    LogoBytes bytes{};
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(random.bounded(256));
    }
    EXPECT_EQ(EncodeLogo(DecodeLogo(bytes)), bytes);
}

QByteArray bitmapOf(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return data;
}

TEST(LogoBitmap, PicturesAreLaidUnscaledAtTheTopLeft) {
    QImage large(200, 100, QImage::Format_RGB32);
    large.fill(Qt::black);
    large.setPixel(127, 79, qRgb(255, 255, 255));
    const std::optional<QImage> cut = LogoSurfaceFromData(bitmapOf(large));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), QSize(kLogoWidth, kLogoHeight));
    const LogoBytes cutBytes = EncodeLogo(*cut);
    EXPECT_EQ(cutBytes[0], 0xFF);
    EXPECT_EQ(cutBytes[1279], 0x7F);  // the one white pixel inside the area, not scaled away

    QImage small(64, 40, QImage::Format_RGB32);
    small.fill(Qt::black);
    const std::optional<QImage> padded = LogoSurfaceFromData(bitmapOf(small));
    ASSERT_TRUE(padded);
    const LogoBytes paddedBytes = EncodeLogo(*padded);
    EXPECT_EQ(paddedBytes[63], 0xFF);            // page 0, the picture's last column
    EXPECT_EQ(paddedBytes[64], 0x00);            // page 0, white beside the picture
    EXPECT_EQ(paddedBytes[4 * 128 + 63], 0xFF);  // page 4, the picture's last rows
    EXPECT_EQ(paddedBytes[5 * 128 + 0], 0x00);   // page 5 lies below the picture
}

TEST(LogoBitmap, OnlyBitmapsAreLoaded) {
    EXPECT_FALSE(LogoSurfaceFromData(QByteArray()));
    EXPECT_FALSE(LogoSurfaceFromData(QByteArray("BM not really a bitmap")));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    BlankLogoSurface().save(&buffer, "PNG");
    EXPECT_FALSE(LogoSurfaceFromData(png));
    EXPECT_FALSE(LogoSurfaceFromFile(QStringLiteral("/nonexistent/logo.bmp")));
}

// The bytes of an 8-bit bitmap with a grey palette of 256 colours, its pixels given as stored
// (compression 1: run-length encoded).
QByteArray palettedBitmap(int width, int height, uint32_t compression, const QByteArray& pixels,
                          std::optional<uint32_t> statedOffset = std::nullopt) {
    QByteArray header(54, '\0');
    const auto put = [&header](int at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            header[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    const int offset = 54 + 256 * 4;
    header[0] = 'B';
    header[1] = 'M';
    put(2, static_cast<uint32_t>(offset + pixels.size()), 4);
    put(10, statedOffset.value_or(offset), 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 8, 2);
    put(30, compression, 4);
    put(34, static_cast<uint32_t>(pixels.size()), 4);
    put(46, 256, 4);
    QByteArray palette;
    for (int i = 0; i < 256; ++i) {
        palette += QByteArray(3, static_cast<char>(i)) + '\0';
    }
    return header + palette + pixels;
}

// A bitmap that does not give every pixel it declares is no logo: the decoder takes it and
// leaves the pixels it lacks as whatever its memory held, so that the same file would load as
// another logo each time. Cut short by a byte in any depth, or run-length encoded (whose runs
// may leave pixels out), it is refused; whole, it loads.
TEST(LogoBitmap, BitmapsThatLackPixelsAreRefused) {
    QImage picture(100, 60, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (const QImage::Format format : {QImage::Format_Mono, QImage::Format_Indexed8,
                                        QImage::Format_RGB888, QImage::Format_ARGB32}) {
        const QByteArray whole = bitmapOf(picture.convertToFormat(format));
        EXPECT_TRUE(LogoSurfaceFromData(whole)) << format;
        EXPECT_FALSE(LogoSurfaceFromData(whole.left(whole.size() - 1))) << format;
    }
    const QByteArray rows(100 * 60, '\0');
    EXPECT_TRUE(LogoSurfaceFromData(palettedBitmap(100, 60, 0, rows)));
    // An offset that points back into the headers does not shorten what must follow them: the
    // pixels still come after the palette, and a file cut short there is refused.
    const QByteArray logoRows(kLogoWidth * kLogoHeight, '\0');
    EXPECT_TRUE(LogoSurfaceFromData(palettedBitmap(kLogoWidth, kLogoHeight, 0, logoRows, 0)));
    EXPECT_FALSE(LogoSurfaceFromData(
        palettedBitmap(kLogoWidth, kLogoHeight, 0, logoRows.left(logoRows.size() - 1024), 0)));
    EXPECT_FALSE(LogoSurfaceFromData(
        palettedBitmap(kLogoWidth, kLogoHeight, 0, logoRows.left(logoRows.size() - 1), 0)));
    // Five pixels of grey 1, then the end of the bitmap: the rest is left out.
    EXPECT_FALSE(
        LogoSurfaceFromData(palettedBitmap(100, 60, 1, QByteArray("\x05\x01\x00\x01", 4))));
}

TEST(LogoBitmap, SavedUnderExactlyTheNameGivenAndReadBack) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("logo"));
    QImage surface = BlankLogoSurface();
    surface.setPixel(5, 13, qRgb(0, 0, 0));
    surface.setPixel(100, 70, qRgb(200, 0, 0));
    ASSERT_TRUE(SaveLogoSurface(surface, path));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".bmp")));
    const std::optional<QImage> back = LogoSurfaceFromFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(EncodeLogo(*back), EncodeLogo(surface));

    EXPECT_FALSE(SaveLogoSurface(surface, dir.file(QStringLiteral("missing/logo.bmp"))));
}

}  // namespace
}  // namespace pelm::test
