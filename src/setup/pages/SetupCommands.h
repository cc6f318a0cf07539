#pragma once

// The small Pelm setup operations that the pages, the parameter file and the bank test share:
// the language column of a table line, the store and setup-mode commands, the step count of an
// older parameter-file header and the checks made before a page is written.

#include <QString>
#include <cstdint>
#include <optional>

namespace pelm {

// Register numbers as the program counts them (the frame carries them minus 1).
namespace PelmSetupRegister {
inline constexpr int32_t SetupMode = 0x3002;  // 1: setup mode
inline constexpr int32_t Store = 0x3004;      // store command
}  // namespace PelmSetupRegister

// Store-command codes.
inline constexpr int16_t kStoreBase = 1;   // after page B and the bank test's CT
inline constexpr int16_t kStorePages = 4;  // after pages A, F and S
inline constexpr int16_t kStoreOther = 0;  // after the alarm properties, custom and modem values

// Text lengths of the table loaders.
inline constexpr int kRowTextLength = 49;
inline constexpr int kEntryTextLength = 50;
inline constexpr int kTitleTextLength = 40;

// The n characters of the line from the current language's column (ITA 120, FRA 170, ESP 220,
// DEU 270); those from column 1 for any other language or when the line ends before the
// column. Untrimmed.
[[nodiscard]] QString GetLangText(const QString& line, int length);

// Writes the code to the store register of the current instrument; true when answered.
[[nodiscard]] bool CommitSetup(int16_t code);

// Writes 1 to the setup-mode register (QueryOk keeps the answer), then pauses one second.
void SetupModeCommand();

// The number made of the digits between character 5 and the character just before the first
// "REV" of the upper-cased line, which the line is left holding; -1 when "REV" is missing or
// starts before character 6, or the number does not fit 16 bits.
[[nodiscard]] int16_t ParseHeaderSteps(QString& line);

// A row the write will not set (locked, or kept by a parameter file) holds what the controller
// keeps there only once read from it: the rows the rules judge are read now into the page's
// record, so that no rule judges a value the controller does not hold. False, with a warning
// that the read failed, when one of them could not be read: the rules cannot be judged. A row
// whose answer proves another request's is read again once; left unread, the warning says the
// answers came out of step.
[[nodiscard]] bool TakeKeptRuleRows();

// Shows a warning for every rule the page in hand breaks, judged with the set-point code the
// controller holds as the page is written; true when it showed one. Without that code (a click,
// which cannot ask the controller) the rule that needs it waits for the write job.
[[nodiscard]] bool CheckSetupRules(std::optional<int16_t> setpoint);

// The check of the write job: the same rules, with the set-point the controller holds now, read
// from it when a rule needs it (what this job wrote before, or the operator's move of the bar
// since the page was read, never the record of an earlier read). A set-point that could not be
// read breaks the rule, since it cannot be judged.
[[nodiscard]] bool CheckSetupBeforeTx();

}  // namespace pelm
