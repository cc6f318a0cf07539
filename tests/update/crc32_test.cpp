#include <gtest/gtest.h>

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstring>

#include "support/TempDir.h"
#include "update/Crc32.h"
#include "update/IntelHex.h"

namespace pelm {
namespace {

class Crc32Test : public ::testing::Test {
  protected:
    QString fileWith(const QByteArray& bytes, const QString& name = QStringLiteral("f.bin")) {
        const QString path = dir_.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    test::TempDir dir_;
};

TEST_F(Crc32Test, PublishedVectorsAsTheCatalogueWritesThem) {
    const struct {
        QByteArray bytes;
        const char* text;
    } cases[] = {
        {"", "0"},
        {"a", "E8B7BE43"},
        {"123456789", "CBF43926"},
        {"The quick brown fox jumps over the lazy dog", "414FA339"},
        {"62", "12D20A"},  // below 0x10000000: no leading zeros
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CRC32_File(fileWith(c.bytes)), QLatin1String(c.text));
    }
}

TEST_F(Crc32Test, ChunkBoundariesNeitherRepeatNorDropBytes) {
    for (const int n : {2047, 2048, 2049, 4096, 10000}) {
        SCOPED_TRACE(n);
        QByteArray bytes(n, '\0');
        for (int i = 0; i < n; ++i) {
            bytes[i] = static_cast<char>(i * 31 + 7);
        }
        const uint32_t whole = CRC32_Update(bytes, 0xFFFFFFFFU, true);
        uint32_t fromFile = 0;
        ASSERT_TRUE(Crc32OfFile(fileWith(bytes), fromFile));
        EXPECT_EQ(fromFile, whole);
        // Folding in pieces gives the same as all at once.
        const uint32_t pieces =
            CRC32_Update(bytes.mid(1000), CRC32_Update(bytes.left(1000), 0xFFFFFFFFU, false), true);
        EXPECT_EQ(pieces, whole);
    }
    EXPECT_EQ(CRC32_Update(QByteArray(), 0x12345678U, false), 0x12345678U);
}

// A firmware file another program still writes: its bytes keep coming, up to twice the cap of a
// firmware image so that a reader without a cap still ends.
class FirmwareStillWritten : public QIODevice {
  public:
    FirmwareStillWritten() { open(QIODevice::ReadOnly); }
    static constexpr qint64 kTotal = qint64{128} * 1024 * 1024;
    qint64 given = 0;

    [[nodiscard]] bool isSequential() const override { return true; }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = std::min(maxSize, kTotal - given);
        if (n <= 0) {
            return 0;
        }
        std::memset(data, 'x', static_cast<std::size_t>(n));
        given += n;
        return n;
    }
    qint64 writeData(const char* /*data*/, qint64 /*len*/) override { return -1; }
};

// Its fingerprint is no fingerprint of a firmware image: the reading ends at the cap it had on
// opening and gives none.
TEST_F(Crc32Test, AFileStillWrittenIsReadNoFurtherThanTheCap) {
    FirmwareStillWritten growing;
    uint32_t crc = 0;
    EXPECT_FALSE(Crc32OfOpenedFile(growing, QStringLiteral("growing.hex"), crc));
    EXPECT_LT(growing.given, FirmwareStillWritten::kTotal) << "read on beyond the cap";
}

TEST_F(Crc32Test, FolderAndMissingFileGiveNoCrc) {
    EXPECT_EQ(CRC32_File(dir_.path()), QString());
    EXPECT_EQ(CRC32_File(dir_.file(QStringLiteral("none"))), QString());
}

TEST_F(Crc32Test, PublishedTextsReadAsNumbers) {
    const struct {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"CBF43926", true, 0xCBF43926U},
        {"cbf43926", true, 0xCBF43926U},
        {"0012D20A", true, 0x12D20AU},
        {"12D20A", true, 0x12D20AU},
        {"", false, 0},
        {"123456789", false, 0},
        {"12G4", false, 0},
        {"-1", false, 0},
        {"0x12", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t v = 0;
        EXPECT_EQ(ParseCrcText(QLatin1String(c.text), v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}

TEST(InvertiHexTest, ByteOrderAndSignedDecimal) {
    EXPECT_EQ(Inverti_Hex(QStringLiteral("12345678"), false), QStringLiteral("78563412"));
    EXPECT_EQ(Inverti_Hex(QStringLiteral("78563412"), true), QStringLiteral("305419896"));
    EXPECT_EQ(Inverti_Hex(QStringLiteral("FFFFFFFF"), true), QStringLiteral("-1"));
    EXPECT_EQ(Inverti_Hex(QStringLiteral("0000AB80"), true), QString::number(int32_t(0x80AB0000)));
    EXPECT_EQ(Inverti_Hex(QStringLiteral("1234567"), true), QString());
    // Digits damaged in the file are no checksum, not the digits before the damage.
    EXPECT_EQ(Inverti_Hex(QStringLiteral("123") + QChar(0) + QStringLiteral("5678"), true),
              QString());
    EXPECT_EQ(Inverti_Hex(QStringLiteral("1234 678"), true), QString());
}

}  // namespace
}  // namespace pelm
