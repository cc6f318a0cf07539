// What stands at the single-instance lock's name when no other instance runs: a lock file left
// empty or unreadable (a machine that lost power just after making it), a folder, a FIFO, a link
// to nothing, a link that loops. None of them is another instance: pelm starts (or says what
// stands there), never refuses as "another instance is already running".
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <memory>

#include "core/SingleInstance.h"
#include "support/FifoInPlace.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

struct LockCase {
    const char* name;
    std::function<bool(const QString& path)> make;
    bool fifo = false;  // made by the test, with a writer bounded in time
};

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const LockCase kLockCases[] = {
    {"an empty lock file", [](const QString& p) { return writeBytes(p, {}); }},
    {"a lock file of no lock's content",
     [](const QString& p) { return writeBytes(p, "\0\0\0\0"); }},
    {"a folder", [](const QString& p) { return QDir().mkdir(p); }},
    {"a FIFO", [](const QString&) { return true; }, true},
    {"a link to nothing",
     [](const QString& p) { return QFile::link(p + QStringLiteral("-gone"), p); }},
    {"a link that loops", [](const QString& p) { return QFile::link(p, p); }},
};

// Failed before the lock files were taken on one road, for every case: an empty lock file (what a
// power loss can leave in the per-user folder, which outlives a restart), a lock file of other
// content, a folder or a link refuses every later start as "another instance is already running",
// for good. A FIFO there (with no writer) hangs the start for ever, inside the lock's read: the
// test's FIFO has a writer that gives up after a while, so that this probe ends.
TEST(SingleInstanceLockReviewProbe, NothingButARunningInstanceIsTakenForAnotherInstance) {
    for (const LockCase& c : kLockCases) {
        SCOPED_TRACE(c.name);
        const test::TempDir dir;
        const QString path = QDir(dir.path()).filePath(kSingleInstanceLockName);
        std::unique_ptr<test::FifoInPlace> fifo;
        if (c.fifo) {
            fifo = std::make_unique<test::FifoInPlace>(path, QByteArray());
            ASSERT_TRUE(fifo->made());
        }
        ASSERT_TRUE(c.make(path));
        EXPECT_TRUE(ClaimSingleInstance(dir.path())) << "refused as another instance";
        ReleaseSingleInstance();
        // A link is never followed to make a file where it leads.
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-gone")));
    }
}

}  // namespace
}  // namespace pelm
