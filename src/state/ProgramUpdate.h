#pragma once

#include <QString>
#include <cstdint>

namespace pelm {

// The result of the last program update check, rewritten by every check.
struct ProgramUpdateRecord {
    QString Link;           // "[L_WE]": the page the update label opens
    QString Link2;          // "[L_DI]": kept
    QString SwName;         // "[SW_N]": the published program name; kept
    uint8_t Major = 0;      // "[R_MA]"
    uint8_t Minor = 0;      // "[R_MI]"
    uint8_t Build = 0;      // "[R_BU]"
    bool Complete = false;  // the "[END]" line was read
    bool Failed = false;    // the fetch failed or a number was out of range
    uint8_t Stage = 0;      // progress code of the reader
    uint8_t Status = 0;     // 2 a newer program is published, 1 up to date, 0 no result
};

inline ProgramUpdateRecord ProgramUpdate;

}  // namespace pelm
