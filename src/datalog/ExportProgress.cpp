#include "datalog/ExportProgress.h"

#include <QPointer>
#include <QProgressDialog>

#include "base/EventPump.h"
#include "base/NestedWait.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

// A progress window over the owner; Cancel ends the export.
class ProgressWindow final : public ExportProgress {
  public:
    void start(QWidget* owner, qint64 maximum) override {
        finish();
        scale_ = maximum > 1000000 ? maximum / 1000000 + 1 : 1;
        dialog_ = new QProgressDialog(GetText(33), GetText(28), 0,
                                      static_cast<int>(maximum / scale_), owner);
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(500);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
    }
    bool step(qint64 done) override {
        if (dialog_ == nullptr) {
            return true;
        }
        // Both rounds of window events are counted waits, so that no pass of the main loop (the
        // logger's insert, Options rebuilding the table) runs inside the export: the dialog,
        // modal, runs one of its own in setValue once it is shown.
        {
            const NestedWait wait(WaitKind::Work);
            dialog_->setValue(static_cast<int>(done / scale_));
        }
        eventPump().processEvents();
        return dialog_ != nullptr && !dialog_->wasCanceled();
    }
    void finish() override {
        if (dialog_ != nullptr) {
            dialog_->close();
            dialog_->deleteLater();
        }
        dialog_ = nullptr;
    }

  private:
    QPointer<QProgressDialog> dialog_;
    qint64 scale_ = 1;
};

ExportProgress* installed = nullptr;

}  // namespace

ExportProgress& exportProgress() {
    static ProgressWindow window;
    return installed != nullptr ? *installed : window;
}

void setExportProgress(ExportProgress* replacement) {
    installed = replacement;
}

}  // namespace pelm
