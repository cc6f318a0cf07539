#include <gtest/gtest.h>

#include <QBuffer>

#include <utility>

#include "base/RegularFile.h"
#include "state/CurrentInstrument.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "update/FirmwareChecksum.h"
#include "update/HexFiles.h"
#include "update/IntelHex.h"

namespace pelm {
namespace {

using test::HexText;

HexImage read(const QByteArray& text, uint32_t checksumAddress = kTarvChecksumAddress) {
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    return ReadIntelHex(buffer, checksumAddress);
}

TEST(IntelHexTest, ImageFromTheStartAddressWithGapsErased) {
    const QByteArray a = test::FirmwareBytes(40);
    const QByteArray text = HexText()
                                .data(0x1800, a.left(20))
                                .data(0x1820, a.mid(20))  // 12 bytes of gap before it
                                .raw(HexText::record(5, 0, QByteArray(4, '\0')))
                                .end()
                                .text();
    const HexImage hex = read(text);
    ASSERT_TRUE(hex.Ok) << hex.Error.toStdString();
    ASSERT_EQ(hex.Image.size(), 0x20 + 20);
    EXPECT_EQ(hex.Image.left(20), a.left(20));
    EXPECT_EQ(hex.Image.mid(20, 12), QByteArray(12, '\xFF'));
    EXPECT_EQ(hex.Image.mid(32), a.mid(20));
}

TEST(IntelHexTest, LowerCaseLfAndBlankLinesRead) {
    QByteArray text = HexText().data(0x1800, "\x01\x02\xAB").end().text().toLower();
    text.replace("\r\n", "\n\n");
    const HexImage hex = read(text);
    ASSERT_TRUE(hex.Ok) << hex.Error.toStdString();
    EXPECT_EQ(hex.Image, QByteArray("\x01\x02\xAB"));
}

// A HEX file another program still writes: first head, then either more lines without end (up to
// twice the cap of a text file, so that a reader without a cap still ends) or, cut short, no
// more bytes though it does not say it has ended (until a reader spun on it a thousand times).
class StillWritten : public QIODevice {
  public:
    StillWritten(QByteArray head, QByteArray moreLine)
        : head_(std::move(head)), moreLine_(std::move(moreLine)) {
        open(QIODevice::ReadOnly);
    }
    qint64 given = 0;
    int emptyReads = 0;

    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] bool atEnd() const override {
        const bool ended = moreLine_.isEmpty() ? emptyReads > 1000 : given >= total();
        return ended && QIODevice::bytesAvailable() == 0;
    }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        qint64 n = 0;
        while (n < maxSize && given < total()) {
            const QByteArray& from = given < head_.size() ? head_ : moreLine_;
            const qint64 at =
                given < head_.size() ? given : (given - head_.size()) % moreLine_.size();
            data[n++] = from[static_cast<qsizetype>(at)];
            ++given;
        }
        if (n == 0) {
            ++emptyReads;
        }
        return n;
    }
    qint64 writeData(const char* /*data*/, qint64 /*len*/) override { return -1; }

  private:
    [[nodiscard]] qint64 total() const {
        return head_.size() + (moreLine_.isEmpty() ? 0 : 2 * kMaxTextFileBytes);
    }
    QByteArray head_;
    QByteArray moreLine_;
};

// Blank lines add nothing to the image, so only the cap of a text file ends a file that keeps
// growing with them; a file cut short ends at the first read that brings nothing.
TEST(IntelHexTest, AFileStillWrittenIsReadNoFurtherThanItsCapNorSpunOn) {
    const QByteArray head = HexText().data(0x1800, "\x01\x02").end().text();
    StillWritten growing(head, QByteArray(63, ' ') + '\n');
    const HexImage grown = ReadIntelHex(growing, kTarvChecksumAddress);
    EXPECT_FALSE(grown.Ok);
    EXPECT_EQ(grown.Fault, HexFault::Unreadable);
    EXPECT_TRUE(grown.Error.contains(QLatin1String("more than the"))) << grown.Error.toStdString();
    EXPECT_LE(growing.given, kMaxTextFileBytes + 1024 * 1024) << "read on beyond the cap";

    StillWritten cutShort(head, QByteArray());
    const HexImage cut = ReadIntelHex(cutShort, kTarvChecksumAddress);
    EXPECT_LT(cutShort.emptyReads, 10) << "spun on a file cut short";
    ASSERT_TRUE(cut.Ok) << cut.Error.toStdString();
    EXPECT_EQ(cut.Image, QByteArray("\x01\x02"));
}

TEST(IntelHexTest, DamagedFilesAreRefusedWithTheirLine) {
    const QByteArray good = HexText::record(0, 0x1800, "\x11\x22\x33\x44");
    QByteArray badSum = good;
    badSum[good.size() - 3] = badSum[good.size() - 3] == '0' ? '1' : '0';
    QByteArray badDigit = good;
    badDigit[9] = 'G';
    const struct {
        const char* name;
        QByteArray text;
        const char* error;
    } cases[] = {
        {"record checksum", badSum, "line 1: record checksum wrong"},
        {"no colon", good.mid(1), "line 1: no ':' at the start"},
        {"odd length", good.left(good.size() - 3) + "\r\n", "line 1: wrong length"},
        {"not hex", badDigit, "line 1: not a hexadecimal digit"},
        {"count mismatch", ":0518000011223344" + QByteArray("00") + "\r\n",
         "line 1: byte count does not match the line"},
        {"unknown type", HexText::record(6, 0, {}), "line 1: unknown record type"},
        {"short extended address", HexText::record(4, 0, "\x01"),
         "line 1: wrong length for its record type"},
        {"below the start", HexText::record(0, 0x17FF, "\x01"),
         "line 1: data below the firmware's start address"},
        {"far beyond", HexText().linear(0x00F0).data(0xF00000, "\x01").text(),
         "line 2: data beyond the largest firmware image"},
        {"cut short", good, "line 1: the file ends without its end record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text = c.text;
        if (QByteArray(c.name) != "cut short") {
            text += HexText::record(1, 0, {});
        }
        const HexImage hex = read(text);
        EXPECT_FALSE(hex.Ok);
        EXPECT_EQ(hex.Error, QLatin1String(c.error));
    }
    const HexImage after = read(HexText().data(0x1800, "\x01").end().data(0x1801, "\x02").text());
    EXPECT_EQ(after.Error, QStringLiteral("line 3: record after the end record"));
}

TEST(IntelHexTest, ChecksumRecordFoundByItsFullAddress) {
    const QByteArray word("\x78\x56\x34\x12", 4);
    // The same 16-bit offset in another 64 KB segment is not the checksum record.
    const QByteArray elsewhere =
        HexText().data(0x1800, "\x00").linear(1).data(0x1CFFC, word).end().text();
    EXPECT_TRUE(read(elsewhere).ChecksumDigits.isEmpty());
    const QByteArray found =
        HexText().linear(0).data(0xCFFC, "\x01\x02\x03\x04").data(0xCFFC, word).end().text();
    const HexImage hex = read(found);
    ASSERT_TRUE(hex.Ok);
    EXPECT_EQ(hex.ChecksumDigits, QStringLiteral("78563412"));  // the last one counts
    EXPECT_TRUE(read(found, kOtherChecksumAddress).ChecksumDigits.isEmpty());
}

class ChecksumHexTest : public ::testing::Test {
  protected:
    QString save(const QString& name, const QByteArray& text) {
        const QString path = dir_.file(name);
        EXPECT_TRUE(HexText().raw(text).save(path));
        return path;
    }
    test::TempDir dir_;
    test::LogCapture log_;
};

TEST_F(ChecksumHexTest, FamilyChoosesTheRecordAndTheDateIsAlwaysGiven) {
    const QByteArray tarv = test::FirmwareHex(59392, kTarvChecksumAddress, "\x78\x56\x34\x12");
    const QByteArray other = test::FirmwareHex(59392, kOtherChecksumAddress, "\xFF\xFF\xFF\xFF");
    const struct {
        const char* name;
        QByteArray text;
        uint8_t family;
        const char* result;
    } cases[] = {
        {"tarv.hex", tarv, 3, "305419896"},
        {"nesk.hex", other, 4, "-1"},
        {"tarv-file-nesk.hex", tarv, 4, "Err checksum!"},
        {"nesk-file-tarv.hex", other, 3, "Err checksum!"},
        {"upper.HEX", tarv, 3, "305419896"},
        {"lower-case-records.hex", tarv.toLower(), 3, "305419896"},
        {"damaged.hex", tarv.left(tarv.size() / 2), 3, "Err checksum!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString date;
        EXPECT_EQ(Checksum_Hex(save(QLatin1String(c.name), c.text), c.family, date),
                  QLatin1String(c.result));
        EXPECT_FALSE(date.isEmpty());
    }
    EXPECT_TRUE(log_.contains(QStringLiteral("Checksum trovato!")))
        << log_.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log_.contains(QStringLiteral("==END2==")));
}

}  // namespace
}  // namespace pelm

namespace pelm {
namespace {

// Damaged copies of a good file, made the way a broken transfer or an editor damages one: cut
// anywhere, one character changed, a line doubled or dropped. The reader must refuse or read
// each of them without ever reading past what it was given, and never build an image larger
// than a firmware can be.
TEST(IntelHexReplayTest, DamagedCopiesAreReadOrRefusedSafely) {
    const QByteArray good = test::HexText()
                                .linear(0)
                                .data(0x1800, test::FirmwareBytes(600))
                                .data(0xCFFC, "\x01\x02\x03\x04")
                                .end()
                                .text();
    const qsizetype endRecord = good.indexOf(":00000001FF");
    const auto check = [](const QByteArray& text) {
        const HexImage hex = read(text);
        if (hex.Ok) {
            EXPECT_LE(hex.Image.size(), qsizetype{kMaxFirmwareImage});
        } else {
            EXPECT_TRUE(hex.Error.startsWith(QLatin1String("line "))) << hex.Error.toStdString();
        }
        return hex.Ok;
    };
    // A transfer broken off anywhere before the end record is refused.
    for (qsizetype cut = 0; cut < endRecord + 11; cut += 7) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(check(good.left(cut)));
    }
    // Any changed character of a record is refused; only a changed line end may pass.
    const char replacements[] = {'0', 'F', 'g', ':', '\n', '\0', '\xFF', ' '};
    for (qsizetype at = 0; at < good.size(); ++at) {
        QByteArray copy = good;
        copy[at] = replacements[at % sizeof(replacements)];
        if (copy == good) {
            continue;
        }
        SCOPED_TRACE(at);
        const bool lineEnd = good[at] == '\r' || good[at] == '\n';
        if (check(copy)) {
            EXPECT_TRUE(lineEnd);
        }
    }
    // Lines doubled or dropped: read or refused, never more.
    const QList<QByteArray> lines = good.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QList<QByteArray> doubled = lines;
        doubled.insert(i, lines[i]);
        check(doubled.join('\n'));
        QList<QByteArray> dropped = lines;
        dropped.removeAt(i);
        check(dropped.join('\n'));
    }
}

}  // namespace
}  // namespace pelm
