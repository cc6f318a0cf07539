// Start-up with the per-user folder on a full filesystem: a small tmpfs filled to the brim when
// the test may mount one (root), otherwise a file-size limit of nothing, under which every
// write fails as on a full disk. pelm starts, says once what it cannot write, and loses
// nothing already stored.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/mount.h>
#include <unistd.h>

#include <memory>

#include "core/StartupFixture.h"
#include "datalog/DataLogTable.h"
#include "support/FileSizeLimit.h"

namespace pelm {
namespace {

constexpr int kRecords = 200;

// A 4 MB tmpfs over a scratch folder while it lives; mounted() is false where mounting is not
// allowed.
class SmallTmpfs {
  public:
    SmallTmpfs() {
        if (geteuid() == 0) {
            mounted_ = mount("tmpfs", dir_.path().toUtf8().constData(), "tmpfs", 0,
                             "size=4m,mode=0700") == 0;
        }
    }
    ~SmallTmpfs() {
        if (mounted_) {
            umount2(dir_.path().toUtf8().constData(), MNT_DETACH);
        }
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] QString path() const { return dir_.path(); }

    // Writes until the filesystem takes no more.
    void fill() const {
        QFile filler(QDir(path()).filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

  private:
    test::TempDir dir_;
    bool mounted_ = false;
};

class StartupOnAFullDisk : public test::StartupFixture {};

TEST_F(StartupOnAFullDisk, StartsSaysOnceWhatItCannotWriteAndLosesNothing) {
    SmallTmpfs disk;
    const QString user = disk.mounted() ? disk.path() + QStringLiteral("/user") : userDir();
    qputenv("PELM_USER_DIR", user.toUtf8());
    ASSERT_TRUE(QDir().mkpath(user));
    ASSERT_TRUE(writeTextLines(user + QStringLiteral("/Options.Ini"),
                               {QStringLiteral("[LAN]=ENG"), QStringLiteral("[COM]=99,9600,n,8,1"),
                                QStringLiteral("[ADD]=01 001"), QStringLiteral("001 ALPHA")}));
    ASSERT_TRUE(OpenProgramDatabase(ProgramDatabasePath(user)));
    for (int i = 0; i < kRecords; ++i) {
        ASSERT_TRUE(AppendDataLogRecord(QDateTime::currentDateTime(), {}));
    }
    CloseProgramDatabase();
    const auto settings = readTextLines(user + QStringLiteral("/Options.Ini"));

    std::unique_ptr<test::FileSizeLimit> limit;
    if (disk.mounted()) {
        disk.fill();
    } else {
        limit = std::make_unique<test::FileSizeLimit>(0);
    }
    EXPECT_EQ(StartUp({QStringLiteral("/LOG")}), std::nullopt);
    limit.reset();

    EXPECT_TRUE(MainWindow().isVisible());
    ASSERT_EQ(prompts.shown.size(), 1U);
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("cannot be written")));
    EXPECT_EQ(CountDataLog({true, {}, {}}), kRecords);
    EXPECT_EQ(readTextLines(user + QStringLiteral("/Options.Ini")), settings);
}

// The check for free space writes only a file of its own in the per-user folder: a link at any
// name it might take (here the name it once had) gets its target neither overwritten nor made.
TEST_F(StartupOnAFullDisk, TheSpaceCheckWritesThroughNoLink) {
    const QString user = userDir();
    ASSERT_TRUE(QDir().mkpath(user));
    ASSERT_TRUE(writeTextLines(user + QStringLiteral("/Options.Ini"),
                               {QStringLiteral("[LAN]=ENG"), QStringLiteral("[COM]=99,9600,n,8,1"),
                                QStringLiteral("[ADD]=01 001"), QStringLiteral("001 ALPHA")}));
    test::TempDir outside;
    const QString precious = outside.file(QStringLiteral("precious.txt"));
    {
        QFile file(precious);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("kept as it is"), 13);
    }
    const QString nowhere = outside.file(QStringLiteral("made.txt"));
    const QString probe = user + QStringLiteral("/pelm-space.probe");
    for (const QString& target : {precious, nowhere}) {
        SCOPED_TRACE(target.toStdString());
        QFile::remove(probe);
        ASSERT_TRUE(QFile::link(target, probe));
        EXPECT_EQ(StartUp({}), std::nullopt);
        UnloadMainWindow();
        CloseTextDatabase();
        CloseProgramDatabase();
        ReleaseSingleInstance();
        ResetStartupState();
        EXPECT_TRUE(prompts.shown.empty()) << "the folder is writable";
        prompts.shown.clear();
        QFile file(precious);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("kept as it is"));
        EXPECT_FALSE(QFileInfo::exists(nowhere));
        EXPECT_TRUE(QFileInfo(probe).isSymLink()) << "the link stays";
        EXPECT_EQ(QDir(user).entryList({QStringLiteral("*.probe")}, QDir::Files | QDir::System),
                  QStringList{QStringLiteral("pelm-space.probe")})
            << "no probe is left behind";
    }
}

}  // namespace
}  // namespace pelm
