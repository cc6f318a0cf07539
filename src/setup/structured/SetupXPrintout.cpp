#include "setup/structured/SetupXPrintout.h"

#include <QStringList>

#include <cmath>

#include "base/AppVersion.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "setup/structured/ParamAccess.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/RegisterWindows.h"
#include "setup/structured/RowBinding.h"
#include "setup/structured/RowReadBack.h"
#include "setup/structured/SetupXPrint.h"
#include "state/AccessFlags.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kValueColumnX = 3000;
constexpr int kNotPrintedText = 7411;
constexpr int kNotReadText = 9641;

QString addressText(double value) {
    const auto address = static_cast<quint32>(std::fmod(std::max(0.0, value), 4294967296.0));
    QStringList parts;
    for (int i = 0; i < 4; ++i) {
        parts.append(QString::number((address >> (24 - 8 * i)) & 0xFF));
    }
    return parts.join(QLatin1Char('.'));
}

// A value never read from the controller (nor entered, nor loaded from a value file) is the
// structure's default, no controller's: the mark stands in its place, as in the Pelm setup
// printout, and the value file leaves it out. Nothing when the value is not to be printed.
std::optional<QString> valueColumn(int m, int s, int p) {
    // An access code is a secret: no printout shows it, as no value file holds it.
    if (IsAccessCodeParameter(ParamTree.Family, m, s, p)) {
        return std::nullopt;
    }
    const TreeNode& n = ParamTree.node(m, s, p);
    if (!n.Known) {
        return GetText(kNotReadText);
    }
    if (IsListType(n.Type)) {
        return TestoLista(m, s, p, n.Value, SetupXState.Language);
    }
    if (IsTextType(n.Type)) {
        return ShownValueText(n.ValueText);
    }
    if (n.Type == ParTypeIpAddress) {
        return addressText(n.ValueIp);
    }
    return TestoValoreNumerico(n, NumericValue(n));
}

void tellNotPrinted() {
    prompts().message(GetText(kNotPrintedText), GetText(104), PromptIcon::Warning);
}

class Pages {
  public:
    Pages(int pages, QStringList header) : pages_(pages), header_(std::move(header)) {}

    void start() { frame(); }

    // The next row, opening a new page when the rows of this one are used up.
    uint8_t advance(int by) {
        row_ += by;
        if (row_ > SetupXPrint.RowsPerPage) {
            row_ = 1;
            ++page_;
            NuovaPagina();
            frame();
        }
        return static_cast<uint8_t>(row_);
    }

  private:
    void frame() const {
        StampaIntestazione(header_[0], header_[1], header_[2]);
        StampaPiePagina(static_cast<uint8_t>(page_), static_cast<uint8_t>(pages_),
                        SetupXPrint.FooterVersion);
    }

    int pages_;
    int page_ = 1;
    int row_ = 0;
    QStringList header_;
};

}  // namespace

void StampaRiga(uint8_t row, uint8_t m, uint8_t s, uint8_t p) {
    const int language = SetupXState.Language;
    const uint8_t charset = CharsetLingua(language);
    const int y = RigaToY(row);
    const int x = SetupXPrint.LeftMargin;
    if (s == 0 && p == 0) {
        StampaTesto(x, y, ParamTree.Text(m, 0, 0, language), 14, true, charset);
        return;
    }
    if (p == 0) {
        if (!ParametroAccessibile(AccessLevel, ParamTree.node(m, s, 0).Access, true, false, true)) {
            return;
        }
        StampaTesto(x, y,
                    QStringLiteral("    P") + TwoDigits(m) + QLatin1Char('.') + TwoDigits(s) +
                        QStringLiteral(" - ") + ParamTree.Text(m, s, 0, language),
                    12, true, charset);
        return;
    }
    // The rows the value file holds: none the operator may not see, through its own access byte
    // or its menu's or submenu's.
    if (!ParametroAccessibileInAlbero(m, s, p)) {
        return;
    }
    const QString code = EtichettaParametro(m, s, p, !IsNeskFamily(StructureFamily()));
    StampaTesto(x, y,
                QString(8, QLatin1Char(' ')) + code + QStringLiteral(" - ") +
                    ParamTree.Text(m, s, p, language),
                10, false, charset);
    if (const std::optional<QString> value = valueColumn(m, s, p)) {
        StampaTesto(kValueColumnX, y, *value, 10, false, charset);
    }
}

void StampaSetupX(uint8_t menu) {
    const int first = menu == 0 ? 1 : menu;
    const int last = menu == 0 ? ParamTree.MenuCount : menu;
    if (last < first) {
        return;
    }
    switch (ImpostaStampante()) {
        case PrinterSetUp::Cancelled:
            return;
        case PrinterSetUp::Refused:
            tellNotPrinted();
            return;
        case PrinterSetUp::Ready:
            break;
    }
    int params = 0;
    int submenus = 0;
    for (int m = first; m <= last; ++m) {
        params += ContaParametri(static_cast<uint8_t>(m));
        submenus += ContaSottomenu(static_cast<uint8_t>(m));
    }
    const int lines = 2 * (last - first + 1) + params + submenus;
    const FileHeaderRecord& h = ParamFileHeader[0];
    // The revision of the instrument the structure was loaded for, like the model and the
    // parameter revision of its file: another controller picked since does not name it.
    Pages pages(lines / 55 + 1,
                {QStringLiteral("Device: ") + h.ModelName + QStringLiteral(" - Revision Fw: ") +
                     QString::number(ParamTree.SwRevision),
                 QStringLiteral("Revision Par: ") + h.ParRevision + QStringLiteral(" (") +
                     h.FileName + QLatin1Char(')'),
                 QStringLiteral("Revision Sw: ") + AppVersion()});
    pages.start();
    for (int m = first; m <= last; ++m) {
        const auto mm = static_cast<uint8_t>(m);
        StampaRiga(pages.advance(2), mm, 0, 0);
        for (int s = 0; s <= ParamTree.SubmenuCount(m); ++s) {
            const auto ss = static_cast<uint8_t>(s);
            if (s >= 1) {
                StampaRiga(pages.advance(1), mm, ss, 0);
            }
            for (int p = 1; p <= ParamTree.ParamCount(m, s); ++p) {
                StampaRiga(pages.advance(1), mm, ss, static_cast<uint8_t>(p));
            }
        }
    }
    if (!FineStampa()) {
        tellNotPrinted();
    }
}

}  // namespace pelm
