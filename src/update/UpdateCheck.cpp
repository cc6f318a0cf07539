/*
 * Checks the update server for a newer release of this program and shows the result. Leggi_Update
 * downloads a keyed text document and fills the shared ProgramUpdate record, raising its Stage as
 * it goes. Confronta_Versione compares that record with the built-in version and stores the
 * outcome in Status, and Mostra_Update shows or hides controls to match Status. Check_Update runs
 * these three in that order and returns Status, or 0 when offline or when the read failed or ended
 * without [END]. Links open through urlOpener, which setUrlOpener can replace.
 */
#include "update/UpdateCheck.h"

#include <QDesktopServices>
#include <QStringList>

#include <optional>

#include "base/Cp1252.h"
#include "base/DebugLog.h"
#include "base/NumberText.h"
#include "base/TextHelpers.h"
#include "state/CustomSettings.h"
#include "state/ProgramUpdate.h"
#include "texts/Texts.h"
#include "update/UpdateHttp.h"

namespace pelm {
namespace {

// Progress codes of the reader (ProgramUpdate.Stage).
constexpr uint8_t kStageFetch = 10;
constexpr uint8_t kStageSplit = 12;
constexpr uint8_t kStageFirstLine = 14;

// Null means the desktop opener is used; only setUrlOpener changes it.
UrlOpener* installedOpener = nullptr;

class DesktopUrlOpener final : public UrlOpener {
  public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

// The lines of a document; CR LF and LF both end a line.
QStringList documentLines(const QByteArray& body) {
    // The body is decoded with fromCp1252 before splitting; A, CR, LF, B, LF gives 'A', 'B' and an
    // empty last line.
    QStringList lines = fromCp1252(body).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    return lines;
}

// A version number of the update text: the number the value begins with, halves to even;
// nullopt outside 0 to 255.
std::optional<uint8_t> versionNumber(const QString& value) {
    // Halves round to even, so '2.5' gives 2 and '3.5' gives 4; '256' and '-1' give nullopt.
    const qint64 number = RoundHalfEven(Val(value));
    if (number < 0 || number > 255) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(number);
}

// Each kKeys entry sets exactly one of text or number and leaves the other null; readKeyLine uses
// this to choose how to store the value.
struct TextKey {
    const char* key;
    uint8_t stage;
    QString ProgramUpdateRecord::*text;
    uint8_t ProgramUpdateRecord::*number;
};

const TextKey kKeys[] = {
    {"[SW_N]", 16, &ProgramUpdateRecord::SwName, nullptr},
    {"[R_MA]", 18, nullptr, &ProgramUpdateRecord::Major},
    {"[R_MI]", 20, nullptr, &ProgramUpdateRecord::Minor},
    {"[R_BU]", 22, nullptr, &ProgramUpdateRecord::Build},
    {"[L_WE]", 24, &ProgramUpdateRecord::Link, nullptr},
    {"[L_DI]", 26, &ProgramUpdateRecord::Link2, nullptr},
};

// The per-key stages 16 to 26 lie between kStageFirstLine and this value, so Stage shows how far a
// read got.
constexpr uint8_t kStageEnd = 28;

// Reads one line after "[START]"; false when a number is out of range.
bool readKeyLine(const QString& line) {
    // The key is the first six characters, trimmed, and the value is the rest: '[R_MA]3' gives the
    // key '[R_MA]' and the value '3'.
    const QString key = TrimBlanks(line.left(6));
    const QString value = TrimBlanks(line.mid(6));
    // [END] marks the read complete but does not stop the loop in Leggi_Update; lines after it are
    // still read.
    if (key == QLatin1String("[END]")) {
        ProgramUpdate.Stage = kStageEnd;
        ProgramUpdate.Complete = true;
        return true;
    }
    for (const TextKey& k : kKeys) {
        if (key != QLatin1String(k.key)) {
            continue;
        }
        ProgramUpdate.Stage = k.stage;
        if (k.text != nullptr) {
            ProgramUpdate.*k.text = value;
            return true;
        }
        const auto number = versionNumber(value);
        if (!number) {
            WriteLog(QStringLiteral("[Leggi_Update] ") + key + QStringLiteral(" out of range: ") +
                     value);
            return false;
        }
        ProgramUpdate.*k.number = *number;
        return true;
    }
    // Unknown keys and blank lines are passed over; a repeated key overwrites the earlier value.
    return true;
}

}  // namespace

VersionNumber ProgramVersion() {
    return {PELM_VERSION_MAJOR, PELM_VERSION_MINOR, PELM_VERSION_PATCH};
}

QUrl UpdateServerUrl(const QString& path) {
    QString base = TrimBlanks(CustomSettings.UpdateServer);
    // Trailing slashes are dropped before the path is appended. A result that IsWebAddress rejects
    // becomes an empty QUrl, which Leggi_Update logs as no update server set.
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    const QUrl url(base + path, QUrl::StrictMode);
    return IsWebAddress(url) ? url : QUrl();
}

int16_t Check_Update(const UpdateControls& controls) {
    if (!Internet_Connesso()) {
        return 0;
    }
    Leggi_Update();
    if (ProgramUpdate.Failed || !ProgramUpdate.Complete) {
        return 0;
    }
    Confronta_Versione();
    Mostra_Update(controls);
    return ProgramUpdate.Status;
}

bool Internet_Connesso() {
    return updateHttp().internetConnected();
}

void Leggi_Update() {
    // The record is reset first, so nothing from an earlier check survives. When the company
    // setting is empty or differs from ComName, the record stays at its defaults with Complete
    // false, and Check_Update returns 0.
    ProgramUpdate = ProgramUpdateRecord{};
    if (CustomSettings.UpdateCompany.isEmpty() ||
        CustomSettings.ComName != CustomSettings.UpdateCompany) {
        return;
    }
    ProgramUpdate.Stage = kStageFetch;
    const QUrl url = UpdateServerUrl(kProgramUpdatePath);
    const HttpResult reply = url.isEmpty() ? HttpResult{} : updateHttp().get(url);
    if (!reply.Ok) {
        WriteLog(QStringLiteral("[Leggi_Update] ") + url.toString() + QStringLiteral(": ") +
                 (url.isEmpty() ? QStringLiteral("no update server set") : reply.Error));
        ProgramUpdate.Failed = true;
        return;
    }
    ProgramUpdate.Stage = kStageSplit;
    const QStringList lines = documentLines(reply.Body);
    ProgramUpdate.Stage = kStageFirstLine;
    // A document that does not open with [START] leaves Complete false without setting Failed;
    // split always gives at least one line, so first() is safe to call.
    if (TrimBlanks(lines.first()) != QLatin1String("[START]")) {
        return;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!readKeyLine(lines[i])) {
            ProgramUpdate.Failed = true;
            return;
        }
    }
}

uint8_t CompareWithPublished(const VersionNumber& program, int major, int minor, int build) {
    // Returns 2 when the published version is newer, 0 when the program is newer in major or
    // minor, and 1 otherwise: 1.4.7 against 1.4.9 gives 2, and 1.4.9 against 1.4.7 gives 1.
    if (program.Major != major) {
        return program.Major < major ? 2 : 0;
    }
    if (program.Minor != minor) {
        return program.Minor < minor ? 2 : 0;
    }
    return program.Revision < build ? 2 : 1;
}

void Confronta_Versione() {
    ProgramUpdate.Status = CompareWithPublished(ProgramVersion(), ProgramUpdate.Major,
                                                ProgramUpdate.Minor, ProgramUpdate.Build);
}

void Mostra_Update(const UpdateControls& controls) {
    if (controls.ImgUpdate.isNull() || controls.ImgUpgrade.isNull() ||
        controls.LblUpdate.isNull()) {
        return;
    }
    // Everything is hidden first, so only the control for the current Status shows; Status 0
    // leaves all of them hidden.
    controls.ImgUpdate->hide();
    controls.ImgUpgrade->hide();
    controls.LblUpdate->hide();
    controls.LblUpdate->unsetCursor();
    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(ProgramUpdate.Major)
                                .arg(ProgramUpdate.Minor)
                                .arg(ProgramUpdate.Build);
    if (ProgramUpdate.Status == 1) {
        controls.ImgUpdate->show();
        controls.LblUpdate->setText(QStringLiteral("PELM Remote Control ") + GetText(2423) +
                                    QStringLiteral(" (") + version + QStringLiteral(")."));
        controls.LblUpdate->show();
        return;
    }
    if (ProgramUpdate.Status == 2) {
        controls.ImgUpgrade->show();
        controls.LblUpdate->setText(GetText(2424) + QStringLiteral(" (") + version +
                                    QStringLiteral(")."));
        // Only the newer-version message gets the pointing hand; the unsetCursor above clears it
        // on the next call.
        controls.LblUpdate->setCursor(Qt::PointingHandCursor);
        controls.LblUpdate->show();
    }
}

bool Apri_Link(const QString& link) {
    // The link is trimmed and parsed strictly; anything that is not a web address is logged and
    // never reaches the opener.
    const QUrl url(TrimBlanks(link), QUrl::StrictMode);
    if (!IsWebAddress(url)) {
        WriteLog(QStringLiteral("[Apri_Link] not a web address, not opened: ") + link);
        return false;
    }
    return urlOpener().openUrl(url);
}

UrlOpener& urlOpener() {
    // The desktop opener is built on first use; an installed replacement takes its place until
    // setUrlOpener(nullptr) is called.
    static DesktopUrlOpener desktop;
    return installedOpener != nullptr ? *installedOpener : desktop;
}

void setUrlOpener(UrlOpener* replacement) {
    // The replacement is not owned here, so it must outlive any call that uses it.
    installedOpener = replacement;
}

}  // namespace pelm
