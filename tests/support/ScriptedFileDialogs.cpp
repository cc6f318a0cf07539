/*
 * Records each open or save dialog with its options, and answers with the next queued path, or
 * with an empty text, meaning Cancel, once the queue is empty.
 */
#include "support/ScriptedFileDialogs.h"

namespace pelm::test {

ScriptedFileDialogs::ScriptedFileDialogs() {
    setFileDialogs(this);
}

ScriptedFileDialogs::~ScriptedFileDialogs() {
    setFileDialogs(nullptr);
}

QString ScriptedFileDialogs::openFileName(const FileDialogOptions& options) {
    asked.push_back({false, options});
    return next();
}

QString ScriptedFileDialogs::chooseSaveFileName(const FileDialogOptions& options) {
    asked.push_back({true, options});
    return next();
}

QString ScriptedFileDialogs::next() {
    if (script.empty()) {
        return {};
    }
    QString path = script.front();
    script.pop_front();
    return path;
}

}  // namespace pelm::test
