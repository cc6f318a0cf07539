// The update text the maker's server sends.
#include <cstdlib>
#include <optional>
#include <utility>

#include "FuzzTargets.h"
#include "base/Cp1252.h"
#include "base/NumberText.h"
#include "base/TextHelpers.h"
#include "state/CustomSettings.h"
#include "state/ProgramUpdate.h"
#include "support/FuzzSupport.h"
#include "update/UpdateCheck.h"
#include "update/UpdateHttp.h"

namespace pelm::fuzz {
namespace {

class DocumentHttp final : public UpdateHttp {
  public:
    bool internetConnected() override { return true; }
    HttpResult get(const QUrl&) override { return {true, body, {}}; }

    QByteArray body;
};

// What the text says, line by line: the last value of each key after a first line "[START]",
// up to a version number outside 0 to 255, which spoils the whole text.
struct Said {
    bool started = false;
    bool failed = false;
    bool complete = false;
    QString name;
    QString link;
    QString link2;
    int major = 0;
    int minor = 0;
    int build = 0;
};

Said said(const QByteArray& body) {
    QStringList lines = fromCp1252(body).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    Said s;
    s.started = TrimBlanks(lines.first()) == QLatin1String("[START]");
    for (qsizetype i = 1; s.started && i < lines.size(); ++i) {
        const QString key = TrimBlanks(lines[i].left(6));
        const QString value = TrimBlanks(lines[i].mid(6));
        const qint64 number = RoundHalfEven(Val(value));
        const bool numberKey = key == QLatin1String("[R_MA]") || key == QLatin1String("[R_MI]") ||
                               key == QLatin1String("[R_BU]");
        if (numberKey && (number < 0 || number > 255)) {
            s.failed = true;
            break;
        }
        if (key == QLatin1String("[END]")) {
            s.complete = true;
        } else if (key == QLatin1String("[SW_N]")) {
            s.name = value;
        } else if (key == QLatin1String("[L_WE]")) {
            s.link = value;
        } else if (key == QLatin1String("[L_DI]")) {
            s.link2 = value;
        } else if (key == QLatin1String("[R_MA]")) {
            s.major = static_cast<int>(number);
        } else if (key == QLatin1String("[R_MI]")) {
            s.minor = static_cast<int>(number);
        } else if (key == QLatin1String("[R_BU]")) {
            s.build = static_cast<int>(number);
        }
    }
    return s;
}

// 2 when the published version is above the program's, 1 when it is the program's own or only
// its revision is below, 0 when the program's major and minor are above it.
int16_t statusFor(const Said& s) {
    const VersionNumber v = ProgramVersion();
    const auto published = std::make_pair(s.major, s.minor);
    const auto own = std::make_pair(v.Major, v.Minor);
    if (own != published) {
        return own < published ? 2 : 0;
    }
    return v.Revision < s.build ? 2 : 1;
}

}  // namespace

// What was taken is what the text says: the values of the last lines of their keys, and a
// result only for a text begun with "[START]", ended with "[END]" and without a version number
// out of range.
int UpdateDocument(const uint8_t* data, std::size_t size) {
    Prepare();
    DocumentHttp http;
    http.body = Bytes(data, size);
    setUpdateHttp(&http);
    CustomSettings.ComName = QStringLiteral("Maker");
    CustomSettings.UpdateCompany = QStringLiteral("Maker");
    CustomSettings.UpdateServer = QStringLiteral("http://127.0.0.1");
    const int16_t status = Check_Update({});
    setUpdateHttp(nullptr);
    const Said s = said(http.body);
    const bool result = s.started && s.complete && !s.failed;
    if (status != (result ? statusFor(s) : 0) || ProgramUpdate.Failed != s.failed ||
        ProgramUpdate.Complete != (s.started && s.complete)) {
        std::abort();
    }
    if (s.started && !s.failed &&
        (ProgramUpdate.SwName != s.name || ProgramUpdate.Link != s.link ||
         ProgramUpdate.Link2 != s.link2 || ProgramUpdate.Major != s.major ||
         ProgramUpdate.Minor != s.minor || ProgramUpdate.Build != s.build)) {
        std::abort();
    }
    return 0;
}

}  // namespace pelm::fuzz
