#include "setup/pages/frmReport.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include "base/DeviceJob.h"
#include "base/OpenWindows.h"
#include "base/Twips.h"
#include "base/WindowClose.h"
#include "setup/pages/PrintSetup.h"
#include "setup/pages/TestReport.h"
#include "texts/OtherController.h"
#include "texts/TextButton.h"
#include "texts/TranslateForm.h"

namespace pelm {

namespace {

const QString kFormName = QStringLiteral("frmReport");
constexpr double kWidth = 9900;
constexpr double kHeight = 6180;
constexpr double kButtonTop = 5640;

QPushButton* button(QWidget* parent, const QString& name, int textId, int index) {
    auto* b = TextButton(parent, name, textId);
    placeTw(b, 120 + index * 1650, kButtonTop, 1530, 375);
    return b;
}

}  // namespace

frmReport::frmReport(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(kFormName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Report"));
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    surface_ = new QPlainTextEdit(this);
    surface_->setObjectName(QStringLiteral("surface"));
    surface_->setReadOnly(true);
    surface_->setLineWrapMode(QPlainTextEdit::NoWrap);
    surface_->setFrameShape(QFrame::NoFrame);
    surface_->document()->setDocumentMargin(2);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    courier.setPointSizeF(9.75);
    surface_->setFont(courier);
    placeTw(surface_, 0, 0, kWidth, kButtonTop - 120);

    cmdPrint_ = button(this, QStringLiteral("cmdPrint"), 32, 0);
    cmdSave_ = button(this, QStringLiteral("cmdSave"), 343, 1);
    cmdPrintSettings_ = button(this, QStringLiteral("cmdPrintSettings"), 2157, 2);
    cmdExit_ = button(this, QStringLiteral("cmdExit"), 100, 4);
    connect(cmdPrint_, &QPushButton::clicked, this, &PrintTestReport);
    connect(cmdSave_, &QPushButton::clicked, this, &SaveTestReport);
    // The controller's settings are read and printed as a job of this window: it waits,
    // disabled, until the printout is done, and a click meanwhile waits its turn. They are the
    // settings of the controller current at the click, not of one picked before its turn. A
    // printout only reads: it is the window's own job, not a word ordered among the requests.
    connect(cmdPrintSettings_, &QPushButton::clicked, this, [this] {
        const AskedController asked = CurrentControllerAsked();
        RunDeviceJob(this, QStringLiteral("cmdPrintSettings"), [asked] {
            if (StillAskedController(asked)) {
                PrintSetup();
            }
        });
    });
    connect(cmdExit_, &QPushButton::clicked, this, &QWidget::close);
    KeepWayOutWhileWorkWaits(cmdExit_);
    TranslateForm(this);
    InstallClosePath(this);
}

void frmReport::WriteReport() {
    ColumnDocument doc;
    WriteTestReport(doc, kReportWindowLeft, kReportRule);
    const QString text = PlainLines(doc).join(QLatin1Char('\n'));
    // The empty surface holds one empty line already: the first report replaces it.
    if (surface_->document()->isEmpty()) {
        surface_->setPlainText(text);
    } else {
        surface_->appendPlainText(text);
    }
}

QString frmReport::SurfaceText() const {
    return surface_->toPlainText();
}

frmReport* ShowTestReport(QWidget* owner) {
    frmReport* form = FindReportForm();
    if (form == nullptr) {
        form = new frmReport(owner);
    }
    form->show();
    form->raise();
    form->WriteReport();
    return form;
}

frmReport* FindReportForm() {
    return qobject_cast<frmReport*>(FindForm(kFormName));
}

}  // namespace pelm
