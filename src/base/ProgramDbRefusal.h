#pragma once

#include <QSqlError>
#include <QString>

namespace pelm {

// A statement the program database refused, told to the operator. Every refusal of pelm.db he
// is told of goes this one way, so each names the file and why in his own language: the
// database's words ("database is locked") name neither, and a beep says nothing at all.

// A text that says what could not be done, %1 the file and %2 why, with its English.
struct RefusalLead {
    int id;
    const char* english;
};
inline constexpr RefusalLead kPhoneBookNotChanged{
    9110, "The phone book could not be changed in %1 (%2)."};
inline constexpr RefusalLead kPhoneBookNotUndone{
    8950, "The phone book changes could not be undone in %1 (%2): they stay in the phone book."};
inline constexpr RefusalLead kDataLogNotChanged{9111,
                                                "The data log could not be changed in %1 (%2)."};
inline constexpr RefusalLead kDataLogNotRead{9112, "The data log could not be read from %1 (%2)."};

// Why the database refused, in the operator's language: another program holds the file, the
// disk is full, the file cannot be written, the file is damaged; otherwise the database's own
// words after a lead that says they are its.
[[nodiscard]] QString ProgramDbRefusalReason(const QSqlError& error);

// Tells in one message (no beep besides) that what the lead text says could not be done in the
// program database's file, and why. The database's own words are written to the debug log
// behind the tag; an empty tag writes nothing (the caller has logged them).
void TellProgramDbRefusal(const RefusalLead& lead, const QString& tag, const QSqlError& error);

}  // namespace pelm
