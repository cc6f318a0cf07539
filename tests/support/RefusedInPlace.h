#pragma once

#include <QDir>
#include <QString>

#include <optional>

#include "base/LowerTexts.h"
#include "support/FifoInPlace.h"

namespace pelm::test {

// What a reader must refuse where the operator chose a file, each with the reason the regular
// file reader gives for it: a FIFO (with a bounded writer, so a reader that waits on it does not
// hang the test) or a folder.
class RefusedInPlace {
  public:
    enum class Kind { Fifo, Folder };

    RefusedInPlace(Kind kind, const QString& path) : kind_(kind), path_(path) {
        if (kind == Kind::Fifo) {
            fifo_.emplace(path, QByteArray("taken from a FIFO\r\n"));
            made_ = fifo_->made();
        } else {
            made_ = QDir().mkpath(path);
        }
    }
    ~RefusedInPlace() {
        if (kind_ == Kind::Folder) {
            QDir().rmdir(path_);
        }
    }
    RefusedInPlace(const RefusedInPlace&) = delete;
    RefusedInPlace& operator=(const RefusedInPlace&) = delete;

    [[nodiscard]] bool made() const { return made_; }
    // In the language of the texts open, as the reader tells it.
    [[nodiscard]] QString reason() const {
        return kind_ == Kind::Fifo ? LowerText(8763, "not a regular file")
                                   : LowerText(8762, "a folder, not a file");
    }
    [[nodiscard]] static const char* name(Kind kind) {
        return kind == Kind::Fifo ? "FIFO" : "folder";
    }

  private:
    Kind kind_;
    QString path_;
    std::optional<FifoInPlace> fifo_;
    bool made_ = false;
};

inline constexpr RefusedInPlace::Kind kRefusedKinds[] = {RefusedInPlace::Kind::Fifo,
                                                         RefusedInPlace::Kind::Folder};

}  // namespace pelm::test
