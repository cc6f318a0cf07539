#pragma once

#include <QString>

#include <xlsxwriter.h>

namespace pelm {

// The calls of the spreadsheet library that the export makes. The library is loaded the first
// time a workbook is written, not with the program: it brings a compression and a cryptography
// library of its own, which every start would otherwise map and relocate for an export that most
// sessions never make.
struct XlsxLibrary {
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;
};

// The library's calls, loaded once and kept; nullptr when it cannot be loaded or lacks one of
// them, with the reason in *why.
[[nodiscard]] const XlsxLibrary* LoadXlsxLibrary(QString* why);

}  // namespace pelm
