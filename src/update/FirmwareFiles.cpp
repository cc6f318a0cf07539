/*
 * Turns a HEX file the operator chose into a raw image in a private temporary folder, and checks
 * that image again just before an upload. Verifica_file opens and reads the HEX file with the
 * family's checksum address, checks the name and length against the name message, asks about a
 * missing checksum record, writes the image and records its path in made_. Delate_file_bin deletes
 * only paths listed in made_. Verifica_presenza_file reopens the image and refuses it when its
 * length is outside the accepted ranges or no longer matches the record. Failures reach the
 * operator as error boxes or message prompts, and some also reach the debug log.
 */
#include "update/FirmwareFiles.h"

#include <QDir>
#include <QFile>

#include "base/DebugLog.h"
#include "base/Prompts.h"
#include "base/RegularFile.h"
#include "base/TextFile.h"
#include "texts/AskConfirm.h"
#include "texts/Texts.h"
#include "update/IntelHex.h"
#include "update/LoaderDisplay.h"

namespace pelm {
namespace {

// Text ids for the prompts below. The fault texts are chosen in faultTextId.
constexpr int kNameDoesNotFit = 2558;
constexpr int kNoChecksumRecord = 2559;
constexpr int kNotIntelHex = 8100;
constexpr int kAtLine = 8101;
constexpr int kNoFirmwareData = 8114;
constexpr int kFileRefused = 8116;

// Maps each reader fault to its text id. None, and any value outside the enum, falls back to the
// no-firmware-data text, which is also what a readable file with an empty image shows.
int faultTextId(HexFault fault) {
    switch (fault) {
        case HexFault::LineTooLong:
            return 8102;
        case HexFault::AfterEnd:
            return 8103;
        case HexFault::NoColon:
            return 8104;
        case HexFault::WrongLength:
            return 8105;
        case HexFault::NotHex:
            return 8106;
        case HexFault::CountMismatch:
            return 8107;
        case HexFault::RecordChecksum:
            return 8108;
        case HexFault::UnknownType:
            return 8109;
        case HexFault::TypeLength:
            return 8110;
        case HexFault::BelowStart:
            return 8111;
        case HexFault::BeyondLargest:
            return 8112;
        case HexFault::NoEndRecord:
            return 8113;
        case HexFault::Unreadable:
            return 8115;
        case HexFault::None:
            break;
    }
    return kNoFirmwareData;
}

// Tells the operator that the file is no firmware our reader takes, and where it fails.
void refuseHexFile(const QString& path, const HexImage& hex) {
    // When the line is known, the at-line text wraps the fault text: its first placeholder takes
    // the line number and its second takes the fault.
    QString where = GetText(faultTextId(hex.Fault));
    if (hex.FaultLine > 0) {
        where = GetText(kAtLine).arg(hex.FaultLine).arg(where);
    }
    prompts().message(GetText(kNotIntelHex).arg(path, where), QStringLiteral("ERROR"),
                      PromptIcon::Critical);
}

// Opens the file when it is a regular one within maxBytes. A file that is not there is told as
// missing; anything else in its place (a FIFO, a folder, a link that leads nowhere, a file too
// large) is told with its name and why.
[[nodiscard]] bool openFirmwareFile(QFile& file, const QString& path, qint64 maxBytes) {
    // An empty path, or one with nothing at it, gets error box 2 instead of the refusal prompt, so
    // a missing file and a wrong kind of file are reported differently.
    if (path.isEmpty() || NothingAt(path)) {
        Gestione_errore(2);
        return false;
    }
    QString why;
    // OpenRegularFile fills why with its reason for refusing, and the prompt shows that reason
    // next to the path.
    if (!OpenRegularFile(file, path, maxBytes, &why)) {
        prompts().message(GetText(kFileRefused).arg(path, why), QStringLiteral("ERROR"),
                          PromptIcon::Critical);
        return false;
    }
    return true;
}

// Length keeps its old value. Callers test Path, as Start_Download_Click does, before they read
// Length.
void clearRecord(FirmwareImage& image) {
    image.Path.clear();
    image.Name.clear();
    image.LengthText.clear();
}

}  // namespace

// Creates the folder on first use and keeps it for the object's lifetime. QTemporaryDir removes
// it, with every image inside it, when the object is destroyed. An invalid folder gives an empty
// path, which Verifica_file turns into error box 3.
QString FirmwareFiles::folder() {
    if (!dir_) {
        dir_ =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pelm-fw-XXXXXX"));
    }
    return dir_->isValid() ? dir_->path() : QString();
}

bool FirmwareFiles::Verifica_file(const QString& hexPath, uint8_t familyCode,
                                  FirmwareImage& image) {
    // Every failure returns through fail, so after a refused file the record never keeps the path
    // of an earlier one.
    const auto fail = [&image] {
        clearRecord(image);
        return false;
    };
    QFile hexFile;
    // The same cap the HEX reader and the Internet download use.
    if (!openFirmwareFile(hexFile, hexPath, kMaxTextFileBytes)) {
        return fail();
    }
    const QString name = ImageNameFor(hexPath);
    const QString base = folder();
    if (base.isEmpty()) {
        WriteLog(QStringLiteral("[Verifica_file] no temporary folder for the image"));
        Gestione_errore(3);
        return fail();
    }
    const QString imagePath = base + QLatin1Char('/') + name;
    // An earlier image of the same name made by this object is removed before the read, so a
    // refused file leaves no old image under that name.
    Delate_file_bin(imagePath);

    const HexImage hex = ReadIntelHex(hexFile, ChecksumAddressOf(familyCode));
    // A readable file with no data is refused as well: the log says no data, and the prompt uses
    // the text for the None fault.
    if (!hex.Ok || hex.Image.isEmpty()) {
        WriteLog(QStringLiteral("[Verifica_file] ") + hexPath + QStringLiteral(": ") +
                 (hex.Ok ? QStringLiteral("no data") : hex.Error));
        refuseHexFile(hexPath, hex);
        return fail();
    }
    // The length goes into the name message as decimal digits, so it counts against the limit
    // together with the name. For example, 59392 adds 5 characters.
    const QString lengthText = QString::number(hex.Image.size());
    if (!NameMessageFits(name, lengthText)) {
        prompts().message(GetText(kNameDoesNotFit), QStringLiteral("ERROR"), PromptIcon::Critical);
        return fail();
    }
    // A file without the family's checksum record is kept only if the operator confirms.
    if (hex.ChecksumDigits.isEmpty() && !AskConfirm(GetText(kNoChecksumRecord), true)) {
        return fail();
    }
    // The image goes into the program's own temporary folder: never through a link there.
    if (!writeOwnFile(imagePath, hex.Image)) {
        WriteLog(QStringLiteral("[Verifica_file] cannot write ") + imagePath);
        Gestione_errore(3);
        return fail();
    }
    // Recorded here so that Delate_file_bin can remove the image later. made_ is what limits
    // deletion to this object's own images.
    made_.append(imagePath);
    image.Path = imagePath;
    image.Name = name;
    image.Length = static_cast<int32_t>(hex.Image.size());
    image.LengthText = lengthText;
    return true;
}

// A path not in made_ is never deleted, including the HEX file itself and an empty path.
void FirmwareFiles::Delate_file_bin(const QString& path) {
    if (!madeHere(path)) {
        return;
    }
    QFile::remove(path);
    made_.removeAll(path);
}

bool FirmwareFiles::madeHere(const QString& path) const {
    return !path.isEmpty() && made_.contains(path);
}

bool Verifica_presenza_file(const FirmwareImage& image, const LoaderDisplay& display) {
    Debug_Info(display, QStringLiteral("---------------------------"));
    Debug_Info(display, QStringLiteral("     Lunghezza file        "));
    // Traces the length in bytes and in whole KiB. For example, 59392 traces as 59392 - 58.
    Debug_Info(display, TraceNumber(image.Length) + QStringLiteral(" - ") +
                            TraceNumber(image.Length / 1024));
    // The range is checked before the file is opened, so a record that was never filled (Length 0)
    // gets box 9 without any disk access.
    if (!ValidImageLength(image.Length)) {
        Gestione_errore(9);
        return false;
    }
    QFile file;
    // The read cap is far above the valid lengths, so an image that grew in place still opens and
    // is then refused by the size comparison.
    if (!openFirmwareFile(file, image.Path, kMaxImageFileBytes)) {
        return false;
    }
    // The image must still be what was prepared: a shorter file would be padded with zeros.
    if (file.size() != image.Length) {
        Debug_Info(display, QStringLiteral("ERRORE: il file ") + image.Path +
                                QStringLiteral(" non ha la lunghezza preparata (") +
                                TraceNumber(file.size()) + QStringLiteral(")"));
        Gestione_errore(9);
        return false;
    }
    return true;
}

}  // namespace pelm
