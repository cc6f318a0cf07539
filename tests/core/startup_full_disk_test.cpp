// Start-up with the per-user folder on a full filesystem: a small tmpfs filled to the brim when
// the test may mount one (root), otherwise a file-size limit of nothing, under which every
// write fails as on a full disk. pelm starts, says once what it cannot write, and loses
// nothing already stored.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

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

}  // namespace
}  // namespace pelm
