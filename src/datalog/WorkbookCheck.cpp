/*
 * Maps a finished .xlsx file, walks its zip central directory and unpacks each XML and
 * relationships part through PartText. PartText watches the stream for the part's first element,
 * its closing tag and, in worksheets, each "<row " tag. readDirectory fills the entries from the
 * end-of-directory record, entryData finds each entry's packed bytes through its local header, and
 * unpack checks the unpacked size and CRC-32 against the directory. WorkbookWhole stops at the
 * first part that fails, then matches each sheet's rows, and the number of sheets, against the
 * counts it is given.
 */
#include "datalog/WorkbookCheck.h"

#include <QByteArray>
#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace pelm {

namespace {

// The fixed offsets read below are the zip format's fields. In the end record: entry count at 10,
// directory start at 16. In a directory entry: method 10, CRC 16, sizes 20 and 24, name, extra and
// comment lengths 28 to 32, local offset 42. In a local header: name and extra lengths at 26 and
// 28.
constexpr quint32 EndOfDirectorySignature = 0x06054b50;
constexpr quint32 DirectoryEntrySignature = 0x02014b50;
constexpr quint32 LocalEntrySignature = 0x04034b50;
constexpr qsizetype EndOfDirectorySize = 22;
constexpr qsizetype DirectoryEntrySize = 46;
constexpr qsizetype LocalEntrySize = 30;
// The end record may be followed by a comment of up to this many bytes, so the search for it goes
// back at most this far from the last place it can start.
constexpr qsizetype MaxCommentSize = 0xFFFF;
constexpr quint16 Stored = 0;
constexpr quint16 Deflated = 8;

constexpr char RowTag[] = "<row ";
constexpr qsizetype RowTagSize = sizeof RowTag - 1;
// Bytes of a part's end kept for closed(): room for the closing tag with some white space after
// it.
constexpr qsizetype TailSize = 64;
// The first element's name is looked for only in this many leading bytes; a part whose first
// element starts later never reads as closed.
constexpr qsizetype HeadLimit = 4096;
constexpr qsizetype InflateChunk = 1 << 16;

// The zip file as bytes, read little-endian with every offset checked against its end.
class ZipBytes {
  public:
    ZipBytes(const uchar* data, qint64 size) : data_(data), size_(size) {}

    // Compares n with size_ - at rather than at + n with size_, so a huge offset or length from a
    // damaged file cannot overflow; at == size_ with n == 0 holds.
    [[nodiscard]] bool holds(qint64 at, qint64 n) const {
        return at >= 0 && n >= 0 && at <= size_ && n <= size_ - at;
    }
    [[nodiscard]] quint16 u16(qint64 at) const {
        // No bounds check here: callers make sure, with holds or by the record layout, that both
        // bytes exist.
        return static_cast<quint16>(data_[at] | (data_[at + 1] << 8));
    }
    [[nodiscard]] quint32 u32(qint64 at) const {
        return u16(at) | (static_cast<quint32>(u16(at + 2)) << 16);
    }
    [[nodiscard]] const uchar* at(qint64 offset) const { return data_ + offset; }
    [[nodiscard]] qint64 size() const { return size_; }

  private:
    const uchar* data_;
    qint64 size_;
};

struct ZipEntry {
    QByteArray name;
    quint16 method = 0;
    quint32 crc = 0;
    quint32 packedSize = 0;
    quint32 size = 0;
    quint32 localOffset = 0;
};

// What a part's text shows as it streams by: the name of its first element, its last bytes
// and, when asked, the number of its rows.
class PartText {
  public:
    explicit PartText(bool countRows) : countRows_(countRows) {}

    void take(const char* data, qsizetype n) {
        // The head grows only until the name reads, and rootName runs again on every piece, so a
        // name split between pieces is found once its end arrives.
        if (root_.isEmpty() && head_.size() < HeadLimit) {
            head_.append(data, std::min(n, HeadLimit - head_.size()));
            root_ = rootName(head_);
        }
        if (countRows_) {
            // A tag cut between two pieces: the last bytes of the one before with the first
            // of this one (too few of them to hold a tag of this piece alone).
            const QByteArray seam =
                tail_.right(RowTagSize - 1) + QByteArray(data, std::min(n, RowTagSize - 1));
            // A five-byte tag cannot fit wholly in either four-byte half of the seam, so only tags
            // spanning the cut count here and count(data, n) finds the rest; a tail ending "x<ro"
            // and a piece starting "w r=" give the seam "x<row r=", one row.
            rows_ += count(seam.constData(), seam.size());
            rows_ += count(data, n);
        }
        // Pieces of 64 bytes or more replace the tail outright; shorter ones are appended and the
        // front trimmed back to 64 bytes.
        if (n >= TailSize) {
            tail_ = QByteArray(data + n - TailSize, TailSize);
            return;
        }
        tail_.append(data, n);
        tail_.remove(0, std::max<qsizetype>(0, tail_.size() - TailSize));
    }
    [[nodiscard]] bool closed() const {
        // True only once the name has been read and the last non-blank bytes are its closing tag:
        // a root "worksheet" needs the part to end in "</worksheet>".
        return !root_.isEmpty() && tail_.trimmed().endsWith("</" + root_ + '>');
    }
    [[nodiscard]] qint64 rows() const { return rows_; }

  private:
    static qint64 count(const char* data, qsizetype n) {
        qint64 found = 0;
        const char* end = data + n;
        // After a match the search resumes past the whole tag, so each tag counts once.
        for (const char* p = data; p < end; p += RowTagSize) {
            p = static_cast<const char*>(
                memmem(p, static_cast<size_t>(end - p), RowTag, RowTagSize));
            if (p == nullptr) {
                break;
            }
            ++found;
        }
        return found;
    }

    // The name of the first element after the declaration, comments and the like.
    static QByteArray rootName(const QByteArray& head) {
        qsizetype at = 0;
        for (;;) {
            at = head.indexOf('<', at);
            // No '<' left, or '<' as the last byte: empty, so take tries again once the head is
            // longer.
            if (at < 0 || at + 1 >= head.size()) {
                return {};
            }
            // Declarations ("<?") and comments or doctypes ("<!") are stepped over by moving past
            // this '<' and searching for the next one.
            if (head[at + 1] != '?' && head[at + 1] != '!') {
                break;
            }
            ++at;
        }
        qsizetype end = at + 1;
        while (end < head.size() && std::strchr(" \t\r\n/>", head[end]) == nullptr) {
            ++end;
        }
        // A name still running at the end of the head is not returned, since more bytes may
        // lengthen it.
        return end < head.size() ? head.mid(at + 1, end - at - 1) : QByteArray();
    }

    bool countRows_;
    QByteArray head_;
    QByteArray root_;
    QByteArray tail_;
    qint64 rows_ = 0;
};

[[nodiscard]] std::optional<qint64> endOfDirectory(const ZipBytes& zip) {
    const qint64 last = zip.size() - EndOfDirectorySize;
    // Scans backwards from the last possible start, so the record nearest the end wins; the
    // caller's size check keeps last at 0 or more.
    for (qint64 at = last; at >= 0 && at >= last - MaxCommentSize; --at) {
        if (zip.u32(at) == EndOfDirectorySignature) {
            return at;
        }
    }
    return std::nullopt;
}

[[nodiscard]] bool readDirectory(const ZipBytes& zip, std::vector<ZipEntry>* entries,
                                 QString* error) {
    const std::optional<qint64> end = endOfDirectory(zip);
    if (!end) {
        *error = QStringLiteral("the workbook has no zip directory");
        return false;
    }
    // Exactly this many entries are read, starting at the directory offset the end record gives.
    const quint16 count = zip.u16(*end + 10);
    qint64 at = zip.u32(*end + 16);
    for (quint16 i = 0; i < count; ++i) {
        // The fixed part and the signature of each entry are checked before any of its fields is
        // read.
        if (!zip.holds(at, DirectoryEntrySize) || zip.u32(at) != DirectoryEntrySignature) {
            *error = QStringLiteral("the workbook's zip directory is damaged");
            return false;
        }
        const quint16 nameSize = zip.u16(at + 28);
        // The extra field and the comment follow the name; they are only skipped.
        const qint64 skipped = static_cast<qint64>(zip.u16(at + 30)) + zip.u16(at + 32);
        if (!zip.holds(at + DirectoryEntrySize, nameSize + skipped)) {
            *error = QStringLiteral("the workbook's zip directory is damaged");
            return false;
        }
        ZipEntry entry;
        entry.method = zip.u16(at + 10);
        entry.crc = zip.u32(at + 16);
        entry.packedSize = zip.u32(at + 20);
        entry.size = zip.u32(at + 24);
        entry.localOffset = zip.u32(at + 42);
        entry.name =
            QByteArray(reinterpret_cast<const char*>(zip.at(at + DirectoryEntrySize)), nameSize);
        entries->push_back(entry);
        // The next entry starts right after this one's name, extra field and comment.
        at += DirectoryEntrySize + nameSize + skipped;
    }
    return true;
}

// The packed bytes of an entry: where they start in the file.
[[nodiscard]] std::optional<qint64> entryData(const ZipBytes& zip, const ZipEntry& entry) {
    const qint64 local = entry.localOffset;
    if (!zip.holds(local, LocalEntrySize) || zip.u32(local) != LocalEntrySignature) {
        return std::nullopt;
    }
    // The local header's own name and extra lengths are used, since they need not equal the
    // directory's.
    const qint64 data =
        local + LocalEntrySize + static_cast<qint64>(zip.u16(local + 26)) + zip.u16(local + 28);
    // The whole packed range must lie inside the file before it is read.
    if (!zip.holds(data, entry.packedSize)) {
        return std::nullopt;
    }
    return data;
}

// Unpacks an entry through the part's text; false when it does not unpack to the size and
// checksum its entry gives.
[[nodiscard]] bool unpack(const ZipBytes& zip, const ZipEntry& entry, qint64 data, PartText& text) {
    // A null buffer gives zlib's starting CRC value.
    uLong crc = crc32(0, nullptr, 0);
    qint64 size = 0;
    // Every unpacked piece passes here, so CRC, size and PartText all see the same bytes in the
    // same order.
    const auto take = [&](const char* bytes, qsizetype n) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(n));
        size += n;
        text.take(bytes, n);
    };
    if (entry.method == Stored) {
        const auto* bytes = reinterpret_cast<const char*>(zip.at(data));
        // Stored bytes are fed in 64 KiB pieces, as inflated ones are.
        for (qint64 done = 0; done < entry.packedSize;) {
            const qsizetype n = std::min<qint64>(InflateChunk, entry.packedSize - done);
            take(bytes + done, n);
            done += n;
        }
        return size == entry.size && crc == entry.crc;
    }
    if (entry.method != Deflated) {
        return false;
    }
    z_stream stream{};
    // Negative window bits mean a raw deflate stream with no zlib header or trailer, the form zip
    // entries hold.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return false;
    }
    stream.next_in = const_cast<Bytef*>(zip.at(data));
    stream.avail_in = entry.packedSize;
    QByteArray out(InflateChunk, '\0');
    int status = Z_OK;
    // Z_STREAM_END ends the loop normally; any other status, such as input running out before the
    // stream's end, also ends it and makes the result false.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_OK || status == Z_STREAM_END) {
            take(out.constData(), out.size() - static_cast<qsizetype>(stream.avail_out));
        }
    }
    // Reached on every path after a successful init, so zlib's state is always released.
    inflateEnd(&stream);
    return status == Z_STREAM_END && size == entry.size && crc == entry.crc;
}

// The number n of "xl/worksheets/sheet<n>.xml"; 0 for any other part.
int sheetNumber(const QByteArray& name) {
    static const QByteArray prefix = "xl/worksheets/sheet";
    static const QByteArray suffix = ".xml";
    if (!name.startsWith(prefix) || !name.endsWith(suffix)) {
        return 0;
    }
    bool ok = false;
    // "xl/worksheets/sheet12.xml" gives "12", so 12; "sheet0.xml" or "sheetA.xml" give 0, and such
    // a part is still checked as whole but not as a sheet.
    const int n = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size()).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

}  // namespace

bool WorkbookWhole(const QString& path, const std::vector<qint64>& sheetRows, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const qint64 fileSize = file.size();
    // Files shorter than an end record are refused before mapping; the mapping lasts as long as
    // file.
    const uchar* mapped = fileSize >= EndOfDirectorySize ? file.map(0, fileSize) : nullptr;
    if (mapped == nullptr) {
        *error = QStringLiteral("the workbook cannot be read back");
        return false;
    }
    const ZipBytes zip(mapped, fileSize);
    std::vector<ZipEntry> entries;
    if (!readDirectory(zip, &entries, error)) {
        return false;
    }
    size_t sheets = 0;
    for (const ZipEntry& entry : entries) {
        // Only .xml and .rels entries are unpacked; any other entry is not checked.
        if (!entry.name.endsWith(".xml") && !entry.name.endsWith(".rels")) {
            continue;
        }
        const int sheet = sheetNumber(entry.name);
        const std::optional<qint64> data = entryData(zip, entry);
        // Rows are counted only in worksheet parts.
        PartText text(sheet > 0);
        if (!data || !unpack(zip, entry, *data, text) || !text.closed()) {
            *error = QString::fromUtf8(entry.name) + QStringLiteral(" is cut short");
            return false;
        }
        if (sheet == 0) {
            continue;
        }
        ++sheets;
        const auto n = static_cast<size_t>(sheet);
        // Sheet numbers index sheetRows from 1; a number past the list fails, and the message then
        // gives 0 as the expected count.
        if (n > sheetRows.size() || text.rows() != sheetRows[n - 1]) {
            *error = QString::fromUtf8(entry.name) +
                     QStringLiteral(" holds %1 of %2 rows")
                         .arg(text.rows())
                         .arg(n <= sheetRows.size() ? sheetRows[n - 1] : 0);
            return false;
        }
    }
    // Catches too few worksheet parts, e.g. three counts in sheetRows but only two sheets in the
    // zip.
    if (sheets != sheetRows.size()) {
        *error =
            QStringLiteral("the workbook holds %1 of %2 sheets").arg(sheets).arg(sheetRows.size());
        return false;
    }
    return true;
}

}  // namespace pelm
