// The fixed-column tables of the Pelm setup pages ("NN_BS.DAT", "AS.DAT", "FS.DAT", "SS.DAT")
// and of the alarm properties ("ES.DAT"), in each of the program's languages.
#include <cstdlib>

#include "FuzzTargets.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "core/LanguageFlags.h"
#include "setup/pages/AlarmTable.h"
#include "setup/pages/AlarmTableFile.h"
#include "setup/pages/PageTable.h"
#include "support/FuzzSupport.h"
#include "texts/Texts.h"

namespace pelm::fuzz {
namespace {

QStringList tableLines(const char* name, const uint8_t* data, std::size_t size) {
    const auto lines = readTextLines(WriteScratchFile(QLatin1String(name), Bytes(data, size)));
    if (!lines) {
        std::abort();
    }
    return *lines;
}

bool registerFits(int32_t reg) {
    return reg >= 1 && reg <= 0x7FFF;
}

// A read page holds at most 40 rows, each with a register the link can address, one or two
// words, and a list entry for each value from its minimum to its maximum.
void checkPage(const PageTable& table) {
    if (table.rows.size() > kMaxTableRows) {
        std::abort();
    }
    for (const PageTableRow& r : table.rows) {
        const bool listed = r.ctlType == 2 || r.ctlType == 6;
        if (!registerFits(r.reg) || (r.words != 1 && r.words != 2) ||
            (listed && r.entries.size() != RoundHalfEven(r.max - r.min) + 1)) {
            std::abort();
        }
    }
}

}  // namespace

int SetupPageTable(const uint8_t* data, std::size_t size) {
    Prepare();
    const QStringList lines = tableLines("AS.DAT", data, size);
    for (const char* language : kLanguageCodes) {
        SetLanguage(QLatin1String(language));
        for (const bool staticSetup : {false, true}) {
            checkPage(ParsePageTable(lines, {staticSetup}));
        }
    }
    SetLanguage(QStringLiteral("ENG"));
    return 0;
}

// A read table holds at most the 16 alarms of the transfers, each with two registers the link
// can address.
int AlarmPropertyTable(const uint8_t* data, std::size_t size) {
    Prepare();
    const QStringList lines = tableLines("ES.DAT", data, size);
    for (const char* language : kLanguageCodes) {
        SetLanguage(QLatin1String(language));
        const AlarmTableFile table = ParseAlarmTable(lines);
        if (table.rows.size() > kMaxAlarmRows) {
            std::abort();
        }
        for (const AlarmTableRow& r : table.rows) {
            if (!registerFits(r.flagsReg) || !registerFits(r.delayReg)) {
                std::abort();
            }
        }
    }
    SetLanguage(QStringLiteral("ENG"));
    return 0;
}

}  // namespace pelm::fuzz
