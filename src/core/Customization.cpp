#include "core/Customization.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <QUrl>

#include <array>
#include <limits>
#include <optional>
#include <span>
#include <utility>

#include "base/EventPump.h"
#include "base/LowerTexts.h"
#include "base/NestedWait.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/RegularFile.h"
#include "base/SafePath.h"
#include "base/TextFile.h"
#include "base/TextHelpers.h"
#include "base/WaitPointer.h"
#include "core/CustomizationInstall.h"
#include "core/CustomizationScramble.h"
#include "state/CommandLineOptions.h"
#include "state/CustomSettings.h"

namespace pelm {
namespace {

const QString kFirstInstallation = QStringLiteral("FIRST INSTALLATION");
// The customisation and defaults files are read before the translations open: where no text
// of the language is there yet, the English one stands.
constexpr int kDefaultsRefusedText = 8769;
constexpr char kDefaultsRefusedEnglish[] =
    "The defaults file %1 cannot be read (%2). The program goes on with its built-in defaults.";
constexpr int kCustomRefusedText = 8773;
constexpr char kCustomRefusedEnglish[] = "The customisation file cannot be read: %1 (%2)";
constexpr int kNoCustomLinesText = 8774;
constexpr char kNoCustomLinesEnglish[] =
    "The customisation file %1 is no customisation file: none of its lines begins with one of "
    "its keys. It is kept as %2, and the customisation is taken from the installation files; "
    "without them the program ends.";
constexpr int kNotKeptAsideText = 9680;
constexpr char kNotKeptAsideEnglish[] =
    "The customisation file %1 cannot be kept as %2 (%3), so the installation's copy does not "
    "replace it. The program ends.";
constexpr int kListRefusedText = 9681;
constexpr char kListRefusedEnglish[] = "The installation list %1 cannot be read (%2).";

// The value from column 12, blanks around it removed.
QString valueOf(const QString& line) {
    return TrimBlanks(Columns(line, 12));
}

// A number at the start of the text, rounded half to even; 0 when it does not
// fit 32 bits.
int32_t numberOf(const QString& text) {
    const qint64 whole = RoundHalfEven(Val(text));
    if (whole < std::numeric_limits<int32_t>::min() ||
        whole > std::numeric_limits<int32_t>::max()) {
        return 0;
    }
    return static_cast<int32_t>(whole);
}

void setFamilyName(int type, const QString& name) {
    CustomSettings.FamilyName[type] = name;
    CustomSettings.FamilyNameB[type] = name;
}

// Name field (columns 12-29) and model-name patterns (columns 30-47, 50-67,
// 70-87) of a device line.
void readDeviceLine(const QString& line, int type, std::span<QString> patterns,
                    bool withName = true) {
    static constexpr std::array<int, 3> kPatternColumns = {30, 50, 70};
    if (withName) {
        setFamilyName(type, TrimBlanks(Columns(line, 12, 18)));
    }
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        patterns[i] = TrimBlanks(Columns(line, kPatternColumns[i], 18));
    }
}

// A picture named in the file: a path inside the data folder, or empty.
QString pictureIn(const QString& dataFolder, const QString& name) {
    if (name.isEmpty()) {
        return QString();
    }
    return pathInsideFolder(dataFolder, name).value_or(QString());
}

// A web address that may be opened: http or https only ("www.x.com" is taken as
// http://www.x.com); empty otherwise.
QString webLinkOf(const QString& text) {
    if (text.isEmpty()) {
        return QString();
    }
    const QUrl url = QUrl::fromUserInput(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return QString();
    }
    return url.toString();
}

// Keys whose value is kept as it is, and keys whose value is a number.
struct TextKey {
    const char* key;
    QString CustomSettingsRecord::*field;
};
struct NumberKey {
    const char* key;
    int32_t CustomSettingsRecord::*field;
};
constexpr std::array<TextKey, 7> kTextKeys = {{
    {"[DEF_PASS]", &CustomSettingsRecord::DefPass},
    {"[DEF_LANG]", &CustomSettingsRecord::DefLang},
    {"[CUST_OPT]", &CustomSettingsRecord::CustOpt},
    {"[EXP_PASS]", &CustomSettingsRecord::ExpPass},
    {"[COM_NAME]", &CustomSettingsRecord::ComName},
    {"[PRO_NAMS]", &CustomSettingsRecord::ProNams},
    {"[PRO_NAML]", &CustomSettingsRecord::ProNaml},
}};
// "[CUST_PAR]" and "[CUST_COD]" are unscrambled once the whole file is read.
constexpr std::array<NumberKey, 6> kNumberKeys = {{
    {"[CUST_PAR]", &CustomSettingsRecord::CustPar},
    {"[CUST_COD]", &CustomSettingsRecord::CustCod},
    {"[COL_SFON]", &CustomSettingsRecord::ColSfon},
    {"[COL_TITO]", &CustomSettingsRecord::ColTito},
    {"[COL_OTIT]", &CustomSettingsRecord::ColOtit},
    {"[COL_LINO]", &CustomSettingsRecord::ColLino},
}};

// The keys whose line is read in its own way; false for any other key.
bool applySpecialLine(const QString& key, const QString& line, const QString& dataFolder) {
    CustomSettingsRecord& c = CustomSettings;
    const QString value = valueOf(line);
    if (key == QLatin1String("[DEV_NAME]")) {
        setFamilyName(
            1, c.ComName == c.FendraComName ? QStringLiteral("PFC") : QStringLiteral("DEVICE"));
        readDeviceLine(line, 1, c.ModelFmt1, false);
    } else if (key == QLatin1String("[DEV_STAT]")) {
        readDeviceLine(line, 2, c.ModelFmt2);
        if (CommandLineOptions.StatSwitch) {
            setFamilyName(1, c.FamilyName[2]);
        }
    } else if (key == QLatin1String("[DEV_GRAP]")) {
        readDeviceLine(line, 3, c.ModelFmt3);
    } else if (key == QLatin1String("[DEV_ICON]")) {
        readDeviceLine(line, 4, c.ModelFmt4);
    } else if (key == QLatin1String("[BACK_PIC]")) {
        c.BackPic = pictureIn(dataFolder, value);
    } else if (key == QLatin1String("[LOGO_PIC]")) {
        c.LogoPic = pictureIn(dataFolder, value);
    } else if (key == QLatin1String("[EXP_CRYP]")) {
        // An invalid entry is ignored rather than leaving an empty password.
        if (const auto password = UnscrambleExpertPassword(Columns(line, 14))) {
            c.ExpPass = *password;
        }
    } else if (key == QLatin1String("[FROM_DEV]")) {
        c.FromDev = Columns(line, 12) == QLatin1String("1");
    } else if (key == QLatin1String("[CTRL_DIR]")) {
        c.CtrlDir = Columns(line, 12) == QLatin1String("1");
    } else if (key == QLatin1String("[WEB_SITE]")) {
        c.WebLabel = value;
        c.WebLink = webLinkOf(value);
    } else {
        return false;
    }
    return true;
}

// False when the line holds no key of the file.
bool applyLine(const QString& line, const QString& dataFolder) {
    const QString key = line.left(10);
    if (applySpecialLine(key, line, dataFolder)) {
        return true;
    }
    for (const TextKey& k : kTextKeys) {
        if (key == QLatin1String(k.key)) {
            CustomSettings.*k.field = valueOf(line);
            return true;
        }
    }
    for (const NumberKey& k : kNumberKeys) {
        if (key == QLatin1String(k.key)) {
            CustomSettings.*k.field = numberOf(valueOf(line));
            return true;
        }
    }
    return false;
}

// The installation's defaults file: the default expert password and the update server.
// A missing file or entry leaves the record's value.
void readDefaults(const QString& dataFolder) {
    static const std::array<std::pair<const char*, QString CustomSettingsRecord::*>, 3> keys{{
        {"[EXP_PASS]", &CustomSettingsRecord::ExpPass},
        {"[UPD_SERV]", &CustomSettingsRecord::UpdateServer},
        {"[UPD_COMP]", &CustomSettingsRecord::UpdateCompany},
    }};
    const QString path = QDir(dataFolder).filePath(kDefaultsFileName);
    QString why;
    const auto lines = readTextLines(path, kMaxTextFileBytes, &why);
    // Anything else in its place is refused as the file not there, and the operator hears why.
    if (!lines && !NothingAt(path)) {
        prompts().message(LowerText(kDefaultsRefusedText, kDefaultsRefusedEnglish).arg(path, why),
                          kDefaultsFileName, PromptIcon::Warning);
    }
    for (const QString& line : lines.value_or(QStringList())) {
        for (const auto& [key, field] : keys) {
            if (line.left(10) == QLatin1String(key)) {
                CustomSettings.*field = valueOf(line);
            }
        }
    }
}

void reportCopyFailures(const InstallCopyResult& result) {
    if (result.failed.isEmpty()) {
        return;
    }
    prompts().message(
        QStringLiteral("These installation files could not be copied into the data folder:\n") +
            result.failed.join(QLatin1Char('\n')),
        kFirstInstallation, PromptIcon::Warning);
}

InstallCopyResult copyWithBusyPointer(const QString& source, const QString& dataFolder) {
    const WaitPointer busy;
    return CopyInstallFiles(source, dataFolder);
}

// Brings the installation files into the data folder; false when the operator
// gave up.
bool installFiles(const QString& dataFolder, const InstallFolderChooser& chooseFolder) {
    QString source = CommandLineOptions.InstallSource;
    for (;;) {
        eventPump().processEvents();
        if (source.isEmpty() && chooseFolder) {
            source = chooseFolder();
        }
        if (!source.isEmpty()) {
            const InstallCopyResult result = copyWithBusyPointer(source, dataFolder);
            if (result.listFound) {
                reportCopyFailures(result);
                return true;
            }
            // A list that stands there but is refused is told with its reason, not only as a
            // folder without the installation files.
            if (!result.listRefused.isEmpty()) {
                prompts().message(
                    LowerText(kListRefusedText, kListRefusedEnglish)
                        .arg(QDir(source).filePath(kInstallListName), result.listRefused),
                    kFirstInstallation, PromptIcon::Warning);
            }
        }
        if (!prompts().okCancel(QStringLiteral("PLEASE INSERT INSTALLATION DISK No. 2 "),
                                kFirstInstallation, PromptIcon::Warning)) {
            return false;
        }
        source.clear();
    }
}

}  // namespace

InstallFolderChooser DialogInstallFolderChooser() {
    return [] {
        QFileDialog dialog(
            nullptr,
            QStringLiteral("pelm: choose the folder of the installation files (the one holding "
                           "%1), to copy them into the data folder")
                .arg(kInstallListName),
            QDir::homePath());
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        // A wait for the operator, which a session's end closes (the choice then given up).
        const NestedWait wait(WaitKind::User);
        if (dialog.exec() != QDialog::Accepted) {
            return QString();
        }
        const QStringList chosen = dialog.selectedFiles();
        return chosen.isEmpty() ? QString() : chosen.first();
    };
}

namespace {

// The name a refused customisation file is kept under: ".bad", then ".bad.2" and on, so that a
// copy kept at an earlier start is never overwritten.
QString keptAsideName(const QString& path) {
    return UnusedNameFrom(path + kKeptAsideSuffix);
}

// A refused customisation file that is a regular file is copied aside before the installation's
// copy replaces it, so its bytes stay for whoever looks into what went wrong. False (the operator
// told why) when the copy could not be made: the file is then not replaced. Anything else in its
// place (a folder, a FIFO, a link) holds no bytes of its own to keep.
[[nodiscard]] bool refusedFileKept(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile()) {
        return true;
    }
    const QString copy = keptAsideName(path);
    const QString why = CopyFileWhole(path, copy);
    if (why.isEmpty()) {
        return true;
    }
    prompts().message(LowerText(kNotKeptAsideText, kNotKeptAsideEnglish).arg(path, copy, why),
                      kCustomFileName, PromptIcon::Warning);
    return false;
}

// ReadCustomization's work; false when a file stands in the customisation file's place but is
// refused (the operator was told why), true when it was read or is not there.
[[nodiscard]] bool readCustomization(const QString& dataFolder) {
    bool refused = false;
    CustomSettings = CustomSettingsRecord{};
    readDefaults(dataFolder);
    const QString path = QDir(dataFolder).filePath(kCustomFileName);
    if (QFileInfo::exists(path)) {
        QString why;
        const auto lines = readTextLines(path, kMaxTextFileBytes, &why);
        if (!lines) {
            prompts().message(LowerText(kCustomRefusedText, kCustomRefusedEnglish).arg(path, why),
                              kCustomFileName, PromptIcon::Warning);
            refused = true;
        }
        int keyLines = 0;
        for (const QString& line : lines.value_or(QStringList())) {
            if (applyLine(line, dataFolder)) {
                ++keyLines;
            }
        }
        // Bytes of another kind (a damaged copy, another file under this name) or none at all (cut
        // to nothing by a crash or a full disk) would leave the product and family names empty:
        // they are refused, and the file is taken from the installation.
        if (lines && keyLines == 0) {
            prompts().message(
                LowerText(kNoCustomLinesText, kNoCustomLinesEnglish).arg(path, keptAsideName(path)),
                kCustomFileName, PromptIcon::Warning);
            refused = true;
        }
    }
    CustomSettingsRecord& c = CustomSettings;
    c.ShowCus = c.CustOpt.contains(QLatin1String("SHOW_CUS"));
    c.HidePwr = c.CustOpt.contains(QLatin1String("HIDE_PWR"));
    c.HideRes = c.CustOpt.contains(QLatin1String("HIDE_RES"));
    c.CustPar = UnscrambleCustomNumber(c.CustPar);
    c.CustCod = UnscrambleCustomNumber(c.CustCod);
    AlarmCount = c.CustCod == 1 ? 11 : 12;
    return !refused;
}

}  // namespace

void ReadCustomization(const QString& dataFolder) {
    static_cast<void>(readCustomization(dataFolder));
}

bool LoadCustomization(const QString& dataFolder, const InstallFolderChooser& chooseFolder) {
    const QString path = QDir(dataFolder).filePath(kCustomFileName);
    if (QFileInfo::exists(path) && readCustomization(dataFolder)) {
        return true;
    }
    // A refused file (told why) is taken as a missing one: run without the product names, the
    // per-user folder would move elsewhere, away from the installation's settings, program
    // database and password. The installation files bring a sound one, once the refused one is
    // kept aside.
    if (!refusedFileKept(path) || !installFiles(dataFolder, chooseFolder)) {
        return false;
    }
    // Still refused after the copy (it could not replace what stands there): no start.
    return readCustomization(dataFolder);
}

uint8_t ModelCodeFromId(uint8_t id) {
    switch (id) {
        case 136:
            return 1;
        case 140:
            return 2;
        case 200:
            return 3;
        case 204:
            return 4;
        case 'H':
            return 10;
        case 'L':
            return 11;
        case 'C':
            return 12;
        case 'E':
            return 13;
        case 'I':
            return 14;
        default:
            return 0;
    }
}

}  // namespace pelm
