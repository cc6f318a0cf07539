/*
 * Declares one fuzz entry point for each parser of outside input, and a table that pairs each with
 * a short name. A name is looked up in the table to pick the single target a fuzzing build runs.
 * The replay test walks the whole table, feeding each target the files of the corpus folder of the
 * same name. A new target needs both its declaration and a row in the table; without the row,
 * neither the lookup nor the replay can reach it.
 */
#pragma once

#include <cstddef>
#include <cstdint>

namespace pelm::fuzz {

// One entry point per parser of outside input. Each takes any bytes and must neither crash
// nor leak, nor break the property it checks.
using Target = int (*)(const uint8_t* data, std::size_t size);

// Each function takes the whole input as raw bytes, empty input included. The replay test expects
// 0 back from every one.
int SettingsFile(const uint8_t* data, std::size_t size);
int CustomFile(const uint8_t* data, std::size_t size);
int DefaultsFile(const uint8_t* data, std::size_t size);
int MeasureTable(const uint8_t* data, std::size_t size);
int RtuReply(const uint8_t* data, std::size_t size);
int AsciiReply(const uint8_t* data, std::size_t size);
int SerialTransaction(const uint8_t* data, std::size_t size);
int TcpTransaction(const uint8_t* data, std::size_t size);
int AdapterTransaction(const uint8_t* data, std::size_t size);
int AdapterProtocol(const uint8_t* data, std::size_t size);
int CommandLine(const uint8_t* data, std::size_t size);
int NumberText(const uint8_t* data, std::size_t size);
int PasswordStore(const uint8_t* data, std::size_t size);
int UpdateDocument(const uint8_t* data, std::size_t size);
int LogoBitmap(const uint8_t* data, std::size_t size);
int TestIni(const uint8_t* data, std::size_t size);
int ParFile(const uint8_t* data, std::size_t size);
int StructureFile(const uint8_t* data, std::size_t size);
int ValueFile(const uint8_t* data, std::size_t size);
int RecordFile(const uint8_t* data, std::size_t size);
int CallLog(const uint8_t* data, std::size_t size);
int IntelHex(const uint8_t* data, std::size_t size);
int FirmwareCatalogue(const uint8_t* data, std::size_t size);
int PeriodText(const uint8_t* data, std::size_t size);
int AlarmPropertyTable(const uint8_t* data, std::size_t size);
int SetupPageTable(const uint8_t* data, std::size_t size);
int InstallList(const uint8_t* data, std::size_t size);
int PaintPath(const uint8_t* data, std::size_t size);
int IdReply(const uint8_t* data, std::size_t size);
int ProgramDb(const uint8_t* data, std::size_t size);
int NonRegularInput(const uint8_t* data, std::size_t size);
int ModemDialogue(const uint8_t* data, std::size_t size);
int LogoUpload(const uint8_t* data, std::size_t size);
int BootloaderDownloadTarget(const uint8_t* data, std::size_t size);
int ParamWrite(const uint8_t* data, std::size_t size);
int DataLogBacklogFile(const uint8_t* data, std::size_t size);

struct NamedTarget {
    // Part of the table rows: the name is given to each one as it is.
    const char* name;  // also its corpus folder, fuzz/corpus/<name>
    // Called with the bytes of one input; returns 0 when it ran clean.
    Target run;
};

// Has one row for each of the 36 functions declared above. The lookup by name returns the first
// match, so names must stay distinct. Some names differ from their function's name: alarm_table
// runs AlarmPropertyTable, page_table runs SetupPageTable, bootloader_download runs
// BootloaderDownloadTarget and datalog_backlog runs DataLogBacklogFile. Renaming a row also means
// renaming its corpus folder.
inline constexpr NamedTarget kTargets[] = {
    {"settings_file", SettingsFile},
    {"custom_file", CustomFile},
    {"defaults_file", DefaultsFile},
    {"measure_table", MeasureTable},
    {"rtu_reply", RtuReply},
    {"ascii_reply", AsciiReply},
    {"serial_transaction", SerialTransaction},
    {"tcp_transaction", TcpTransaction},
    {"adapter_transaction", AdapterTransaction},
    {"adapter_protocol", AdapterProtocol},
    {"command_line", CommandLine},
    {"number_text", NumberText},
    {"password_store", PasswordStore},
    {"update_document", UpdateDocument},
    {"logo_bitmap", LogoBitmap},
    {"test_ini", TestIni},
    {"par_file", ParFile},
    {"structure_file", StructureFile},
    {"value_file", ValueFile},
    {"record_file", RecordFile},
    {"call_log", CallLog},
    {"intel_hex", IntelHex},
    {"firmware_catalogue", FirmwareCatalogue},
    {"period_text", PeriodText},
    {"alarm_table", AlarmPropertyTable},
    {"page_table", SetupPageTable},
    {"install_list", InstallList},
    {"paint_path", PaintPath},
    {"id_reply", IdReply},
    {"program_db", ProgramDb},
    {"non_regular_input", NonRegularInput},
    {"modem_dialogue", ModemDialogue},
    {"logo_upload", LogoUpload},
    {"bootloader_download", BootloaderDownloadTarget},
    {"param_write", ParamWrite},
    {"datalog_backlog", DataLogBacklogFile},
};

}  // namespace pelm::fuzz
