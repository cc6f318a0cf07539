#include "setup/pages/frmTest.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "base/Cp1252Validator.h"
#include "base/EndTelling.h"
#include "base/FileDialogs.h"
#include "base/Files.h"
#include "base/FitText.h"
#include "base/KeptAtClose.h"
#include "base/LoopOperations.h"
#include "base/NumberText.h"
#include "base/OpenWindows.h"
#include "base/Prompts.h"
#include "base/TellOnce.h"
#include "base/Twips.h"
#include "base/WindowClose.h"
#include "base/WindowRequests.h"
#include "setup/pages/BankTest.h"
#include "setup/pages/SetupBase.h"
#include "setup/pages/frmReport.h"
#include "state/CurrentInstrument.h"
#include "state/PendingRequests.h"
#include "texts/TextButton.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"
#include "ui/main/Label.h"
#include "ui/main/LineShape.h"
#include "ui/main/frmMain.h"

namespace pelm {

namespace {

const QString kFormName = QStringLiteral("frmTest");
constexpr int kTimerMs = 200;
constexpr int kCloseQuestion = 355;
constexpr int kTitleText = 333;
constexpr int kInputsNotWrittenText = 8951;
constexpr int kPathNotHeldText = 8634;
constexpr int kIniRefusedText = 9672;
constexpr int kCtEntriesOld = 101;  // firmware before revision 10
constexpr int kCtEntries = 109;
constexpr double kButtonLeft = 5940;
constexpr double kButtonWidth = 1695;
constexpr double kButtonHeight = 375;
constexpr double kButtonPitch = 435;

Label* caption(QWidget* parent, const QString& name, int textId, double top, double width) {
    auto* l = new Label(parent, name);
    setTextId(l, textId);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    placeTw(l, 120, top, width, 285);
    return l;
}

Label* unit(QWidget* parent, const QString& name, const QString& text, double top) {
    auto* l = new Label(parent, name, text);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    placeTw(l, 4080, top, 300, 315);
    return l;
}

QLineEdit* tolerance(QWidget* parent, const QString& name, double top) {
    auto* t = new QLineEdit(parent);
    t->setObjectName(name);
    t->setAlignment(Qt::AlignRight);
    KeepToOneLine(t);  // a line of Test.ini
    placeTw(t, 2880, top, 1140, 315);
    return t;
}

QPushButton* button(QWidget* parent, const QString& name, int textId, int row) {
    auto* b = TextButton(parent, name, textId);
    placeTw(b, kButtonLeft, 120 + row * kButtonPitch, kButtonWidth, kButtonHeight);
    return b;
}

int ctEntries() {
    return CurrentInstrument.SwRevision < 10 ? kCtEntriesOld : kCtEntries;
}

}  // namespace

frmTest::frmTest(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(kFormName);
    setAttribute(Qt::WA_DeleteOnClose);
    setTextId(this, 333);
    setFixedSize(twipsToPixels(7770), twipsToPixels(3765));

    label1_ = caption(this, QStringLiteral("Label1"), 334, 120, 4800);
    txtParFile_ = new QLineEdit(this);
    txtParFile_->setObjectName(QStringLiteral("txtParFile"));
    placeTw(txtParFile_, 120, 420, 5160, 315);
    // The path and the notes go into the test report, a Windows-1252 file: what it cannot hold
    // is refused as it is typed (Test.ini, the program's own, would keep it).
    KeepToCp1252(txtParFile_);
    cmdBrowse_ = new QPushButton(QStringLiteral("..."), this);
    cmdBrowse_->setObjectName(QStringLiteral("cmdBrowse"));
    placeTw(cmdBrowse_, 5340, 420, 375, 315);

    labTestCT_ = caption(this, QStringLiteral("labTestCT"), 340, 855, 2700);
    txtTestCT_ = new QComboBox(this);
    txtTestCT_->setObjectName(QStringLiteral("txtTestCT"));
    placeTw(txtTestCT_, 2880, 840, 1140, 315);
    Label* ctUnit = unit(this, QStringLiteral("Label4"), QStringLiteral("A"), 840);

    labmaxtol_ = caption(this, QStringLiteral("labmaxtol"), 338, 1260, 2700);
    txtTolPlu_ = tolerance(this, QStringLiteral("txtTestTolerancePlu"), 1245);
    Label* maxUnit = unit(this, QStringLiteral("Label7"), QStringLiteral("%"), 1245);
    labmintol_ = caption(this, QStringLiteral("labmintol"), 339, 1665, 2700);
    txtTolMin_ = tolerance(this, QStringLiteral("txtTestToleranceMin"), 1650);
    Label* minUnit = unit(this, QStringLiteral("Label3"), QStringLiteral("%"), 1650);

    labTestNotes_ = caption(this, QStringLiteral("labTestNotes"), 352, 2070, 2700);
    for (int i = 0; i < 3; ++i) {
        auto* note = new QLineEdit(this);
        note->setObjectName(arrayName(QStringLiteral("txtNotes"), i));
        placeTw(note, 120, 2340 + i * 300, 5595, 285);
        txtNotes_.at(static_cast<size_t>(i)) = note;
        KeepToCp1252(note);
    }

    labTestResult_ = new Label(this, QStringLiteral("labTestResult"), QStringLiteral(" "));
    labTestResult_->setOpaque(true);
    labTestResult_->setSingleBorder(true);
    labTestResult_->setBackColor(palette().color(QPalette::Button));
    QFont big = labTestResult_->font();
    big.setPointSize(18);
    big.setBold(true);
    labTestResult_->setFont(big);
    // A verdict that names the steps it could not judge takes a second line.
    labTestResult_->setFitting(2, 0.5);
    placeTw(labTestResult_, 120, 3270, 5595, 435);

    auto* line = new LineShape(this, QStringLiteral("Line1"));
    line->setPoints(5820, 60, 5820, 3705);

    cmdGo_ = button(this, QStringLiteral("cmdGo"), 341, 0);
    cmdTestRep_ = button(this, QStringLiteral("cmdTestRep"), 342, 1);
    cmdFanOn_ = button(this, QStringLiteral("cmdFanOn"), 356, 2);
    cmdfanOff_ = button(this, QStringLiteral("cmdfanOff"), 357, 3);
    cmdRelOn_ = button(this, QStringLiteral("cmdRelOn"), 358, 4);
    cmdRelOff_ = button(this, QStringLiteral("cmdRelOff"), 359, 5);
    cmdFinish_ = button(this, QStringLiteral("cmdFinish"), 360, 6);
    cmdExit_ = button(this, QStringLiteral("cmdExit"), 100, 7);
    for (QPushButton* b : {cmdTestRep_, cmdFanOn_, cmdfanOff_, cmdRelOn_, cmdRelOff_, cmdFinish_}) {
        b->setEnabled(false);
    }

    connect(cmdBrowse_, &QPushButton::clicked, this, &frmTest::cmdBrowse_Click);
    connect(cmdGo_, &QPushButton::clicked, this, &frmTest::cmdGo_Click);
    connect(cmdFinish_, &QPushButton::clicked, this, &frmTest::cmdFinish_Click);
    connect(cmdTestRep_, &QPushButton::clicked, this, &frmTest::cmdTestRep_Click);
    connect(cmdFanOn_, &QPushButton::clicked, this, [this] { SetOutput(true, true); });
    connect(cmdfanOff_, &QPushButton::clicked, this, [this] { SetOutput(true, false); });
    connect(cmdRelOn_, &QPushButton::clicked, this, [this] { SetOutput(false, true); });
    connect(cmdRelOff_, &QPushButton::clicked, this, [this] { SetOutput(false, false); });
    connect(cmdExit_, &QPushButton::clicked, this, &QWidget::close);
    for (QLineEdit* input : {txtParFile_, txtTolPlu_, txtTolMin_}) {
        connect(input, &QLineEdit::textChanged, this, &frmTest::ValidTest);
    }
    connect(txtTestCT_, &QComboBox::currentIndexChanged, this, &frmTest::ValidTest);
    connect(&timer1_, &QTimer::timeout, this, &frmTest::Timer1_Timer);

    TranslateForm(this);
    WidenColumnToText({labTestCT_, labmaxtol_, labmintol_},
                      {txtTestCT_, ctUnit, txtTolPlu_, maxUnit, txtTolMin_, minUnit});
    // The buttons' column is the window's right edge: the window widens with it.
    setFixedWidth(width() + WidenColumnToText({cmdGo_, cmdTestRep_, cmdFanOn_, cmdfanOff_,
                                               cmdRelOn_, cmdRelOff_, cmdFinish_, cmdExit_}));
    InstallClosePath(this);
    TestState = TestStates::None;
    TestSlot = 0;
    for (int i = 0; i < ctEntries(); ++i) {
        txtTestCT_->addItem(QString::number(TabellaCT(static_cast<int16_t>(i))));
    }
    txtTestCT_->setCurrentIndex(-1);
    loadSettings();
    KeepAtClose(this, [this] { keepSettings(); });
    ValidTest();
    timer1_.start(kTimerMs);
}

frmTest::~frmTest() = default;

// A file refused in the settings' place (a folder, a FIFO, one too large or unreadable) is told
// once and kept: writing the inputs over it would replace what the operator has to look at.
void frmTest::loadSettings() {
    QString refused;
    ApplySettings(ReadTestIni(TestIniPath(), txtTestCT_->count(), &refused));
    iniRefused_ = !refused.isEmpty();
    if (iniRefused_) {
        TellOnce(QStringLiteral("[frmTest]"), GetText(kIniRefusedText).arg(TestIniPath(), refused));
    }
}

// The typed inputs that cannot be written (a full disk, a link at the file's name) are not lost
// without a word, and the word says why.
void frmTest::keepSettings() const {
    QString why;
    if (!iniRefused_ && !WriteTestIni(TestIniPath(), Settings(), &why)) {
        TellOrLogAtEnd(QStringLiteral("[frmTest]"),
                       GetText(kInputsNotWrittenText).arg(TestIniPath(), why), GetText(104),
                       PromptIcon::Warning);
    }
}

TestSettings frmTest::Settings() const {
    TestSettings s;
    s.parFile = txtParFile_->text();
    s.ctPosition = txtTestCT_->currentIndex();
    s.toleranceMin = txtTolMin_->text();
    s.tolerancePlu = txtTolPlu_->text();
    for (size_t i = 0; i < s.notes.size(); ++i) {
        s.notes.at(i) = txtNotes_.at(i)->text();
    }
    return s;
}

void frmTest::ApplySettings(const TestSettings& s) {
    txtParFile_->setText(s.parFile);
    txtTestCT_->setCurrentIndex(s.ctPosition < txtTestCT_->count() ? s.ctPosition : -1);
    txtTolMin_->setText(s.toleranceMin);
    txtTolPlu_->setText(s.tolerancePlu);
    for (size_t i = 0; i < s.notes.size(); ++i) {
        txtNotes_.at(i)->setText(s.notes.at(i));
    }
}

// A tolerance is a share of the nominal power to either side: below 0 the band would not hold
// the nominal power itself, so only positive values are taken.
void frmTest::ValidTest() {
    bool valid = true;
    if (txtParFile_->text().trimmed().isEmpty()) {
        valid = false;
    } else {
        TestParFile = txtParFile_->text();
    }
    if (Val(txtTestCT_->currentText()) == 0) {
        valid = false;
    }
    if (Val(txtTolPlu_->text()) <= 0 || Val(txtTolMin_->text()) <= 0) {
        valid = false;
    }
    cmdGo_->setEnabled(valid);
}

void frmTest::Timer1_Timer() {
    if (TestDelay > 0) {
        --TestDelay;
    }
}

void frmTest::cmdBrowse_Click() {
    FileDialogOptions options;
    options.filter = QStringLiteral("*.par|*.par");
    options.defaultSuffix = QStringLiteral("par");
    const QString path = fileDialogs().openFileName(options);
    // A cancelled dialog keeps the path the window holds; so does a path the report could not
    // hold, as the box refuses it when typed.
    if (FileExists(path) && !FitsCp1252(path)) {
        prompts().message(GetText(kPathNotHeldText) + QLatin1Char('\n') + path, GetText(kTitleText),
                          PromptIcon::Warning);
    } else if (FileExists(path)) {
        txtParFile_->setText(path);
    }
    ValidTest();
}

void frmTest::cmdGo_Click() {
    TestState = TestStates::Start;
}

void frmTest::cmdFinish_Click() {
    if (TestState == TestStates::WaitFinish) {
        TestState = TestStates::Restore;
    }
}

void frmTest::cmdTestRep_Click() {
    ShowTestReport(this);
}

void frmTest::SetOutput(bool fan, bool on) {
    PostTestOutput(this, fan, on);
}

void frmTest::CloseFromTest() {
    closeAsked_ = true;
    close();
}

namespace {

// Once Finish has written the parameter file back, nothing of the test is left in the
// controller: closing asks nothing and restarts nothing.
bool testLeftInController() {
    const bool restored = TestState == TestStates::Ready && !TestCtStored;
    return TestState > 0 && !restored;
}

}  // namespace

bool frmTest::WouldAskAtClose() const {
    return !unloading_ && !closeAsked_ && testLeftInController();
}

bool frmTest::AskAtClose() {
    return loopOps().AskConfirm(GetText(kCloseQuestion), false);
}

bool frmTest::QueryUnload() {
    if (testLeftInController()) {
        if (!closeAsked_ && !LetGo() && !AskAtClose()) {
            return false;
        }
        // Writing the test's parameter file back reboots the controller as well. The test's own
        // close comes before anything was written.
        // Only the test's own controller is restarted: another one picked since has nothing of
        // the test in it.
        if (!closeAsked_ && !OfferTestRestore() && TestController == CurrentController()) {
            PostRaisedByProgram(nullptr, PendingRequests.Reboot, true, CurrentControllerAsked());
        }
        // What the close posted goes to the test's controller: a pick waits until it is served
        // (ControllerHeld reads it from the requests themselves).
        RestoreTestMode(false);
    }
    closeAsked_ = false;
    TestState = TestStates::None;
    TestSlot = 0;
    WhiteStepLabels();
    return true;
}

void frmTest::closeEvent(QCloseEvent* e) {
    if (!unloading_ && !QueryUnload()) {
        e->ignore();
        return;
    }
    unloading_ = true;
    timer1_.stop();
    ForgetKeptAtClose(this);
    keepSettings();
    QDialog::closeEvent(e);
}

// Any rejection closes the window the same way as the close box (QDialog's close calls this
// again once the close was accepted).
void frmTest::reject() {
    if (unloading_) {
        QDialog::reject();
        return;
    }
    close();
}

frmTest* FindTestForm() {
    return qobject_cast<frmTest*>(FindForm(kFormName));
}

QWidget* Create_frmTest() {
    return new frmTest;
}

}  // namespace pelm
