/*
 * Edits the TARV-side modem parameters, which are held as raw pages in ModemState, through three
 * tables of text boxes, number boxes and flag boxes. The same tables drive build,
 * ShowParamModemDrun and CollectParamModemDrun, so one row gives a control its place, its page
 * bytes and its rules. The transfer code reaches the window only through the hooks the constructor
 * installs (show, collect, progress, written), so each goes through the loaded pointer. shown_ and
 * flagsShown_ record what the controller's values looked like when shown. Collect writes back only
 * what differs from them, and closing asks about unsent edits.
 */
#include "modem/frmMdmParVesk.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <span>

#include "base/Cp1252Validator.h"
#include "base/DeviceJob.h"
#include "base/LoginLevelFollowers.h"
#include "base/NumberText.h"
#include "base/WholeWrite.h"
#include "base/WindowClose.h"
#include "base/WindowRequests.h"
#include "modem/DeviceText.h"
#include "modem/TarvModemPages.h"
#include "state/AccessFlags.h"
#include "state/ModemState.h"
#include "state/PendingRequests.h"
#include "texts/DropEdits.h"
#include "texts/TextButton.h"
#include "texts/TranslateForm.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// Bit flags that are combined with |; for example Hidden | NotStored is 12, so a row's kind is
// held as an int.
enum BoxKind : uint8_t { Plain = 0, Secret = 1, Advanced = 2, Hidden = 4, NotStored = 8 };

// field is the PageField that PageToText and TextToPage use. NotStored rows carry an empty one,
// and both show and collect skip them.
struct TextBox {
    const char* name;
    int tab;
    const char* label;
    int labelId;
    const char* labelText;
    int maxLength;
    PageField field;
    int kind;
};

// Password boxes hold what the device holds, and are never rewritten on leaving.
constexpr TextBox kTextBoxes[] = {
    {"QurModemInit", 0, "Label2", 3565, "Initialization string", 15, {1, 30, 15}, Hidden},
    {"QurId", 1, "Label3", 3536, "Identification", 30, {1, 0, 30}, Plain},
    {"Tn_Qur", 1, "Label11", 3537, "Modem phone number", 15, {1, 45, 15}, Plain},
    {"SIM_pin", 1, "Label34", 0, "SIM pin", 15, {1, 156, 15}, Secret},
    {"Tn_Cpc", 3, "Label6", 3549, "phone nr.", 15, {1, 81, 15}, Plain},
    {"Tn_Cpc2", 3, "Label16", 3549, "phone nr.", 15, {1, 96, 15}, Plain},
    {"GSMTn_Sms", 3, "Label14", 3549, "phone nr.", 15, {1, 111, 15}, Plain},
    {"GSMT2_Sms", 3, "Label13", 3549, "phone nr.", 15, {1, 126, 15}, Plain},
    {"GSMT3_Sms", 3, "Label15", 3549, "phone nr.", 15, {1, 141, 15}, Plain},
    {"GSMEm_Add", 3, "Label10", 3555, "E-mail address", 64, {2, 80, 64}, Plain},
    {"GSMEm_Pre", 3, "Label8", 3556, "E-mail sms prefix", 35, {0, 0, 0}, Hidden | NotStored},
    {"GSMEm_Phn", 3, "Label9", 3557, "E-mail service phone nr.", 35, {0, 0, 0}, Hidden | NotStored},
    {"gprs_apn", 3, "Label26", 0, "Gprs apn", 32, {1, 171, 32}, Plain},
    {"apn_user", 3, "Label29", 0, "Apn username", 16, {3, 128, 16}, Advanced},
    {"apn_passw", 3, "Label30", 0, "Apn password", 32, {3, 96, 32}, Advanced | Secret},
    {"apn_DNS_1", 3, "Label28", 0, "Apn DNS 1", 16, {3, 144, 16}, Advanced},
    {"apn_DNS_2", 3, "Label27", 0, "Apn DNS 2", 16, {3, 160, 16}, Advanced},
    {"SMSPwd", 4, "SMSLab", 3570, "SMS commands password:", 10, {1, 70, 10}, Secret},
    {"ftp_srv", 5, "Label22", 0, "Server  ftp://", 32, {3, 0, 32}, Plain},
    {"ftp_user", 5, "Label35", 3280, "User", 32, {1, 203, 32}, Plain},
    {"ftp_passw", 5, "Label36", 0, "Password", 15, {1, 235, 15}, Secret},
    {"ftp_file_name", 5, "Label23", 3282, "Root ", 64, {3, 32, 64}, Plain},
    {"file_ev_ext", 5, "Label25", 0, "File ev ext", 12, {2, 208, 12}, Advanced},
    {"file_st_ext", 5, "Label24", 0, "File st ext", 12, {2, 220, 12}, Advanced},
    {"smpt_srv", 6, "Label40", 0, "Server", 32, {2, 0, 32}, Plain},
    {"smpt_user", 6, "Label39", 3280, "User", 32, {2, 32, 32}, Plain},
    {"smpt_passw", 6, "Label37", 0, "Password", 16, {2, 64, 16}, Secret},
    {"smpt_sender", 6, "Label38", 0, "Sender", 64, {2, 144, 64}, Advanced},
    {"smpt_CC_addr", 6, "Label32", 0, "CC addr", 64, {3, 176, 64}, Advanced},
};

// Each number is one byte of page 1 at offset. lowest and highest bound only what collect writes
// back, and design is the text shown before any read.
struct NumberBox {
    const char* name;
    int tab;
    const char* label;
    int labelId;
    const char* labelText;
    const char* design;
    int offset;
    int lowest;
    int highest;
    int maxLength;
};
constexpr NumberBox kNumberBoxes[] = {
    {"AlarmCallDelay", 2, "Label5", 3540, "minutes", "0", 66, 0, 99, 2},
    {"CallInterval", 2, "Label4", 3542, "days", "1", 67, 1, 99, 2},
    {"txtCallHour", 2, "labCallAt", 3574, "at", "0", 68, 0, 23, 2},
    {"txtCallMin", 2, "Label17", 0, ":", "0", 69, 0, 59, 2},
    {"PcCallAttempts", 3, "Label7", 3547, "Number of call attempts", "1", 80, 1, 9, 1},
};

// One bit of the flag byte at offset. A row with tab -1 still builds a check box, which stays
// hidden, so its bit is read, shown and written like the others.
struct FlagBox {
    const char* name;
    int tab;  // -1: hidden
    int id;
    const char* text;
    int offset;
    int bit;
};
constexpr FlagBox kFlagBoxes[] = {
    {"ModemEnable", 0, 3532, "Enable modem", kTarvFlagsA, 0},
    {"QurCallsEnable", -1, 3533, "Enable calls", kTarvFlagsA, 1},
    {"GSMModem", -1, 3534, "GSM modem", kTarvFlagsA, 2},
    {"CallAlarm", 2, 3539, "In case of alarm, after", kTarvFlagsA, 4},
    {"CallPeriod", 2, 3541, "Periodically, every", kTarvFlagsA, 5},
    {"CallPC", 3, 3548, "Connect to PC ", kTarvFlagsA, 6},
    {"GSMCallSMS", 3, 3550, "Send SMS", kTarvFlagsA, 7},
    {"GSMCallEmail", 3, 3554, "Send E-mail", kTarvFlagsB, 0},
    {"CallAutoTest", -1, 3544, "After automatic test", kTarvFlagsB, 1},
    {"CallMainsFail", -1, 3543, "When gen-set assumes load", kTarvFlagsB, 2},
    {"CallOnlyAut", 2, 3545, "Disable calls when not in AUT mode", kTarvFlagsB, 3},
    {"GSMCallSMS2", 3, 3551, "Send SMS", kTarvFlagsB, 4},
    {"SMSCommands", 4, 3569, "Enable SMS commands", kTarvFlagsB, 5},
    {"GSMCallSMS3", 3, 3552, "Send SMS", kTarvFlagsB, 6},
    {"CallPC2", 3, 3576, "Connect to PC ", kTarvFlagsB, 7},
    {"chkAutExit", 2, 3577, "When leaving AUT mode", kTarvFlagsC, 0},
    {"CallMainsBack", -1, 3575, "When mains assumes load", kTarvFlagsC, 1},
    {"FTP_Enable", 5, 3279, "FTP Enable", kTarvFlagsC, 2},
    {"SmtpAutent", 6, 0, "SMTP Aut Enable", kTarvFlagsC, 3},
};
// The flags A bits used by kFlagBoxes are 0, 1, 2 and 4 to 7, which leaves bit 3 for the
// pulse/tone radio pair.
constexpr int kPulseBit = 3;

struct Tab {
    const char* frame;
    int id;
    const char* text;
};
// build makes one page per row, seven in all, and the tab field of the other tables is an index
// into this list.
constexpr Tab kTabs[] = {
    {"Frame1", 3276, "Modem"},           {"Frame2", 3536, "Identification"},
    {"Frame3", 3538, "Call conditions"}, {"Frame4", 3546, "GSM"},
    {"Frame_APN", 3568, "SMS commands"}, {"Frame_FTP", 3277, "FTP"},
    {"Frame_SMPT", 3278, "SMTP"},
};
// Index 3 is the GSM page, which the window opens on.
constexpr int kGsmTab = 3;

// A QPointer becomes null when the window is destroyed, so each hook lambda does nothing once the
// window has gone.
QPointer<frmMdmParVesk> loaded;

// These boxes are enabled only while FTP_Enable is ticked.
const char* const kFtpBoxes[] = {"ftp_user",      "ftp_passw",   "ftp_srv",
                                 "ftp_file_name", "file_ev_ext", "file_st_ext"};

// Returns a reference, so callers both read and write the shared page buffer through it.
uint8_t& pageByte(int page, int offset) {
    return ModemState.TarvMdmPages[static_cast<size_t>(page)][static_cast<size_t>(offset)];
}

// A number or flag byte of page 1 that the device never wrote.
bool erased(int offset) {
    // Tests the single byte at offset, as a one-element span.
    return IsErased(std::span(&pageByte(1, offset), 1));
}

// The value of a number box within its range; an empty or non-numeric text gives the lowest.
int clampValue(const QString& text, int lowest, int highest) {
    // An empty text gives 0, which std::clamp then lifts to lowest. For example, "" in
    // CallInterval (1..99) gives 1, and "150" in txtCallHour (0..23) gives 23. The cast truncates,
    // so "7.9" gives 7.
    const double value = text.trimmed().isEmpty() ? 0.0 : Val(text);
    return std::clamp(static_cast<int>(value), lowest, highest);
}

// Without autoDefault, pressing Enter in a line edit does not press one of the dialog's buttons.
QPushButton* button(QWidget* parent, const char* name, int id, const char* text) {
    auto* b = TextButton(parent, QLatin1String(name), id, QLatin1String(text));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

frmMdmParVesk::frmMdmParVesk(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmMdmParVesk"));
    // The window is deleted after closing, and its destructor then empties the hook table.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("TARV-side modem parameters"));
    setTextId(this, 2207);
    build();
    TranslateForm(this);
    // Runs after build has filled advanced_, so the advanced label and box pairs start hidden.
    showAdvanced(false);

    // The most recently constructed window is the one that every hook addresses.
    loaded = this;
    TarvModemWindowHook& hook = tarvModemWindowHook();
    hook.enableButtons = [](bool tx, bool rx) {
        if (loaded) {
            loaded->EnableMdmParVeskButtons(tx, rx);
        }
    };
    hook.show = [] {
        if (loaded) {
            loaded->ShowParamModemDrun();
        }
    };
    hook.collect = [] {
        if (loaded) {
            loaded->CollectParamModemDrun();
        }
    };
    hook.readProgress = [](int percent) {
        if (loaded) {
            loaded->pbRx_->setValue(percent);
        }
    };
    hook.writeProgress = [](int percent) {
        if (loaded) {
            loaded->pbTx_->setValue(percent);
        }
    };
    // After a write, the current texts and flags become the shown state, so HoldsUnsentEdits
    // reports no edits until the next change.
    hook.written = [] {
        if (loaded) {
            TakeBoxesAsShown(loaded->boxes_, loaded->shown_);
            loaded->flagsShown_ = loaded->flagBytes();
        }
    };
    InstallClosePath(this);
    // What a login offers goes with it while the window stays open.
    FollowLoginLevel(this, [this] { EnableMdmParVeskButtons(buttonsOffered_, buttonsOffered_); });
}

frmMdmParVesk::~frmMdmParVesk() {
    // Replaces every hook with an empty one, so the transfer code no longer calls into this
    // window.
    tarvModemWindowHook() = {};
}

void frmMdmParVesk::build() {
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    QList<QGridLayout*> grids;
    // The count 7 matches the seven rows of kTabs.
    for (int t = 0; t < 7; ++t) {
        auto* frame = new QWidget(tabs_);
        frame->setObjectName(QString::fromLatin1(kTabs[t].frame));
        grids.append(new QGridLayout(frame));
        tabs_->addTab(frame, QString::fromLatin1(kTabs[t].text));
        setTabTextId(tabs_, t, kTabs[t].id);
    }
    // Each call appends one row to that page's grid: the first widget goes in column 0 and the
    // optional second in column 1.
    const auto place = [&grids](int tab, QWidget* a, QWidget* b) {
        QGridLayout* g = grids[tab];
        const int row = g->rowCount();
        g->addWidget(a, row, 0);
        if (b != nullptr) {
            g->addWidget(b, row, 1);
        }
    };
    for (const FlagBox& f : kFlagBoxes) {
        auto* c = new QCheckBox(QString::fromLatin1(f.text), this);
        c->setObjectName(QString::fromLatin1(f.name));
        setTextId(c, f.id);
        checks_.insert(c->objectName(), c);
        // A hidden check box is never placed in a grid, but it stays in checks_ for show and
        // collect.
        if (f.tab < 0) {
            c->setVisible(false);
        } else {
            place(f.tab, c, nullptr);
        }
    }
    // Both buttons are hidden, and tone starts checked. ShowParamModemDrun sets both explicitly
    // from bit 3 of flags A.
    tone_ = new QRadioButton(QStringLiteral("Tone dialing (DTMF)"), this);
    tone_->setObjectName(QStringLiteral("QurToneDial"));
    tone_->setChecked(true);
    tone_->setVisible(false);
    pulse_ = new QRadioButton(QStringLiteral("Pulse dialing"), this);
    pulse_->setObjectName(QStringLiteral("QurPulseDial"));
    pulse_->setVisible(false);
    // Number boxes show their design value until a read replaces it.
    for (const NumberBox& n : kNumberBoxes) {
        auto* b = new QLineEdit(QString::fromLatin1(n.design), this);
        b->setObjectName(QString::fromLatin1(n.name));
        b->setMaxLength(n.maxLength);
        KeepToCp1252(b);  // the pages go to the controller as Windows-1252
        boxes_.insert(b->objectName(), b);
        auto* l = new QLabel(QString::fromLatin1(n.labelText), this);
        l->setObjectName(QString::fromLatin1(n.label));
        setTextId(l, n.labelId);
        place(n.tab, l, b);
    }
    for (const TextBox& t : kTextBoxes) {
        auto* l = new QLabel(QString::fromLatin1(t.labelText), this);
        l->setObjectName(QString::fromLatin1(t.label));
        setTextId(l, t.labelId);
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(t.name));
        b->setMaxLength(t.maxLength);
        KeepToCp1252(b);
        boxes_.insert(b->objectName(), b);
        // Password boxes skip the bracket rewrite so that the typed secret goes to the page
        // unchanged.
        if ((t.kind & Secret) != 0) {
            b->setEchoMode(QLineEdit::Password);
        } else {
            // Parentheses become brackets on leaving a box (the device's texts take no
            // parentheses); passwords keep what the operator typed.
            connect(b, &QLineEdit::editingFinished, this, [b] {
                QString text = b->text();
                b->setText(KillBraces(text));
            });
        }
        // The label and the box are listed together so that showAdvanced hides or shows them as a
        // pair.
        if ((t.kind & Advanced) != 0) {
            advanced_ << l << b;
        }
        // A hidden box is kept in boxes_, so it is still shown and, unless NotStored, collected.
        if ((t.kind & Hidden) != 0) {
            l->setVisible(false);
            b->setVisible(false);
            continue;
        }
        place(t.tab, l, b);
    }
    // The initialization box holds ATE0 until a read replaces it.
    boxes_.value(QStringLiteral("QurModemInit"))->setText(QStringLiteral("ATE0"));
    // The FTP boxes start disabled. ftpEnable enables them when FTP_Enable toggles, including when
    // ShowParamModemDrun ticks it.
    for (const char* name : kFtpBoxes) {
        boxes_.value(QString::fromLatin1(name))->setEnabled(false);
    }
    connect(checks_.value(QStringLiteral("FTP_Enable")), &QCheckBox::toggled, this,
            &frmMdmParVesk::ftpEnable);
    QLineEdit* delay = boxes_.value(QStringLiteral("AlarmCallDelay"));
    // On leaving the box, any value above 90 is written as 90; for example, 95 becomes 90.
    connect(delay, &QLineEdit::editingFinished, this, [delay] {
        if (Val(delay->text()) > 90) {
            delay->setText(QStringLiteral("90"));
        }
    });
    QLineEdit* interval = boxes_.value(QStringLiteral("CallInterval"));
    // On leaving the box, any value above 30 is written as 30; for example, 45 becomes 30.
    connect(interval, &QLineEdit::editingFinished, this, [interval] {
        if (Val(interval->text()) > 30) {
            interval->setText(QStringLiteral("30"));
        }
    });
    QLineEdit* attempts = boxes_.value(QStringLiteral("PcCallAttempts"));
    // This runs on every text change, including setText, so an empty box, "0" or a non-number
    // turns into "1" at once.
    connect(attempts, &QLineEdit::textChanged, this, [attempts] {
        if (Val(attempts->text()) <= 0) {
            attempts->setText(QStringLiteral("1"));
        }
    });
    tabs_->setCurrentIndex(kGsmTab);
    // The pages stay disabled until Receive is pressed.
    tabs_->setEnabled(false);

    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setFixedSize(9, 9);
    // The label has no double-click signal of its own, so eventFilter catches the double click.
    image1_->installEventFilter(this);
    allView_ = button(this, "All_view", 0, "All view");
    allView_->setVisible(false);
    default_ = button(this, "Default", 0, " Default");
    txButton_ = button(this, "TxButton", 97, "transmit");
    txButton_->setEnabled(false);
    rxButton_ = button(this, "RxButton", 98, "receive");
    exitButton_ = button(this, "ExitButton", 100, "Exit");
    pbTx_ = new QProgressBar(this);
    pbTx_->setObjectName(QStringLiteral("pbTx"));
    pbRx_ = new QProgressBar(this);
    pbRx_->setObjectName(QStringLiteral("pbRx"));
    for (QProgressBar* bar : {pbTx_, pbRx_}) {
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
    }
    connect(allView_, &QPushButton::clicked, this, &frmMdmParVesk::All_view_Click);
    connect(default_, &QPushButton::clicked, this, &frmMdmParVesk::Default_function);
    connect(txButton_, &QPushButton::clicked, this, &frmMdmParVesk::TxButton_Click);
    connect(rxButton_, &QPushButton::clicked, this, &frmMdmParVesk::RxButton_Click);
    connect(exitButton_, &QPushButton::clicked, this, &QWidget::close);
    KeepWayOutWhileWorkWaits(exitButton_);

    auto* bottom = new QGridLayout;
    bottom->addWidget(image1_, 0, 0);
    bottom->addWidget(allView_, 0, 1);
    bottom->addWidget(default_, 0, 2);
    bottom->addWidget(txButton_, 0, 3);
    bottom->addWidget(rxButton_, 0, 4);
    bottom->addWidget(exitButton_, 0, 5);
    bottom->addWidget(pbTx_, 1, 3);
    bottom->addWidget(pbRx_, 1, 4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(bottom);
}

// Records the state so that All_view_Click can toggle it.
void frmMdmParVesk::showAdvanced(bool on) {
    advancedVisible_ = on;
    for (QWidget* w : std::as_const(advanced_)) {
        w->setVisible(on);
    }
}

void frmMdmParVesk::ftpEnable() {
    // The enabled state follows the tick each time, so unticking disables all six FTP boxes again.
    const bool on = checks_.value(QStringLiteral("FTP_Enable"))->isChecked();
    for (const char* name : kFtpBoxes) {
        boxes_.value(QString::fromLatin1(name))->setEnabled(on);
    }
}

// An erased field (every byte 0xFF) shows empty, an erased number box empty and an erased flag
// byte unticked.
void frmMdmParVesk::ShowParamModemDrun() {
    // Refilled below for every stored box, so boxes from an earlier read cannot stay marked as
    // shown.
    shown_.clear();
    for (const TextBox& t : kTextBoxes) {
        // Rows that have no page field keep whatever text the operator typed.
        if ((t.kind & NotStored) != 0) {
            continue;
        }
        QLineEdit* b = boxes_.value(QString::fromLatin1(t.name));
        b->setText(PageToText(t.field));
        shown_.insert(b->objectName(), b->text());
    }
    for (const FlagBox& f : kFlagBoxes) {
        // The check box ticks only when the byte was written and its bit is 1. For example, byte
        // 0x12 ticks bits 1 and 4.
        const bool on = !erased(f.offset) && ((pageByte(1, f.offset) >> f.bit) & 1U) != 0;
        checks_.value(QString::fromLatin1(f.name))->setChecked(on);
    }
    // Tone is checked whenever pulse is not, so the radio pair is never left with neither
    // selected.
    const bool pulse = !erased(kTarvFlagsA) && ((pageByte(1, kTarvFlagsA) >> kPulseBit) & 1U) != 0;
    pulse_->setChecked(pulse);
    tone_->setChecked(!pulse);
    // Takes the flags back from the controls just set, so the recorded bytes are exactly what the
    // window now shows.
    flagsShown_ = flagBytes();
    // A number shows whole, also one wider than its box takes from the keyboard; the collect
    // brings an edited one back within the field.
    for (const NumberBox& n : kNumberBoxes) {
        QLineEdit* b = boxes_.value(QString::fromLatin1(n.name));
        const bool none = erased(n.offset);
        const QString value = none ? QString() : QString::number(pageByte(1, n.offset));
        // A byte of 150 in PcCallAttempts, whose width is 1, shows as "150" with a width of 3.
        // Collect restores the width of 1 after clamping.
        b->setMaxLength(std::max<int>(n.maxLength, static_cast<int>(value.size())));
        // An erased count stays empty: the rule that turns an empty count into 1 is the
        // operator's, not the device's.
        const QSignalBlocker quiet(none ? b : nullptr);
        b->setText(value);
        shown_.insert(b->objectName(), b->text());
    }
}

// The three call-flag bytes as the boxes give them; bits 4 to 7 of flags C are 0.
std::array<uint8_t, 3> frmMdmParVesk::flagBytes() const {
    // Every byte starts at zero, and only ticked boxes set bits.
    std::array<uint8_t, 3> flags{};
    for (const FlagBox& f : kFlagBoxes) {
        if (checks_.value(QString::fromLatin1(f.name))->isChecked()) {
            // The index is the offset minus kTarvFlagsA. Collect writes index i back to
            // kTarvFlagsA + i, so the two agree on where each byte lives.
            flags[static_cast<size_t>(f.offset - kTarvFlagsA)] |= static_cast<uint8_t>(1U << f.bit);
        }
    }
    if (pulse_->isChecked()) {
        flags[0] |= 1U << kPulseBit;
    }
    return flags;
}

// What the operator left as shown goes back byte for byte: erased fields, the reserved bytes
// and every flag byte none of whose boxes changed.
void frmMdmParVesk::CollectParamModemDrun() {
    // A box missing from shown_ counts as changed, so before any read every stored field is
    // written.
    const auto touched = [this](const QLineEdit* b) {
        return !shown_.contains(b->objectName()) || shown_.value(b->objectName()) != b->text();
    };
    for (const TextBox& t : kTextBoxes) {
        const QLineEdit* b = boxes_.value(QString::fromLatin1(t.name));
        // NotStored boxes are never written, whatever they hold.
        if ((t.kind & NotStored) == 0 && touched(b)) {
            TextToPage(t.field, b->text());
        }
    }
    // A flag byte goes as the boxes give it once one of its boxes changed.
    const std::array<uint8_t, 3> flags = flagBytes();
    for (size_t i = 0; i < flags.size(); ++i) {
        // With no recorded flags, all three bytes are written. Otherwise only a byte that differs
        // from its shown value is written; for example, ticking CallPC rewrites flags A only.
        if (!flagsShown_ || flags[i] != (*flagsShown_)[i]) {
            pageByte(1, kTarvFlagsA + static_cast<int>(i)) = flags[i];
        }
    }
    // An edited number goes back within its field's range.
    for (const NumberBox& n : kNumberBoxes) {
        QLineEdit* b = boxes_.value(QString::fromLatin1(n.name));
        if (!touched(b)) {
            continue;
        }
        // Out-of-range or empty texts are clamped here, and the box is updated to the value
        // actually stored.
        const int value = clampValue(b->text(), n.lowest, n.highest);
        b->setText(QString::number(value));
        // The width is restored after the text is clamped. Every highest value fits in its box's
        // width, so nothing is cut off.
        b->setMaxLength(n.maxLength);
        pageByte(1, n.offset) = static_cast<uint8_t>(value);
    }
}

// Transmit needs a complete read; into another controller than the one read from it is refused
// with a message.
void frmMdmParVesk::EnableMdmParVeskButtons(bool transmit, bool receive) {
    // Receive may be offered alone. Transmit also needs a logged-in user and a known source
    // controller.
    txButton_->setEnabled(transmit && UserLogin && TarvPagesReadFrom().Known());
    rxButton_->setEnabled(receive);
    // Only the receive offer is kept, and the login follower and Form_Activate re-offer it for
    // both buttons.
    buttonsOffered_ = receive;
}

void frmMdmParVesk::Default_function() {
    // Only these five boxes are emptied, and the two file extensions get fixed texts. All other
    // fields keep their values.
    for (const char* name : {"apn_DNS_1", "apn_DNS_2", "smpt_CC_addr", "apn_passw", "apn_user"}) {
        boxes_.value(QString::fromLatin1(name))->clear();
    }
    boxes_.value(QStringLiteral("file_ev_ext"))->setText(QStringLiteral("_ev.csv"));
    boxes_.value(QStringLiteral("file_st_ext"))->setText(QStringLiteral("_st.csv"));
}

// Changes the argument in place and returns it; for example, "Site(2)" becomes "Site[2]".
QString frmMdmParVesk::KillBraces(QString& text) {
    text.replace(QLatin1Char('('), QLatin1Char('['));
    text.replace(QLatin1Char(')'), QLatin1Char(']'));
    return text;
}

void frmMdmParVesk::RxButton_Click() {
    // The request is posted first, then the pages are enabled for editing.
    PostFor(this, PendingRequests.MdmParVeskRx, true);
    tabs_->setEnabled(true);
}

// Transmit sends what the window shows: the advanced fields are reset only by Default.
void frmMdmParVesk::TxButton_Click() {
    PostWriteFor(this, PendingRequests.MdmParVeskTx, true);
}

void frmMdmParVesk::All_view_Click() {
    showAdvanced(!advancedVisible_);
}

void frmMdmParVesk::Image1_DblClick() {
    // Only an advanced login can toggle the view.
    if (!AdvancedLogin) {
        return;
    }
    // The bitwise complement flips 0 to -1 and -1 to 0. Form_Activate shows the extra buttons only
    // at -1.
    ModemState.AllView = static_cast<int16_t>(~ModemState.AllView);
}

void frmMdmParVesk::Form_Activate() {
    // These controls are enabled each time the window becomes active.
    for (const char* name : {"CallPC2", "chkAutExit", "CallMainsBack"}) {
        checks_.value(QString::fromLatin1(name))->setEnabled(true);
    }
    boxes_.value(QStringLiteral("Tn_Cpc2"))->setEnabled(true);
    // The buttons are only ever shown here, and they stay visible for the rest of this window's
    // life.
    if (ModemState.AllView == -1) {
        allView_->setVisible(true);
        default_->setVisible(true);
    }
    // Receive, as last offered, stands for both (not as it shows: a busy window shows it off): it
    // is disabled while a transfer holds the buttons and after the
    // restart that took pelm off line, when neither may come back with the login.
    EnableMdmParVeskButtons(buttonsOffered_, buttonsOffered_);
}

bool frmMdmParVesk::eventFilter(QObject* watched, QEvent* e) {
    // Returning true consumes the double click, so the label sees no other handling of it.
    if (watched == image1_ && e->type() == QEvent::MouseButtonDblClick) {
        Image1_DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

bool frmMdmParVesk::event(QEvent* e) {
    // Form_Activate runs before the base handler, every time the window becomes active.
    if (e->type() == QEvent::WindowActivate) {
        Form_Activate();
    }
    return QDialog::event(e);
}

// No device value outlives the window.
void frmMdmParVesk::forget() {
    // The pages, the shown state and the controls are all cleared. Because flagsShown_ is reset,
    // HoldsUnsentEdits then reports nothing.
    ClearTarvModemPages();
    shown_.clear();
    flagsShown_.reset();
    ClearBoxes(boxes_, checks_);
}

bool frmMdmParVesk::AskAtClose() {
    // Gives the operator's answer; true means the edits may be dropped.
    return AgreesToDropEdits();
}

bool frmMdmParVesk::HoldsUnsentEdits() const {
    // A write that goes whole takes them to the controller, every one.
    if (WholeWrite::Carries(this)) {
        // Otherwise an edit is unsent only after a show has recorded flags: before any read there
        // is nothing to lose.
        return false;
    }
    return flagsShown_.has_value() && (BoxesEdited(boxes_, shown_) || flagBytes() != *flagsShown_);
}

// Exit, Esc and the close box: edits not sent go only when the operator lets them go.
void frmMdmParVesk::closeEvent(QCloseEvent* event) {
    // LetGo() skips the question. Otherwise, if edits are unsent and the operator refuses to drop
    // them, the window stays open.
    if (!LetGo() && HoldsUnsentEdits() && !AgreesToDropEdits()) {
        event->ignore();
        return;
    }
    // Device values and any pending receive or transmit are dropped before the base close, so
    // neither can reach a closing window.
    forget();
    DropRequest(PendingRequests.MdmParVeskRx);
    DropRequest(PendingRequests.MdmParVeskTx);
    QDialog::closeEvent(event);
    // The main window is made visible again when this window closes.
    if (MainWindowLoaded()) {
        MainWindow().setVisible(true);
    }
}

QWidget* Create_frmMdmParVesk() {
    // The main window becomes the parent when it is loaded; otherwise the window has no parent.
    return new frmMdmParVesk(MainWindowLoaded() ? &MainWindow() : nullptr);
}

}  // namespace pelm
