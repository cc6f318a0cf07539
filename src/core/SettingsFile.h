#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace pelm {

// The settings file "Options.Ini" of the per-user folder (AppFolders.UserDataDir): a
// fixed-column text, Windows-1252 with CR LF line ends (UTF-8 behind a byte-order mark when a
// text holds a character the code page lacks, as TextFile.h writes it), one item per line:
//   [LAN]=ENG                         language code (columns 7-9)
//   [COM]=02,9600,n,8,1               port number (7-8: 0 VU41, 99 TCP), serial settings (10-)
//   [MOD]=0 <init>                    modem flag (7), modem initialisation string (9-)
//   [SER]=0                           server flag (7)
//   [ADD]=02 001                      slot count (7-8), current slot (10-12, not read)
//   001 NAME                          32 slot lines: enable value (1-3), name (5-54)
//   [LOG]=010030       060            interval (7-9), days (10-12), store (20-22)
//   001   004                         64 item lines: slot (1-3), measure entry (7-9)
//   [COL]=C08000       4F4F4F         two colours in hexadecimal (7-16, 20-29)
//   [PAS]={SB1}...                    user password, encrypted (PasswordStore.h)
//   [GRA]=000 000 ...                 graph columns (7 + 4c), divisions (50 + 4c), c = 0..7
//   [IP0]= .. [IP3]=                  IP address bytes
//   [IPP]=502                         TCP port
//   [TTY]=/dev/ttyUSB0                device bound to the serial port number (empty: none)
//   (an empty line)
// Key lines in any other order are read as well; unknown keys are skipped. A line whose key is
// damaged (not "[" three capital letters or digits "]") is told, and goes back as it stood, with
// the lines after it up to the next key line, after the writer's own lines. A line of the link
// ("[COM]", "[IP0]".."[IP3]", "[IPP]", "[TTY]") that does not read changes nothing of the link
// (the four address bytes go together; a line of an address key of no byte, "[IP9]", may be any
// of them damaged) and the operator is told once; after a damaged "[COM]" or "[TTY]" line no
// port opens. The next save writes the link as it then is, as the operator was told to choose it
// in the Options window.

// The two colours that only the settings file keeps (0x00BBGGRR).
struct StoredColoursRecord {
    int32_t Colour1 = 0xC08000;
    int32_t Colour2 = 0x4F4F4F;
};

inline StoredColoursRecord StoredColours;

// The data folder with a trailing "/", set after every reading; the measure tables are
// opened from it.
inline QString DataFolder;

// What reading the settings needs of the windows. Start-up connects them; an unset hook
// does nothing (the first installation then runs frmFirst).
struct SettingsFileHooks {
    // Fills the main window's instrument list; selectFirst when all slot lines were read.
    std::function<void(const QStringList& names, bool selectFirst)> showInstrumentList;
    // Counts the phone book (LoadPhoneBook without a list).
    std::function<void()> countPhoneBook;
    // The first-installation window; false when the operator ended the program there.
    std::function<bool()> firstInstallation;
};

inline SettingsFileHooks SettingsHooks;

// AppFolders.UserDataDir + "Options.Ini".
[[nodiscard]] QString SettingsFilePath();

// The file is a few kilobytes; anything far larger is no settings file and is not read whole.
inline constexpr qint64 kSettingsFileMaxBytes = qint64{1024} * 1024;

// Set by LeggoOpzioni when the settings file held none of its keys (an empty file, random
// bytes): the operator was told once, the file was kept beside it as "Options.Ini.bad" (".bad.2"
// and on when an earlier copy is there), and reading went on as at the first start.
inline bool SettingsFileRefused = false;

// Whether the line of slot i (1 to 32) is kept to be saved back as it stood, with the slot count
// line before it.
[[nodiscard]] bool SlotLineKeptAsItStood(int i);

// Forgets what an earlier reading found of the file (refused as holding no settings, or not yet
// kept aside, which holds the writer back; the lines of damaged keys kept to go back as they
// stood): the next reading starts as the first of the run.
void ForgetSettingsFileReading();

// Reads the settings file into the shared records; a serial link opens its port (ApriCom,
// on the "/COM:" port when one was given). When the file is missing, the first-installation
// window runs first, the new file is written and read, and the data-log table is emptied.
// A file that holds none of the keys goes the same way, after a copy is kept, without
// emptying the data log. False only when the operator ended the program in that window.
[[nodiscard]] bool LeggoOpzioni();

// The settings in memory, in the form the settings file gives them, but for the password: sealing
// it needs the key, which may be missing, and no window that takes a snapshot changes the password
// (a new one is written at once). A save seals the password as it stands then.
[[nodiscard]] QStringList SettingsSnapshot();
// Puts back settings taken by SettingsSnapshot as reading the file would, without touching any
// file: never the first-installation window, never an emptied data log. The password stays as it
// stands in memory.
void RestoreSettings(const QStringList& snapshot);

// A snapshot in the form two of them compare by: with the password as a digest of the one in
// memory, so that a password changed between them tells them apart. Nothing of it is written
// anywhere.
[[nodiscard]] QStringList ComparableSettings(QStringList snapshot);

// Writes the whole file with the settings given (those in memory unless a snapshot taken earlier
// is named) and the password sealed now, through a temporary file, so that a failed write leaves
// the previous file as it was. A failure is logged, and its reason goes to why; without why (a
// caller that tells nothing itself) it is answered with a beep.
bool SalvaOpzioni(QString* why = nullptr, const QStringList& settings = SettingsSnapshot());

// What a failed save means to the operator, told after the reason.
inline constexpr int kUnsavedOptionsMeaning = 8904;     // Options OK
inline constexpr int kUnsavedPasswordMeaning = 8905;    // a new password
inline constexpr int kUnsavedAtCloseMeaning = 8906;     // the main window's close box
inline constexpr int kUnsavedFirstStartMeaning = 8907;  // the first installation

// SalvaOpzioni, telling the operator of a failure: the file, the reason, and what it means
// (one of the texts above). False when the file was not written.
[[nodiscard]] bool SaveSettingsOrTell(int meaning,
                                      const QStringList& settings = SettingsSnapshot());

}  // namespace pelm
