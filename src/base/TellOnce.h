#pragma once

#include <QString>

namespace pelm {

// Tells the operator a warning once for each file and cause, and writes it to the debug log
// behind the tag every time: a file is read again and again (the settings at every close of the
// options window, a measure table at every identification), and the same fault needs no second
// box.
void TellOnce(const QString& logTag, const QString& text);

}  // namespace pelm
