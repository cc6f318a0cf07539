// Records a controller's figures live in, taken before a road that makes another controller
// current and compared after it: what of each changed. The probes that walk the roads (a pick, a
// rescan, a modem call, a firmware load) list their records with these and compare runs.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

#include "sim/SimController.h"
#include "sim/SimFault.h"

namespace pelm::test {

// A record as it stands now; called later, what of it changed since (empty: nothing).
using Taken = std::function<QString()>;
struct Record {
    std::string name;
    std::function<Taken()> take;
};

template <auto& record>
Record RecordOf(const char* name) {
    return {
        name, [] {
            const auto copy = record;
            return Taken([copy] { return copy == record ? QString() : QStringLiteral("differs"); });
        }};
}

// A record of items shown (a window's labels and controls, one per line in a fixed order):
// what changed names each item before and after.
inline Record ShownRecord(const char* name, std::function<QStringList()> shows) {
    return {name, [shows] {
                const QStringList copy = shows();
                return Taken([copy, shows] {
                    const QStringList now = shows();
                    QStringList changed;
                    for (qsizetype i = 0; i < now.size() && i < copy.size(); ++i) {
                        if (now[i] != copy[i]) {
                            changed << copy[i] + QStringLiteral(" -> ") + now[i];
                        }
                    }
                    if (now.size() != copy.size()) {
                        changed << QStringLiteral("another count of items");
                    }
                    return changed.join(QStringLiteral("; "));
                });
            }};
}

inline std::vector<Taken> TakeAll(const std::vector<Record>& records) {
    std::vector<Taken> taken;
    for (const Record& r : records) {
        taken.push_back(r.take());
    }
    return taken;
}

inline void ExpectSame(const std::vector<Record>& records, const std::vector<Taken>& taken,
                       const char* moment) {
    ASSERT_EQ(taken.size(), records.size());
    for (size_t i = 0; i < taken.size(); ++i) {
        const QString changed = taken[i]();
        EXPECT_TRUE(changed.isEmpty())
            << records[i].name << " " << moment << ": " << changed.toStdString();
    }
}

// A controller that answers every request it is sent with an exception.
inline void RefuseAll(sim::SimController* c) {
    for (const int function : {1, 2, 3, 4, 5, 6, 7, 15, 16, 20, 21, 23}) {
        c->addFault(sim::Fault::exception(2).onFunction(function));
    }
}

}  // namespace pelm::test
