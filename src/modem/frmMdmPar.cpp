/*
 * Shows and edits the PELM-side modem parameters, mapping check boxes, line edits and a tone/pulse
 * pair through three tables onto byte offsets of ModemState.PelmMdmImage. Reads and writes are
 * posted as setup jobs, a read when the window opens and on Receive and a write on Transmit. The
 * constructor fills the modem window hook with callbacks that show progress, fill the boxes after
 * a complete read and gather them before a write. ShowImage records what it showed in shown_ and
 * flagsShown_, so CollectImage writes back only what the operator changed and closing can ask
 * about unsent edits. The destructor empties the hook; closing clears the image and drops pending
 * jobs.
 */
#include "modem/frmMdmPar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <span>

#include "base/Cp1252Validator.h"
#include "base/DeviceJob.h"
#include "base/LoginLevelFollowers.h"
#include "base/NumberText.h"
#include "base/Twips.h"
#include "base/WindowClose.h"
#include "base/WindowRequests.h"
#include "modem/DeviceText.h"
#include "modem/PelmModemImage.h"
#include "modem/PelmModemWindowHook.h"
#include "state/AccessFlags.h"
#include "state/Language.h"
#include "state/ModemState.h"
#include "state/SetupJobs.h"
#include "texts/DropEdits.h"
#include "texts/TextButton.h"
#include "texts/TranslateForm.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// One text box: its object name, the most characters the edit takes, and the image field it is
// shown from and collected into.
struct TextBox {
    const char* name;
    int maxLength;
    ImageField field;
};

// The text fields; boxes that take more than their field keep only the field's width.
constexpr TextBox kTextBoxes[] = {
    {"QurId", 30, kImageId},
    {"QurModemInit", 10, kImageInit},
    {"Tn_Cpc", 15, kImagePcPhone},
    {"GSMTn_Sms", 15, kImageSms1},
    {"GSMEm_Add", 50, kImageEmail},
    {"Tn_Qur", 15, kImageOwnPhone},
    {"GSMEm_Pre", 35, kImageEmailPrefix},
    {"GSMEm_Phn", 35, kImageEmailPhone},
    {"GSMT2_Sms", 15, kImageSms2},
    {"GSMT3_Sms", 15, kImageSms3},
    {"SMSPwd", 10, kImageSmsPassword},
};

// A number box owns the byte at offset; CollectImage writes that byte and zeroes the one after it,
// so each number spans two bytes of the image.
struct NumberBox {
    const char* name;
    int offset;
    int maxLength;
};
constexpr NumberBox kNumberBoxes[] = {
    {"AlarmCallDelay", kImageAlarmDelay, 2},
    {"PcCallAttempts", kImageAttempts, 1},
    {"CallInterval", kImageInterval, 2},
    {"CallHour", kImageHour, 2},
    {"CallMin", kImageMinute, 2},
};

// A check box stands for one bit of flag byte A or B: ShowImage ticks it from that bit and
// flagBytes sets the bit from the tick.
struct FlagBox {
    const char* name;
    int offset;
    int bit;
};
// Bit 3 of flags A and bit 7 of flags B have no check box here: the first is the tone/pulse pair,
// the second is carried over from the image by flagBytes.
constexpr FlagBox kFlagBoxes[] = {
    {"ModemEnable", kImageFlagsA, 0},  {"QurCallsEnable", kImageFlagsA, 1},
    {"GSMModem", kImageFlagsA, 2},     {"CallAlarm", kImageFlagsA, 4},
    {"CallPeriod", kImageFlagsA, 5},   {"CallPC", kImageFlagsA, 6},
    {"GSMCallSMS", kImageFlagsA, 7},   {"GSMCallEmail", kImageFlagsB, 0},
    {"CallAutoTest", kImageFlagsB, 1}, {"CallMainsFail", kImageFlagsB, 2},
    {"CallOnlyAut", kImageFlagsB, 3},  {"GSMCallSMS2", kImageFlagsB, 4},
    {"SMSCommands", kImageFlagsB, 5},  {"GSMCallSMS3", kImageFlagsB, 6},
};
constexpr int kPulseBit = 3;

const QString kTag = QStringLiteral("tag");

// A reference, so callers both read and write the byte; the offset must lie inside the image.
uint8_t& imageByte(int offset) {
    return ModemState.PelmMdmImage[static_cast<size_t>(offset)];
}

// A number or flag byte the device never wrote.
bool erased(int offset) {
    // Only this one byte is looked at, not the second byte a number also takes.
    return IsErased(std::span(&imageByte(offset), 1));
}

// The byte of a number box: its leading number, halves to the even neighbour, within 0..255.
uint8_t numberByte(const QString& text) {
    // Worked examples: "2.5" gives 2 and "3.5" gives 4 under the default rounding mode, "300" is
    // cut to 255 and "-4" to 0.
    const double value = std::nearbyint(Val(text));
    return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
}

// A label with object name and text id for translation; the bold ones head the "Call conditions"
// and "Call mode" columns.
QLabel* label(QWidget* parent, const char* name, int id, const char* text, bool bold = false) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    setTextId(l, id);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Not auto-default, like every button here, so Enter in a box presses none of them.
QPushButton* button(QWidget* parent, const char* name, int id, const char* text) {
    auto* b = TextButton(parent, QLatin1String(name), id, QString::fromUtf8(text));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Title and close box only, fixed size; WA_DeleteOnClose destroys the window on each close, and
// its destructor then empties the hook.
frmMdmPar::frmMdmPar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmMdmPar"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("PELM-side modem parameters"));
    setTextId(this, 1645);
    build();
    TranslateForm(this);

    // The hook is one shared object and the callbacks capture this, so they are valid only while
    // this window lives.
    PelmModemWindowHook& hook = pelmModemWindowHook();
    hook.readStarted = [this] {
        progress_->setMaximum(8);
        progress_->setValue(0);
        progress_->show();
    };
    // After an incomplete read the boxes keep what they showed; the controls are set again either
    // way.
    hook.readEnded = [this](bool complete) {
        progress_->hide();
        if (complete) {
            ShowImage();
        }
        EnableMdmParControls();
    };
    hook.collect = [this] { CollectImage(); };
    hook.writeStarted = [this] {
        progress_->setMaximum(23);
        progress_->setValue(0);
        progress_->show();
    };
    hook.writeStep = [this](int block) { progress_->setValue(block); };
    hook.writeEnded = [this] { progress_->hide(); };
    // After a write the boxes become the new baseline, and flagsShown_ is taken from them as they
    // stand, so HoldsUnsentEdits no longer counts what was sent.
    hook.written = [this] {
        TakeBoxesAsShown(boxes_, shown_);
        flagsShown_ = flagBytes();
    };

    InstallClosePath(this);
    // What a login offers goes with it while the window stays open.
    FollowLoginLevel(this, [this] { EnableMdmParControls(); });
    // Opening the window posts the same read that Receive does.
    PostFor(this, SetupJobs.ReadMdmPar, true);
}

frmMdmPar::~frmMdmPar() {
    // Empties every callback, so nothing reaches this window through the hook once it is gone.
    pelmModemWindowHook() = {};
}

void frmMdmPar::build() {
    auto* top = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    // Every check is registered in checks_ under its object name; the tables and
    // EnableMdmParControls look them up there, and a name not made here gives a null pointer.
    const auto makeCheck = [this](QWidget* parent, const char* name, int id, const char* text) {
        auto* c = new QCheckBox(QString::fromUtf8(text), parent);
        c->setObjectName(QString::fromLatin1(name));
        setTextId(c, id);
        checks_.insert(c->objectName(), c);
        return c;
    };
    const auto makeBox = [this](QWidget* parent, const char* name, int maxLength) {
        auto* b = new QLineEdit(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setMaxLength(maxLength);
        KeepToCp1252(b);  // the pages go to the controller as Windows-1252
        boxes_.insert(b->objectName(), b);
        return b;
    };
    // These three checks re-run EnableMdmParControls on each click, since they decide which other
    // controls are live.
    for (auto [name, id, text] : {std::tuple{"ModemEnable", 1544, "Enable modem"},
                                  std::tuple{"QurCallsEnable", 1545, "Enable calls from PELM"},
                                  std::tuple{"GSMModem", 1546, "GSM modem"}}) {
        QCheckBox* c = makeCheck(this, name, id, text);
        connect(c, &QCheckBox::clicked, this, &frmMdmPar::EnableMdmParControls);
        checks->addWidget(c);
    }
    checks->addStretch(1);
    top->addLayout(checks);

    auto* side = new QGroupBox(QStringLiteral("PELM-side modem"), this);
    side->setObjectName(QStringLiteral("QurSideFrame"));
    setTextId(side, 1543);
    auto* sideLayout = new QGridLayout(side);
    sideLayout->addWidget(label(side, "Label2", 1539, "Initialization string"), 0, 0);
    QLineEdit* init = makeBox(side, "QurModemInit", 10);
    // Only the starting text; a complete read replaces it with the image's init field.
    init->setText(QStringLiteral("ATE0"));
    sideLayout->addWidget(init, 0, 1);
    tone_ = new QRadioButton(QStringLiteral("Tone dialing (DTMF)"), side);
    tone_->setObjectName(QStringLiteral("QurToneDial"));
    setTextId(tone_, 1540);
    // Tone stays selected until a read shows the pulse bit set.
    tone_->setChecked(true);
    pulse_ = new QRadioButton(QStringLiteral("Pulse dialing"), side);
    pulse_->setObjectName(QStringLiteral("QurPulseDial"));
    setTextId(pulse_, 1541);
    sideLayout->addWidget(tone_, 1, 0, 1, 2);
    sideLayout->addWidget(pulse_, 2, 0, 1, 2);
    top->addWidget(side);

    auto* sms = new QGroupBox(QStringLiteral("SMS Commands"), this);
    sms->setObjectName(QStringLiteral("SMSFrame"));
    // Outside the calls frame it is the SMS name prefix, not this tag, that ties these controls to
    // the GSM box.
    sms->setProperty("tag", QStringLiteral("SMSC"));
    auto* smsLayout = new QGridLayout(sms);
    smsLayout->addWidget(makeCheck(sms, "SMSCommands", 1677, "Enable SMS commands"), 0, 0, 1, 2);
    smsLayout->addWidget(label(sms, "SMSLab", 1678, "SMS commands password:"), 1, 0);
    QLineEdit* pwd = makeBox(sms, "SMSPwd", 10);
    pwd->setEchoMode(QLineEdit::Password);
    pwd->setProperty("tag", QStringLiteral("SMSC"));
    smsLayout->addWidget(pwd, 1, 1);
    top->addWidget(sms);

    callsFrame_ = new QGroupBox(QStringLiteral("PELM calls"), this);
    callsFrame_->setObjectName(QStringLiteral("QurCallsFrame"));
    setTextId(callsFrame_, 1548);
    auto* calls = new QGridLayout(callsFrame_);
    QWidget* f = callsFrame_;
    calls->addWidget(label(f, "Label3", 1547, "PELM identification"), 0, 0);
    calls->addWidget(makeBox(f, "QurId", 30), 0, 1, 1, 4);
    calls->addWidget(label(f, "Label11", 1675, "PELM modem phone number"), 1, 0);
    calls->addWidget(makeBox(f, "Tn_Qur", 15), 1, 1, 1, 4);
    calls->addWidget(label(f, "Label12", 1676, "Call conditions:", true), 2, 0);
    calls->addWidget(makeCheck(f, "CallAlarm", 1633, "In case of alarm, after"), 3, 0);
    calls->addWidget(makeBox(f, "AlarmCallDelay", 2), 3, 1);
    calls->addWidget(label(f, "Label5", 1634, "minutes"), 3, 2);
    calls->addWidget(makeCheck(f, "CallPeriod", 1635, "Periodically, every"), 4, 0);
    calls->addWidget(makeBox(f, "CallInterval", 2), 4, 1);
    calls->addWidget(label(f, "Label4", 1637, "days"), 4, 2);
    calls->addWidget(makeBox(f, "CallHour", 2), 4, 3);
    calls->addWidget(makeBox(f, "CallMin", 2), 4, 4);
    calls->addWidget(
        makeCheck(f, "CallOnlyAut", 1652, "Disable calls when PELM is not in AUT mode"), 5, 0, 1,
        5);
    // Made but never laid out or shown: their bits in flags B still come from the read and go back
    // through flagBytes.
    makeCheck(f, "CallMainsFail", 1650, "After automatic transfer")->setVisible(false);
    makeCheck(f, "CallAutoTest", 1651, "After automatic test")->setVisible(false);

    calls->addWidget(label(f, "Label1", 1655, "Call mode:", true), 0, 5);
    calls->addWidget(label(f, "Label7", 1640, "Number of call attempts"), 1, 5);
    calls->addWidget(makeBox(f, "PcCallAttempts", 1), 1, 7);
    // One line of the Call mode column: an optional check, a label and a box; the rows without a
    // check only label their box.
    struct Row {
        const char* check;
        int checkId;
        const char* checkText;
        const char* labelName;
        int labelId;
        const char* labelText;
        const char* box;
        int maxLength;
    };
    const Row rows[] = {
        {"CallPC", 1641, "Connect to PC ", "Label6", 1639, "phone nr.", "Tn_Cpc", 15},
        {"GSMCallSMS", 1642, "Send SMS", "Label13", 1639, "phone nr.", "GSMTn_Sms", 15},
        {"GSMCallSMS2", 1642, "Send SMS", "Label14", 1639, "phone nr.", "GSMT2_Sms", 15},
        {"GSMCallSMS3", 1642, "Send SMS", "Label15", 1639, "phone nr.", "GSMT3_Sms", 15},
        {"GSMCallEmail", 1643, "Send E-mail", "Label10", 1644, "E-mail address", "GSMEm_Add", 50},
        {nullptr, 0, nullptr, "Label8", 1653, "E-mail sms prefix", "GSMEm_Pre", 35},
        {nullptr, 0, nullptr, "Label9", 1654, "E-mail service phone nr.", "GSMEm_Phn", 35},
    };
    // The rows start at grid row 2, under the "Call mode:" heading and the call attempts line.
    int r = 2;
    for (const Row& row : rows) {
        if (row.check != nullptr) {
            calls->addWidget(makeCheck(f, row.check, row.checkId, row.checkText), r, 5);
        }
        calls->addWidget(label(f, row.labelName, row.labelId, row.labelText), r, 6);
        calls->addWidget(makeBox(f, row.box, row.maxLength), r, 7);
        ++r;
    }
    calls->setColumnStretch(7, 1);
    for (const char* name :
         {"Tn_Cpc", "GSMTn_Sms", "GSMT2_Sms", "GSMT3_Sms", "GSMEm_Add", "GSMEm_Pre", "GSMEm_Phn"}) {
        boxes_.value(QString::fromLatin1(name))->setMinimumWidth(160);
    }
    // In the calls frame a control follows the GSM box when its name starts with GSM or its tag is
    // SMSC.
    boxes_.value(QStringLiteral("GSMT2_Sms"))->setProperty("tag", QStringLiteral("SMSC"));
    boxes_.value(QStringLiteral("GSMT3_Sms"))->setProperty("tag", QStringLiteral("SMSC"));
    checks_.value(QStringLiteral("GSMCallSMS2"))->setProperty("tag", QStringLiteral("SMSC"));
    checks_.value(QStringLiteral("GSMCallSMS3"))->setProperty("tag", QStringLiteral("SMSC"));

    // Only the upper limit is kept on leaving the box: with 23 for CallHour, "30" becomes "23";
    // below zero or no number is left as typed and numberByte later turns it into 0.
    clampOnLeave(QStringLiteral("AlarmCallDelay"), 90);
    clampOnLeave(QStringLiteral("CallHour"), 23);
    clampOnLeave(QStringLiteral("CallInterval"), 30);
    clampOnLeave(QStringLiteral("CallMin"), 59);

    txButton_ = button(this, "TxButton", 97, "Transmit");
    // Transmit starts disabled; EnableMdmParControls enables it once a whole image has been read
    // and a user is logged in.
    txButton_->setEnabled(false);
    rxButton_ = button(this, "RxButton", 98, "Receive");
    exitButton_ = button(this, "ExitButton", 100, "Exit");
    connect(txButton_, &QPushButton::clicked, this, &frmMdmPar::TxButton_Click);
    connect(rxButton_, &QPushButton::clicked, this, &frmMdmPar::RxButton_Click);
    connect(exitButton_, &QPushButton::clicked, this, &QWidget::close);
    KeepWayOutWhileWorkWaits(exitButton_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(txButton_);
    buttons->addWidget(rxButton_);
    buttons->addStretch(1);
    buttons->addWidget(exitButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(callsFrame_);
    layout->addLayout(buttons);

    // A modeless progress dialog without a cancel button; a minimum duration of 0 lets it show at
    // once, and the hook callbacks size, step and hide it.
    progress_ = new QProgressDialog(this);
    progress_->setObjectName(QStringLiteral("barWait"));
    progress_->setCancelButton(nullptr);
    progress_->setWindowModality(Qt::NonModal);
    progress_->setMinimumDuration(0);
    progress_->hide();
}

// Null when no box has that name.
QLineEdit* frmMdmPar::box(const QString& name) const {
    return boxes_.value(name);
}

// Null when no check has that name.
QCheckBox* frmMdmPar::check(const QString& name) const {
    return checks_.value(name);
}

void frmMdmPar::clampOnLeave(const QString& name, int highest) {
    QLineEdit* b = boxes_.value(name);
    connect(b, &QLineEdit::editingFinished, this, [b, highest] {
        // Val of the text is compared, so "99" in a box limited to 90 becomes "90", while "45"
        // stays as typed.
        if (Val(b->text()) > highest) {
            b->setText(QString::number(highest));
        }
    });
}

// An erased field (every byte 0xFF) shows empty, an erased flag byte unticked.
void frmMdmPar::ShowImage() {
    // shown_ is rebuilt from what each box shows once it is filled; it is the baseline
    // CollectImage and HoldsUnsentEdits compare against.
    shown_.clear();
    for (const TextBox& t : kTextBoxes) {
        QLineEdit* b = boxes_.value(QString::fromLatin1(t.name));
        b->setText(ImageToText(t.field));
        shown_.insert(b->objectName(), b->text());
    }
    for (const NumberBox& n : kNumberBoxes) {
        QLineEdit* b = boxes_.value(QString::fromLatin1(n.name));
        // Only the number's first byte is shown, as 0 to 255.
        b->setText(erased(n.offset) ? QString() : QString::number(imageByte(n.offset)));
        shown_.insert(b->objectName(), b->text());
    }
    for (const FlagBox& f : kFlagBoxes) {
        // For CallPeriod, bit 5: a byte 0x20 ticks the box, 0xFF (erased) leaves it unticked.
        const bool on = !erased(f.offset) && ((imageByte(f.offset) >> f.bit) & 1U) != 0;
        checks_.value(QString::fromLatin1(f.name))->setChecked(on);
    }
    // An erased flags A or a clear bit 3 selects tone.
    const bool pulse = !erased(kImageFlagsA) && ((imageByte(kImageFlagsA) >> kPulseBit) & 1U) != 0;
    pulse_->setChecked(pulse);
    tone_->setChecked(!pulse);
    // Taken from the boxes just set, so bit 7 of flags B and the pulse bit are in the baseline as
    // flagBytes computes them.
    flagsShown_ = flagBytes();
}

// The two flag bytes as the boxes give them; bit 7 of flags B means nothing to the program and
// keeps what the image holds (0 when the byte is erased).
std::pair<uint8_t, uint8_t> frmMdmPar::flagBytes() const {
    // Bits start at 0, so an unticked box clears its bit even if the image had it set. With
    // ModemEnable and GSMModem ticked and tone selected, a is 0x05; with flags B 0x83 in the image
    // and only CallAutoTest ticked, b is 0x82.
    uint8_t a = 0;
    uint8_t b = erased(kImageFlagsB) ? 0 : imageByte(kImageFlagsB) & 0x80U;
    for (const FlagBox& f : kFlagBoxes) {
        if (!checks_.value(QString::fromLatin1(f.name))->isChecked()) {
            continue;
        }
        (f.offset == kImageFlagsA ? a : b) |= static_cast<uint8_t>(1U << f.bit);
    }
    if (pulse_->isChecked()) {
        a |= 1U << kPulseBit;
    }
    return {a, b};
}

// What the operator left as shown goes back byte for byte, erased fields included.
void frmMdmPar::CollectImage() {
    // A box counts as touched when no read showed it or its text changed; before any read every
    // box is therefore written.
    const auto touched = [this](const QLineEdit* b) {
        return !shown_.contains(b->objectName()) || shown_.value(b->objectName()) != b->text();
    };
    for (const TextBox& t : kTextBoxes) {
        const QLineEdit* b = boxes_.value(QString::fromLatin1(t.name));
        if (touched(b)) {
            TextToImage(b->text(), t.field);
        }
    }
    for (const NumberBox& n : kNumberBoxes) {
        const QLineEdit* b = boxes_.value(QString::fromLatin1(n.name));
        if (touched(b)) {
            // "12" goes as 12 followed by 0.
            imageByte(n.offset) = numberByte(b->text());
            imageByte(n.offset + 1) = 0;
        }
    }
    // A flag byte goes as the boxes give it once one of its boxes changed.
    const std::pair<uint8_t, uint8_t> flags = flagBytes();
    // Without a baseline both flag bytes are written; otherwise each only when it differs from
    // what was shown, so an untouched byte keeps what was read, 0xFF included.
    if (!flagsShown_ || flags.first != flagsShown_->first) {
        imageByte(kImageFlagsA) = flags.first;
    }
    if (!flagsShown_ || flags.second != flagsShown_->second) {
        imageByte(kImageFlagsB) = flags.second;
    }
    // Written on every collect, whatever the boxes hold: LanguageIndex minus one, cut to 0..4, so
    // index 1 gives 0 and index 9 gives 4; the next byte is zeroed.
    imageByte(kImageLanguage) = static_cast<uint8_t>(std::clamp<int>(LanguageIndex - 1, 0, 4));
    imageByte(kImageLanguage + 1) = 0;
}

void frmMdmPar::EnableMdmParControls() {
    const bool user = UserLogin;
    QCheckBox* modem = checks_.value(QStringLiteral("ModemEnable"));
    QCheckBox* callsOn = checks_.value(QStringLiteral("QurCallsEnable"));
    QCheckBox* gsm = checks_.value(QStringLiteral("GSMModem"));
    const QList<QWidget*> controls = findChildren<QWidget*>();
    // With a user logged in and the modem ticked, each control is judged by where it sits and its
    // name; otherwise every control but Exit, Transmit, Receive, the modem check and the progress
    // dialog is disabled.
    if (user && modem->isChecked()) {
        for (QWidget* w : controls) {
            // The progress dialog and its contents are children too and are left as they are.
            if (w == progress_ || progress_->isAncestorOf(w)) {
                continue;
            }
            const QString name = w->objectName();
            bool enabled = true;
            // In the calls frame a control is live with calls enabled, unless its name or tag ties
            // it to the GSM box; when calls are off the frame is disabled afterwards, and that
            // disables all its children with it.
            if (w->parentWidget() == callsFrame_) {
                enabled = callsOn->isChecked();
                if (name.left(3).toUpper() == QLatin1String("GSM")) {
                    enabled = gsm->isChecked();
                }
                if (w->property("tag").toString().toUpper() == QLatin1String("SMSC")) {
                    enabled = gsm->isChecked();
                }
            } else if (name == QLatin1String("GSMModem")) {
                // The GSM box is live only with calls enabled, and turning calls off unticks it.
                enabled = callsOn->isChecked();
                if (!callsOn->isChecked()) {
                    gsm->setChecked(false);
                }
            } else if (name.startsWith(QLatin1String("SMS"))) {
                enabled = gsm->isChecked();
            }
            w->setEnabled(enabled);
        }
        callsFrame_->setEnabled(callsOn->isChecked());
    } else {
        for (QWidget* w : controls) {
            if (w == exitButton_ || w == txButton_ || w == rxButton_ || w == modem ||
                w == progress_ || progress_->isAncestorOf(w)) {
                continue;
            }
            w->setEnabled(false);
        }
    }
    // Transmit sends back an image read whole (into the controller it came from, or refuses
    // with a message), and needs the login.
    txButton_->setEnabled(user && PelmImageReadFrom().Known());
    // The modem check follows the login alone, so a logged-in user can always tick it and bring
    // the other controls back.
    modem->setEnabled(user);
}

void frmMdmPar::RxButton_Click() {
    PostFor(this, SetupJobs.ReadMdmPar, true);
}

void frmMdmPar::TxButton_Click() {
    PostWriteFor(this, SetupJobs.WriteMdmPar, true);
}

void frmMdmPar::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Set again on each show and activation, so a login change made in another window is picked up
    // here.
    EnableMdmParControls();
}

bool frmMdmPar::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        EnableMdmParControls();
    }
    return QDialog::event(e);
}

// No device value outlives the window.
void frmMdmPar::forget() {
    // With the baseline gone, HoldsUnsentEdits reports false afterwards.
    ClearPelmModemImage();
    shown_.clear();
    flagsShown_.reset();
    ClearBoxes(boxes_, checks_);
}

bool frmMdmPar::AskAtClose() {
    return AgreesToDropEdits();
}

bool frmMdmPar::HoldsUnsentEdits() const {
    // False until a read has been shown; then true when any box's text or either flag byte differs
    // from what was shown.
    return flagsShown_.has_value() && (BoxesEdited(boxes_, shown_) || flagBytes() != *flagsShown_);
}

// Exit, Esc and the close box: edits not sent go only when the operator lets them go.
void frmMdmPar::closeEvent(QCloseEvent* event) {
    // Without unsent edits, or when LetGo() holds, the window closes without asking.
    if (!LetGo() && HoldsUnsentEdits() && !AgreesToDropEdits()) {
        event->ignore();
        return;
    }
    forget();
    // Pending read and write jobs are dropped, so none runs for a window that is gone and an image
    // that was cleared.
    DropRequest(SetupJobs.ReadMdmPar);
    DropRequest(SetupJobs.WriteMdmPar);
    QDialog::closeEvent(event);
}

QWidget* Create_frmMdmPar() {
    // Parented to the main window when it is loaded, else top-level.
    return new frmMdmPar(MainWindowLoaded() ? &MainWindow() : nullptr);
}

}  // namespace pelm
