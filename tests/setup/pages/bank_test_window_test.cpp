// The test window's inputs, their settings file and the report window's own buttons.

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <array>
#include <functional>
#include <optional>

#include "base/OwnTextFile.h"
#include "base/TextFile.h"
#include "setup/pages/BankTestFixture.h"
#include "support/FileSizeLimit.h"
#include "support/RefusedInPlace.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

class BankTestWindow : public BankTestFixture {};

TEST_F(BankTestWindow, SettingsFileRoundTrip) {
    TestSettings s = Inputs(QStringLiteral("C:\\Banks\\plant 3.par"));
    s.ctPosition = 23;
    s.notes = {QStringLiteral("first"), QString(), QStringLiteral("Prüfung é")};
    frmTest* form = OpenTestWindow(s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Settings(), s);
    EXPECT_EQ(form->txtTestCT()->currentText(), QStringLiteral("150"));

    form->txtTestToleranceMin()->setText(QStringLiteral("7.5"));
    form->txtNotes(1)->setText(QStringLiteral("second"));
    form->close();
    const auto lines = readOwnTextLines(TestIniPath());
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, (QStringList{"C:\\Banks\\plant 3.par", " 23 ", "7.5", "10", "first", "second",
                                   "Prüfung é"}));
    QFile raw(TestIniPath());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "UTF-8 behind its mark";
    EXPECT_TRUE(
        bytes.endsWith("Pr\xC3\xBC"
                       "fung \xC3\xA9\r\n"));

    s.ctPosition = -1;
    ASSERT_TRUE(WriteTestIni(TestIniPath(), s));
    EXPECT_EQ(readOwnTextLines(TestIniPath())->at(1), QStringLiteral("-1 "));
    EXPECT_EQ(ReadTestIni(TestIniPath(), 109), s);
}

// Every way out of the program gives the test window its close before the end: the inputs typed
// are in Test.ini when the program ends, through Exit as through the main window's close box.
TEST_F(BankTestWindow, EveryWayOutWritesTheTypedInputs) {
    struct Way {
        const char* name;
        std::function<void()> take;
    };
    const std::vector<Way> ways{
        {"Exit", [] { MainEvents(MainWindow())->mnuExit_Click(); }},
        {"close box", [] { MainWindow().close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const QPointer<frmTest> form = OpenTestWindow(Inputs(QStringLiteral("bank.par")));
        ASSERT_NE(form, nullptr);
        TypeParFile(form, QStringLiteral("typed.par"));
        std::optional<QString> fileAtEnd;
        rec_.ops.EndProcess = [&fileAtEnd] { fileAtEnd = ReadTestIni(TestIniPath(), 109).parFile; };
        way.take();
        ASSERT_TRUE(fileAtEnd.has_value()) << "the program did not end";
        EXPECT_EQ(*fileAtEnd, QStringLiteral("typed.par"));
        EXPECT_TRUE(form == nullptr || !form->isVisible());
        delete form.data();
    }
}

// The inputs typed that the way out cannot write to Test.ini (a full disk) are not lost
// without a word: the operator is told, with the file's name, before the program ends, and the
// file written before is kept whole.
TEST_F(BankTestWindow, TypedInputsTheWayOutCannotWriteAreTold) {
    const QPointer<frmTest> form = OpenTestWindow(Inputs(QStringLiteral("bank.par")));
    ASSERT_NE(form, nullptr);
    TypeParFile(form, QStringLiteral("typed.par"));
    ClearRecords();
    std::optional<QStringList> toldAtEnd;
    rec_.ops.EndProcess = [this, &toldAtEnd] { toldAtEnd = Messages(); };
    {
        const test::FileSizeLimit fullDisk(8);
        MainEvents(MainWindow())->mnuExit_Click();
    }
    ASSERT_TRUE(toldAtEnd.has_value()) << "the program did not end";
    EXPECT_EQ(ReadTestIni(TestIniPath(), 109).parFile, QStringLiteral("bank.par"))
        << "the file written before was not kept";
    EXPECT_TRUE(toldAtEnd->join(QLatin1Char('\n')).contains(QStringLiteral("Test.ini")))
        << "the typed inputs were lost without a word: "
        << toldAtEnd->join(QLatin1Char('\n')).toStdString();
    delete form.data();
}

// Only pelm reads its test settings: the path and the notes come back as typed, in any script,
// and a file written in Windows-1252 before still loads.
TEST_F(BankTestWindow, SettingsKeepThePathAndNotesAsTyped) {
    const TestSettings typed = Inputs(QStringLiteral("/home/op/\u0141\u00f3d\u017a/bank.par"));
    frmTest* form = OpenTestWindow(TestSettings{});
    ASSERT_NE(form, nullptr);
    form->txtParFile()->setText(typed.parFile);
    const std::array<QString, 3> notes = {QStringLiteral("\u041f\u0440\u043e\u0431\u0430"),
                                          QStringLiteral("\u0394\u03bf\u03ba\u03b9\u03bc\u03ae"),
                                          QStringLiteral("\u8a66\u9a13 \u2014 \u20ac 5")};
    for (int i = 0; i < 3; ++i) {
        form->txtNotes(i)->setText(notes[static_cast<size_t>(i)]);
    }
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(FindTestForm(), nullptr);

    ShowForm(QStringLiteral("frmTest"), FormShow::Owned);  // opened again, from the saved file
    form = FindTestForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->txtParFile()->text(), typed.parFile);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form->txtNotes(i)->text(), notes[static_cast<size_t>(i)]) << i;
    }
    form->close();

    QFile old(TestIniPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("C:\\Caf\xe9\\bank.par\r\n 23 \r\n5\r\n10\r\nna\xefve \x80 1\r\n\r\n\r\n");
    old.close();
    const TestSettings read = ReadTestIni(TestIniPath(), 109);
    EXPECT_EQ(read.parFile, QStringLiteral("C:\\Caf\u00e9\\bank.par"));
    EXPECT_EQ(read.notes[0], QStringLiteral("na\u00efve \u20ac 1"));
    EXPECT_EQ(read.ctPosition, 23);
}

// A CT line that names no position of the list leaves no entry chosen; the lines after it are
// still read. A short file fills what it has.
TEST_F(BankTestWindow, SettingsFileReaderKeepsWhatItCanRead) {
    struct Case {
        QStringList lines;
        int entries;
        int ct;
        QString plus;
    };
    const QStringList tail{"5", "10", "a", "b", "c"};
    const std::vector<Case> cases{
        {QStringList{"p.par", " 23 "} + tail, 109, 23, "10"},
        {QStringList{"p.par", "23"} + tail, 109, 23, "10"},
        {QStringList{"p.par", "22.5"} + tail, 109, 22, "10"},
        {QStringList{"p.par", " 108 "} + tail, 101, -1, "10"},
        {QStringList{"p.par", "-1 "} + tail, 109, -1, "10"},
        {QStringList{"p.par", "abc"} + tail, 109, -1, "10"},
        {QStringList{"p.par", ""} + tail, 109, -1, "10"},
        // A position with damage inside is none, not the digits before the damage.
        {QStringList{"p.par", " 2x3 "} + tail, 109, -1, "10"},
        {QStringList{"p.par", QStringLiteral(" 23") + QChar(1)} + tail, 109, -1, "10"},
        {QStringList{"p.par", QStringLiteral(" 2") + QChar(0xFF13)} + tail, 109, -1, "10"},
        {QStringList{"p.par", " 23 5 "} + tail, 109, -1, "10"},
        {QStringList{"p.par", " 2 ", "5"}, 109, 2, ""},
        {QStringList{}, 109, -1, ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const TestSettings s = ParseTestIni(cases[i].lines, cases[i].entries);
        EXPECT_EQ(s.ctPosition, cases[i].ct);
        EXPECT_EQ(s.tolerancePlu, cases[i].plus);
        EXPECT_EQ(s.parFile, cases[i].lines.isEmpty() ? QString() : QStringLiteral("p.par"));
        if (cases[i].lines.size() == 7) {
            EXPECT_EQ(s.notes[2], QStringLiteral("c"));
        }
    }
    EXPECT_EQ(ReadTestIni(user_.file(QStringLiteral("missing.ini")), 109), TestSettings{});
}

// A FIFO or a folder in the settings file's place is not waited on: the inputs start empty, the
// operator is told the file and why (once, not at every opening), and the close leaves the thing
// in its place as it was.
TEST_F(BankTestWindow, ASettingsFileThatIsNoRegularFileIsToldAndKept) {
    for (const RefusedInPlace::Kind kind : kRefusedKinds) {
        SCOPED_TRACE(RefusedInPlace::name(kind));
        ClearRecords();
        const QString path = TestIniPath();
        const RefusedInPlace refused(kind, path);
        ASSERT_TRUE(refused.made());
        EXPECT_EQ(ReadTestIni(path, 109), TestSettings{});
        const QStringList told{QCoreApplication::applicationName() + QLatin1Char('|') +
                               GetText(9672).arg(path, refused.reason())};
        for (const int opening : {1, 2}) {
            SCOPED_TRACE(opening);
            ShowForm(QStringLiteral("frmTest"), FormShow::Owned);
            frmTest* form = FindTestForm();
            ASSERT_NE(form, nullptr);
            form->Timer1()->stop();
            EXPECT_EQ(form->Settings(), TestSettings{});
            EXPECT_EQ(Messages(), told);
            form->txtParFile()->setText(QStringLiteral("typed.par"));
            form->close();
            delete form;
            const QFileInfo after(path);
            EXPECT_FALSE(after.isFile()) << "written over";
            EXPECT_EQ(after.isDir(), kind == RefusedInPlace::Kind::Folder);
        }
    }
}

TEST_F(BankTestWindow, ExecuteIsOfferedOnlyForUsableInputs) {
    struct Case {
        const char* path;
        int ct;
        const char* plus;
        const char* minus;
        bool valid;
    };
    const std::vector<Case> cases{
        {"bank.par", 30, "10", "5", true},   {"   ", 30, "10", "5", false},
        {"bank.par", 0, "10", "5", false},   {"bank.par", -1, "10", "5", false},
        {"bank.par", 30, "0", "5", false},   {"bank.par", 30, "", "5", false},
        {"bank.par", 30, "10", "x5", false}, {"bank.par", 30, "10", "-5", false},
        {"bank.par", 30, "-1", "5", false},  {"bank.par", 30, " 2.5", "0.1", true},
    };
    frmTest* form = OpenTestWindow(Inputs(QStringLiteral("start.par")));
    ASSERT_NE(form, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.plus + " " + c.minus);
        form->txtTestCT()->setCurrentIndex(c.ct);
        form->txtTestTolerancePlu()->setText(QLatin1String(c.plus));
        form->txtTestToleranceMin()->setText(QLatin1String(c.minus));
        form->txtParFile()->setText(QLatin1String(c.path));
        EXPECT_EQ(form->cmdGo()->isEnabled(), c.valid);
    }
    // A path is kept for the test also while another input is wrong.
    form->txtTestTolerancePlu()->clear();
    form->txtParFile()->setText(QStringLiteral("kept.par"));
    EXPECT_EQ(TestParFile, QStringLiteral("kept.par"));
    EXPECT_FALSE(form->cmdGo()->isEnabled());
}

TEST_F(BankTestWindow, WindowOpensWithTheListOfTheFirmwareAndItsSettings) {
    for (const auto& [revision, entries] :
         std::vector<std::pair<int16_t, int>>{{9, 101}, {10, 109}}) {
        CurrentInstrument.SwRevision = revision;
        frmTest* form = OpenTestWindow(TestSettings{});
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->txtTestCT()->count(), entries);
        EXPECT_EQ(form->txtTestCT()->itemText(0), QStringLiteral("0"));
        EXPECT_EQ(form->txtTestCT()->itemText(entries - 1),
                  revision == 9 ? QStringLiteral("10000") : QStringLiteral("630"));
        EXPECT_EQ(form->txtTestCT()->currentIndex(), -1);
        EXPECT_FALSE(form->cmdGo()->isEnabled());  // nothing to test with yet
        EXPECT_EQ(form->windowTitle(), T(333));
        EXPECT_EQ(TestState, TestStates::None);
        for (QPushButton* b : {form->cmdTestRep(), form->cmdFanOn(), form->cmdfanOff(),
                               form->cmdRelOn(), form->cmdRelOff(), form->cmdFinish()}) {
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        }
        delete FindTestForm();
    }
}

TEST_F(BankTestWindow, BrowseTakesAnExistingFileAndACancelKeepsThePath) {
    frmTest* form = OpenTestWindow(Inputs(QStringLiteral("old.par")));
    ASSERT_NE(form, nullptr);
    dialogs_.choose(QString());
    form->cmdBrowse()->click();
    EXPECT_EQ(form->txtParFile()->text(), QStringLiteral("old.par"));
    const QString chosen = SaveParameterFile();
    dialogs_.choose(chosen);
    form->cmdBrowse()->click();
    EXPECT_EQ(form->txtParFile()->text(), chosen);
    EXPECT_EQ(dialogs_.asked.back().options.filter, QStringLiteral("*.par|*.par"));
}

// The path and the notes go into the test report, a Windows-1252 file: each box refuses, as it
// is typed, a character the report could not hold, and a file picked under such a path is not
// taken; the report of what the boxes accept is then always saved.
TEST_F(BankTestWindow, TheBoxesRefuseWhatTheReportCannotHold) {
    frmTest* form = OpenTestWindow(Inputs(QStringLiteral("old.par")));
    ASSERT_NE(form, nullptr);
    for (QLineEdit* box :
         {form->txtParFile(), form->txtNotes(0), form->txtNotes(1), form->txtNotes(2)}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->clear();
        // Typed one character at a time, as a keyboard of any layout gives them.
        for (const QChar c : QStringLiteral("\u0141\u00f3d\u017a \u041f\u20ac")) {
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        EXPECT_EQ(box->text(), QStringLiteral("\u00f3d \u20ac"));
    }

    const QString lodz = folder_.file(QStringLiteral("\u0141\u00f3d\u017a.par"));
    QFile file(lodz);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    form->txtParFile()->setText(QStringLiteral("old.par"));
    dialogs_.choose(lodz);
    ClearRecords();
    form->cmdBrowse()->click();
    EXPECT_EQ(form->txtParFile()->text(), QStringLiteral("old.par"));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(T(333) + QStringLiteral("|") + T(8634)))
        << Messages()[0].toStdString();
}

// Every box of the window is one line of Test.ini or of the report: a pasted line end would
// shift the lines after it, so each box refuses it.
TEST_F(BankTestWindow, NoBoxTakesALineEnd) {
    frmTest* form = OpenTestWindow(Inputs(QStringLiteral("old.par")));
    ASSERT_NE(form, nullptr);
    for (QLineEdit* box :
         {form->txtParFile(), form->txtTestTolerancePlu(), form->txtTestToleranceMin(),
          form->txtNotes(0), form->txtNotes(1), form->txtNotes(2)}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setText(QStringLiteral("5"));
        box->end(false);
        for (const QString& pasted :
             {QStringLiteral("first\nsecond"), QStringLiteral("\r"), QStringLiteral("\r\n")}) {
            box->insert(pasted);
            EXPECT_EQ(box->text(), QStringLiteral("5"));
        }
    }
}

TEST_F(BankTestWindow, ReportWindowAddsEachReportAndPrintsAndSavesOnRequest) {
    frmTest* form = OpenTestWindow(Inputs(QStringLiteral("bank.par")));
    ASSERT_NE(form, nullptr);
    form->cmdTestRep()->setEnabled(true);
    form->cmdTestRep()->click();
    form->cmdTestRep()->click();
    frmReport* report = FindReportForm();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->SurfaceText().count(T(347)), 2);
    EXPECT_EQ(report->parentWidget(), form);

    // The printer dialog comes at the first print of the run only.
    report->cmdPrint()->click();
    report->cmdPrint()->click();
    EXPECT_EQ(printerDialogs_, 1);
    EXPECT_EQ(PdfLines().filter(QString(60, QLatin1Char('='))).size(), 2);

    // A cancelled save writes nothing; an existing file is overwritten only after a Yes.
    const QString rep = folder_.file(QStringLiteral("old.rep"));
    ASSERT_TRUE(writeTextLines(rep, {QStringLiteral("old")}));
    dialogs_.choose(QString());
    report->cmdSave()->click();
    EXPECT_TRUE(Questions().isEmpty());
    dialogs_.choose(rep);
    dialogs_.choose(rep);
    prompts_.answer(PromptAnswer::No);
    prompts_.answer(PromptAnswer::Yes);
    report->cmdSave()->click();
    EXPECT_EQ(Questions(),
              QStringList(2, T(2138) + QLatin1Char(' ') + rep + QStringLiteral(": ") + T(500)));
    EXPECT_EQ(readTextLines(rep)->at(1).left(8), QStringLiteral("ENG T334"));

    // A link to nothing chosen is asked about like a file; No writes nothing where it leads.
    const QString linked = folder_.file(QStringLiteral("link.rep"));
    const QString unmounted = folder_.file(QStringLiteral("unmounted.rep"));
    ASSERT_TRUE(QFile::link(unmounted, linked));
    ClearRecords();
    dialogs_.choose(linked);
    dialogs_.choose(QString());
    prompts_.answer(PromptAnswer::No);
    report->cmdSave()->click();
    EXPECT_EQ(Questions(),
              QStringList{T(2138) + QLatin1Char(' ') + linked + QStringLiteral(": ") + T(500)});
    EXPECT_FALSE(QFileInfo::exists(unmounted));

    // A report that cannot be written says so.
    const QString nowhere = folder_.file(QStringLiteral("missing/bank.rep"));
    dialogs_.choose(nowhere);
    ClearRecords();
    report->cmdSave()->click();
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_EQ(Messages(), QStringList{T(342) + QStringLiteral("|") + T(7404) +
                                      QStringLiteral(" <") + nowhere + QLatin1Char('>')});

    // The report file is Windows-1252: notes typed in another script would come back as "?",
    // so it is not written, and the operator is told which line could not be held.
    const QString cyrillic = folder_.file(QStringLiteral("cyrillic.rep"));
    form->txtNotes(0)->setText(QStringLiteral("\u041f\u0440\u043e\u0431\u0430"));
    dialogs_.choose(cyrillic);
    ClearRecords();
    report->cmdSave()->click();
    EXPECT_FALSE(QFile::exists(cyrillic));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(T(342) + QStringLiteral("|") + T(8633) +
                                         QStringLiteral(" <") + cyrillic + QStringLiteral(">\n")))
        << Messages()[0].toStdString();

    // The controller's settings are printed as a job of the report window, at once; the
    // windows built for the printout stay hidden.
    report->cmdPrintSettings()->click();
    EXPECT_FALSE(SetupJobs.PrintAll);
    EXPECT_EQ(printerDialogs_, 2);
    EXPECT_TRUE(PdfLines().contains(T(2131).toUpper())) << PdfLines().join('\n').toStdString();
    EXPECT_FALSE(SetupJobs.ReadPage);
    EXPECT_FALSE(SetupJobs.ReadAlarms);
    EXPECT_FALSE(IsFormShown(QStringLiteral("frmSetup")));
}

}  // namespace
}  // namespace pelm::test
