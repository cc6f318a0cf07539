#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <cstdint>

namespace pelm {

// The program update check: the update text of the maker's server names the latest program
// version and its download page; the about window shows whether this program is current.
//
// Update text ("/update/pelmrc.txt", Windows-1252, CR LF; LF accepted): a first line "[START]",
// then lines with a key in the first 6 characters and a value from the 7th: "[SW_N]" name,
// "[R_MA]", "[R_MI]", "[R_BU]" version numbers 0 to 255, "[L_WE]" download page, "[L_DI]",
// "[END]". Unknown keys are skipped; a repeated key keeps its last value.

inline const QString kProgramUpdatePath = QStringLiteral("/update/pelmrc.txt");

// The program's own version.
struct VersionNumber {
    int Major = 0;
    int Minor = 0;
    int Revision = 0;
};

[[nodiscard]] VersionNumber ProgramVersion();

// The document at path on the update server (CustomSettings.UpdateServer, an http or https
// base address); an empty address when the base is not a web address.
[[nodiscard]] QUrl UpdateServerUrl(const QString& path);

// The about window's update controls; any of them may go away while the check waits.
struct UpdateControls {
    QPointer<QWidget> ImgUpdate;   // shown when this program is current
    QPointer<QWidget> ImgUpgrade;  // shown when a newer program is published
    QPointer<QLabel> LblUpdate;    // the message; a link to the download page for a newer one
};

// Internet_Connesso, Leggi_Update, then, when the text was read to its end without a
// failure, Confronta_Versione and Mostra_Update. Answers ProgramUpdate.Status (0 when the
// check stopped early).
int16_t Check_Update(const UpdateControls& controls);

// The system reports a network connection.
[[nodiscard]] bool Internet_Connesso();

// Resets ProgramUpdate and, in the edition of the update company (CustomSettings.ComName equal
// to CustomSettings.UpdateCompany), fills it from the update text of the server.
void Leggi_Update();

// Sets ProgramUpdate.Status from the program's version and the published one.
void Confronta_Versione();

// 2 when the published version is newer, 1 when major and minor are equal and the program's
// revision is not below the published one, 0 when the program's major, or with equal
// majors its minor, is higher.
[[nodiscard]] uint8_t CompareWithPublished(const VersionNumber& program, int major, int minor,
                                           int build);

// Shows ProgramUpdate.Status on the controls.
void Mostra_Update(const UpdateControls& controls);

// Opens a web page with the desktop's handler. Only an http or https address with a host is
// opened; any other text (a file, a program, another scheme) is refused and logged. True
// when the address was handed to the desktop.
bool Apri_Link(const QString& link);

// The desktop's URL handler, behind a seam so that tests see what would open.
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

[[nodiscard]] UrlOpener& urlOpener();

// Installs a URL opener (not owned); nullptr restores the desktop's.
void setUrlOpener(UrlOpener* replacement);

}  // namespace pelm
