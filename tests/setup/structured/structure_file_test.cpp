/*
 * Tests for reading, writing and locating the parameter structure file.
 * LeggoFile_StrutturaParametri parses a framed text file into the global ParamTree and
 * ParamFileHeader. ScrivoFile_StrutturaParametri writes the tree back in the same record layout,
 * and PercorsoFileStruttura and PercorsoFileStrutturaGenerata pick the paths from InstrumentTable.
 * Each test builds file bytes with the fixture helpers, writes them into the fixture's folder,
 * calls the reader or writer, and then checks the tree, the header and the messages caught by the
 * prompts recorder. Settings such as CustomSettings, StructuredSettings and InstrumentTable are
 * set before a call because the results checked here change with them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <tuple>

#include "setup/structured/CodePages.h"
#include "setup/structured/ParamAccess.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructuredFixture.h"
#include "support/RefusedInPlace.h"

namespace pelm::test {
namespace {

// Fixture that adds builders for structure file bytes and a way to start from the shipped
// structure on top of StructuredTest's folder, prompts recorder and globals.
class StructureFileTest : public StructuredTest {
  protected:
    // A whole structure file for the Tarv 8 around the given lines (CR LF each).
    static QByteArray framed(const QList<QByteArray>& body, const QByteArray& model = "TARV 8") {
        // The opening comment, the begin marker and the info record; the model name is the sixth
        // comma field of the info record, so a test can swap in another model to be refused.
        QList<QByteArray> lines = {"',File struttura parametri", "E,BegFile,",
                                   "I,1.0.0,01,1,0," + model + ",today,PELM,Nerbis Electric,"};
        lines += body;
        lines.append("E,EndFile,");
        // Joining with CR LF and adding one more CR LF at the end leaves the end marker terminated
        // like every other line.
        return lines.join("\r\n") + "\r\n";
    }

    // Builds an indented parameter record: numbers are menu, submenu and parameter; limits are
    // min, max and default. The default rest holds, in order, the spare flag, type, unit, access,
    // bit-7 flag, spare byte, decimals, "$", text id and the language 0 name, as the written
    // layout test below lays them out.
    static QByteArray param(const QByteArray& numbers, const QByteArray& limits,
                            const QByteArray& rest = "False,0,0,0,False,0,0,$,7,Name") {
        return "    P," + numbers + ",#," + limits + "," + rest;
    }

    // Starts a case from a loaded tree so a failing read can be seen to clear it. Clearing the
    // prompts afterwards makes later message counts see only the call under test. A failed ASSERT
    // here ends only this helper, not the calling test.
    void loadShippedTarv() {
        LeggoFile_StrutturaParametri(shipped("ParStr_10_01.dat"));
        ASSERT_TRUE(ParamTree.Loaded);
        prompts.shown.clear();
    }
};

// Every fatal failure shows exactly one critical prompt, titled with text 104, whose body is the
// error text, a newline and the path, and it leaves the tree empty even though a full tree was
// loaded just before.
TEST_F(StructureFileTest, FailuresShowTheirErrorAndLeaveNoTreeBehind) {
    struct Case {
        const char* what;
        std::optional<QByteArray> content;  // nothing: no file at the path
        int error;
    };
    // A valid menu record, so the cases fail on their framing and not for an empty body.
    const QByteArray menu = "M,01,$,1,Menu";
    // A leading blank before the begin marker counts as no begin marker at all, so it gets the
    // same error as a file holding only a comment and a menu.
    const std::vector<Case> cases = {
        {"no file", std::nullopt, 180},
        {"comment only", QByteArray("',only a comment\r\nM,01,$,1,Menu\r\n"), 2567},
        {"begin marker indented", QByteArray(" E,BegFile,\r\nM,01,$,1,Menu\r\nE,EndFile,\r\n"),
         2567},
        {"no end",
         QByteArray("E,BegFile,\r\n" + menu + "\r\n" + param("01,00,01", "0,10,5") + "\r\n"), 2143},
        {"other model", framed({menu}, "NESK 5"), 2203},
    };
    for (const Case& c : cases) {
        // Reloaded on every pass, because each failing read wipes the tree that the next case
        // needs to see cleared.
        loadShippedTarv();
        // A case without content points at a name never written, giving the missing-file error.
        const QString path = c.content ? writeFile(QStringLiteral("case.dat"), *c.content)
                                       : dir.file(QStringLiteral("missing.dat"));
        LeggoFile_StrutturaParametri(path);
        ASSERT_EQ(messages().size(), 1) << c.what;
        EXPECT_EQ(messages()[0], GetText(c.error) + QLatin1Char('\n') + path) << c.what;
        EXPECT_EQ(prompts.shown[0].title, GetText(104));
        EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Critical);
        EXPECT_FALSE(ParamTree.Loaded) << c.what;
        EXPECT_EQ(ParamTree.MenuCount, 0) << c.what;
        // A node reached through the shipped tree reads a zero default, so none of the earlier
        // tree survives the failed read.
        EXPECT_EQ(ParamTree.node(2, 0, 1).Default, 0) << c.what;
        // Removed so the next case's file is written fresh.
        QFile::remove(path);
    }

    prompts.shown.clear();
    // An empty path still gives the missing-file text, with nothing after the newline where the
    // path would be.
    LeggoFile_StrutturaParametri(QString());
    EXPECT_EQ(messages(), QStringList{GetText(180) + QLatin1Char('\n')});
}

// A FIFO or a folder where the operator chose a structure file is refused without waiting on
// it, and the message names the file and why it was not read.
TEST_F(StructureFileTest, AFileThatIsNoRegularFileIsNamedWithTheReason) {
    // Each kind makes a non-regular entry at the chosen path; SCOPED_TRACE tags any failure with
    // the kind's name.
    for (const RefusedInPlace::Kind kind : kRefusedKinds) {
        SCOPED_TRACE(RefusedInPlace::name(kind));
        loadShippedTarv();
        const QString path = dir.file(QStringLiteral("refused.dat"));
        // The object makes the entry at the path; made() must hold, or the read would test a plain
        // missing file instead.
        const RefusedInPlace refused(kind, path);
        ASSERT_TRUE(refused.made());
        LeggoFile_StrutturaParametri(path);
        // Three lines: the missing-file text, the path, and the reason the refused object reports
        // for not reading it.
        EXPECT_EQ(messages(), QStringList{GetText(180) + QLatin1Char('\n') + path +
                                          QLatin1Char('\n') + refused.reason()});
        EXPECT_FALSE(ParamTree.Loaded);
    }
}

// A file refused for its model or for lacking an end marker must not overwrite ParamFileHeader,
// which keeps the model and file name of the shipped load.
TEST_F(StructureFileTest, ARefusedFileLeavesTheHeaderAlone) {
    loadShippedTarv();
    const std::vector<std::pair<const char*, QByteArray>> refused = {
        {"other model", framed({}, "NESK 5")},
        {"no end", framed({"M,01,$,1,Menu"}).replace("E,EndFile,", "'")},
    };
    for (const auto& [what, content] : refused) {
        LeggoFile_StrutturaParametri(writeFile(QStringLiteral("nesk.dat"), content));
        EXPECT_EQ(ParamFileHeader[0].ModelName, QStringLiteral("TARV 8")) << what;
        EXPECT_EQ(ParamFileHeader[0].FileName, QStringLiteral("ParStr_10_01.dat")) << what;
    }

    // With ExemptModel set to the current model name, a file of another model loads without any
    // message, and the header then takes that file's model and name. An empty body is enough for
    // Loaded.
    StructuredSettings.ExemptModel = QStringLiteral("TARV 8");
    prompts.shown.clear();
    const QString path = writeFile(QStringLiteral("nesk.dat"), framed({}, "NESK 5"));
    LeggoFile_StrutturaParametri(path);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(ParamTree.Loaded);
    EXPECT_EQ(ParamFileHeader[0].ModelName, QStringLiteral("NESK 5"));
    EXPECT_EQ(ParamFileHeader[0].FileName, QStringLiteral("nesk.dat"));
}

// A parameter number the file leaves out, or gives on a line that is refused, would stand in
// the tree without type or limits and go to the controller with the others: the structure is
// refused whole.
TEST_F(StructureFileTest, AParameterWithoutItsLineRefusesTheStructure) {
    // The middle parameter is either absent or given with a non-numeric min and only two limits,
    // which makes its line damaged.
    const std::vector<std::pair<const char*, QByteArray>> middles = {
        {"left out", QByteArray()},
        {"refused", param("01,00,02", "x,10")},
    };
    for (const auto& [what, middle] : middles) {
        loadShippedTarv();
        // Parameters 1 and 3 around the middle one, so the only fault is the hole at number 2.
        QList<QByteArray> body = {"M,01,$,1,Menu", param("01,00,01", "0,10,5")};
        if (!middle.isEmpty()) {
            body.append(middle);
        }
        body.append(param("01,00,03", "0,10,5"));
        const QString path = writeFile(QStringLiteral("gap.dat"), framed(body));
        LeggoFile_StrutturaParametri(path);
        EXPECT_FALSE(ParamTree.Loaded) << what;
        EXPECT_EQ(ParamTree.MenuCount, 0) << what;
        ASSERT_FALSE(messages().isEmpty()) << what;
        // In the refused case the damaged-line list is shown first, so only the last message is
        // checked for the structure refusal.
        EXPECT_EQ(messages().back(), GetText(2143) + QLatin1Char('\n') + path) << what;
    }
}

// The second parameter's max of 200 means 201 list items, which is refused. Its own line and both
// item lines under it are skipped, so the count is 3. Line numbers: 1 comment, 2 begin, 3 info, 4
// menu, 5 and 6 and 7 the kept switch and its items, 8 to 10 the refused list and its items.
TEST_F(StructureFileTest, ItemsOfARefusedParameterAreSkippedAndCounted) {
    const QList<QByteArray> body = {
        "M,01,$,1,Menu",
        param("01,00,01", "0,1,0", "False,2,0,0,False,0,0,$,7,Switch"),
        "      L,00,$,0,Off",
        "      L,01,$,0,On",
        param("01,00,02", "0,200,0", "False,6,0,0,False,0,0,$,7,List"),  // line 8: 201 items
        "      L,00,$,0,Damaged",
        "      L,01,$,0,Damaged",
    };
    LeggoFile_StrutturaParametri(writeFile(QStringLiteral("items.dat"), framed(body)));
    ASSERT_TRUE(ParamTree.Loaded);
    // Only the first parameter stays; no number follows the refused one, so no hole refuses the
    // whole structure.
    EXPECT_EQ(ParamTree.ParamCount(1, 0), 1);
    const TreeNode& kept = ParamTree.node(1, 0, 1);
    ASSERT_EQ(kept.Items.size(), 2U);
    EXPECT_EQ(kept.item(0).Text[0], QByteArray("Off"));
    // The item was given only in language 0, yet language 9 reads the same text.
    EXPECT_EQ(kept.item(1).Text[9], QByteArray("On"));
    ASSERT_EQ(messages().size(), 1);
    // The damaged-line message starts with text 7401, a blank and the count of skipped lines,
    // followed by one "\nline: " entry per line.
    EXPECT_TRUE(messages()[0].startsWith(GetText(7401) + QStringLiteral(" 3\n")));
    for (const int line : {8, 9, 10}) {
        EXPECT_TRUE(messages()[0].contains(QStringLiteral("\n%1: ").arg(line))) << line;
    }
}

TEST_F(StructureFileTest, DamagedLinesAreSkippedAndListedWithTheirNumbers) {
    // The test names give the limits: menu 31, submenu 0 or 37, parameter 0 or 51, and item 129
    // are refused, as are non-numeric fields, out-of-range doubles, trailing junk in a number,
    // flags that are neither Boolean nor number, and records missing their trailing fields.
    const std::vector<std::pair<const char*, QByteArray>> damaged = {
        {"menu above 30", "M,31,$,1,Menu"},
        {"menu not a number", "M,x1,$,1,Menu"},
        {"menu text id missing", "M,02"},
        {"submenu above 36", "  S,01,37,$,0,Sub"},
        {"submenu 0", "  S,01,00,$,0,Sub"},
        {"parameter above 50", param("01,00,51", "0,10,5")},
        {"parameter 0", param("01,00,00", "0,10,5")},
        {"parameter without decimals", "    P,01,00,02,#,0,10,5,False,0,0,0,False,0"},
        {"limit not a number", param("01,00,02", "zero,10,5")},
        {"list of 200 items", param("01,00,02", "0,200,0", "False,6,0,0,False,0,0,$,7,List")},
        {"text id beyond 16 bits", param("01,00,02", "0,10,5", "False,0,0,0,False,0,0,$,40000,N")},
        {"flag neither Boolean nor number",
         param("01,00,02", "0,10,5", "maybe,0,0,0,False,0,0,$,7,N")},
        {"default beyond the range of numbers", param("01,00,02", "0,10,1e400")},
        {"default with damage inside", param("01,00,02", "0,10,5x0")},
        {"limit beyond the range of numbers", param("01,00,02", "-1e400,10,5")},
        {"submenu of a menu no line named", "  S,02,01,$,0,Sub"},
        {"parameter of a menu no line named", param("02,00,01", "0,10,5")},
        {"parameter of a submenu no line named", param("01,01,01", "0,10,5")},
        {"item above 128", "      L,129,$,0,Item"},
        {"item without text id", "      L,01"},
    };
    for (const auto& [what, line] : damaged) {
        const QList<QByteArray> body = {"M,01,$,1,Menu", param("01,00,01", "0,10,5"), line};
        const QString path = writeFile(QStringLiteral("damaged.dat"), framed(body));
        prompts.shown.clear();
        LeggoFile_StrutturaParametri(path);
        // One bad line is only a warning: the tree still loads with one menu, its one parameter
        // and no submenu from a refused submenu line.
        EXPECT_TRUE(ParamTree.Loaded) << what;
        EXPECT_EQ(ParamTree.MenuCount, 1) << what;
        EXPECT_EQ(ParamTree.ParamCount(1, 0), 1) << what;
        EXPECT_EQ(ParamTree.SubmenuCount(1), 0) << what;
        ASSERT_EQ(messages().size(), 1) << what;
        EXPECT_TRUE(messages()[0].startsWith(GetText(7401) + QStringLiteral(" 1\n"))) << what;
        EXPECT_TRUE(messages()[0].contains(QStringLiteral("\n6: "))) << what;
        EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Warning) << what;
    }
}

// A menu or parameter numbered again, or one before it, takes the later ones out of the tree
// in no order of lines: the tree holds every parameter the file gives, the last line of each.
TEST_F(StructureFileTest, LinesNumberedBackTakeNothingAway) {
    // Parameter 1 of menu 1 is given twice, with max 10 and then 30, and menu 1 is named again
    // after menu 2. The later lines overwrite without dropping menu 2 or parameter 2, and without
    // any message.
    const QList<QByteArray> body = {
        "M,01,$,1,Menu",
        param("01,00,01", "0,10,5"),
        param("01,00,02", "0,20,5"),
        param("01,00,01", "0,30,5"),
        "M,02,$,1,Second",
        param("02,00,01", "0,40,5"),
        "M,01,$,1,Menu again",
    };
    LeggoFile_StrutturaParametri(writeFile(QStringLiteral("back.dat"), framed(body)));
    ASSERT_TRUE(ParamTree.Loaded);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(ParamTree.MenuCount, 2);
    EXPECT_EQ(ParamTree.ParamCount(1, 0), 2);
    EXPECT_EQ(ParamTree.ParamCount(2, 0), 1);
    EXPECT_EQ(ParamTree.node(1, 0, 1).Max, 30);
    EXPECT_EQ(ParamTree.node(1, 0, 2).Max, 20);
    EXPECT_EQ(ParamTree.node(2, 0, 1).Max, 40);
}

TEST_F(StructureFileTest, ItemBeforeAnyParameterIsRefused) {
    const QString path = writeFile(
        QStringLiteral("items.dat"),
        framed({"M,01,$,1,Menu", "      L,00,$,0,Stray",
                param("01,00,01", "0,1,0", "False,2,0,0,False,0,0,$,7,L"), "      L,00,$,0,Off",
                "      L,01,$,0,On", "M,02,$,2,Next", "      L,02,$,0,Stray"}));
    LeggoFile_StrutturaParametri(path);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("\n5: ")));
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("\n10: ")));
    // TestoLista takes menu, submenu, parameter, item and language; item 1 of 1.0.1 is the "On"
    // line.
    EXPECT_EQ(TestoLista(1, 0, 1, 1, 0), QStringLiteral("On"));
    // The stray item after menu 2 is not attached to menu 2's own node.
    EXPECT_TRUE(ParamTree.node(2, 0, 0).item(2).Text[0].isEmpty());
}

TEST_F(StructureFileTest, KindsFrameAndLinesAfterTheEnd) {
    // A menu before the begin marker is not read, a line opening with blanks and an empty line are
    // passed over, an unknown kind appears, and a menu after the end marker, ended by LF alone, is
    // still read.
    const QByteArray bytes =
        "M,05,$,1,Before the frame\r\n"
        "E,BegFile,\r\n"
        "I,1.0.0,01,1,0,TARV 8,today,PELM,N,\r\n"
        "   ,ignored\r\n"
        "\r\n"
        "X,what\r\n"
        "M,01,$,1,First\r\n"
        "E,EndFile,\r\n"
        "M,02,$,2,After the end\n";  // LF alone is read too
    LeggoFile_StrutturaParametri(writeFile(QStringLiteral("kinds.dat"), bytes));
    // The whole file raises one beep and no message, so none of these lines counts as damaged.
    EXPECT_EQ(prompts.beeps(), 1);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(ParamTree.MenuCount, 2);
    EXPECT_EQ(ParamTree.Text(2, 0, 0, 0), QStringLiteral("After the end"));
    EXPECT_TRUE(ParamTree.Text(5, 0, 0, 0).isEmpty());
}

TEST_F(StructureFileTest, NamesFallBackToLanguageZeroAndPlaceholders) {
    // Parameters 1 to 4 fill the numbers below 5 and 6; without them the holes would refuse the
    // structure. The names exercise empty, missing and partial language fields.
    const QList<QByteArray> body = {
        "M,03,$,1,Menu,,Menu FR",
        "  S,03,02,$,0,Sub",
        param("03,02,01", "0,9,0"),
        param("03,02,02", "0,9,0"),
        param("03,02,03", "0,9,0"),
        param("03,02,04", "0,9,0"),
        param("03,02,05", "0,1,0", "False,6,0,0,False,0,0,$,7,,Italiano"),
        "      L,00,$,4,Off",
        "      L,01,$,5",
        param("03,02,06", "0,9,0", "False,0,0,0,False,0,0,$,8"),
    };
    LeggoFile_StrutturaParametri(writeFile(QStringLiteral("names.dat"), framed(body)));
    // Language 1 is empty in the menu record and falls back to language 0, while language 2 keeps
    // its own text and language 9 falls back too.
    EXPECT_EQ(ParamTree.Text(3, 0, 0, 1), QStringLiteral("Menu"));
    EXPECT_EQ(ParamTree.Text(3, 0, 0, 2), QStringLiteral("Menu FR"));
    EXPECT_EQ(ParamTree.Text(3, 0, 0, 9), QStringLiteral("Menu"));
    // When language 0 itself is empty there is nothing to fall back to, so languages 0 and 2 stay
    // empty while language 1 keeps its text.
    EXPECT_EQ(ParamTree.Text(3, 2, 5, 0), QString());  // an empty name stays empty
    EXPECT_EQ(ParamTree.Text(3, 2, 5, 1), QStringLiteral("Italiano"));
    EXPECT_EQ(ParamTree.Text(3, 2, 5, 2), QString());
    for (int k = 0; k < kLanguages; ++k) {
        EXPECT_EQ(TestoLista(3, 2, 5, 0, k), QStringLiteral("Off")) << k;
        // An item with no text gets the placeholder "Empty" followed by its
        // menu.submenu.parameter.item numbers in every language; a parameter with no name gets the
        // same with three numbers.
        EXPECT_EQ(TestoLista(3, 2, 5, 1, k), QStringLiteral("Empty 3.2.5.1")) << k;
        EXPECT_EQ(ParamTree.Text(3, 2, 6, k), QStringLiteral("Empty 3.2.6")) << k;
    }
    EXPECT_EQ(ParamTree.node(3, 2, 5).item(0).TextId, 4);
    // SetupXState keeps the numbers of the last records read: menu 3, submenu 2 and parameter 6.
    // FileItem stays at 1 from the last item line, since parameter 6 has none.
    EXPECT_EQ(SetupXState.FileMenu, 3);
    EXPECT_EQ(SetupXState.FileSubmenu, 2);
    EXPECT_EQ(SetupXState.FileParam, 6);
    EXPECT_EQ(SetupXState.FileItem, 1);
}

TEST_F(StructureFileTest, RelayMenuSubmenusCarryTheProgramsOutputName) {
    // Menu 26 is the relay menu; its submenu 3 has names in structure languages 0 to 2 only.
    LeggoFile_StrutturaParametri(
        writeFile(QStringLiteral("relay.dat"),
                  framed({"M,26,$,1,Relays", "  S,26,03,$,0,Relay,Relè,Relais"})));
    // Structure languages 0 to 3 take program languages 1 to 4: the fourth (Spanish) the German
    // name; the later ones repeat language 0.
    const QStringList names = {"Relay - Output 3",  "Relay - Uscita 3", "Relay - Sortie 3",
                               "Relay - Ausgang 3", "Relay - Output 3", "Relay - Output 3"};
    // Each program language's name is the structure name, " - ", a per-language output word and
    // the submenu number 3.
    for (int k = 0; k < names.size(); ++k) {
        EXPECT_EQ(ParamTree.Text(26, 3, 0, k), names[k]) << k;
    }
}

TEST_F(StructureFileTest, DefaultsBecomeCurrentValuesWithAPointForDecimals) {
    // A German default locale would read "2.5" with a comma as decimal separator; the file must
    // still be read with a point.
    QLocale::setDefault(QLocale(QLocale::German));
    const QList<QByteArray> body = {
        "M,01,$,1,Menu",
        param("01,00,01", "-0.5,10.25,2.5", "True,0,0,0,True,9,2,$,7,Half"),
        param("01,00,02", "0,4294967295,3232235876", "False,15,0,0,False,0,0,$,8,Address"),
        param("01,00,03", "0,0,Plant A", "False,26,0,0,False,0,0,$,9,Text"),
        param("01,00,04", "0,10,3.5", "False,9,0,0,False,0,0,$,10,Odd type"),
        param("01,00,05", "0,10", "False,0,0,0,False,0,0,$,11,No default"),
    };
    LeggoFile_StrutturaParametri(writeFile(QStringLiteral("defaults.dat"), framed(body)));
    // Restored right after the read, so the checks and later tests run under the C locale.
    QLocale::setDefault(QLocale::c());
    const TreeNode& half = ParamTree.node(1, 0, 1);
    EXPECT_EQ(half.Min, -0.5);
    EXPECT_EQ(half.Max, 10.25);
    EXPECT_EQ(half.Default, 2.5);
    // The current value is the default rounded to a whole number with halves to even: 2.5 becomes
    // 2 here, and 3.5 becomes 4 for parameter 4.
    EXPECT_EQ(half.Value, 2);  // halves to even
    EXPECT_TRUE(half.SpareFlag);
    EXPECT_TRUE(half.Bit7Flag);
    EXPECT_EQ(half.SpareByte, 9);
    EXPECT_EQ(half.Decimals, 2);
    // For type 15 the default 3232235876, above the signed 32-bit range, lands in ValueIp
    // unchanged.
    EXPECT_EQ(ParamTree.node(1, 0, 2).ValueIp, 3232235876.0);
    // For type 26 the third limit is taken as text, filling both the current and the default text.
    EXPECT_EQ(ParamTree.node(1, 0, 3).ValueText, QByteArray("Plant A"));
    EXPECT_EQ(ParamTree.node(1, 0, 3).DefaultText, QByteArray("Plant A"));
    EXPECT_EQ(ParamTree.node(1, 0, 4).Value, 4);
    // A record with only two limits reads a zero default.
    EXPECT_EQ(ParamTree.node(1, 0, 5).Default, 0);
}

// The writer gives every number with the digits that read back the same number: the widest
// limits stay within the range of numbers, and no decimal moves.
TEST_F(StructureFileTest, NumbersReadBackAsWritten) {
    struct Case {
        double min;
        double max;
        double fallback;
    };
    // The cases need the full 17 significant digits: the largest doubles, 0.1-based sums, 1e15 + 1
    // and a long fraction; any shorter form would read back as another double.
    const std::vector<Case> cases = {
        {-1.7976931348623157e308, 1.7976931348623157e308, 0},
        {0.1, 0.30000000000000004, 0.2},
        {-2147483648, 4294967295, 1e15 + 1},
        {1e-300, 1e22, 123456.78901234567},
    };
    // The tree is built by hand in place of a read: one menu with four parameters in submenu 0,
    // each given only its limits.
    ParamTree.MenuCount = 1;
    ParamTree.SetParamCount(1, 0, static_cast<uint8_t>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        TreeNode& n = ParamTree.edit(1, 0, static_cast<int>(i) + 1);
        n.Min = cases[i].min;
        n.Max = cases[i].max;
        n.Default = cases[i].fallback;
    }
    const QString path = dir.file(QStringLiteral("numbers.dat"));
    ScrivoFile_StrutturaParametri(path);
    LeggoFile_StrutturaParametri(path);
    // On failure, the messages joined with '|' are printed to show what the reader objected to.
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    ASSERT_EQ(ParamTree.ParamCount(1, 0), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const TreeNode& n = ParamTree.node(1, 0, static_cast<int>(i) + 1);
        EXPECT_EQ(n.Min, cases[i].min) << i;
        EXPECT_EQ(n.Max, cases[i].max) << i;
        EXPECT_EQ(n.Default, cases[i].fallback) << i;
    }
}

TEST_F(StructureFileTest, CustomerFirmRuleReplacesTarvAccessBytes) {
    // Menus 7, 14 and 22 each hold one parameter; only the one in menu 14 carries access 5 in the
    // file, and the others carry 0.
    const QList<QByteArray> body = {
        "M,07,$,1,Seven",      param("07,00,01", "0,1,0"),
        "M,14,$,2,Fourteen",   param("14,00,01", "0,1,0", "False,0,0,5,False,0,0,$,7,N"),
        "M,22,$,3,Twenty-two", param("22,00,01", "0,1,0"),
    };
    const QString path = writeFile(QStringLiteral("firm.dat"), framed(body));
    struct Case {
        QString company;
        QString ruleCompany;
        uint8_t family;
        std::array<uint8_t, 3> access;  // menus 7, 14, 22
    };
    // The cases show the rule applies only when ComName equals AccessRuleCompany and the
    // instrument family is 3. It then gives menus 7 and 22 access 1 and menu 14 access 0. In any
    // other case the file's 0, 5, 0 stays.
    const std::vector<Case> cases = {
        {"Sarvel", "Sarvel", 3, {1, 0, 1}},
        {"Sarvel", "Sarvel", 4, {0, 5, 0}},
        {"Nerbis Electric", "Sarvel", 3, {0, 5, 0}},
        {"Other", "Other", 3, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        CustomSettings.ComName = c.company;
        StructuredSettings.AccessRuleCompany = c.ruleCompany;
        InstrumentTable[1].DeviceType = c.family;
        // The same family name is set for either family, so the file's model is still accepted and
        // only the family number differs between the first two cases.
        CustomSettings.FamilyName[c.family] = QStringLiteral("TARV ");
        LeggoFile_StrutturaParametri(path);
        EXPECT_EQ(ParamTree.node(7, 0, 1).Access, c.access[0]) << c.company.toStdString();
        EXPECT_EQ(ParamTree.node(14, 0, 1).Access, c.access[1]) << c.company.toStdString();
        EXPECT_EQ(ParamTree.node(22, 0, 1).Access, c.access[2]) << c.company.toStdString();
    }
}

TEST_F(StructureFileTest, SubmenuAccessComesFromItsParameters) {
    // Builds the record tail with the given access byte in the fourth field.
    const auto rest = [](int access) {
        return "False,0,0," + QByteArray::number(access) + ",False,0,0,$,7,N";
    };
    const QList<QByteArray> body = {
        "M,01,$,1,Menu",
        "  S,01,01,$,0,Mixed",
        param("01,01,01", "0,1,0", rest(1)),
        param("01,01,02", "0,1,0", rest(0)),
        "  S,01,02,$,0,Locked",
        param("01,02,01", "0,1,0", rest(1)),
        param("01,02,02", "0,1,0", rest(3)),
        "  S,01,03,$,0,Seen only",
        param("01,03,01", "0,1,0", rest(4)),
    };
    const QString path = writeFile(QStringLiteral("access.dat"), framed(body));
    // With CtrlDir on, a submenu takes the last parameter's byte only when every parameter is
    // restricted. Mixed has a 0 and stays 0, Locked holds 1 and 3 and gets 3, and one parameter at
    // 4 still leaves its submenu at 0.
    CustomSettings.CtrlDir = true;
    LeggoFile_StrutturaParametri(path);
    EXPECT_EQ(ParamTree.node(1, 1, 0).Access, 0);
    EXPECT_EQ(ParamTree.node(1, 2, 0).Access, 3);  // all restricted: the last one's byte
    EXPECT_EQ(ParamTree.node(1, 3, 0).Access, 0);  // seeing is not tested here

    // With CtrlDir off, the same file leaves even the fully restricted submenu at 0.
    CustomSettings.CtrlDir = false;
    LeggoFile_StrutturaParametri(path);
    EXPECT_EQ(ParamTree.node(1, 2, 0).Access, 0);
}

TEST_F(StructureFileTest, WrittenFileHasTheRecordLayout) {
    // A one-menu, one-submenu, one-parameter tree is set by hand, and the bytes the writer
    // produces are compared line by line.
    ParamTree.MenuCount = 1;
    ParamTree.SetSubmenuCount(1, 1);
    ParamTree.SetParamCount(1, 1, 1);
    TreeNode& menu = ParamTree.edit(1, 0, 0);
    menu.TextId = 40;
    for (int k = 0; k < kLanguages; ++k) {
        menu.Text[static_cast<size_t>(k)] = "Menu " + QByteArray::number(k);
    }
    // Semicolons, a blank and double quotes in a name go into the file unquoted, as the expected
    // submenu record shows.
    ParamTree.edit(1, 1, 0).Text.fill("Sub;one \"1\"");
    TreeNode& p = ParamTree.edit(1, 1, 1);
    // A short text list type, so the writer also emits the two item records below the parameter.
    p.Type = ParTypeShortTextList;
    p.Min = 0;
    p.Max = 1;
    p.Default = 1;
    p.Access = 5;
    p.Bit7Flag = true;
    p.SpareByte = 2;
    p.Decimals = 1;
    p.Unit = 101;
    p.TextId = 7;
    p.Text.fill("List");
    p.editItem(0).Text.fill("No");
    p.editItem(1).Text.fill("Yes");
    p.editItem(1).TextId = 9;

    const QString path = dir.file(QStringLiteral("written.dat"));
    ScrivoFile_StrutturaParametri(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Eleven CR LF lines split on '\n' leave twelve pieces, the last one empty, so every piece but
    // the last must end with CR.
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 12);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    }
    const QByteArray s = "Sub;one \"1\"";
    const QList<QByteArray> expected = {
        "',_||_ Nerbis Electric S.p.A. - File struttura parametri",
        "E,BegFile,",
        "',--------------------",
        "M,01,$,40,Menu 0,Menu 1,Menu 2,Menu 3,Menu 4,Menu 5,Menu 6,Menu 7,Menu 8,Menu 9,",
        "  S,01,01,$,0," + s + "," + s + "," + s + "," + s + "," + s + "," + s + "," + s + "," + s +
            "," + s + "," + s + ",",
        "    P,01,01,01,#,0,1,1,False,2,101,5,True,2,1,$,7,List,List,List,List,List,List,List,"
        "List,List,List,",
        "      L,00,$,0,No,No,No,No,No,No,No,No,No,No",
        "      L,01,$,9,Yes,Yes,Yes,Yes,Yes,Yes,Yes,Yes,Yes,Yes",
        "',--------------------",
        "E,EndFile,",
    };
    EXPECT_EQ(lines[0].chopped(1), expected[0]);
    EXPECT_EQ(lines[1].chopped(1), expected[1]);
    EXPECT_TRUE(lines[2].startsWith("I,")) << lines[2].toStdString();
    EXPECT_EQ(lines[2].split(',').size(), 10);
    for (int i = 3; i < 11; ++i) {
        EXPECT_EQ(lines[i].chopped(1), expected[i - 1]) << i;
    }
    // Writing also refreshes ParamFileHeader with file kind 0 and the instrument's model name.
    EXPECT_EQ(ParamFileHeader[0].FileKind, 0);
    EXPECT_EQ(ParamFileHeader[0].ModelName, QStringLiteral("TARV 8"));

    // With another ComName the opening comment line has no firm part.
    CustomSettings.ComName = QStringLiteral("Other");
    ScrivoFile_StrutturaParametri(path);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readLine().startsWith("',File struttura parametri\r\n"));
}

// Names, list texts and text defaults go into the file as they are and come back the same,
// semicolons, quotes and blanks included. A text the file's fields cannot hold (a comma, CR or LF
// in it) is not changed into another: the file is not written, the one in place stays, and the
// operator is told which text it was.
TEST_F(StructureFileTest, TextsComeBackAsTheTreeHeldThemOrTheFileIsNotWritten) {
    const auto build = [] {
        // Each call starts from an empty model, so a change made by one case never reaches the
        // next.
        ParamTree = ParamTreeModel{};
        ParamTree.MenuCount = 1;
        ParamTree.SetSubmenuCount(1, 1);
        ParamTree.SetParamCount(1, 1, 2);
        ParamTree.edit(1, 0, 0).Text.fill("Menu; \"one\"");
        ParamTree.edit(1, 1, 0).Text.fill(" it's  ");
        TreeNode& list = ParamTree.edit(1, 1, 1);
        list.Type = ParTypeShortTextList;
        list.Max = 1;
        list.Text.fill("List");
        list.editItem(0).Text.fill("No;never");
        list.editItem(1).Text.fill("\"Yes\"");
        TreeNode& text = ParamTree.edit(1, 1, 2);
        // Type 25 is given a text default and a text value, so both go through the writer and
        // reader.
        text.Type = 25;
        text.DefaultText = "A;B \"C\" 'D'";
        text.ValueText = text.DefaultText;
        text.Text.fill("Text");
    };
    build();
    // The tree as built is copied, since the read below replaces ParamTree.
    const ParamTreeModel written = ParamTree;
    const QString path = dir.file(QStringLiteral("texts.dat"));
    ScrivoFile_StrutturaParametri(path);
    ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    LeggoFile_StrutturaParametri(path);
    ASSERT_TRUE(ParamTree.Loaded) << messages().join('|').toStdString();
    // Checks the menu, submenu and both parameter nodes for the same texts in every language after
    // the round trip.
    for (const auto& [m, s2, p] : {std::tuple{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 1, 2}}) {
        EXPECT_EQ(ParamTree.node(m, s2, p).Text, written.node(m, s2, p).Text) << m << s2 << p;
    }
    EXPECT_EQ(ParamTree.node(1, 1, 1).item(0).Text, written.node(1, 1, 1).item(0).Text);
    EXPECT_EQ(ParamTree.node(1, 1, 1).item(1).Text, written.node(1, 1, 1).item(1).Text);
    EXPECT_EQ(ParamTree.node(1, 1, 2).DefaultText, written.node(1, 1, 2).DefaultText);
    // The bytes of the good file; each failed write below must leave exactly these bytes in place.
    const QByteArray before = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    struct Case {
        const char* where;
        std::function<void()> spoil;
        QString shown;
    };
    // Each case puts a comma, or CR LF, in one text. The expected message names the node as
    // menu.submenu.parameter, with an item number for a list text, or as "I" followed by the model
    // for the info record.
    const std::vector<Case> cases = {
        {"menu name", [] { ParamTree.edit(1, 0, 0).Text[3] = "Menu,3"; }, "1.0.0 Menu,3"},
        {"submenu name", [] { ParamTree.edit(1, 1, 0).Text[0] = "Sub\r\nmenu"; },
         "1.1.0 Sub\r\nmenu"},
        {"parameter name", [] { ParamTree.edit(1, 1, 2).Text[9] = "Text,9"; }, "1.1.2 Text,9"},
        {"list text", [] { ParamTree.edit(1, 1, 1).editItem(1).Text[1] = "Y,es"; }, "1.1.1.1 Y,es"},
        {"text default", [] { ParamTree.edit(1, 1, 2).DefaultText = "A,B"; }, "1.1.2 A,B"},
        {"model name", [] { CustomSettings.FamilyName[3] = QStringLiteral("TARV,"); }, "I TARV,8"},
    };
    for (const Case& c : cases) {
        build();
        c.spoil();
        prompts.shown.clear();
        ScrivoFile_StrutturaParametri(path);
        // The message is text 8633, the node and its text, then the path, each on its own line.
        EXPECT_EQ(messages(), QStringList{GetText(8633) + QLatin1Char('\n') + c.shown +
                                          QLatin1Char('\n') + path})
            << c.where;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << c.where;
        // The model case changes a setting that build() does not reset, so it is put back after
        // every case.
        CustomSettings.FamilyName[3] = QStringLiteral("TARV ");
    }
}

TEST_F(StructureFileTest, ShippedTreesRoundTripThroughAWrittenFile) {
    struct Shipped {
        QString file;
        uint8_t family;
        uint8_t model;
        uint8_t steps;
    };
    for (const Shipped& s :
         {Shipped{"ParStr_10_01.dat", 3, 10, 8}, Shipped{"ParStr_13_01.dat", 4, 13, 5}}) {
        // Family, model code and steps are set to match each shipped file, or its model would be
        // refused.
        InstrumentTable[1].DeviceType = s.family;
        InstrumentTable[1].ModelCode = s.model;
        InstrumentTable[1].ModelSteps = s.steps;
        CustomSettings.CtrlDir = true;
        LeggoFile_StrutturaParametri(shipped(s.file));
        ASSERT_TRUE(ParamTree.Loaded) << s.file.toStdString();
        const ParamTreeModel original = ParamTree;
        const QString path = dir.file(QStringLiteral("copy.dat"));
        ScrivoFile_StrutturaParametri(path);
        LeggoFile_StrutturaParametri(path);
        ASSERT_TRUE(ParamTree.Loaded);
        EXPECT_TRUE(messages().isEmpty());
        ASSERT_EQ(ParamTree.MenuCount, original.MenuCount);
        // All loops start at 0 so the menu and submenu nodes, not only parameters, are compared
        // field by field, items included.
        for (int m = 1; m <= original.MenuCount; ++m) {
            ASSERT_EQ(ParamTree.SubmenuCount(m), original.SubmenuCount(m));
            for (int s2 = 0; s2 <= original.SubmenuCount(m); ++s2) {
                ASSERT_EQ(ParamTree.ParamCount(m, s2), original.ParamCount(m, s2));
                for (int p = 0; p <= original.ParamCount(m, s2); ++p) {
                    const TreeNode& a = original.node(m, s2, p);
                    const TreeNode& b = ParamTree.node(m, s2, p);
                    const std::string at =
                        std::to_string(m) + "." + std::to_string(s2) + "." + std::to_string(p);
                    EXPECT_EQ(a.Text, b.Text) << at;
                    EXPECT_EQ(a.TextId, b.TextId) << at;
                    EXPECT_EQ(a.Access, b.Access) << at;
                    EXPECT_EQ(a.Type, b.Type) << at;
                    EXPECT_EQ(a.Min, b.Min) << at;
                    EXPECT_EQ(a.Max, b.Max) << at;
                    EXPECT_EQ(a.Default, b.Default) << at;
                    EXPECT_EQ(a.DefaultText, b.DefaultText) << at;
                    EXPECT_EQ(a.Value, b.Value) << at;
                    EXPECT_EQ(a.ValueIp, b.ValueIp) << at;
                    EXPECT_EQ(a.ValueText, b.ValueText) << at;
                    EXPECT_EQ(a.Unit, b.Unit) << at;
                    EXPECT_EQ(a.Decimals, b.Decimals) << at;
                    EXPECT_EQ(a.SpareFlag, b.SpareFlag) << at;
                    EXPECT_EQ(a.Bit7Flag, b.Bit7Flag) << at;
                    EXPECT_EQ(a.SpareByte, b.SpareByte) << at;
                    ASSERT_EQ(a.Items.size(), b.Items.size()) << at;
                    for (size_t i = 0; i < a.Items.size(); ++i) {
                        EXPECT_EQ(a.Items[i].Text, b.Items[i].Text) << at;
                        EXPECT_EQ(a.Items[i].TextId, b.Items[i].TextId) << at;
                    }
                }
            }
        }
    }
}

TEST_F(StructureFileTest, ShippedFilesFitTheirModelsAndCarryAllLanguages) {
    struct Shipped {
        QString file;
        uint8_t family;
        uint8_t model;
        uint8_t steps;
    };
    const std::vector<Shipped> files = {{"ParStr_10_01.dat", 3, 10, 8},
                                        {"ParStr_12_01.dat", 4, 12, 3},
                                        {"ParStr_13_01.dat", 4, 13, 5},
                                        {"ParStr_14_01.dat", 4, 14, 8}};
    // Every shipped file is tried against every instrument: only the matching one loads, and the
    // others show one message each.
    for (const Shipped& instrument : files) {
        InstrumentTable[1].DeviceType = instrument.family;
        InstrumentTable[1].ModelCode = instrument.model;
        InstrumentTable[1].ModelSteps = instrument.steps;
        for (const Shipped& file : files) {
            prompts.shown.clear();
            LeggoFile_StrutturaParametri(shipped(file.file));
            // Comparing addresses within the one vector tells the matching pair from the rest.
            const bool fits = &file == &instrument;
            EXPECT_EQ(ParamTree.Loaded, fits) << file.file.toStdString();
            EXPECT_EQ(messages().size(), fits ? 0 : 1) << file.file.toStdString();
        }
        // The shipped path follows the instrument's model code.
        EXPECT_EQ(PercorsoFileStruttura(), shipped(instrument.file));
    }
    // Back to the first instrument, whose shipped file carries texts in languages 6 to 8 with
    // non-Latin characters, read here as UTF-8 text.
    useTarv();
    LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
    EXPECT_EQ(ParamTree.Text(1, 0, 2, 6), QStringLiteral("Czas ponownego zał."));
    EXPECT_EQ(ParamTree.Text(1, 0, 2, 7), QStringLiteral("Doba opětov. připoj."));
    EXPECT_EQ(ParamTree.Text(2, 0, 0, 8), QStringLiteral("M02 Измерение"));
    EXPECT_EQ(TestoLista(3, 1, 2, 2, 8), QStringLiteral("Отключен"));
    EXPECT_EQ(ParamTree.Text(3, 12, 0, 0), QStringLiteral("Step 12"));
}

TEST_F(StructureFileTest, PathsPreferThePerUserCopy) {
    EXPECT_EQ(PercorsoFileStruttura(), shipped(QStringLiteral("ParStr_10_01.dat")));
    // The generated path sits in a Setup folder inside the fixture's folder, which the call
    // creates.
    const QString generated = PercorsoFileStrutturaGenerata();
    EXPECT_EQ(generated, dir.file(QStringLiteral("Setup/ParStr_10_01.dat")));
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("Setup"))).isDir());
    ParamTree.MenuCount = 1;
    // Once a written copy exists there, PercorsoFileStruttura prefers it to the shipped file.
    ScrivoFile_StrutturaParametri(generated);
    EXPECT_EQ(PercorsoFileStruttura(), generated);

    // Model code and revision, two digits each, name the shipped file: model 12 with revision 7
    // gives ParStr_12_07.dat.
    InstrumentTable[1].ParRevision = 7;
    InstrumentTable[1].ModelCode = 12;
    EXPECT_EQ(PercorsoFileStruttura(), shipped(QStringLiteral("ParStr_12_07.dat")));
    // These model codes have no structure file, so both path functions return an empty string.
    for (const uint8_t model : {0, 1, 4, 9, 15}) {
        InstrumentTable[1].ModelCode = model;
        EXPECT_TRUE(PercorsoFileStruttura().isEmpty()) << int(model);
        EXPECT_TRUE(PercorsoFileStrutturaGenerata().isEmpty()) << int(model);
    }
}

TEST_F(StructureFileTest, AFailedWriteIsReportedAndLeavesNoFile) {
    // The target folder does not exist, so the write cannot open its file.
    const QString path = dir.file(QStringLiteral("missing-folder/ParStr_10_01.dat"));
    ScrivoFile_StrutturaParametri(path);
    EXPECT_EQ(messages(), QStringList{GetText(7404) + QLatin1Char('\n') + path});
    EXPECT_FALSE(QFile::exists(path));
    // No file of any name is left in the fixture's folder after the failed write.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// The file holds no access byte of a menu or submenu: the reader gives each the one of its
// parameters. A tree whose submenu says otherwise would come back changed, so it is not written,
// and the operator is told which node.
TEST_F(StructureFileTest, ATreeThatWouldNotReadBackIsNotWritten) {
    loadShippedTarv();
    // The file stores no access for a submenu, so 5 set here would read back as something else;
    // the writer refuses and names node 3.1.0.
    ParamTree.edit(3, 1, 0).Access = 5;
    const QString changed = dir.file(QStringLiteral("changed.dat"));
    ScrivoFile_StrutturaParametri(changed);
    EXPECT_FALSE(QFile::exists(changed));
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QLatin1String("3.1.0"))) << shown[0].toStdString();

    // The shipped tree itself comes back whole.
    loadShippedTarv();
    const QString whole = dir.file(QStringLiteral("whole.dat"));
    ScrivoFile_StrutturaParametri(whole);
    EXPECT_TRUE(QFile::exists(whole));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

}  // namespace
}  // namespace pelm::test
