/*
 * Tests reading the firmware catalogue from a simulated update server into the global
 * FirmwareList, picking the entry that suits a device's hardware and software revisions, deciding
 * whether an entry counts as new, reading the family gate, fetching release notes and naming a
 * device's catalogue model. FirmwareList is process-wide state, so every test resets it before and
 * after use; otherwise one test's entries would leak into the next.
 */
#include <gtest/gtest.h>

#include "sim/FirmwareCatalogueText.h"
#include "support/LogCapture.h"
#include "support/UpdateSeams.h"
#include "update/FirmwareCatalogue.h"

namespace pelm {
namespace {

using sim::CatalogueEntry;

// The parameters take the hardware revision first, but the aggregate is filled as first revision,
// last revision, hardware, file, size, CRC, firmware checksum, date and message.
CatalogueEntry entry(int hw, int first, int last, const char* file = "TARV8_X.hex",
                     const char* date = "2026-01-01") {
    return {first,
            last,
            hw,
            QLatin1String(file),
            123456,
            QStringLiteral("CBF43926"),
            QStringLiteral("-1"),
            QLatin1String(date),
            QStringLiteral("msg")};
}

// Resets the global FirmwareList around each test and captures the log, where failed reads report
// their stage.
class FirmwareCatalogueTest : public test::UpdateServerFixture {
  protected:
    void SetUp() override {
        test::UpdateServerFixture::SetUp();
        FirmwareList = FirmwareListRecord{};
    }
    void TearDown() override {
        FirmwareList = FirmwareListRecord{};
        test::UpdateServerFixture::TearDown();
    }
    void publish(const QByteArray& text) {
        // Leggi_Lista_Firmware for model TARV8 fetches exactly this path, as the request check
        // below shows.
        server_.setDocument(QStringLiteral("/update/tarv/TARV8.txt"), text);
    }
    test::LogCapture log_;
};

TEST_F(FirmwareCatalogueTest, ReadFromTheServerEntryByEntry) {
    publish(sim::FirmwareCatalogueText({entry(2, 10, 14, "A.hex"), entry(3, 10, 16, "B.hex")}));
    Leggi_Lista_Firmware(QStringLiteral("TARV8"), 3);
    // A single read makes a single request.
    EXPECT_EQ(server_.requests(), QStringList{"/update/tarv/TARV8.txt"});
    ASSERT_FALSE(FirmwareList.Failed);
    EXPECT_TRUE(FirmwareList.Complete);
    ASSERT_EQ(FirmwareList.Entries.size(), 2U);
    const FirmwareEntry& b = FirmwareList.Entries[1];
    EXPECT_EQ(b.HwRevision, 3);
    EXPECT_EQ(b.SwFirst, 10);
    EXPECT_EQ(b.SwLast, 16);
    EXPECT_EQ(b.FileName, QStringLiteral("B.hex"));
    EXPECT_EQ(b.Size, 123456);
    EXPECT_EQ(b.Crc, QStringLiteral("CBF43926"));
    EXPECT_EQ(b.FwChecksum, QStringLiteral("-1"));
    EXPECT_EQ(b.Date, QStringLiteral("2026-01-01"));

    // A shorter catalogue leaves exactly its own entries.
    publish(sim::FirmwareCatalogueText({entry(4, 1, 2, "C.hex")}));
    // Entries are replaced wholesale, not merged: the list drops from two entries to one.
    Leggi_Lista_Firmware(QStringLiteral("TARV8"), 3);
    ASSERT_EQ(FirmwareList.Entries.size(), 1U);
    EXPECT_EQ(FirmwareList.Entries[0].FileName, QStringLiteral("C.hex"));
}

// A read that fails leaves the entries of the earlier read whole: none of the half-read
// catalogue's values (a name, a size, checksums) may stand under another entry's revisions.
TEST_F(FirmwareCatalogueTest, FailuresLogTheirStageAndKeepTheEarlierEntries) {
    const struct {
        const char* name;
        QByteArray text;
        int stage;
    } cases[] = {
        {"key before the first entry", "[START]\r\n[SW_F] 3\r\n", 18},
        {"revision out of range", "[START]\r\n[SW_I] 1\r\n[HWRV] 256\r\n", 20},
        {"size beyond 32 bits", "[START]\r\n[SW_I] 1\r\n[SIZE] 3000000000\r\n", 24},
        {"first revision out of range", "[START]\r\n[SW_I] -1\r\n", 16},
        {"second entry out of range",
         "[START]\r\n[SW_I] 10\r\n[HWRV] 5\r\n[FILE] NEW.hex\r\n[SIZE] 99\r\n"
         "[SW_I] 1\r\n[SW_F] 300\r\n",
         18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty list and then reads one good entry, which the failing
        // read must leave intact.
        FirmwareList = FirmwareListRecord{};
        publish(sim::FirmwareCatalogueText({entry(2, 10, 14, "OLD.hex")}));
        Leggi_Lista_Firmware(QStringLiteral("TARV8"), 3);
        ASSERT_FALSE(FirmwareList.Failed);
        publish(c.text);
        Leggi_Lista_Firmware(QStringLiteral("TARV8"), 3);
        // The failure is flagged, yet the single OLD.hex entry keeps all of its fields.
        EXPECT_TRUE(FirmwareList.Failed);
        ASSERT_EQ(FirmwareList.Entries.size(), 1U);
        const FirmwareEntry& kept = FirmwareList.Entries[0];
        EXPECT_EQ(kept.FileName, QStringLiteral("OLD.hex"));
        EXPECT_EQ(kept.HwRevision, 2);
        EXPECT_EQ(kept.SwFirst, 10);
        EXPECT_EQ(kept.SwLast, 14);
        EXPECT_EQ(kept.Size, 123456);
        // Each kind of fault logs its own stage number: 18 for a key before any [SW_I] or a second
        // entry out of range, 20 for a hardware revision of 256, 24 for a size over 32 bits, 16
        // for a negative first revision.
        EXPECT_TRUE(log_.contains(QStringLiteral("Errore NewFirmwareCheck ERR: ") +
                                  QString::number(c.stage)));
    }
    server_.removeDocument(QStringLiteral("/update/tarv/TARV8.txt"));
    // A catalogue missing from the server logs stage 10 and still keeps the earlier entry.
    Leggi_Lista_Firmware(QStringLiteral("TARV8"), 3);
    EXPECT_TRUE(log_.contains(QStringLiteral("Errore NewFirmwareCheck ERR: 10")));
    EXPECT_EQ(FirmwareList.Entries.size(), 1U);
}

TEST_F(FirmwareCatalogueTest, WithoutStartNothingChanges) {
    publish(sim::FirmwareCatalogueText({entry(2, 10, 14)}));
    Leggi_Lista_Firmware(QStringLiteral("TARV8"), 3);
    publish("[STRAT]\r\n[SW_I] 1\r\n");
    // A text that lacks the [START] marker is not treated as a failed read: the list stays as it
    // was and is not flagged.
    Leggi_Lista_Firmware(QStringLiteral("TARV8"), 3);
    EXPECT_FALSE(FirmwareList.Failed);
    EXPECT_EQ(FirmwareList.Entries.size(), 1U);
}

TEST(FirmwareSelectionTest, EntryOfferedForEachDevice) {
    FirmwareListRecord list;
    ReadFirmwareCatalogue(
        sim::FirmwareCatalogueText({entry(2, 10, 14), entry(2, 14, 16), entry(3, 10, 16)}));
    // ReadFirmwareCatalogue fills the global list; SelectFirmware is then checked against a copy.
    list = FirmwareList;
    const struct {
        int hw;
        int sw;
        int selected;
    } cases[] = {
        {2, 14, 1},                            // the second suits revision 14
        {2, 10, 0},  {3, 15, 2}, {4, 14, -1},  // no entry for this hardware: nothing is offered
        {2, 16, -1},                           // already at the newest revision
        {2, 9, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hw " << c.hw << " sw " << c.sw);
        // An entry suits a device when the hardware matches and first ≤ sw < last; for hw 2 and sw
        // 14, the first entry fails because 14 is its last revision, while the second accepts it
        // because 14 ≤ 14 < 16.
        EXPECT_EQ(SelectFirmware(list, c.hw, c.sw), c.selected);
    }
    // A file name that is not one plain name is never offered.
    for (const char* bad : {"../x.hex", "fw/x.hex", "..", "", "a\\b.hex"}) {
        FirmwareListRecord one;
        FirmwareEntry e;
        e.HwRevision = 2;
        e.SwFirst = 1;
        e.SwLast = 5;
        e.FileName = QLatin1String(bad);
        one.Entries.push_back(e);
        // The revisions would match, so only the file name causes the refusal.
        EXPECT_EQ(SelectFirmware(one, 2, 3), -1) << bad;
    }
    // This test has no fixture, so it clears the global list itself.
    FirmwareList = FirmwareListRecord{};
}

TEST(FirmwareSelectionTest, CommentLinesAndRepeatedKeys) {
    FirmwareList = FirmwareListRecord{};
    // Lines starting with an apostrophe are skipped, a repeated key keeps its later value, an
    // unknown key is ignored, and a key after [FEND] still applies to the entry.
    ReadFirmwareCatalogue(
        "[START]\r\n[SW_I] 3.5\r\n' a comment [FILE] no.hex\r\n[FILE] a.hex\r\n"
        "[SW_F] 7\r\n[SW_F] 8\r\n[HWRV] 2\r\n[XXXX] 1\r\n[FEND]\r\n[DATE] late");
    ASSERT_FALSE(FirmwareList.Failed);
    ASSERT_EQ(FirmwareList.Entries.size(), 1U);
    const FirmwareEntry& e = FirmwareList.Entries[0];
    EXPECT_EQ(e.SwFirst, 4);  // 3.5 rounds to the even neighbour
    EXPECT_EQ(e.FileName, QStringLiteral("a.hex"));
    EXPECT_EQ(e.SwLast, 8);
    EXPECT_EQ(e.Date, QStringLiteral("late"));
    FirmwareList = FirmwareListRecord{};
}

// An entry is new when its last revision is above the device's and its date is less than 30 days
// old or lies in the future.
TEST(FirmwareSelectionTest, NewMeansAHigherRevisionPublishedLately) {
    const QDate today(2026, 3, 1);
    FirmwareEntry e;
    e.SwLast = 15;
    const struct {
        int swLast;
        QDate date;
        int device;
        bool isNew;
    } cases[] = {
        {15, today.addDays(-29), 14, true}, {15, today.addDays(-30), 14, false},
        {15, today.addDays(5), 14, true},    // a date in the future counts
        {15, today.addDays(-1), 15, false},  // the device has it already
        {15, today.addDays(-1), 16, false},  // the device is newer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        // SwLast is stored in eight bits.
        e.SwLast = static_cast<uint8_t>(c.swLast);
        e.Date = c.date.toString(QStringLiteral("yyyy-MM-dd"));
        EXPECT_EQ(IsNewFirmware(e, c.device, today), c.isNew);
        // The same date written day first must give the same answer.
        e.Date = c.date.toString(QStringLiteral("dd/MM/yyyy"));
        EXPECT_EQ(IsNewFirmware(e, c.device, today), c.isNew);
    }
    e.Date = QStringLiteral("soon");
    // A date that cannot be read never counts as new.
    EXPECT_FALSE(IsNewFirmware(e, 1, today));
}

TEST_F(FirmwareCatalogueTest, GateOfTheFamily) {
    const qint64 version = 20105;  // 2.1.5
    // A text starting with "[]" opens the gate (1), unless it names a version above the program's,
    // which gives -2; a text without the mark gives 0.
    EXPECT_EQ(GateResult("[]", version), 1);
    EXPECT_EQ(GateResult("[]20105", version), 1);
    EXPECT_EQ(GateResult("[]99999", version), -2);
    EXPECT_EQ(GateResult("open", version), 0);
    EXPECT_EQ(GateResult("", version), 0);

    server_.setDocument(QStringLiteral("/update/nesk/megaenable.txt"), "[]");
    EXPECT_EQ(Abilitazione_Online(4), 1);
    EXPECT_EQ(Abilitazione_Online(3), -1);  // the Tarv gate is not published
    EXPECT_EQ(Abilitazione_Online(1), -1);  // Pelm has no catalogue
    // Type 1 makes no request at all, while type 3 asks for its gate and gets -1 because the
    // server does not have it.
    EXPECT_EQ(server_.requests(),
              QStringList({"/update/nesk/megaenable.txt", "/update/tarv/megaenable.txt"}));
}

TEST_F(FirmwareCatalogueTest, ReleaseNotes) {
    server_.setDocument(QStringLiteral("/update/tarv/fw/A.hex.txt"), "= fixes\r\nmore");
    server_.setDocument(QStringLiteral("/update/tarv/fw/B.hex.txt"), "fixes");
    EXPECT_EQ(Leggi_Info_Firmware(QStringLiteral("A.hex"), 3), QStringLiteral("= fixes\r\nmore"));
    // Notes are fetched from fw/<name>.txt and returned only when they start with "="; other text
    // gives an empty string, and a missing file or a name containing a path part gives "<?>".
    EXPECT_EQ(Leggi_Info_Firmware(QStringLiteral("B.hex"), 3), QString());
    EXPECT_EQ(Leggi_Info_Firmware(QStringLiteral("C.hex"), 3), QStringLiteral("<?>"));
    EXPECT_EQ(Leggi_Info_Firmware(QStringLiteral("../A.hex"), 3), QStringLiteral("<?>"));
}

TEST(CatalogueModelTest, ModelOfEachDevice) {
    // Type 3 with code 10, and type 4 with codes 14, 13 and 12, have a model; any other pair gives
    // an empty name.
    EXPECT_EQ(CatalogueModel(3, 10), QStringLiteral("TARV8"));
    EXPECT_EQ(CatalogueModel(4, 14), QStringLiteral("NESK8"));
    EXPECT_EQ(CatalogueModel(4, 13), QStringLiteral("NESK5"));
    EXPECT_EQ(CatalogueModel(4, 12), QStringLiteral("NESK3"));
    EXPECT_EQ(CatalogueModel(4, 11), QString());
    EXPECT_EQ(CatalogueModel(1, 1), QString());
}

// A number of the catalogue is the number its value begins with: a revision or a size followed
// by a note is read as that number, and the entry stands.
TEST_F(FirmwareCatalogueTest, ACatalogueNumberIsTheNumberItsValueBeginsWith) {
    publish(
        "[START]\r\n[SW_I] 10\r\n[SW_F] 14 (fix)\r\n[HWRV] 2\r\n[FILE] A.hex\r\n"
        "[SIZE] 123456 bytes\r\n[CHCK] CBF43926\r\n[CHKF] -1\r\n[DATE] 2026-01-01\r\n"
        "[MSSG] m\r\n[FEND]\r\n");
    Leggi_Lista_Firmware(QStringLiteral("TARV8"), 3);
    ASSERT_FALSE(FirmwareList.Failed);
    ASSERT_EQ(FirmwareList.Entries.size(), 1U);
    // "14 (fix)" is read as 14 and "123456 bytes" as 123456, so trailing notes do not fail the
    // read.
    EXPECT_EQ(FirmwareList.Entries[0].SwLast, 14);
    EXPECT_EQ(FirmwareList.Entries[0].Size, 123456);
}

// The gate's required version is read as the numbers of the update text: the number after "[]"
// counts, whatever follows it.
TEST_F(FirmwareCatalogueTest, TheGateReadsTheNumberAfterItsMark) {
    const qint64 version = 20105;
    // Only the digits right after "[]" form the version, so what comes after them is ignored:
    // 20105 passes and 99999 is refused.
    EXPECT_EQ(GateResult("[]20105\r\nmore", version), 1);
    EXPECT_EQ(GateResult("[]99999 (needs 9.99.99)", version), -2);
}

}  // namespace
}  // namespace pelm
