// A per-file size limit (a limit the session sets, as a disk that takes no more) makes a write
// fail: it must not kill pelm behind its way out, the start-up's own check for free space least
// of all.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include "app/RunningPelm.h"

namespace pelm {
namespace {

class FileSizeLimitRun : public test::RunningPelm {};

// The limits, in bytes: below the start-up's check for free space, and below a first database.
TEST_F(FileSizeLimitRun, AFileSizeLimitEndsNoRunBehindItsWayOut) {
    for (const rlim_t bytes : {rlim_t{48} * 1024, rlim_t{8} * 1024}) {
        SCOPED_TRACE(bytes);
        first_.setChildProcessModifier([bytes] {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = bytes;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        static_cast<void>(startFirst());
        static_cast<void>(first_.waitForFinished(5000));
        EXPECT_FALSE(first_.state() == QProcess::NotRunning &&
                     first_.exitStatus() == QProcess::CrashExit)
            << "killed by a write past the limit, behind its way out";
        first_.kill();
        first_.waitForFinished();
    }
}

}  // namespace
}  // namespace pelm
