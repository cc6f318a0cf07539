#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScrollBar>

#include "base/TextFile.h"
#include "core/RequestDispatch.h"
#include "devices/main/PelmCommands.h"
#include "setup/pages/AlarmTable.h"
#include "setup/pages/AlarmTransfer.h"
#include "setup/pages/PagesFixture.h"
#include "setup/pages/ParFile.h"
#include "setup/pages/frmAlarmProp.h"
#include "sim/PelmSetupRegisters.h"
#include "sim/SimFault.h"
#include "state/CommandLineOptions.h"
#include "state/CoreFlags.h"
#include "support/RefusedInPlace.h"
#include "support/ScriptedFileDialogs.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

class ParFileTest : public PagesFixture {
  protected:
    ParFileTest() {
        rec_.ops.ScrivoDev_SetCosfi = &pelm::ScrivoDev_SetCosfi;
        rec_.ops.LoadParFile = &pelm::LoadParFile;
        static_cast<void>(MainWindow());
    }
    ~ParFileTest() override {
        if (frmAlarmProp* form = FindAlarmForm()) {
            delete form;
        }
        AlarmTable = {};
    }

    // Saves the simulated Pelm's setup into a new file of the scratch folder.
    QString Save(const QString& name = QStringLiteral("setup.par")) {
        const QString path = folder_.file(name);
        dialogs_.choose(path);
        SaveParFile();
        return path;
    }

    [[nodiscard]] int Writes() const {
        int n = 0;
        for (const QString& r : Requests()) {
            n += r.startsWith(QLatin1String("6:")) || r.startsWith(QLatin1String("16:")) ? 1 : 0;
        }
        return n;
    }

    TempDir folder_;
    ScriptedFileDialogs dialogs_;
};

TEST_F(ParFileTest, SavedFileHoldsEverySectionInItsColumns) {
    const QString path = Save();
    const auto lines = readTextLines(path);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->at(0).mid(29), QStringLiteral("[NRE=12]  [PAR=00]  [HWR=00]"));
    EXPECT_TRUE(lines->at(0).startsWith(QLatin1String("[ID=")));
    EXPECT_EQ(lines->at(1), QStringLiteral("[SETPOINT]"));
    EXPECT_EQ(lines->at(2), QStringLiteral("0.95 IND"));
    EXPECT_EQ(lines->at(3), QStringLiteral("[BASE SETUP]"));
    EXPECT_EQ(lines->at(4), QStringLiteral("P.01     30"));
    EXPECT_EQ(lines->at(5), QStringLiteral("P.02     2500"));
    EXPECT_TRUE(lines->contains(QStringLiteral("P.18     100000")));
    EXPECT_TRUE(lines->contains(QStringLiteral("[ERROR PROPERTIES]")));
    EXPECT_TRUE(lines->contains(QStringLiteral("A01      200       015")));
    EXPECT_EQ(lines->last(), QStringLiteral("A12      128       000"));
    EXPECT_FALSE(lines->contains(QStringLiteral("[STATIC SETUP]")));
    EXPECT_EQ(Messages().last(), T(2137) + QStringLiteral("|") + T(2139) + QLatin1Char(' ') + path);
    const QByteArray raw = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_TRUE(raw.contains("\r\n[SETPOINT]\r\n"));
}

TEST_F(ParFileTest, FailedReadLeavesNoFile) {
    LetTimeOutPassAt(4, 0x2125);
    const QString path = Save();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(Messages().last(), T(104) + QStringLiteral("|") + T(103));
    EXPECT_EQ(Requests().filter(QStringLiteral("4:2125")).size(), 1);
    EXPECT_EQ(Requests().last(), QStringLiteral("4:2125x1"));
}

// The set-point is read like every other value: unread, or held as a code the main window
// cannot show, it is neither saved nor taken as the controller's in a comparison.
TEST_F(ParFileTest, ASetpointThatWasNotReadIsNeitherSavedNorCompared) {
    const QString good = Save();
    ClearRecords();
    pelm_->addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x200D).forTimes(1));
    const QString path = Save(QStringLiteral("unread.par"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(Messages(), QStringList{T(104) + QStringLiteral("|") + T(103)});

    pelm_->setRegister(0x200D, 130);
    ClearRecords();
    dialogs_.choose(path);
    SaveParFile();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(Messages().value(Messages().size() - 1), T(104) + QStringLiteral("|") + T(103));
    pelm_->setRegister(0x200D, 95);

    ClearRecords();
    pelm_->addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x200D).forTimes(1));
    EXPECT_FALSE(LoadParFile(good, true));
    EXPECT_EQ(Messages(), QStringList{T(2142) + QStringLiteral("|") + T(2143) +
                                      QStringLiteral(" <") + good + QStringLiteral("> ")});
}

// A file is written where the operator chose it, or he is told that it could not be.
TEST_F(ParFileTest, AFileThatCannotBeWrittenIsAFileError) {
    const QString path = folder_.file(QStringLiteral("missing/setup.par"));
    dialogs_.choose(path);
    SaveParFile();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(Messages(), QStringList{T(2137) + QStringLiteral("|") + T(7404) +
                                      QStringLiteral(" <") + path + QLatin1Char('>')});
}

// A link to nothing chosen (a file on a drive not mounted) is asked about like any file there
// before it is written through; No writes nothing where it leads.
TEST_F(ParFileTest, ALinkToNothingIsAskedAboutBeforeItIsWrittenThrough) {
    const QString target = folder_.file(QStringLiteral("unmounted.par"));
    const QString link = folder_.file(QStringLiteral("link.par"));
    ASSERT_TRUE(QFile::link(target, link));
    ClearRecords();
    dialogs_.choose(link);
    dialogs_.choose(QString());
    prompts_.answer(PromptAnswer::No);
    SaveParFile();
    EXPECT_EQ(Questions(), QStringList{T(2138) + QLatin1Char(' ') + link + QStringLiteral(": ") +
                                       T(500)});
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(ParFileTest, LoadWritesTheFileBackAndComparesIt) {
    const QString path = Save();
    pelm_->setRegister(0x2121, 300);
    pelm_->setRegister32(sim::kPelmOperationsLimit, 5);
    pelm_->setRegister(sim::kPelmAlarmDelays + 2, 77);
    pelm_->setRegister(0x200D, 100);
    ClearRecords();

    ASSERT_TRUE(LoadParFile(path, false));
    const QStringList sent = Requests();
    // The autoset question judges the status read now; then the file's set-point goes first.
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent.at(0), QStringLiteral("7:0x0"));
    EXPECT_EQ(sent.at(1), QStringLiteral("6:200d=95"));
    EXPECT_TRUE(sent.contains(QStringLiteral("6:3004=1")));
    EXPECT_TRUE(sent.contains(QStringLiteral("6:3004=4")));
    EXPECT_EQ(sent.last(), QStringLiteral("6:3004=0"));
    EXPECT_TRUE(rec_.called(QStringLiteral("Comando_Reboot")));
    EXPECT_EQ(pelm_->registerValue(0x2121), 60);
    EXPECT_EQ(pelm_->register32(sim::kPelmOperationsLimit), 100000U);
    EXPECT_EQ(pelm_->registerValue(sim::kPelmAlarmDelays + 2), 5);

    ClearRecords();
    EXPECT_TRUE(LoadParFile(path, true));
    EXPECT_EQ(Writes(), 0);
    EXPECT_EQ(Messages(),
              QStringList{T(2142) + QStringLiteral("|") + T(2140) + QStringLiteral(" <") + path +
                          QStringLiteral("> ") + T(2141)});

    pelm_->setRegister(0x2147, 110);
    ClearRecords();
    EXPECT_FALSE(LoadParFile(path, true));
    EXPECT_TRUE(Messages().last().startsWith(T(2142) + QStringLiteral("|") + T(2143)));
}

// A file is called written only when the load reads back from it what was saved: a model text
// of 25 characters or more pushes the header onto two lines, which the load refuses.
TEST_F(ParFileTest, ASaveThatWouldNotLoadBackWritesNoFile) {
    MainWindow().statusPanel(QStringLiteral("PELMModel"))->setText(QString(26, QLatin1Char('M')));
    const QString path = Save();
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_FALSE(Messages().isEmpty());
    EXPECT_TRUE(Messages().last().startsWith(T(2137) + QStringLiteral("|") + T(8633) +
                                             QStringLiteral(" <") + path + QLatin1Char('>')))
        << Messages().join('/').toStdString();

    MainWindow().statusPanel(QStringLiteral("PELMModel"))->setText(QStringLiteral("PELM 12"));
    ClearRecords();
    const QString good = Save(QStringLiteral("good.par"));
    EXPECT_TRUE(QFile::exists(good));
    EXPECT_TRUE(LoadParFile(good, true));
}

// A file saved from another controller brings its settings, but not what the page windows lock:
// this controller keeps its keypad code (P.22) and its bus address (P.38), which a file could
// otherwise share between two controllers of one bus. The comparison pass checks what was sent.
TEST_F(ParFileTest, AFileOfAnotherControllerLeavesTheLockedRowsAlone) {
    const QString path = Save();  // keypad code 0, address 1
    pelm_->setRegister(0x212D, 1234);
    pelm_->setRegister(0x2148, 7);
    pelm_->setRegister(0x2121, 300);
    ClearRecords();

    ASSERT_TRUE(LoadParFile(path, false));
    EXPECT_EQ(pelm_->registerValue(0x2121), 60);
    EXPECT_EQ(pelm_->registerValue(0x212D), 1234);
    EXPECT_EQ(pelm_->registerValue(0x2148), 7);
    EXPECT_TRUE(Requests().filter(QRegularExpression(QStringLiteral("^6:(212d|2148)="))).isEmpty())
        << Requests().join(' ').toStdString();

    ClearRecords();
    EXPECT_TRUE(LoadParFile(path, true));
    EXPECT_EQ(Writes(), 0);
}

// The same file loads, but the controller keeps what the windows lock: the message that says the
// file was loaded names each setting of it that the controller did not take, so that nobody takes
// the file's keypad code, bus address or locked alarm bits for the controller's. Loaded into the
// controller it was saved from, nothing is kept and nothing is named.
TEST_F(ParFileTest, TheLoadNamesTheSettingsOfTheFileTheControllerKept) {
    const int a01 = sim::kPelmAlarmFlags;
    pelm_->setRegister(a01, 128 + 64 + 32 + 8 + 1);  // disconnection (locked), unshown bit 1
    const QString path = Save();                     // keypad code 0, address 1
    const QString loaded = T(2142) + QStringLiteral("|") + T(2140) + QStringLiteral(" <") + path +
                           QStringLiteral("> ") + T(2141);
    struct Case {
        const char* what;
        int keypadCode;
        int address;
        int a01Flags;
        QString named;
    };
    const Case cases[] = {
        {"the controller it was saved from", 0, 1, 128 + 64 + 32 + 8 + 1, QString()},
        {"locked rows", 1234, 7, 128 + 64 + 32 + 8 + 1, QStringLiteral("P.22, P.38")},
        {"locked alarm bits", 0, 1, 128 + 2, QStringLiteral("A01")},
        {"both", 1234, 1, 128 + 2, QStringLiteral("P.22, A01")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pelm_->setRegister(0x212D, c.keypadCode);
        pelm_->setRegister(0x2148, c.address);
        pelm_->setRegister(a01, c.a01Flags);
        ClearRecords();
        ASSERT_TRUE(LoadParFile(path, false)) << Messages().join('\n').toStdString();
        ASSERT_TRUE(LoadParFile(path, true)) << Messages().join('\n').toStdString();
        const QString told =
            c.named.isEmpty() ? loaded
                              : loaded + QLatin1Char('\n') + T(9643) + QLatin1Char(' ') + c.named;
        EXPECT_EQ(Messages(), QStringList{told});
    }
}

// The alarms of a file saved from another controller go in as the alarm window would let the
// operator set them: a flag bit an edit mask locks (A01's disconnection), a bit no row shows and a
// locked delay or unit (A09, A12) keep what this controller holds. The comparison pass checks
// what was sent.
TEST_F(ParFileTest, AFileOfAnotherControllerLeavesTheLockedAlarmBitsAlone) {
    const int a01 = sim::kPelmAlarmFlags;
    const int a09 = sim::kPelmAlarmFlags + 8;
    const int a12 = sim::kPelmAlarmFlags + 11;
    pelm_->setRegister(a01, 128 + 64 + 32 + 8 + 1);  // disconnection (locked), unshown bit 1
    pelm_->setRegister(a09, 224 + 8);                // minutes (locked)
    pelm_->setRegister(a09 + 0x20, 3);
    pelm_->setRegister(a12, 128 + 32 + 8);  // disconnection and minutes (both locked)
    pelm_->setRegister(a12 + 0x20, 7);
    const QString path = Save();

    pelm_->setRegister(a01, 128 + 2);  // no relay, no disconnection, seconds, unshown bit 2
    pelm_->setRegister(a09, 224);
    pelm_->setRegister(a09 + 0x20, 9);
    pelm_->setRegister(a12, 64);
    pelm_->setRegister(a12 + 0x20, 40);
    ClearRecords();
    ASSERT_TRUE(LoadParFile(path, false)) << Messages().join('\n').toStdString();
    struct Kept {
        const char* alarm;
        int reg;
        int value;
    };
    const Kept kept[] = {
        {"A01 flags", a01, 128 + 64 + 8 + 2}, {"A09 flags", a09, 224},
        {"A09 delay", a09 + 0x20, 9},         {"A12 flags", a12, 128},
        {"A12 delay", a12 + 0x20, 40},
    };
    for (const Kept& k : kept) {
        EXPECT_EQ(pelm_->registerValue(k.reg), k.value) << k.alarm;
    }

    ClearRecords();
    EXPECT_TRUE(LoadParFile(path, true)) << Messages().join('\n').toStdString();
    EXPECT_EQ(Writes(), 0);
}

// The file holds the keypad code as read, as its format always did; the pages read for the save
// and for a load do not keep it once they end.
TEST_F(ParFileTest, TheKeypadCodeIsSavedButNotKept) {
    pelm_->setRegister(0x212D, 9876);
    const QString path = Save();
    EXPECT_TRUE(readTextLines(path)->contains(QStringLiteral("P.22     9876")));
    EXPECT_EQ(std::count(SetupPage.Value.begin(), SetupPage.Value.end(), 9876.0), 0);

    // The advanced page last, so that no other page is built over it.
    QStringList lines = *readTextLines(path);
    const qsizetype advanced = lines.indexOf(QStringLiteral("[ADVANCED SETUP]"));
    const qsizetype function = lines.indexOf(QStringLiteral("[FUNCTION SETUP]"));
    const qsizetype errors = lines.indexOf(QStringLiteral("[ERROR PROPERTIES]"));
    ASSERT_TRUE(advanced > 0 && function > advanced && errors > function);
    const QStringList page = lines.mid(advanced, function - advanced);
    lines.remove(advanced, function - advanced);
    const qsizetype at = lines.indexOf(QStringLiteral("[ERROR PROPERTIES]"));
    for (qsizetype k = 0; k < page.size(); ++k) {
        lines.insert(at + k, page[k]);
    }
    const QString reordered = folder_.file(QStringLiteral("reordered.par"));
    ASSERT_TRUE(writeTextLines(reordered, lines));
    for (const bool verifyOnly : {false, true}) {
        ClearRecords();
        ASSERT_TRUE(LoadParFile(reordered, verifyOnly)) << Messages().join('\n').toStdString();
        EXPECT_EQ(std::count(SetupPage.Value.begin(), SetupPage.Value.end(), 9876.0), 0)
            << verifyOnly;
    }
}

// Every fault of a file is found before the first write, and the message says which in the
// operator's language.
TEST_F(ParFileTest, DamagedFilesAreRefusedBeforeAnyWrite) {
    const QString good = Save();
    const QStringList lines = *readTextLines(good);
    auto replaced = [&lines](const QString& from, const QString& to) {
        QStringList out = lines;
        for (QString& l : out) {
            if (l.startsWith(from)) {
                l = to;
                break;
            }
        }
        return out;
    };
    auto without = [&lines](const QString& start) {
        QStringList out = lines;
        out.removeIf([&start](const QString& l) { return l.startsWith(start); });
        return out;
    };
    auto setpoint = [&lines](const QString& line) {
        QStringList out = lines;
        out[2] = line;
        return out;
    };
    const auto at = [&lines](const QString& start) {
        return QString::number(lines.indexOf(QRegularExpression(start + QStringLiteral(".*"))) + 1);
    };
    struct Case {
        const char* name;
        QStringList lines;
        QString reason;  // the reason the message gives, in the texts of the test
    };
    const Case cases[] = {
        {"set-point out of range", setpoint(QStringLiteral("0.50 IND")),
         T(8228) + QStringLiteral(" 0.50 IND")},
        {"set-point with a control character", setpoint(QStringLiteral("0.95\x18IND")),
         T(8228) + QStringLiteral(" 0.95\x18IND")},
        {"unity set-point called inductive", setpoint(QStringLiteral("1.00 IND")),
         T(8228) + QStringLiteral(" 1.00 IND")},
        {"set-point above unity", setpoint(QStringLiteral("1.05 IND")),
         T(8228) + QStringLiteral(" 1.05 IND")},
        {"unknown section", replaced(QStringLiteral("[FUNCTION SETUP]"), QStringLiteral("[XYZ]")),
         T(8224) + QStringLiteral(" [XYZ]")},
        {"lower-case section", replaced(QStringLiteral("[FUNCTION SETUP]"), QStringLiteral("[f]")),
         T(8224) + QStringLiteral(" [f]")},
        {"row missing", without(QStringLiteral("P.26")), T(8231) + QStringLiteral(" A 15 16")},
        {"wrong code", replaced(QStringLiteral("P.12"), QStringLiteral("P.99     0")),
         T(8232) + QStringLiteral(" A 2 P.99 P.12")},
        {"value above the limit", replaced(QStringLiteral("P.11"), QStringLiteral("P.11     601")),
         T(8234) + QStringLiteral(" P.11 601 5 600")},
        {"alarm missing", without(QStringLiteral("A12")), T(8235) + QStringLiteral(" 11 12")},
        {"delay above 250",
         replaced(QStringLiteral("A03"), QStringLiteral("A03      128       251")),
         T(8236) + QStringLiteral(" 3")},
        {"page missing", without(QStringLiteral("[ADVANCED")), T(8229)},
        {"page twice", replaced(QStringLiteral("[FUNCTION"), QStringLiteral("[BASE SETUP]")),
         T(8229)},
        {"truncated", lines.mid(0, 2), T(8223)},
        {"value longer than its field",
         replaced(QStringLiteral("P.18"), QStringLiteral("P.18     123456789")),
         T(8225) + QLatin1Char(' ') + at(QStringLiteral("P.18")) +
             QStringLiteral(" P.18     123456789")},
        {"delay longer than its field",
         replaced(QStringLiteral("A03"), QStringLiteral("A03      128       1234567890")),
         T(8225) + QLatin1Char(' ') + at(QStringLiteral("A03")) +
             QStringLiteral(" A03      128       1234567890")},
        {"kept value beyond its register",
         replaced(QStringLiteral("P.11"), QStringLiteral("P.11     70000     KEPT")),
         T(8233) + QStringLiteral(" P.11 70000")},
        {"kept flags beyond their register",
         replaced(QStringLiteral("A03"), QStringLiteral("A03      65536     005       KEPT")),
         T(8236) + QStringLiteral(" 3")},
        // A register holds whole numbers: a fraction would be written rounded, and the
        // comparison would fail only after the controller was written.
        {"a fraction within the limits",
         replaced(QStringLiteral("P.11"), QStringLiteral("P.11     60.4")),
         T(9642) + QLatin1Char(' ') + at(QStringLiteral("P.11")) +
             QStringLiteral(" P.11     60.4")},
        {"a fractional delay",
         replaced(QStringLiteral("A03"), QStringLiteral("A03      128       5.5")),
         T(9642) + QLatin1Char(' ') + at(QStringLiteral("A03")) +
             QStringLiteral(" A03      128       5.5")},
        {"fractional flags",
         replaced(QStringLiteral("A03"), QStringLiteral("A03      127.6     005")),
         T(9642) + QLatin1Char(' ') + at(QStringLiteral("A03")) +
             QStringLiteral(" A03      127.6     005")},
        // A field with damage inside is no value, in every field the loader reads.
        {"a row whose value is a letter",
         replaced(QStringLiteral("P.11"), QStringLiteral("P.11     x")),
         T(9690) + QLatin1Char(' ') + at(QStringLiteral("P.11")) + QStringLiteral(" P.11     x")},
        {"a letter in the flags",
         replaced(QStringLiteral("A03"), QStringLiteral("A03      1x8       005")),
         T(9690) + QLatin1Char(' ') + at(QStringLiteral("A03")) +
             QStringLiteral(" A03      1x8       005")},
        {"a delay of another script's digits",
         replaced(QStringLiteral("A03"), QStringLiteral("A03      128       ") + QChar(0xFF15)),
         T(9690) + QLatin1Char(' ') + at(QStringLiteral("A03")) +
             QStringLiteral(" A03      128       ") + QChar(0xFF15)},
        {"a sign after the digits",
         replaced(QStringLiteral("P.11"), QStringLiteral("P.11     60-")),
         T(9690) + QLatin1Char(' ') + at(QStringLiteral("P.11")) + QStringLiteral(" P.11     60-")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder_.file(QStringLiteral("bad.par"));
        ASSERT_TRUE(writeTextLines(path, c.lines));
        ClearRecords();
        EXPECT_FALSE(LoadParFile(path, false));
        EXPECT_EQ(Writes(), 0);
        EXPECT_FALSE(rec_.called(QStringLiteral("Comando_Reboot")));
        EXPECT_EQ(Messages(),
                  QStringList{T(2142) + QStringLiteral("|") + T(2143) + QStringLiteral(" <") +
                              path + QStringLiteral("> \n") + c.reason});
    }

    // A file of another model says so, then the load ends as for any other fault.
    QStringList header8 = lines;
    header8[0] = header8[0].replace(QStringLiteral("[NRE=12]"), QStringLiteral("[NRE=08]"));
    const QString path = folder_.file(QStringLiteral("eight.par"));
    ASSERT_TRUE(writeTextLines(path, header8));
    CustomSettings.FamilyName[1] = QStringLiteral("PELM");
    ClearRecords();
    EXPECT_FALSE(LoadParFile(path, false));
    EXPECT_EQ(Writes(), 0);
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("|") + T(2203) + QStringLiteral(" PELM"),
                                       T(2142) + QStringLiteral("|") + T(2143) +
                                           QStringLiteral(" <") + path + QStringLiteral("> ")}));
}

// A value field that holds anything but its number (a letter, a control character, another
// script's digit) is no value: the file is refused before any write, not loaded with the digits
// before the damage ("6x0" is no 6) or with 0.
TEST_F(ParFileTest, AValueFieldWithDamageInsideIsRefusedBeforeAnyWrite) {
    const QString good = Save();
    const QStringList lines = *readTextLines(good);
    const QString damaged[] = {
        QStringLiteral("P.11     6x0"),
        QStringLiteral("P.11     6") + QChar(1) + QStringLiteral("0"),
        QStringLiteral("P.11     6") + QChar(0x0660),
    };
    for (const QString& value : damaged) {
        SCOPED_TRACE(value.toStdString());
        QStringList out = lines;
        for (QString& l : out) {
            if (l.startsWith(QLatin1String("P.11"))) {
                l = value;
                break;
            }
        }
        const QString path = folder_.file(QStringLiteral("bad.par"));
        ASSERT_TRUE(writeTextLines(path, out));
        ClearRecords();
        EXPECT_FALSE(LoadParFile(path, false)) << "loaded a value the file does not hold";
        EXPECT_EQ(Writes(), 0);
    }
}

// A FIFO or a folder where the operator chose a parameter file is refused without waiting on it,
// and the message names the file and why it was not read.
TEST_F(ParFileTest, AFileThatIsNoRegularFileIsNamedWithTheReason) {
    for (const RefusedInPlace::Kind kind : kRefusedKinds) {
        SCOPED_TRACE(RefusedInPlace::name(kind));
        const QString path = folder_.file(QStringLiteral("refused.par"));
        const RefusedInPlace refused(kind, path);
        ASSERT_TRUE(refused.made());
        ClearRecords();
        EXPECT_FALSE(LoadParFile(path, false));
        EXPECT_EQ(Writes(), 0);
        EXPECT_EQ(Messages(), QStringList{T(2142) + QStringLiteral("|") + T(2143) +
                                          QStringLiteral(" <") + path + QStringLiteral("> \n") +
                                          T(8222) + QLatin1Char(' ') + refused.reason()});
    }
}

// The operator moves the set-point bar while a parameter file is loaded (the load runs before
// the request is served, or the move comes during its waits): the file's set-point is written,
// and the operator's after it, never dropped nor turned into a code out of range.
TEST_F(ParFileTest, ASetpointTheOperatorAskedForIsWrittenAfterTheFile) {
    const QString path = Save();  // 0.95 IND
    QScrollBar* bar = MainWindow().barSetPoint();
    struct Case {
        const char* name;
        bool duringTheLoad;
    };
    const Case cases[] = {{"asked before the load", false}, {"asked during the load", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PendingRequests = {};
        bar->setValue(-5);
        ClearRecords();
        int asked = 0;
        const auto move = [bar, &asked] {
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
            asked = bar->value() + 100;
        };
        if (c.duringTheLoad) {
            rec_.onEvents = [&move](int n) {
                if (n == 1) {
                    move();
                }
            };
        } else {
            move();
        }
        ASSERT_TRUE(LoadParFile(path, false));
        rec_.onEvents = {};
        ASSERT_EQ(asked, 94);
        EXPECT_EQ(pelm_->registerValue(0x200D), 95);
        EXPECT_TRUE(PendingRequests.WriteSetpoint);
        GestioneRichieste();
        EXPECT_EQ(pelm_->registerValue(0x200D), 94);
        EXPECT_EQ(Requests().filter(QStringLiteral("6:200d=")),
                  (QStringList{QStringLiteral("6:200d=95"), QStringLiteral("6:200d=94")}));
        EXPECT_FALSE(Messages().contains(QStringLiteral("|Write setpoint out of range")))
            << Messages().join('/').toStdString();
    }
}

// A file saved by an editor in UTF-8 behind a byte-order mark is the file it was: it loads and
// compares, rather than being refused as the file of another model.
TEST_F(ParFileTest, AFileBehindAByteOrderMarkLoads) {
    const QString path = Save();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\xEF\xBB\xBF") + bytes);
    file.close();
    pelm_->setRegister(0x2121, 300);
    ClearRecords();
    EXPECT_TRUE(LoadParFile(path, false)) << Messages().join('/').toStdString();
    EXPECT_EQ(pelm_->registerValue(0x2121), 60);
    EXPECT_TRUE(LoadParFile(path, true)) << Messages().join('/').toStdString();
}

// The load job shows a file's fault once: the comparison follows only a write pass that
// succeeded. A section the controller refused ends the pass, which says what was written.
TEST_F(ParFileTest, TheLoadJobShowsAFaultOnce) {
    const QString good = Save();
    QStringList header8 = *readTextLines(good);
    header8[0] = header8[0].replace(QStringLiteral("[NRE=12]"), QStringLiteral("[NRE=08]"));
    const QString eight = folder_.file(QStringLiteral("eight.par"));
    ASSERT_TRUE(writeTextLines(eight, header8));
    ParFilePath = eight;
    SetupJobs = {};
    SetupJobs.LoadFile = true;
    ClearRecords();
    GestioneSetupFile();
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("|") + T(2203) + QLatin1Char(' '),
                                       T(2142) + QStringLiteral("|") + T(2143) +
                                           QStringLiteral(" <") + eight + QStringLiteral("> ")}));
    EXPECT_EQ(Writes(), 0);

    rec_.ops.Comando_Reboot = &pelm::Comando_Reboot;
    pelm_->addFault(sim::Fault::exception(4).onFunction(6).onRegister(0x2125).forTimes(1));
    ParFilePath = good;
    SetupJobs = {};
    SetupJobs.LoadFile = true;
    ClearRecords();
    GestioneSetupFile();
    // The pass stops at the refused page: what the controller took from the file is named, and
    // what it did not. (The function page and the alarms are no longer written after it: the
    // store of the function page would have stored the advanced page's rows written before the
    // refusal, and the message said the controller kept its stored parameters.)
    EXPECT_EQ(Messages(),
              QStringList{T(2142) + QStringLiteral("|") + T(2143) + QStringLiteral(" <") + good +
                          QStringLiteral("> \n") + T(2198) + QLatin1Char('\n') +
                          GetText(8840).arg(QStringLiteral("[SETPOINT], [BASE SETUP]")) +
                          QLatin1Char('\n') +
                          GetText(8841).arg(QStringLiteral(
                              "[ADVANCED SETUP], [FUNCTION SETUP], [ERROR PROPERTIES]"))});
    EXPECT_EQ(pelm_->reboots(), 1);
    // Nothing was read back after the restart, and nothing written after the refusal.
    EXPECT_EQ(Requests().last(), QStringLiteral("6:3001=1"));
    EXPECT_FALSE(Requests().contains(QStringLiteral("6:3004=0")));
    EXPECT_FALSE(Requests().contains(QStringLiteral("6:3004=4")));
}

// The load finds a page by the letter of its section: sections in another order load as well.
TEST_F(ParFileTest, SectionsMayComeInAnyOrder) {
    const QStringList lines = *readTextLines(Save());
    const auto section = [&lines](const QString& header) {
        const qsizetype from = lines.indexOf(header);
        qsizetype to = from + 1;
        while (to < lines.size() && !lines[to].startsWith(QLatin1Char('['))) {
            ++to;
        }
        return lines.mid(from, to - from);
    };
    const QStringList reordered = lines.mid(0, 3) + section(QStringLiteral("[ERROR PROPERTIES]")) +
                                  section(QStringLiteral("[FUNCTION SETUP]")) +
                                  section(QStringLiteral("[BASE SETUP]")) +
                                  section(QStringLiteral("[ADVANCED SETUP]"));
    ASSERT_EQ(reordered.size(), lines.size());
    const QString path = folder_.file(QStringLiteral("reordered.par"));
    ASSERT_TRUE(writeTextLines(path, reordered));
    pelm_->setRegister(0x2141, 2);
    ClearRecords();
    ASSERT_TRUE(LoadParFile(path, false)) << Messages().join('\n').toStdString();
    const QStringList sent = Requests();
    EXPECT_LT(sent.indexOf(QStringLiteral("6:2141=0")), sent.indexOf(QStringLiteral("6:2101=30")));
    EXPECT_EQ(pelm_->registerValue(0x2141), 0);
    ClearRecords();
    EXPECT_TRUE(LoadParFile(path, true)) << Messages().join('\n').toStdString();
}

// The A07 value keeps the rules of the rows: a value beyond the normal steps is saved with its
// mark and another controller that loads the file keeps its own, unmarked it is refused, and one
// longer than its field is not saved. A file without the A07 line leaves the controller's value
// alone.
TEST_F(ParFileTest, TheA07ValueKeepsTheRulesOfTheRows) {
    CurrentInstrument.OvrSteOption = true;
    pelm_->setRegister(sim::kPelmOvrSte, 20);  // 12 normal steps
    const QString path = Save();
    const QStringList lines = *readTextLines(path);
    EXPECT_EQ(lines.last(), QStringLiteral(">OVRSTE  20        KEPT"));
    // Loaded into another controller, its own value stays and the load names A07.
    pelm_->setRegister(sim::kPelmOvrSte, 3);
    ClearRecords();
    ASSERT_TRUE(LoadParFile(path, false)) << Messages().join('\n').toStdString();
    EXPECT_TRUE(Requests().filter(QStringLiteral("6:2015")).isEmpty());
    EXPECT_EQ(pelm_->registerValue(sim::kPelmOvrSte), 3);
    ClearRecords();
    EXPECT_TRUE(LoadParFile(path, true)) << Messages().join('\n').toStdString();
    EXPECT_TRUE(Messages().value(0).endsWith(T(9643) + QStringLiteral(" A07")))
        << Messages().join('\n').toStdString();

    QStringList unmarked = lines;
    unmarked.last() = QStringLiteral(">OVRSTE  20");
    const QString bad = folder_.file(QStringLiteral("unmarked.par"));
    ASSERT_TRUE(writeTextLines(bad, unmarked));
    ClearRecords();
    EXPECT_FALSE(LoadParFile(bad, false));
    EXPECT_EQ(Writes(), 0);
    EXPECT_TRUE(Messages().value(0).endsWith(T(8234) + QStringLiteral(" A07 20 0 12")))
        << Messages().join('\n').toStdString();

    pelm_->setRegister(sim::kPelmOvrSte, 1000);
    const QString longer = folder_.file(QStringLiteral("longer.par"));
    dialogs_.choose(longer);
    ClearRecords();
    SaveParFile();
    EXPECT_FALSE(QFile::exists(longer));
    EXPECT_EQ(Messages(),
              QStringList{T(104) + QStringLiteral("|") + T(8026) + QStringLiteral(" A07 1000")});

    // Saved without the option, the file has no A07 line: neither the value of an earlier read
    // nor 0 goes to the controller, and its own value is not compared.
    CurrentInstrument.OvrSteOption = false;
    pelm_->setRegister(sim::kPelmOvrSte, 5);
    const QString without = Save(QStringLiteral("without.par"));
    CurrentInstrument.OvrSteOption = true;
    AlarmTable.OvrSte = 9;
    AlarmTable.OvrSteHeld = true;
    ClearRecords();
    ASSERT_TRUE(LoadParFile(without, false)) << Messages().join('\n').toStdString();
    EXPECT_TRUE(Requests().filter(QStringLiteral("6:2015")).isEmpty());
    EXPECT_EQ(pelm_->registerValue(sim::kPelmOvrSte), 5);
    pelm_->setRegister(sim::kPelmOvrSte, 6);
    ClearRecords();
    EXPECT_TRUE(LoadParFile(without, true)) << Messages().join('\n').toStdString();
}

// A value the controller holds outside its table's limits is saved as read, with its mark. It was
// that controller's own, never entered: a load sends none of it. The controller it was saved
// from loads the file back as it was; another one keeps its own values there, as in a locked
// row, and the message of the load names them.
TEST_F(ParFileTest, ValuesOutsideTheLimitsAreKeptByTheControllerThatLoadsTheFile) {
    pelm_->setRegister(0x2101, 150);  // P.01, limits 0 to 108
    pelm_->setRegister(sim::kPelmAlarmFlags + 1, 300);
    pelm_->setRegister(sim::kPelmAlarmDelays + 1, 260);
    const QString path = Save();
    const QStringList lines = *readTextLines(path);
    EXPECT_TRUE(lines.contains(QStringLiteral("P.01     150       KEPT")))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("A02      300       260       KEPT")));
    EXPECT_TRUE(lines.contains(QStringLiteral("P.02     2500")));

    const QString loaded = T(2142) + QStringLiteral("|") + T(2140) + QStringLiteral(" <") + path +
                           QStringLiteral("> ") + T(2141);
    struct Case {
        const char* what;
        int p01;
        int a02Flags;
        int a02Delay;
        QString named;
    };
    // A02's edit mask lets enabled, relay and the unit be set.
    const Case cases[] = {
        {"the controller it was saved from", 150, 300, 260, QString()},
        {"another controller", 30, 192 + 32 + 4, 120, QStringLiteral("P.01, A02")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pelm_->setRegister(0x2101, c.p01);
        pelm_->setRegister(sim::kPelmAlarmFlags + 1, c.a02Flags);
        pelm_->setRegister(sim::kPelmAlarmDelays + 1, c.a02Delay);
        ClearRecords();
        ASSERT_TRUE(LoadParFile(path, false)) << Messages().join('\n').toStdString();
        EXPECT_TRUE(Requests().filter(QRegularExpression(QStringLiteral("^6:2101="))).isEmpty())
            << Requests().join(' ').toStdString();
        EXPECT_EQ(pelm_->registerValue(0x2101), c.p01);
        EXPECT_EQ(pelm_->registerValue(sim::kPelmAlarmFlags + 1), c.a02Flags);
        EXPECT_EQ(pelm_->registerValue(sim::kPelmAlarmDelays + 1), c.a02Delay);
        ASSERT_TRUE(LoadParFile(path, true)) << Messages().join('\n').toStdString();
        const QString told =
            c.named.isEmpty() ? loaded
                              : loaded + QLatin1Char('\n') + T(9643) + QLatin1Char(' ') + c.named;
        EXPECT_EQ(Messages(), QStringList{told});
    }

    // The file's field holds eight characters: a longer value is not saved cut.
    pelm_->setRegister32(sim::kPelmOperationsLimit, 123456789);
    const QString longer = folder_.file(QStringLiteral("longer.par"));
    dialogs_.choose(longer);
    ClearRecords();
    SaveParFile();
    EXPECT_FALSE(QFile::exists(longer));
    EXPECT_EQ(Messages(), QStringList{T(104) + QStringLiteral("|") + T(8026) +
                                      QStringLiteral(" P.18 123456789")});
}

// A page or alarm table that fails to load ends the save with its error: no file. A load
// refuses the file before anything is sent.
TEST_F(ParFileTest, TableThatFailsEndsTheSaveAndTheLoad) {
    const QString good = Save();
    for (const char* table : {"AS.DAT", "FS.DAT", "ES.DAT"}) {
        UseDamagedTable(QString::fromLatin1(table));
        ClearRecords();
        const QString path = folder_.file(QString::fromLatin1(table) + QStringLiteral(".par"));
        dialogs_.choose(path);
        SaveParFile();
        EXPECT_FALSE(QFile::exists(path)) << table;
        EXPECT_EQ(Messages().size(), 1) << table;
        EXPECT_TRUE(Messages().value(0).startsWith(QStringLiteral("|Error in Show"))) << table;

        ClearRecords();
        EXPECT_FALSE(LoadParFile(good, false)) << table;
        EXPECT_EQ(Writes(), 0) << table;
        EXPECT_FALSE(rec_.called(QStringLiteral("Comando_Reboot"))) << table;
    }
}

// Save and load set the main window up for the model again first: a step count left from
// another instrument does not reach the header or the check.
TEST_F(ParFileTest, SaveAndLoadApplyTheModelSetUpAgain) {
    rec_.ops.ConfiguraModello = [this] {
        rec_.record(QStringLiteral("ConfiguraModello"));
        CurrentInstrument.StepCount = 12;
        return true;
    };
    CurrentInstrument.StepCount = 8;
    const QString path = Save();
    EXPECT_TRUE(rec_.called(QStringLiteral("ConfiguraModello")));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(readTextLines(path)->at(0).contains(QLatin1String("[NRE=12]")));

    CurrentInstrument.StepCount = 8;
    ClearRecords();
    EXPECT_TRUE(LoadParFile(path, false));
    EXPECT_EQ(rec_.operations().indexOf(QStringLiteral("ConfiguraModello")), 0)
        << rec_.operations().join(' ').toStdString();
    EXPECT_GT(Writes(), 0);
}

TEST_F(ParFileTest, ShortHeaderAndSetpointCodes) {
    const QString good = Save();
    QStringList lines = *readTextLines(good);
    lines[0] = QStringLiteral("PELM12 REV 7");
    lines[2] = QStringLiteral("0.95 CAP");
    const QString path = folder_.file(QStringLiteral("short.par"));
    ASSERT_TRUE(writeTextLines(path, lines));
    ClearRecords();
    ASSERT_TRUE(LoadParFile(path, false));
    // After the status read; a capacitive set-point is written after the controller's lock is
    // read, by the file's check before anything is sent and by the check of the write itself.
    ASSERT_GE(Requests().size(), 4);
    EXPECT_EQ(Requests().mid(1, 3), (QStringList{"4:2013x1", "4:2013x1", "6:200d=105"}));
    EXPECT_EQ(ParFieldNumber(QStringLiteral("P.18     12345678 9"), 10, 17), 12345678.0);
    EXPECT_EQ(ParFieldNumber(QStringLiteral("A01      1 6 8"), 10, 17), 168.0);
    EXPECT_EQ(ParFieldNumber(QStringLiteral("A01      -12"), 10, 17), -12.0);
    EXPECT_EQ(ParFieldNumber(QStringLiteral("A01      1 6x8"), 10, 17), std::nullopt);
}

// A value field that holds nothing but blanks, or that the line ends before, reads 0; one with
// anything else in it and no number, or a number with damage, is no value.
TEST_F(ParFileTest, ABlankValueFieldReadsZero) {
    const std::pair<const char*, std::optional<double>> fields[] = {
        {"x", 0.0},
        {"P.11", 0.0},
        {"P.11     ", 0.0},
        {"A01         ", 0.0},
        {"P.11     x", {}},
        {"P.11     -", {}},
        {"P.11     .", {}},
        {"P.11     1x2", {}},
        {"P.11     12", 12.0},
    };
    for (const auto& [line, value] : fields) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ParFieldNumber(QString::fromLatin1(line), 10, 17), value);
    }
    // A file whose row line ends with its code loads that row as 0, and an alarm line that ends
    // before its delay gives the delay 0.
    QStringList lines = *readTextLines(Save());
    bool row = false;
    bool alarm = false;
    for (QString& l : lines) {
        if (!row && l.startsWith(QLatin1String("P.11"))) {
            l = QStringLiteral("P.11");
            row = true;
        } else if (!alarm && l.startsWith(QLatin1String("A03"))) {
            l = l.left(12);
            alarm = true;
        }
    }
    ASSERT_TRUE(row && alarm);
    QString error;
    const std::optional<ParFileContent> file = ReadParFile(lines, error);
    ASSERT_TRUE(file) << error.toStdString();
    bool found = false;
    for (const ParFileContent::Page& page : file->pages) {
        const qsizetype i = page.codes.indexOf(QStringLiteral("P.11"));
        if (i >= 0) {
            EXPECT_EQ(page.values[i], 0.0);
            found = true;
        }
    }
    EXPECT_TRUE(found);
    ASSERT_GE(file->alarms.size(), 3);
    EXPECT_EQ(file->alarms[2].delay, 0);
}

TEST_F(ParFileTest, CommandLineLoadEndsWithItsStatus) {
    const QString good = Save();
    CommandLineOptions.LoadFileMode = true;
    ParFilePath = good;
    SetupJobs = {};
    SetupJobs.LoadFile = true;
    ClearRecords();
    GestioneSetupFile();
    EXPECT_EQ(ExitStatus, kExitOk);
    EXPECT_TRUE(rec_.called(QStringLiteral("EndProcess")))
        << rec_.operations().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(Messages().isEmpty());

    ParFilePath = folder_.file(QStringLiteral("missing.par"));
    SetupJobs.LoadFile = true;
    GestioneSetupFile();
    EXPECT_EQ(ExitStatus, kExitFailure);
    ExitStatus = kExitOk;
}

}  // namespace
}  // namespace pelm::test
