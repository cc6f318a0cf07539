#include <gtest/gtest.h>

#include <QFile>

#include "setup/structured/BulkValues.h"
#include "setup/structured/ParamAccess.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructuredFixture.h"
#include "setup/structured/ValueFile.h"
#include "support/RefusedInPlace.h"

namespace pelm::test {
namespace {

class ValueFileTest : public StructuredTest {
  protected:
    void SetUp() override {
        StructuredTest::SetUp();
        LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
        ASSERT_TRUE(ParamTree.Loaded);
        // The values these tests save stand for values read or entered: a file holds no other.
        enterAll();
    }

    static QByteArray framed(const QList<QByteArray>& body, const QByteArray& model = "TARV 8",
                             const QByteArray& revision = "1") {
        QList<QByteArray> lines = {"',File valore parametri", "E,BegFile,",
                                   "I,1.0.0,01," + revision + ",1," + model + ",today,PELM,N,"};
        lines += body;
        lines.append("E,EndFile,");
        return lines.join("\r\n") + "\r\n";
    }

    QString valueFile(const QList<QByteArray>& body, const QByteArray& model = "TARV 8",
                      const QByteArray& revision = "1") {
        return writeFile(QStringLiteral("values.par"), framed(body, model, revision));
    }
};

TEST_F(ValueFileTest, WrittenValuesReadBackIntoADefaultTree) {
    TreeNode& ct = ParamTree.edit(2, 0, 1);
    ct.Value = 1250;
    ParamTree.edit(2, 0, 5).Value = 2;            // short text list
    ParamTree.edit(3, 4, 2).Value = 1;            // submenu parameter
    ParamTree.edit(5, 0, 3).ValueIp = 167772161;  // 10.0.0.1
    ParamTree.edit(5, 0, 5).ValueText = "ROOM7";
    ParamTree.edit(5, 0, 6).ValueText = " Line one  ";
    ParamTree.MenuChanged[2] = true;
    const ParamTreeModel written = ParamTree;
    const QString path = dir.file(QStringLiteral("setup.par"));
    ScrivoFile_ValoriParametri(path);
    EXPECT_EQ(ParamFileHeader[1].FileKind, 1);

    LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 500);
    ParamTree.MenuFromDevice[3] = true;
    EXPECT_TRUE(LeggoFile_ValoriParametri(path));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 1250);
    EXPECT_EQ(ParamTree.node(2, 0, 5).Value, 2);
    EXPECT_EQ(ParamTree.node(3, 4, 2).Value, 1);
    EXPECT_EQ(ParamTree.node(5, 0, 3).ValueIp, 167772161.0);
    EXPECT_EQ(ParamTree.node(5, 0, 5).ValueText, QByteArray("ROOM7"));
    EXPECT_EQ(ParamTree.node(5, 0, 6).ValueText, QByteArray(" Line one  "));
    EXPECT_EQ(ParamFileHeader[1].FileName, QStringLiteral("setup.par"));
    // Loading values marks nothing changed and keeps the device marks.
    EXPECT_FALSE(ParamTree.MenuChanged[2]);
    EXPECT_TRUE(ParamTree.MenuFromDevice[3]);
    EXPECT_EQ(ParamTree.node(2, 0, 1).Default, written.node(2, 0, 1).Default);
}

TEST_F(ValueFileTest, WriterLeavesOutWhatTheLevelMayNotEditOrSee) {
    struct Case {
        bool control;
        uint8_t level;
        std::array<bool, 4> written;  // 5.0.1 (edit advanced), 5.0.4 (view advanced),
                                      // 6.0.1 (hidden), 5.0.2 (free)
    };
    const std::vector<Case> cases = {
        {true, 0, {false, false, false, true}},
        {true, 1, {true, true, false, true}},
        {false, 0, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        CustomSettings.CtrlDir = c.control;
        AccessLevel = c.level;
        const QString path = dir.file(QStringLiteral("access.par"));
        ScrivoFile_ValoriParametri(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        EXPECT_EQ(all.contains("\r\n    P,05,00,01,#,1,$,Address\r\n"), c.written[0]);
        EXPECT_EQ(all.contains("\r\n    P,05,00,04,#,TARV,$,Device name\r\n"), c.written[1]);
        EXPECT_EQ(all.contains("\r\n    P,06,00,01,#,0,$,Counter reset\r\n"), c.written[2]);
        EXPECT_EQ(all.contains("\r\n    P,05,00,02,#,1,$,Baud rate\r\n"), c.written[3]);
        EXPECT_TRUE(all.contains("\r\nM,05,$,M05 Communication\r\n"));
        EXPECT_TRUE(all.contains("\r\n  S,03,02,$,Step 02\r\n"));
        EXPECT_TRUE(all.startsWith("',_||_ Nerbis Electric S.p.A. - File valore parametri\r\n"));
        EXPECT_TRUE(all.endsWith("\r\nE,EndFile,\r\n"));
    }
}

TEST_F(ValueFileTest, FailuresLeaveEveryValueAsItWas) {
    struct Case {
        const char* what;
        std::optional<QByteArray> content;
        int error;
    };
    const QByteArray p = "    P,02,00,01,#,900,$,CT";
    const std::vector<Case> cases = {
        {"no file", std::nullopt, 180},
        {"no begin", QByteArray("',values\r\n" + p + "\r\n"), 2567},
        {"no end", QByteArray("E,BegFile,\r\n" + p + "\r\n"), 2143},
        {"other model", framed({p}, "NESK 5"), 2203},
    };
    for (const Case& c : cases) {
        prompts.shown.clear();
        const QString path = c.content ? writeFile(QStringLiteral("bad.par"), *c.content)
                                       : dir.file(QStringLiteral("none.par"));
        EXPECT_FALSE(LeggoFile_ValoriParametri(path)) << c.what;
        EXPECT_EQ(messages(), QStringList{GetText(c.error) + QLatin1Char('\n') + path}) << c.what;
        EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 500) << c.what;
        EXPECT_TRUE(ParamTree.Loaded) << c.what;
    }
}

// A FIFO or a folder where the operator chose a value file is refused without waiting on it, and
// the message names the file and why it was not read.
TEST_F(ValueFileTest, AFileThatIsNoRegularFileIsNamedWithTheReason) {
    for (const RefusedInPlace::Kind kind : kRefusedKinds) {
        SCOPED_TRACE(RefusedInPlace::name(kind));
        prompts.shown.clear();
        const QString path = dir.file(QStringLiteral("refused.par"));
        const RefusedInPlace refused(kind, path);
        ASSERT_TRUE(refused.made());
        EXPECT_FALSE(LeggoFile_ValoriParametri(path));
        EXPECT_EQ(messages(), QStringList{GetText(180) + QLatin1Char('\n') + path +
                                          QLatin1Char('\n') + refused.reason()});
        EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 500);
    }
}

// A structure file names each parameter's minimum where a value file has the value: opened as a
// value file it would set every parameter to its minimum. Either reader refuses the other kind.
TEST_F(ValueFileTest, AFileOfTheOtherKindIsRefusedBeforeAnythingIsTaken) {
    const QString structure = shipped(QStringLiteral("ParStr_10_01.dat"));
    const QByteArray p = "    P,02,00,01,#,900,$,CT";
    struct Case {
        const char* what;
        QString path;
    };
    const std::vector<Case> cases = {
        {"structure file", structure},
        {"kind missing", writeFile(QStringLiteral("kind-missing.par"),
                                   framed({p}).replace(",01,1,1,TARV 8,", ",01,1,,TARV 8,"))},
        {"kind 2", writeFile(QStringLiteral("kind-2.par"),
                             framed({p}).replace(",01,1,1,TARV 8,", ",01,1,2,TARV 8,"))},
    };
    ParamTree.MenuChanged[2] = true;
    for (const Case& c : cases) {
        prompts.shown.clear();
        EXPECT_FALSE(LeggoFile_ValoriParametri(c.path)) << c.what;
        EXPECT_EQ(messages(), QStringList{GetText(8260) + QLatin1Char('\n') + c.path}) << c.what;
        EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 500) << c.what;  // its minimum is 1
        EXPECT_EQ(ParamTree.node(1, 0, 1).Value, 95) << c.what;   // its minimum is 49
        EXPECT_FALSE(ParamTree.MenuFromFile[2]) << c.what;
        EXPECT_TRUE(ParamTree.MenuChanged[2]) << c.what;
        EXPECT_TRUE(ParamFileHeader[1].FileName.isEmpty()) << c.what;
    }

    const QString values = dir.file(QStringLiteral("values.par"));
    ScrivoFile_ValoriParametri(values);
    prompts.shown.clear();
    LeggoFile_StrutturaParametri(values);
    EXPECT_EQ(messages(), QStringList{GetText(8261) + QLatin1Char('\n') + values});
    EXPECT_FALSE(ParamTree.Loaded);
}

TEST_F(ValueFileTest, ARefusedFileLeavesTheHeaderAlone) {
    ASSERT_TRUE(LeggoFile_ValoriParametri(valueFile({"    P,02,00,01,#,700,$,CT"})));
    ASSERT_EQ(ParamFileHeader[1].FileName, QStringLiteral("values.par"));
    struct Case {
        const char* what;
        QByteArray content;
    };
    const QByteArray p = "    P,02,00,01,#,900,$,CT";
    const std::vector<Case> cases = {
        {"other model", framed({p}, "NESK 5")},
        {"no end", framed({p}).replace("E,EndFile,", "'")},
        {"other revision refused", framed({p}, "TARV 8", "2")},
    };
    prompts.answer(PromptAnswer::No);
    for (const Case& c : cases) {
        EXPECT_FALSE(LeggoFile_ValoriParametri(writeFile(QStringLiteral("refused.par"), c.content)))
            << c.what;
        EXPECT_EQ(ParamFileHeader[1].FileName, QStringLiteral("values.par")) << c.what;
        EXPECT_EQ(ParamFileHeader[1].ParRevision, QStringLiteral("1")) << c.what;
        EXPECT_EQ(ParamFileHeader[1].ModelName, QStringLiteral("TARV 8")) << c.what;
        EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 700) << c.what;
    }
}

TEST_F(ValueFileTest, BadLinesAndValuesOutsideTheLimitsAreListedAndSkipped) {
    const QString path = valueFile({
        "M,02,$,Measure",
        "    P,02,00,01,#,20000,$,CT above its maximum",      // line 5
        "    P,02,00,06,#,120,$,Discharge",                   // line 6: taken
        "    P,02,00,02,#,2,$,List item beyond the last",     // line 7
        "    P,02,00,09,#,5,$,Not in the structure",          // line 8
        "    P,31,00,01,#,5,$,Menu above 30",                 // line 9
        "    P,02,00,08,#,abc,$,No number",                   // line 10
        "    P,05,00,05,#,TOOLONG,$,Six characters at most",  // line 11
        "    P,05,00,03,#,4294967296,$,Address too big",      // line 12
        "    P,02,00,07,#,",                                  // line 13: empty value, no number
        "    P,02,00,08",                                     // line 14: no value
        "    P,01,00,01,#,96.5,$,Rounded half to even",       // line 15: 96
    });
    EXPECT_TRUE(LeggoFile_ValoriParametri(path));
    ASSERT_EQ(messages().size(), 2);
    const QString rejected = messages()[0];
    const QString outside = messages()[1];
    EXPECT_TRUE(rejected.startsWith(GetText(7401) + QStringLiteral(" 5\n")));
    for (const int line : {8, 9, 10, 13, 14}) {
        EXPECT_TRUE(rejected.contains(QStringLiteral("\n%1: ").arg(line))) << line;
    }
    EXPECT_TRUE(outside.startsWith(GetText(7402) + QStringLiteral(" 4\n")));
    for (const int line : {5, 7, 11, 12}) {
        EXPECT_TRUE(outside.contains(QStringLiteral("\n%1: ").arg(line))) << line;
    }
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 500);
    EXPECT_EQ(ParamTree.node(2, 0, 6).Value, 120);
    EXPECT_EQ(ParamTree.node(2, 0, 2).Value, 1);
    EXPECT_EQ(ParamTree.node(5, 0, 5).ValueText, QByteArray("SITE01"));
    EXPECT_EQ(ParamTree.node(5, 0, 3).ValueIp, 3232235876.0);
    EXPECT_EQ(ParamTree.node(1, 0, 1).Value, 96);
    EXPECT_EQ(prompts.beeps(), 0);
}

TEST_F(ValueFileTest, AnotherParameterRevisionAsksFirst) {
    const QString path = valueFile({"    P,02,00,01,#,700,$,CT"}, "TARV 8", "2");
    prompts.answer(PromptAnswer::No);
    EXPECT_FALSE(LeggoFile_ValoriParametri(path));
    ASSERT_EQ(prompts.count(RecordingPrompts::Kind::Question), 1);
    EXPECT_EQ(prompts.shown[0].text, GetText(7403));
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 500);

    prompts.answer(PromptAnswer::Yes);
    EXPECT_TRUE(LeggoFile_ValoriParametri(path));
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 700);

    prompts.shown.clear();
    EXPECT_TRUE(LeggoFile_ValoriParametri(valueFile({"    P,02,00,01,#,800,$,CT"})));
    EXPECT_EQ(prompts.count(RecordingPrompts::Kind::Question), 0);
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 800);
}

TEST_F(ValueFileTest, MenuAndSubmenuLinesOnlyMoveTheReadingPosition) {
    EXPECT_TRUE(LeggoFile_ValoriParametri(
        valueFile({"M,04,$,Alarms", "  S,04,03,$,THD", "    P,04,01,02,#,115,$,Voltage threshold",
                   "X,unknown kind"})));
    EXPECT_EQ(ParamTree.node(4, 1, 2).Value, 115);
    EXPECT_EQ(ParamTree.node(4, 3, 2).Value, 80);
    EXPECT_EQ(prompts.beeps(), 1);
    EXPECT_EQ(SetupXState.FileMenu, 4);
    EXPECT_EQ(SetupXState.FileSubmenu, 1);
    EXPECT_EQ(SetupXState.FileParam, 2);
}

}  // namespace
}  // namespace pelm::test

namespace pelm::test {
namespace {

// Values as the device reads leave them: a Tarv's two registers signed, a Nesk's unsigned (kept
// in the 32 bits of Value), and addresses over their whole range. Each is saved, loaded into a
// tree of defaults, and must come back the same, with no message.
TEST_F(ValueFileTest, TwoRegisterValuesReadBackOverTheirWholeRange) {
    struct Case {
        bool nesk;
        double min;
        double max;
        int64_t value;
    };
    const Case cases[] = {
        {false, -2147483648.0, 2147483647.0, -2147483648LL},
        {false, -2147483648.0, 2147483647.0, -1},
        {false, -2147483648.0, 2147483647.0, 2147483647LL},
        {true, 0, 4294967295.0, 0},
        {true, 0, 4294967295.0, 65535},
        {true, 0, 4294967295.0, 2147483648LL},
        {true, 0, 4294967295.0, 3000000000LL},
        {true, 0, 4294967295.0, 4294967295LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.nesk) {
            useNesk();
        } else {
            useTarv();
        }
        const QString structure = shipped(c.nesk ? QStringLiteral("ParStr_13_01.dat")
                                                 : QStringLiteral("ParStr_10_01.dat"));
        LeggoFile_StrutturaParametri(structure);
        ASSERT_TRUE(ParamTree.Loaded);
        const auto widen = [&c] {
            TreeNode& n = ParamTree.edit(1, 0, 1);
            n.Type = ParTypeNumber;
            n.Min = c.min;
            n.Max = c.max;
        };
        widen();
        enterAll();
        ParamTree.edit(1, 0, 1).Value = static_cast<int32_t>(static_cast<uint32_t>(c.value));
        const QString path = dir.file(QStringLiteral("wide.par"));
        ScrivoFile_ValoriParametri(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(
            f.readAll().contains("    P,01,00,01,#," + QByteArray::number(c.value) + ",$,"));

        LeggoFile_StrutturaParametri(structure);
        widen();
        prompts.shown.clear();
        EXPECT_TRUE(LeggoFile_ValoriParametri(path));
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
        EXPECT_EQ(ParamTree.node(1, 0, 1).Value,
                  static_cast<int32_t>(static_cast<uint32_t>(c.value)));
    }

    useTarv();
    LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
    enterAll();
    for (const double ip : {0.0, 4294967295.0}) {
        ParamTree.edit(5, 0, 3).ValueIp = ip;
        const QString path = dir.file(QStringLiteral("ip.par"));
        ScrivoFile_ValoriParametri(path);
        ParamTree.edit(5, 0, 3).ValueIp = 1;
        EXPECT_TRUE(LeggoFile_ValoriParametri(path));
        EXPECT_EQ(ParamTree.node(5, 0, 3).ValueIp, ip);
    }
}

// A text the record format cannot hold (its field separator, a line end) would come back
// changed: that value alone is left out and the operator told which; the rest of the file is
// written, and a load keeps the value held there.
TEST_F(ValueFileTest, ATextTheFileCannotHoldIsLeftOutAndTold) {
    for (const QByteArray& text : {QByteArray("A,B"), QByteArray("AB\r\nC"), QByteArray("A\nB")}) {
        SCOPED_TRACE(text.toStdString());
        ParamTree.edit(5, 0, 6).ValueText = text;
        ParamTree.edit(2, 0, 1).Value = 1250;
        prompts.shown.clear();
        const QString path = dir.file(QStringLiteral("text.par"));
        ScrivoFile_ValoriParametri(path);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].startsWith(GetText(8654) + QStringLiteral("\n5.0.6 ")));
        EXPECT_TRUE(messages()[0].endsWith(path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray saved = f.readAll();
        EXPECT_FALSE(saved.contains("P,05,00,06,"));
        EXPECT_TRUE(saved.contains("P,02,00,01,#,1250,"));

        ParamTree.edit(5, 0, 6).ValueText = "HELD";
        ParamTree.edit(2, 0, 1).Value = 500;
        prompts.shown.clear();
        EXPECT_TRUE(LeggoFile_ValoriParametri(path));
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
        EXPECT_EQ(ParamTree.node(5, 0, 6).ValueText, QByteArray("HELD"));
        EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 1250);
    }
}

// The save writes what a load takes: a parameter whose limits leave no choice, or of a type the
// editor gives no control, is left out as the load would refuse it.
TEST_F(ValueFileTest, TheSaveWritesOnlyWhatTheLoadTakes) {
    TreeNode& fixed = ParamTree.edit(2, 0, 6);
    fixed.Min = fixed.Max = 60;
    fixed.Value = 60;
    TreeNode& unknown = ParamTree.edit(2, 0, 8);
    unknown.Type = 9;
    unknown.Value = 230;
    const QString path = dir.file(QStringLiteral("agree.par"));
    ScrivoFile_ValoriParametri(path);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    EXPECT_FALSE(saved.contains("P,02,00,06,")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("P,02,00,08,")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("P,02,00,01,"));
}

// A parameter of a type the editor gives no control keeps what was read through a value file and
// every bulk value, as a locked row does.
TEST_F(ValueFileTest, ATypeWithoutAControlKeepsWhatWasRead) {
    TreeNode& unknown = ParamTree.edit(2, 0, 8);
    unknown.Type = 9;
    unknown.Value = 230;
    EXPECT_FALSE(ParametroModificabile(2, 0, 8));
    EXPECT_TRUE(LeggoFile_ValoriParametri(valueFile({"    P,02,00,08,#,1,$,X"})));
    EXPECT_EQ(ParamTree.node(2, 0, 8).Value, 230);
    for (const auto bulk : {&ImpostoDefault, &ImpostoMin, &ImpostoMax}) {
        bulk(2);
        EXPECT_EQ(ParamTree.node(2, 0, 8).Value, 230);
    }
}

// A text with the other characters of a record line (semicolons, quotes, apostrophes, blanks)
// comes back as it was saved. A name the reader does not take back may hold a comma and does not
// stop the save; the model the "I" line names is taken back, and one it cannot hold does, as the
// load would refuse the file.
TEST_F(ValueFileTest, TextsAndTheModelComeBackAsSaved) {
    ParamTree.edit(5, 0, 6).ValueText = "A;B \"C\" 'D'";
    ParamTree.edit(5, 0, 0).Text[0] = "Menu, five";
    const QString path = dir.file(QStringLiteral("texts.par"));
    ScrivoFile_ValoriParametri(path);
    ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
    ASSERT_TRUE(LeggoFile_ValoriParametri(path)) << messages().join('|').toStdString();
    EXPECT_EQ(ParamTree.node(5, 0, 6).ValueText, QByteArray("A;B \"C\" 'D'"));

    ParamTree.Model = QStringLiteral("TARV,8");
    const QString other = dir.file(QStringLiteral("model.par"));
    ScrivoFile_ValoriParametri(other);
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_EQ(messages(), QStringList{GetText(8633) + QStringLiteral("\nI TARV,8\n") + other});
}

// Values of a file that names no model could belong to any controller: such a file is refused
// before anything is taken, and so is a structure file without its model.
TEST_F(ValueFileTest, AFileThatNamesNoModelIsRefusedBeforeAnythingIsTaken) {
    const QByteArray withoutModel =
        "',File valore parametri\r\nE,BegFile,\r\n    P,02,00,01,#,900,$,CT\r\nE,EndFile,\r\n";
    const QString path = writeFile(QStringLiteral("anonymous.par"), withoutModel);
    ParamTree.MenuChanged[2] = true;
    EXPECT_FALSE(LeggoFile_ValoriParametri(path));
    EXPECT_EQ(messages(), QStringList{GetText(8631) + QLatin1Char('\n') + path});
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 500);
    EXPECT_FALSE(ParamTree.MenuFromFile[2]);
    EXPECT_TRUE(ParamFileHeader[1].FileName.isEmpty());

    // A Tarv 8 value file without its line loads into no Nesk 5 tree either.
    useNesk();
    LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_13_01.dat")));
    ASSERT_TRUE(ParamTree.Loaded);
    const int32_t code = ParamTree.node(2, 0, 2).Value;
    prompts.shown.clear();
    EXPECT_FALSE(LeggoFile_ValoriParametri(writeFile(
        QStringLiteral("tarv.par"),
        "E,BegFile,\r\nM,02,$,Measure\r\n    P,02,00,02,#,1,$,CT secondary\r\nE,EndFile,\r\n")));
    EXPECT_EQ(ParamTree.node(2, 0, 2).Value, code);

    QByteArray structure;
    {
        QFile f(shipped(QStringLiteral("ParStr_13_01.dat")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        structure = f.readAll();
    }
    const qsizetype from = structure.indexOf("\nI,");
    structure.remove(from + 1, structure.indexOf('\n', from + 1) - from);
    const QString nameless = writeFile(QStringLiteral("nameless.dat"), structure);
    prompts.shown.clear();
    LeggoFile_StrutturaParametri(nameless);
    EXPECT_EQ(messages(), QStringList{GetText(8631) + QLatin1Char('\n') + nameless});
}

// The values in the tree belong to the structure loaded, whatever controller is picked since: a
// save names the structure's model, and a load takes only a file of that model.
TEST_F(ValueFileTest, ValuesBelongToTheStructuresModelWhateverControllerIsPicked) {
    ParamTree.edit(2, 0, 1).Value = 1250;
    useNesk();  // a Nesk 5 picked while the Tarv 8 tree is open
    const QString path = dir.file(QStringLiteral("picked.par"));
    ScrivoFile_ValoriParametri(path);
    EXPECT_EQ(ParamFileHeader[1].ModelName, QStringLiteral("TARV 8"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(",1,TARV 8,"));

    const QString nesk = valueFile({"    P,02,00,01,#,700,$,CT"}, "NESK 5");
    EXPECT_FALSE(LeggoFile_ValoriParametri(nesk));
    EXPECT_EQ(messages(), QStringList{GetText(2203) + QLatin1Char('\n') + nesk});
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 1250);
}

// What the window does not let the operator set at his level keeps what was read: a value file
// does not replace it, and neither do the bulk values.
TEST_F(ValueFileTest, ParametersTheLevelMayNotSetKeepTheirValues) {
    CustomSettings.CtrlDir = true;
    AccessLevel = 0;
    ParamTree.edit(5, 0, 1).Value = 7;  // the address, edited at the advanced level only
    ParamTree.edit(6, 0, 1).Value = 1;  // hidden
    EXPECT_TRUE(LeggoFile_ValoriParametri(
        valueFile({"    P,05,00,01,#,1,$,Address", "    P,06,00,01,#,0,$,Counter reset",
                   "    P,05,00,02,#,2,$,Baud rate"})));
    EXPECT_EQ(ParamTree.node(5, 0, 1).Value, 7);
    EXPECT_EQ(ParamTree.node(6, 0, 1).Value, 1);
    EXPECT_EQ(ParamTree.node(5, 0, 2).Value, 2);

    ImpostoDefault(0);
    EXPECT_EQ(ParamTree.node(5, 0, 1).Value, 7);
    EXPECT_EQ(ParamTree.node(6, 0, 1).Value, 1);
    EXPECT_EQ(ParamTree.node(5, 0, 2).Value, 1);
}

// The structure loaded is of parameter revision 1; the controller picked since is of revision 2.
// A value file of revision 2 would lay its values into the places of revision 1: it is of
// another revision than the structure that takes its values, and the operator is asked first.
TEST_F(ValueFileTest, AFileOfAnotherRevisionThanTheStructureIsAskedAbout) {
    ASSERT_EQ(ParamTree.ParRevision, 1);
    InstrumentTable[1].ParRevision = 2;
    prompts.answer(PromptAnswer::No);
    const QString path = valueFile({"    P,02,00,01,#,1250,$,CT"}, "TARV 8", "2");
    EXPECT_FALSE(LeggoFile_ValoriParametri(path));
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 500);
}

}  // namespace
}  // namespace pelm::test
