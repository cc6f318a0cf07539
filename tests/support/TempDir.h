#pragma once

#include <QString>
#include <QTemporaryDir>

namespace pelm::test {

// A scratch folder removed with the fixture; path() has no trailing slash.
class TempDir {
public:
    TempDir() { dir_.setAutoRemove(true); }
    [[nodiscard]] QString path() const { return dir_.path(); }
    [[nodiscard]] QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

}  // namespace pelm::test
