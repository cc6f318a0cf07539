#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "support/ScriptedFileDialogs.h"
#include "support/UpdateSeams.h"
#include "update/FirmwareCatalogue.h"
#include "update/FirmwarePublishing.h"
#include "update/IAP_Download.h"
#include "update/LoaderFixture.h"

namespace pelm {
namespace {

// The loader window reads its model's catalogue again each time the operator picks the model.
// A read that fails half-way has already replaced some entries with the new catalogue's.
class CatalogueRereadTest : public test::UpdateServerFixture, public test::LoaderBench {
  protected:
    void SetUp() override {
        test::UpdateServerFixture::SetUp();
        release_.publishOn(server_);
        savedTable_ = InstrumentTable;
        savedCurrent_ = CurrentInstrument;
        FirmwareList = FirmwareListRecord{};
        CurrentInstrument.Slot = 1;
        InstrumentTable[1].DeviceType = 3;
        InstrumentTable[1].ModelCode = 10;
        InstrumentTable[1].ModelSteps = 8;
        CurrentInstrument.HwRevision = 2;
        CurrentInstrument.SwRevision = 12;
    }
    void TearDown() override {
        InstrumentTable = savedTable_;
        CurrentInstrument = savedCurrent_;
        FirmwareList = FirmwareListRecord{};
        test::UpdateServerFixture::TearDown();
    }

    test::PublishedFirmware release_;
    test::ScriptedFileDialogs dialogs_;
    std::array<InstrumentRecord, 33> savedTable_{};
    CurrentInstrumentRecord savedCurrent_;
};

// The firmware of another hardware revision, with a catalogue entry that describes it exactly
// (so every check of the download passes), whose last line carries a number out of range.
TEST_F(CatalogueRereadTest, AFailedRereadNeverOffersTheFirmwareOfAnotherHardware) {
    std::unique_ptr<IAP_Download> w(new IAP_Download());
    auto* revHw = w->findChild<QLabel*>(QStringLiteral("pnlRevHw"));
    ASSERT_NE(revHw, nullptr);
    ASSERT_EQ(revHw->text(), QStringLiteral("02")) << "the entry for this hardware is offered";

    const QString otherName = QStringLiteral("TARV8_HW5.hex");
    const QByteArray otherHex =
        test::FirmwareHex(59392, kTarvChecksumAddress, QByteArray("\x44\x33\x22\x11", 4));
    server_.setDocument(QStringLiteral("/update/tarv/fw/") + otherName, otherHex);
    const QByteArray damaged =
        "[START]\r\n"
        "[SW_I] 1\r\n[SW_F] 9\r\n[HWRV] 1\r\n[FILE] OLD.hex\r\n[SIZE] 10\r\n[CHCK] 0\r\n"
        "[CHKF] 0\r\n[DATE] 2025-01-01\r\n[MSSG] old\r\n"
        "[SW_I] 10\r\n[HWRV] 5\r\n[FILE] " +
        otherName.toLatin1() + "\r\n[SIZE] " + QByteArray::number(otherHex.size()) + "\r\n[CHCK] " +
        QString::number(CRC32_Update(otherHex, 0xFFFFFFFFU, true), 16).toUpper().toLatin1() +
        "\r\n[CHKF] 287454020\r\n[DATE] 2026-01-02\r\n[MSSG] hw 5\r\n"
        "[SW_F] 300\r\n[FEND]\r\n";
    server_.setDocument(QStringLiteral("/update/tarv/TARV8.txt"), damaged);

    // The operator picks the model again: the catalogue is read anew and the read fails.
    auto* models = w->findChild<QComboBox*>(QStringLiteral("lstDevice"));
    ASSERT_NE(models, nullptr);
    Q_EMIT models->activated(0);
    ASSERT_TRUE(FirmwareList.Failed);
    EXPECT_EQ(revHw->text(), QStringLiteral("02")) << "the tab still shows the earlier entry";

    // ...and presses Download, then Update Device, as the tab lets them.
    const QString saved = dir.file(QStringLiteral("FW.hex"));
    dialogs_.choose(saved);
    server_.clearRequests();
    w->findChild<QPushButton*>(QStringLiteral("cmdIntDownload"))->click();
    EXPECT_FALSE(server_.requests().contains(QStringLiteral("/update/tarv/fw/") + otherName))
        << "the firmware of hardware 5 was fetched for a hardware-2 device under the panels of "
           "the hardware-2 release";
    // Whatever the tab offered, the controller must not receive the other hardware's firmware.
    auto* update = w->findChild<QPushButton*>(QStringLiteral("cmdRimando"));
    if (update->isHidden()) {
        return;
    }
    update->click();
    w->findChild<QPushButton*>(QStringLiteral("Start_Download"))->click();
    QBuffer other(const_cast<QByteArray*>(&otherHex));
    other.open(QIODevice::ReadOnly);
    EXPECT_FALSE(device.image() == ReadIntelHex(other, kTarvChecksumAddress).Image)
        << "the firmware of hardware 5 was uploaded into a hardware-2 controller";
}

// A window whose first catalogue read fails offers nothing: neither its Download nor its
// checksum panel may reach the entry an earlier window selected from another catalogue.
TEST_F(CatalogueRereadTest, AWindowWhoseReadFailedShowsNoEntryOfAnEarlierWindow) {
    FirmwareList.Entries.resize(1);
    FirmwareList.Entries[0].FileName = QStringLiteral("EARLIER.hex");
    FirmwareList.Entries[0].Crc = QStringLiteral("ABCDEF");
    FirmwareList.Entries[0].FwChecksum = QStringLiteral("123");
    FirmwareList.Selected = 0;
    server_.setDocument(QStringLiteral("/update/tarv/TARV8.txt"), "[START]\r\n[SW_F] 300\r\n");
    std::unique_ptr<IAP_Download> w(new IAP_Download());
    ASSERT_TRUE(FirmwareList.Failed);
    auto* checksum = w->findChild<QPushButton*>(QStringLiteral("pnlChecksum"));
    ASSERT_NE(checksum, nullptr);
    const QString shown = checksum->text();
    checksum->click();
    EXPECT_EQ(checksum->text(), shown);
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("cmdIntDownload"))->isEnabled());
}

// A new window (another controller, another model) whose catalogue comes back as no catalogue
// at all (a page without "[START]") must not offer an entry of the catalogue an earlier window
// read for another model.
TEST_F(CatalogueRereadTest, ACatalogueWithoutStartOffersNoEntryOfAnotherModel) {
    FirmwareList.Entries.resize(1);
    FirmwareList.Entries[0].SwFirst = 1;
    FirmwareList.Entries[0].SwLast = 99;
    FirmwareList.Entries[0].HwRevision = 2;
    FirmwareList.Entries[0].FileName = QStringLiteral("OTHERMODEL.hex");
    FirmwareList.Entries[0].Size = 1000;
    FirmwareList.Entries[0].Crc = QStringLiteral("ABCDEF");
    FirmwareList.Complete = true;
    server_.setDocument(QStringLiteral("/update/tarv/TARV8.txt"), "<html>moved</html>\r\n");
    std::unique_ptr<IAP_Download> w(new IAP_Download());
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("cmdIntDownload"))->isEnabled())
        << "the entry of another model's catalogue is offered for download";
    EXPECT_NE(w->findChild<QLabel*>(QStringLiteral("pnlRevHw"))->text(), QStringLiteral("02"));
}

}  // namespace
}  // namespace pelm
