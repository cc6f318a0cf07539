/*
 * The page-info window edits the eight fixed-width lines of the controller's info page in a
 * monospace font, and reads and writes them through posted requests. For each line it keeps typed_
 * (edited by hand since the last read or write) and onDevice_ (the text the controller is known to
 * hold, empty until a read); readFrom_ names the controller that was read. takeRead fills these
 * after a read and lineWritten after each line is written. lineEdited decides what a write sends,
 * and HoldsUnsentEdits decides whether closing the window must ask first.
 */
#include "devices/families/frmPageInfo.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Cp1252Validator.h"
#include "base/OpenWindows.h"
#include "base/Prompts.h"
#include "base/WholeWrite.h"
#include "base/WindowClose.h"
#include "base/WindowRequests.h"
#include "devices/families/FamilyLink.h"
#include "devices/families/PageInfo.h"
#include "state/PendingRequests.h"
#include "texts/DropEdits.h"
#include "texts/TextButton.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"

namespace pelm {
namespace {

constexpr int kCaptionText = 3608;
constexpr int kNothingTypedText = 8650;
constexpr int kNeverReadText = 8651;
constexpr double kFontPoints = 14.25;

// The eight demo lines, one for each page line, in the order of the boxes.
const std::array<const char*, kPageInfoLines> kDemoText{
    "     DeviceName     ", "--------------------", "Location:", "Date:", "Info:", "",
    "--------------------", "    Company Name    ",
};

QFont pageFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(kFontPoints);
    return font;
}

}  // namespace

frmPageInfo::frmPageInfo(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmPageInfo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setTextId(this, kCaptionText);
    const QFont font = pageFont();
    lblTitle_ = new QLabel(this);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    lblTitle_->setAlignment(Qt::AlignCenter);
    lblTitle_->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle_);
    // The width of kPageInfoColumns + 2 'W' characters: with a monospace font this holds a full
    // line plus some room.
    const int boxWidth = QFontMetrics(font).horizontalAdvance(QString(kPageInfoColumns + 2, u'W'));
    for (int line = 0; line < kPageInfoLines; ++line) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtLine(%1)").arg(line));
        box->setMaxLength(kPageInfoColumns);
        // The page goes to the controller as Windows-1252, which holds no control character.
        KeepToCp1252(box, PageInfoRefusedCharacters());
        box->setFont(font);
        box->setFixedWidth(boxWidth);
        layout->addWidget(box, 0, Qt::AlignHCenter);
        txtLine_.at(static_cast<size_t>(line)) = box;
        // textEdited fires only for the user's typing, not for setText, so cmdDemo_Click sets
        // typed_ itself and takeRead clears it.
        connect(box, &QLineEdit::textEdited, this,
                [this, line] { typed_.at(static_cast<size_t>(line)) = true; });
    }
    cmdRead_ = TextButton(this, "cmdRead", 3604);
    cmdDemo_ = TextButton(this, "cmdDemo", 3609);
    cmdWrite_ = TextButton(this, "cmdWrite", 3605);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRead_);
    buttons->addWidget(cmdDemo_);
    buttons->addWidget(cmdWrite_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdRead_, &QPushButton::clicked, this, &frmPageInfo::cmdRead_Click);
    connect(cmdDemo_, &QPushButton::clicked, this, &frmPageInfo::cmdDemo_Click);
    connect(cmdWrite_, &QPushButton::clicked, this, &frmPageInfo::cmdWrite_Click);

    TranslateForm(this);
    // The title is the window's caption in capitals, set after TranslateForm.
    lblTitle_->setText(GetText(kCaptionText).toUpper());
    InstallClosePath(this);
    Form_Activate();
}

bool frmPageInfo::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) {
        Form_Activate();
    }
    return QWidget::event(e);
}

// A line typed since its last write, or one that differs from what the read showed; a line of a
// page never read holds nothing of the controller's once its text was written.
bool frmPageInfo::AskAtClose() {
    return AgreesToDropEdits();
}

bool frmPageInfo::HoldsUnsentEdits() const {
    // A write that goes whole takes them to the controller, every one.
    if (WholeWrite::Carries(this)) {
        return false;
    }
    for (int line = 0; line < kPageInfoLines; ++line) {
        const auto i = static_cast<size_t>(line);
        const std::optional<QString>& held = onDevice_.at(i);
        // Example: a line read as "Date:" and now showing "Date: x" counts; a line never read and
        // never typed does not, whatever it shows.
        if (typed_.at(i) || (held.has_value() && txtLine(line)->text() != *held)) {
            return true;
        }
    }
    return false;
}

void frmPageInfo::closeEvent(QCloseEvent* e) {
    // When LetGo is true the window closes without asking; otherwise it asks only if some line
    // holds unsent edits.
    if (!LetGo() && HoldsUnsentEdits() && !AgreesToDropEdits()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void frmPageInfo::Form_Activate() {
    // Only while no transfer holds the buttons: Read, as last offered, stands for them (not as it
    // shows: a busy window shows it off).
    if (readOffered_) {
        // readOffered_ is set only by offerButtons, so this does nothing until buttons have been
        // offered with Read enabled.
        cmdWrite_->setEnabled(PageInfoWriteAllowed());
    }
}

void frmPageInfo::offerButtons(bool transmit, bool read, bool demo) {
    // Write needs both the transfer's offer and the login's permission.
    cmdWrite_->setEnabled(transmit && PageInfoWriteAllowed());
    cmdRead_->setEnabled(read);
    cmdDemo_->setEnabled(demo);
    readOffered_ = read;
}

void frmPageInfo::cmdRead_Click() {
    PostFor(this, PendingRequests.PageInfoRead, true);
}

void frmPageInfo::cmdDemo_Click() {
    for (int line = 0; line < kPageInfoLines; ++line) {
        txtLine(line)->setText(QLatin1String(kDemoText.at(static_cast<size_t>(line))));
        // Each demo line is marked as typed, so that a write sends all of it.
        typed_.at(static_cast<size_t>(line)) = true;
    }
}

// Write sends the lines read and changed, or typed; over a page never read it asks first, since
// the typed lines replace what the controller holds without the operator having seen it.
void frmPageInfo::cmdWrite_Click() {
    if (!TarvWindowWriteGoes(QStringLiteral("[frmPageInfo] cmdWrite"))) {
        return;
    }
    bool anyLine = false;
    for (int line = 0; line < kPageInfoLines; ++line) {
        // Once one line has counted, lineEdited is not called for the rest.
        anyLine = anyLine || lineEdited(line);
    }
    if (!anyLine) {
        prompts().message(GetText(kNothingTypedText), GetText(kCaptionText),
                          PromptIcon::Information);
        return;
    }
    // A page never read asks first; if the operator says no, nothing is posted.
    if (!readFrom_.Known() && !prompts().question(GetText(kNeverReadText), GetText(kCaptionText))) {
        return;
    }
    PostWriteFor(this, PendingRequests.PageInfoWrite, true);
}

void frmPageInfo::takeRead(const ControllerIdentity& from, const std::array<QString, 8>& shown) {
    readFrom_ = from;
    for (int line = 0; line < kPageInfoLines; ++line) {
        const auto i = static_cast<size_t>(line);
        txtLine(line)->setText(shown.at(i));
        // What was read becomes the controller's known text, and the edit marks are cleared.
        onDevice_.at(i) = shown.at(i);
        typed_.at(i) = false;
    }
}

bool frmPageInfo::lineEdited(int line) const {
    const auto i = static_cast<size_t>(line);
    const std::optional<QString>& held = onDevice_.at(i);
    // A line never read is compared with an empty string: "Date:" counts as edited, a blank line
    // does not.
    return typed_.at(i) || txtLine(line)->text() != held.value_or(QString());
}

void frmPageInfo::lineWritten(int line) {
    const auto i = static_cast<size_t>(line);
    typed_.at(i) = false;
    // Only on a page that was read does the written text become the known text; otherwise
    // onDevice_ stays empty.
    if (readFrom_.Known()) {
        onDevice_.at(i) = txtLine(line)->text();
    }
}

std::optional<QString> frmPageInfo::heldText(int line) const {
    // Empty for a line never read, so callers can tell it apart from a line read as blank.
    return onDevice_.at(static_cast<size_t>(line));
}

frmPageInfo* PageInfoWindow() {
    return qobject_cast<frmPageInfo*>(FindForm(QStringLiteral("frmPageInfo")));
}

QWidget* Create_frmPageInfo() {
    return new frmPageInfo;
}

}  // namespace pelm
