#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>

#include "link/SerialSettings.h"
#include "setup/pages/AlarmTableFile.h"
#include "setup/pages/PageTable.h"
#include "update/Crc32.h"

namespace pelm {
namespace {

// A parameter row of a setup page table with the register column given.
QString pageRow(const QString& reg) {
    return QStringLiteral("P.01 Delay").leftJustified(49) + QStringLiteral("0").rightJustified(15) +
           QStringLiteral("9").rightJustified(15) + QStringLiteral("1").rightJustified(15) + reg +
           QStringLiteral(" 1 0  ") + QStringLiteral("0").leftJustified(10) + QLatin1Char(' ');
}

// An alarm row with the flags register column given.
QString alarmRow(const QString& flagsReg) {
    return QStringLiteral("A01 Alarm 01").leftJustified(49) +
           QStringLiteral("224").rightJustified(15) + flagsReg.leftJustified(15) +
           QStringLiteral("5").rightJustified(15) + QStringLiteral("2221").leftJustified(15) +
           QStringLiteral("236");
}

QString withNul(const char* before, const char* after) {
    return QLatin1String(before) + QChar(u'\0') + QLatin1String(after);
}

// A number field damaged by a NUL among its digits is refused by every reader of file and reply
// text: read as the digits before the NUL, a setting would go to a register, a port speed or a
// checksum the text never named.
TEST(NumbersReadWhole, ANulInsideANumberIsRefusedByEveryReader) {
    struct Case {
        const char* reader;
        std::function<bool(const QString&)> reads;
        QString whole;
        QString damaged;
    };
    const Case cases[] = {
        {"setup page register",
         [](const QString& reg) { return ParsePageTable({pageRow(reg)}, {}).error.isEmpty(); },
         QStringLiteral("2101"), withNul("2", "63")},
        {"alarm register",
         [](const QString& reg) { return ParseAlarmTable({alarmRow(reg)}).error.isEmpty(); },
         QStringLiteral("2201"), withNul("22", "1")},
        {"serial port speed",
         [](const QString& text) { return ParseSerialSettings(text).has_value(); },
         QStringLiteral("9600,n,8,1"), withNul("96", "00,n,8,1")},
        {"serial data bits",
         [](const QString& text) { return ParseSerialSettings(text).has_value(); },
         QStringLiteral("9600,n,8,1"), withNul("9600,n,8", ",1")},
        {"published checksum",
         [](const QString& text) {
             uint32_t value = 0;
             return ParseCrcText(text, value);
         },
         QStringLiteral("12D20A"), withNul("12", "D20A")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        EXPECT_TRUE(c.reads(c.whole));
        EXPECT_FALSE(c.reads(c.damaged));
    }
}

}  // namespace
}  // namespace pelm
