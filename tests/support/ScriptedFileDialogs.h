#pragma once

#include <QString>

#include <deque>
#include <vector>

#include "base/FileDialogs.h"

namespace pelm::test {

// Answers file dialogs from a script (then with a cancel) and records what was asked.
// Installs itself on construction.
class ScriptedFileDialogs final : public FileDialogs {
  public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    QString openFileName(const FileDialogOptions& options) override;

    // Queues the path the next dialog returns; an empty text stands for Cancel.
    void choose(const QString& path) { script.push_back(path); }

    struct Asked {
        bool save = false;
        FileDialogOptions options;
    };
    std::vector<Asked> asked;
    std::deque<QString> script;

  protected:
    QString chooseSaveFileName(const FileDialogOptions& options) override;

  private:
    QString next();
};

}  // namespace pelm::test
