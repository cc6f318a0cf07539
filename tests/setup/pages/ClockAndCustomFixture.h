#pragma once

// The Pelm clock and custom values against the simulated Pelm: PagesFixture with the texts
// of these windows in the scratch table as well.

#include <vector>

#include "setup/pages/PagesFixture.h"

namespace pelm::test {

class ClockAndCustomFixture : public PagesFixture {
  protected:
    ClockAndCustomFixture() {
        std::vector<TextRow> rows;
        for (int id :
             {28,  33,  97,  100, 102, 104,  105,  106,  107,  332,  370,  371,  372,  373,
              374, 375, 376, 500, 501, 2168, 2196, 2198, 3713, 8021, 8022, 8023, 8024, 8220}) {
            rows.push_back(taggedRow(id, QStringLiteral("T%1").arg(id)));
        }
        const QString db = texts_.file(QStringLiteral("clock-custom-texts.db"));
        EXPECT_TRUE(writeTextDatabase(db, rows));
        EXPECT_TRUE(OpenTextDatabase(db));
        SetLanguage(QStringLiteral("ENG"));
    }

    [[nodiscard]] static QString Message(int title, int text) {
        return T(title) + QLatin1Char('|') + T(text);
    }
};

}  // namespace pelm::test
