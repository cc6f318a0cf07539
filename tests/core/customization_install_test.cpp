#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <deque>

#include "base/TextFile.h"
#include "core/Customization.h"
#include "core/CustomizationInstall.h"
#include "state/CommandLineOptions.h"
#include "state/CustomSettings.h"
#include "support/CustomFile.h"
#include "support/FileSizeLimit.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompts.h"
#include "support/RefusedInPlace.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class InstallFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        savedOptions_ = CommandLineOptions;
        CommandLineOptions = CommandLineOptionsRecord{};
        dataFolder_ = QDir(data_.path()).filePath(QStringLiteral("data"));
        writeBytes(source_.file(kCustomFileName), "[COM_NAME] Installed\r\n");
        writeBytes(source_.file(QStringLiteral("Main_MT.DAT")), QByteArray(100000, 'm'));
    }

    void TearDown() override {
        CommandLineOptions = savedOptions_;
        CustomSettings = CustomSettingsRecord{};
    }

    void writeList(const QStringList& names) {
        ASSERT_TRUE(writeTextLines(source_.file(kInstallListName), names));
    }

    QStringList dataFiles() const {
        return QDir(dataFolder_)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // A chooser that answers the folders in turn and counts its calls.
    InstallFolderChooser chooser(std::deque<QString> answers) {
        return [this, answers]() mutable {
            ++choices_;
            if (answers.empty()) {
                return QString();
            }
            QString next = answers.front();
            answers.pop_front();
            return next;
        };
    }

    test::TempDir source_;
    test::TempDir data_;
    QString dataFolder_;
    test::RecordingPrompts prompts_;
    CommandLineOptionsRecord savedOptions_;
    int choices_ = 0;
};

TEST_F(InstallFiles, CopiesTheListedFilesAndRefusesEverythingElse) {
    ASSERT_TRUE(
        QFile::link(source_.file(kCustomFileName), source_.file(QStringLiteral("link.dat"))));
    ASSERT_TRUE(QDir(source_.path()).mkdir(QStringLiteral("folder")));
    writeList({QStringLiteral("  CUSTOM.DAT  "), QString(), QStringLiteral("Main_MT.DAT"),
               QStringLiteral("missing.dat"), QStringLiteral("../evil.dat"),
               QStringLiteral("Pic\\logo.bmp"), QStringLiteral("sub/x.dat"),
               QStringLiteral("/etc/passwd"), QStringLiteral(".."), QStringLiteral("link.dat"),
               QStringLiteral("folder")});
    ASSERT_TRUE(QDir().mkpath(dataFolder_));
    writeBytes(QDir(dataFolder_).filePath(QStringLiteral("Main_MT.DAT")), "old table");

    const InstallCopyResult result = CopyInstallFiles(source_.path(), dataFolder_);

    EXPECT_TRUE(result.listFound);
    EXPECT_EQ(result.copied, (QStringList{"CUSTOM.DAT", "Main_MT.DAT"}));
    EXPECT_EQ(result.missing, (QStringList{"missing.dat"}));
    ASSERT_EQ(result.failed.size(), 7);
    const QStringList refused = {"../evil.dat", "Pic\\logo.bmp", "sub/x.dat", "/etc/passwd",
                                 "..",          "link.dat",      "folder"};
    for (int i = 0; i < refused.size(); ++i) {
        EXPECT_TRUE(result.failed[i].startsWith(refused[i] + ": "))
            << result.failed[i].toStdString();
    }
    EXPECT_EQ(dataFiles(), (QStringList{"CUSTOM.DAT", "Main_MT.DAT"})) << "no temporary files left";
    EXPECT_EQ(readBytes(QDir(dataFolder_).filePath(QStringLiteral("Main_MT.DAT"))),
              QByteArray(100000, 'm'));
    EXPECT_FALSE(QFile::exists(QDir(data_.path()).filePath(QStringLiteral("evil.dat"))));
}

TEST_F(InstallFiles, AFolderWithoutTheListCopiesNothing) {
    const InstallCopyResult result = CopyInstallFiles(source_.path(), dataFolder_);
    EXPECT_FALSE(result.listFound);
    EXPECT_TRUE(result.copied.isEmpty() && result.failed.isEmpty());
    EXPECT_FALSE(QFile::exists(dataFolder_));
}

TEST_F(InstallFiles, AFailedCopyIsReportedAndTheOthersGoOn) {
    writeList({QStringLiteral("CUSTOM.DAT"), QStringLiteral("Main_MT.DAT")});
    ASSERT_TRUE(QDir().mkpath(QDir(dataFolder_).filePath(kCustomFileName)));  // in the way

    const InstallCopyResult result = CopyInstallFiles(source_.path(), dataFolder_);
    EXPECT_EQ(result.copied, (QStringList{"Main_MT.DAT"}));
    ASSERT_EQ(result.failed.size(), 1);
    EXPECT_TRUE(result.failed[0].startsWith(QStringLiteral("CUSTOM.DAT: ")));
}

// A disk that fills while the last bytes of a file are still buffered: the copy fails and the
// file in place stays as it was.
TEST_F(InstallFiles, ACopyCutShortByAFullDiskFailsAndKeepsTheOldFile) {
    writeList({QStringLiteral("CUSTOM.DAT")});
    ASSERT_TRUE(QDir().mkpath(dataFolder_));
    const QString target = QDir(dataFolder_).filePath(kCustomFileName);
    writeBytes(target, "old");

    InstallCopyResult result;
    {
        const test::FileSizeLimit full(8);
        result = CopyInstallFiles(source_.path(), dataFolder_);
    }
    EXPECT_TRUE(result.copied.isEmpty());
    ASSERT_EQ(result.failed.size(), 1);
    EXPECT_TRUE(result.failed[0].startsWith(QStringLiteral("CUSTOM.DAT: ")));
    EXPECT_EQ(readBytes(target), QByteArray("old"));
    EXPECT_EQ(dataFiles(), QStringList{kCustomFileName}) << "no temporary files left";
}

TEST_F(InstallFiles, FirstStartTakesTheFilesFromTheCommandLineFolder) {
    writeList({QStringLiteral("CUSTOM.DAT")});
    CommandLineOptions.InstallSource = source_.path();
    ASSERT_TRUE(LoadCustomization(dataFolder_, chooser({})));
    EXPECT_EQ(CustomSettings.ComName, QStringLiteral("Installed"));
    EXPECT_EQ(choices_, 0);
    EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(InstallFiles, AsksForAnotherFolderUntilOneHoldsTheList) {
    writeList({QStringLiteral("CUSTOM.DAT"), QStringLiteral("missing.dat")});
    test::TempDir empty;
    CommandLineOptions.InstallSource = empty.path();
    prompts_.answer(PromptAnswer::Yes);
    prompts_.answer(PromptAnswer::Yes);
    ASSERT_TRUE(LoadCustomization(dataFolder_, chooser({QString(), source_.path()})));
    EXPECT_EQ(choices_, 2);
    ASSERT_EQ(prompts_.count(test::RecordingPrompts::Kind::OkCancel), 2);
    EXPECT_EQ(prompts_.shown[0].text, QStringLiteral("PLEASE INSERT INSTALLATION DISK No. 2 "));
    EXPECT_EQ(prompts_.shown[0].title, QStringLiteral("FIRST INSTALLATION"));
    EXPECT_EQ(prompts_.shown[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompts_.messages(), 0) << "a missing file is not a failed copy";
    EXPECT_EQ(CustomSettings.ComName, QStringLiteral("Installed"));
}

TEST_F(InstallFiles, CancelEndsTheFirstStart) {
    prompts_.answer(PromptAnswer::Cancel);
    EXPECT_FALSE(LoadCustomization(dataFolder_, chooser({source_.path()})));
    EXPECT_EQ(prompts_.count(test::RecordingPrompts::Kind::OkCancel), 1);
    EXPECT_FALSE(QFile::exists(QDir(dataFolder_).filePath(kCustomFileName)));
}

TEST_F(InstallFiles, FilesThatCouldNotBeCopiedAreReported) {
    writeList({QStringLiteral("CUSTOM.DAT"), QStringLiteral("../up.dat")});
    CommandLineOptions.InstallSource = source_.path();
    ASSERT_TRUE(LoadCustomization(dataFolder_, chooser({})));
    ASSERT_EQ(prompts_.messages(), 1);
    EXPECT_TRUE(prompts_.shown[0].text.contains(QStringLiteral("../up.dat")));
    EXPECT_EQ(prompts_.shown[0].icon, PromptIcon::Warning);
    EXPECT_EQ(CustomSettings.ComName, QStringLiteral("Installed"));
}

TEST_F(InstallFiles, AnInstalledCustomisationNeedsNoInstallation) {
    ASSERT_TRUE(QDir().mkpath(dataFolder_));
    writeBytes(QDir(dataFolder_).filePath(kCustomFileName), "[COM_NAME] Here\r\n");
    CommandLineOptions.InstallSource = source_.path();
    writeList({QStringLiteral("CUSTOM.DAT")});
    ASSERT_TRUE(LoadCustomization(dataFolder_, chooser({})));
    EXPECT_EQ(CustomSettings.ComName, QStringLiteral("Here"));
    EXPECT_EQ(choices_, 0);
}

// A customisation file that is refused is told and then taken as a missing one: the installation
// files are copied in and read, so the product names (and with them the per-user folder, its
// settings, database and password) stay the installation's. One the copy cannot replace ends
// the start rather than run without the names.
TEST_F(InstallFiles, ARefusedCustomisationIsToldAndTakenFromTheInstallation) {
    struct Case {
        const char* what;
        void (*make)(const QString& path);
        const char* told;
        bool starts;
    };
    const Case cases[] = {
        {"bytes of another kind",
         [](const QString& path) { writeBytes(path, QByteArray("\x01\xfe\x7f junk\r\n\x02\x03")); },
         "no customisation file", true},
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); },
         "a folder, not a file", false},
    };
    writeList({QStringLiteral("CUSTOM.DAT")});
    CommandLineOptions.InstallSource = source_.path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QDir(dataFolder_).filePath(kCustomFileName);
        ASSERT_TRUE(QDir().mkpath(dataFolder_));
        c.make(path);
        prompts_.shown.clear();
        EXPECT_EQ(LoadCustomization(dataFolder_, chooser({})), c.starts);
        ASSERT_GE(prompts_.messages(), 1);
        EXPECT_TRUE(prompts_.shown[0].text.contains(QLatin1String(c.told)))
            << prompts_.shown[0].text.toStdString();
        if (c.starts) {
            EXPECT_EQ(CustomSettings.ComName, QStringLiteral("Installed"));
        }
        ASSERT_TRUE(QDir(dataFolder_).removeRecursively());
    }
}

// A customisation file with nothing in it (cut to nothing by a crash or a full disk, or blank
// lines only) leaves the product and family names empty as surely as bytes of another kind do:
// the per-user folder would move away from the installation's settings, program database and
// password without a word. It is refused as those bytes are: told, and taken from the
// installation.
TEST_F(InstallFiles, AnEmptyCustomisationIsToldAndTakenFromTheInstallation) {
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"blank lines", QByteArray("\r\n   \r\n\r\n")},
    };
    writeList({QStringLiteral("CUSTOM.DAT")});
    CommandLineOptions.InstallSource = source_.path();
    for (const auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        const QString path = QDir(dataFolder_).filePath(kCustomFileName);
        ASSERT_TRUE(QDir().mkpath(dataFolder_));
        writeBytes(path, content);
        prompts_.shown.clear();
        EXPECT_TRUE(LoadCustomization(dataFolder_, chooser({})));
        EXPECT_GE(prompts_.messages(), 1) << "the names went empty without a word";
        EXPECT_EQ(CustomSettings.ComName, QStringLiteral("Installed"));
        ASSERT_TRUE(QDir(dataFolder_).removeRecursively());
    }
}

// A customisation file refused for bytes of another kind is written over by the installation's
// copy: what the operator was told about is gone, where the settings file refused so is kept
// aside first ("Options.Ini.bad"). The refused bytes must still be found in the data folder.
TEST_F(InstallFiles, ARefusedCustomisationIsNotWrittenOverWithoutACopyKeptAside) {
    writeList({QStringLiteral("CUSTOM.DAT")});
    CommandLineOptions.InstallSource = source_.path();
    ASSERT_TRUE(QDir().mkpath(dataFolder_));
    const QByteArray refused("\x01\xfe\x7f junk\r\n\x02\x03");
    writeBytes(QDir(dataFolder_).filePath(kCustomFileName), refused);
    ASSERT_TRUE(LoadCustomization(dataFolder_, chooser({})));
    ASSERT_GE(prompts_.messages(), 1);
    bool kept = false;
    for (const QString& name : dataFiles()) {
        kept = kept || readBytes(QDir(dataFolder_).filePath(name)) == refused;
    }
    EXPECT_TRUE(kept) << "the refused file was written over; the data folder holds "
                      << dataFiles().join(QLatin1Char(' ')).toStdString();
}

// Where the refused file cannot be kept aside (a full disk), the installation's copy does not
// replace it: the operator is told why, and the start ends with the file as it was.
TEST_F(InstallFiles, ARefusedCustomisationThatCannotBeKeptAsideIsNotReplaced) {
    writeList({QStringLiteral("CUSTOM.DAT")});
    CommandLineOptions.InstallSource = source_.path();
    const QString path = QDir(dataFolder_).filePath(kCustomFileName);
    const QString copy = path + QStringLiteral(".bad");
    ASSERT_TRUE(QDir().mkpath(dataFolder_));
    const QByteArray refused = QByteArray("\x01\xfe\x7f junk\r\n").repeated(64);
    writeBytes(path, refused);
    {
        const test::FileSizeLimit fullDisk(16);
        EXPECT_FALSE(LoadCustomization(dataFolder_, chooser({})));
    }
    EXPECT_EQ(readBytes(path), refused);
    EXPECT_EQ(prompts_.count(test::RecordingPrompts::Kind::OkCancel), 0);
    ASSERT_EQ(prompts_.messages(), 2);
    EXPECT_TRUE(prompts_.shown[1].text.contains(copy)) << prompts_.shown[1].text.toStdString();
}

// A copy kept at an earlier start, or anything else at the ".bad" name, stays: the refused file is
// kept under the next free number, and the box names the copy where it lies.
TEST_F(InstallFiles, ARefusedCustomisationIsKeptBesideAnEarlierCopyNotOverIt) {
    writeList({QStringLiteral("CUSTOM.DAT")});
    CommandLineOptions.InstallSource = source_.path();
    const QString path = QDir(dataFolder_).filePath(kCustomFileName);
    ASSERT_TRUE(QDir().mkpath(dataFolder_));
    const QByteArray earlier("an earlier refused file\r\n");
    writeBytes(path + QStringLiteral(".bad"), earlier);
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral(".bad.2/inside")));
    const QByteArray refused("\x01\xfe\x7f junk\r\n");
    writeBytes(path, refused);
    ASSERT_TRUE(LoadCustomization(dataFolder_, chooser({})));
    EXPECT_EQ(readBytes(path + QStringLiteral(".bad")), earlier);
    EXPECT_EQ(readBytes(path + QStringLiteral(".bad.3")), refused);
    ASSERT_GE(prompts_.messages(), 1);
    EXPECT_TRUE(prompts_.shown[0].text.contains(path + QStringLiteral(".bad.3")))
        << prompts_.shown[0].text.toStdString();
}

// An installation list that stands in the folder but cannot be read (a FIFO, a folder) is told
// with its reason, before the operator is asked for the installation disk.
TEST_F(InstallFiles, ARefusedInstallationListIsToldWithItsReason) {
    CommandLineOptions.InstallSource = source_.path();
    for (const test::RefusedInPlace::Kind kind : test::kRefusedKinds) {
        SCOPED_TRACE(test::RefusedInPlace::name(kind));
        const test::RefusedInPlace list(kind, source_.file(kInstallListName));
        ASSERT_TRUE(list.made());
        prompts_.shown.clear();
        prompts_.answer(PromptAnswer::Cancel);
        EXPECT_FALSE(LoadCustomization(dataFolder_, chooser({})));
        ASSERT_EQ(prompts_.shown.size(), 2U);
        EXPECT_TRUE(prompts_.shown[0].text.contains(source_.file(kInstallListName)));
        EXPECT_TRUE(prompts_.shown[0].text.contains(list.reason()))
            << prompts_.shown[0].text.toStdString();
        EXPECT_EQ(prompts_.shown[1].text, QStringLiteral("PLEASE INSERT INSTALLATION DISK No. 2 "));
    }
}

}  // namespace
}  // namespace pelm
