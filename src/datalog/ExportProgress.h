#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace pelm {

// The progress of a long export, with a Cancel that the export tests between rows. Reached
// through this seam so that tests script a cancel.
class ExportProgress {
  public:
    virtual ~ExportProgress() = default;
    virtual void start(QWidget* owner, qint64 maximum) = 0;
    // Shows the rows done and lets the window events in; false once the operator cancelled.
    [[nodiscard]] virtual bool step(qint64 done) = 0;
    virtual void finish() = 0;
};

[[nodiscard]] ExportProgress& exportProgress();

// Installs a progress (not owned); nullptr restores the progress window.
void setExportProgress(ExportProgress* replacement);

}  // namespace pelm
