#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "setup/structured/ParamTree.h"
#include "setup/structured/StructuredSettings.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "texts/Texts.h"

namespace pelm::test {

// The structured setup's records start empty, slot 1 holds a Tarv 8 of parameter revision
// 1, the shipped texts are open and the per-user folder is a scratch folder.
class StructuredTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset();
        qputenv("PELM_DATA_DIR", PELM_DATA_BUILD_DIR);
        AppFolders.UserDataDir = dir.path() + QStringLiteral("/");
        CustomSettings.FamilyName[3] = QStringLiteral("TARV ");
        CustomSettings.FamilyName[4] = QStringLiteral("NESK ");
        CustomSettings.ComName = QStringLiteral("Nerbis Electric");
        useTarv();
        SetLanguage(QStringLiteral("ENG"));
        ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
    }

    void TearDown() override {
        CloseTextDatabase();
        qunsetenv("PELM_DATA_DIR");
        reset();
    }

    static void reset() {
        ParamTree = ParamTreeModel{};
        ParamFileHeader = {};
        SetupXState = {};
        StructuredSettings = {};
        CustomSettings = {};
        InstrumentTable = {};
        CurrentInstrument = {};
        AppFolders = {};
        AccessLevel = 0;
    }

    static void useTarv(uint8_t parRevision = 1) {
        InstrumentTable[1].DeviceType = 3;
        InstrumentTable[1].ModelCode = 10;
        InstrumentTable[1].ModelSteps = 8;
        InstrumentTable[1].ParRevision = parRevision;
        CurrentInstrument.Slot = 1;
    }

    static void useNesk(uint8_t model = 13, uint8_t steps = 5) {
        InstrumentTable[1].DeviceType = 4;
        InstrumentTable[1].ModelCode = model;
        InstrumentTable[1].ModelSteps = steps;
        InstrumentTable[1].ParRevision = 1;
        CurrentInstrument.Slot = 1;
    }

    // Every value of the tree counts as entered by the operator, as a write needs it to: tests of
    // the transfer itself set the values they send straight into the tree.
    static void enterAll() {
        for (int m = 1; m <= ParamTree.MenuCount; ++m) {
            for (int s = 0; s <= ParamTree.SubmenuCount(m); ++s) {
                for (int p = 1; p <= ParamTree.ParamCount(m, s); ++p) {
                    ParamTree.edit(m, s, p).Known = true;
                }
            }
        }
    }

    // Writes bytes as a file in the scratch folder and answers its path.
    QString writeFile(const QString& name, const QByteArray& bytes) const {
        const QString path = dir.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    static QString shipped(const QString& name) {
        return QStringLiteral(PELM_DATA_BUILD_DIR "/Setup/") + name;
    }

    // The messages shown, in order.
    [[nodiscard]] QStringList messages() const {
        QStringList out;
        for (const auto& s : prompts.shown) {
            if (s.kind == RecordingPrompts::Kind::Message) {
                out.append(s.text);
            }
        }
        return out;
    }

    TempDir dir;
    RecordingPrompts prompts;
};

}  // namespace pelm::test
