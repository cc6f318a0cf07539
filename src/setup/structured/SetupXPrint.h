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

// Printouts go to the default printer; a test names a PDF file instead (empty: the printer).
void SetSetupXPrintFile(const QString& pdfPath);

// Page set-up of a new document; false when there is no printer to print on.
[[nodiscard]] bool ImpostaStampante();
[[nodiscard]] int16_t RigaToY(uint8_t row);
[[nodiscard]] int16_t ColonnaToX(uint8_t column);
void StampaIntestazione(const QString& text1, const QString& text2, const QString& text3);
void StampaPiePagina(uint8_t page, uint8_t pages, const QString& versionText);
void NuovaPagina();
void FineStampa();

// Drawing for the printout of the tree: text whose top-left corner is at (x, y) in page units,
// in the face "MS Sans Serif" at the size and weight given, in the structure language's
// character set.
void StampaTesto(int x, int y, const QString& text, double pointSize, bool bold, uint8_t charset);

}  // namespace pelm
