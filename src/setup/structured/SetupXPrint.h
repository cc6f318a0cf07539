#pragma once

#include <QString>

#include <cstdint>

namespace pelm {

// The page frame of the structured setup printout: a page of 5600 x 7500 units, 55 rows of
// 120 units from Y 500, columns of 600 units from X 500, a header box above row 1 and a footer
// box below the last row.
struct SetupXPrintRecord {
    int16_t TopMargin = 500;
    int16_t LeftMargin = 500;
    uint32_t LineColour = 0;
    uint32_t TextColour = 0;
    uint8_t RowsPerPage = 55;
    uint8_t FrameFontSize = 8;
    uint8_t LineWidth = 10;
    QString FooterVersion;
};

inline SetupXPrintRecord SetupXPrint;

enum class PrinterSetUp { Ready, Cancelled, Refused };

// Page set-up of a new document on the printer chosen in the print dialog, the one the Pelm
// setup printout offers (print to file and PDF among its printers): Cancelled when the
// operator closed the dialog, Refused when the printer does not take the document.
[[nodiscard]] PrinterSetUp ImpostaStampante();
[[nodiscard]] int16_t RigaToY(uint8_t row);
[[nodiscard]] int16_t ColonnaToX(uint8_t column);
void StampaIntestazione(const QString& text1, const QString& text2, const QString& text3);
void StampaPiePagina(uint8_t page, uint8_t pages, const QString& versionText);
void NuovaPagina();
// Ends the document; false when the printer did not take all of it.
[[nodiscard]] bool FineStampa();

// Drawing for the printout of the tree: text whose top-left corner is at (x, y) in page units,
// in the face "MS Sans Serif" at the size and weight given, in the structure language's
// character set.
void StampaTesto(int x, int y, const QString& text, double pointSize, bool bold, uint8_t charset);

}  // namespace pelm
