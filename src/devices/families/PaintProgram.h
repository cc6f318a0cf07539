#pragma once

#include <QString>
#include <QStringList>

namespace pelm {

// Starting the program that edits a logo. The logo window reaches it only through this seam,
// so that tests see what would have been started.
class PaintProgram {
  public:
    virtual ~PaintProgram() = default;

    // Starts the program with the arguments as they stand (no shell reads them); true when it
    // was started.
    [[nodiscard]] virtual bool start(const QString& program, const QStringList& arguments) = 0;

    // Opens an existing local file with the desktop's own program for its kind; true when the
    // desktop took it.
    [[nodiscard]] virtual bool openWithDesktop(const QString& file) = 0;
};

[[nodiscard]] PaintProgram& paintProgram();

// Installs a replacement (not owned); nullptr restores the real one.
void setPaintProgram(PaintProgram* replacement);

// The file that names the operator's paint program on its first line, in the per-user folder.
[[nodiscard]] QString PaintPathFile();

}  // namespace pelm
