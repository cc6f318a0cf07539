#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelm::test {

// A FIFO made where a file is expected, with a writer that stays bounded in time: for at most
// writerMs it offers content to whatever opens the FIFO for reading (each time it is opened),
// then gives up. A reader that opens any path and waits for a writer would otherwise hang the
// test for ever; with this one it takes the content and reads something it must not, which the
// test can see.
class FifoInPlace {
  public:
    FifoInPlace(const QString& path, QByteArray content, int writerMs = 3000)
        : path_(path.toLocal8Bit()), content_(std::move(content)) {
        made_ = ::mkfifo(path_.constData(), 0600) == 0;
        // A reader that closes the FIFO while the writer writes must not end the test.
        previous_ = std::signal(SIGPIPE, SIG_IGN);
        writer_ = std::thread([this, writerMs] { offer(writerMs); });
    }
    ~FifoInPlace() {
        stop_ = true;
        writer_.join();
        std::signal(SIGPIPE, previous_);
        ::unlink(path_.constData());
    }
    FifoInPlace(const FifoInPlace&) = delete;
    FifoInPlace& operator=(const FifoInPlace&) = delete;

    [[nodiscard]] bool made() const { return made_; }

  private:
    void offer(int writerMs) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(writerMs);
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            // Without a reader this fails at once (ENXIO) instead of waiting for one.
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                static_cast<void>(
                    ::write(fd, content_.constData(), static_cast<std::size_t>(content_.size())));
                ::close(fd);
                // Offered again: a reader that opens it once more must not hang either.
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    QByteArray path_;
    QByteArray content_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    void (*previous_)(int) = nullptr;
    std::thread writer_;
};

}  // namespace pelm::test
