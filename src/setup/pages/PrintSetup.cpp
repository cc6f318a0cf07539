#include "setup/pages/PrintSetup.h"

#include <QComboBox>
#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QPrinter>

#include "base/JobFailure.h"
#include "base/NumberText.h"
#include "base/OwnRequests.h"
#include "base/Prompts.h"
#include "base/WaitPointer.h"
#include "link/JobSilence.h"
#include "setup/pages/AlarmTable.h"
#include "setup/pages/AlarmTransfer.h"
#include "setup/pages/SetpointLine.h"
#include "setup/pages/SetupPage.h"
#include "setup/pages/SetupPrinter.h"
#include "setup/pages/SetupTransfer.h"
#include "setup/pages/SetupWait.h"
#include "setup/pages/frmSetup.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/SetupJobs.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"

namespace pelm {

namespace {

constexpr int kNotReadText = 9641;
constexpr int kErrorTitle = 104;

// The mark of a value that could not be read, in the operator's language.
QString notRead() {
    return GetText(kNotReadText);
}

struct PageHeading {
    const char* letter;
    int textId;
};
constexpr PageHeading kPages[] = {{"B", 2129}, {"A", 2130}, {"F", 2169}, {"S", 2205}};

void heading(ColumnDocument& doc, int textId) {
    doc.at(10, GetText(textId).toUpper(), true);
    doc.endLine();
    doc.at(10, QString(80, QLatin1Char('-')), true);
    doc.endLine();
}

QString rowValue(const frmSetup::Row& r, int i) {
    const uint8_t type = SetupPage.CtlType[i];
    if (type != 2 && type != 6) {
        return r.BasVal->text();
    }
    const qint64 entry = RoundHalfEven(SetupPage.Value[i] - SetupPage.Min[i]);
    if (entry < 0 || entry >= r.BasCombo->count()) {
        return FormatNumber(SetupPage.Value[i], QStringLiteral("#0"));
    }
    return r.BasCombo->itemText(static_cast<int>(entry)).trimmed();
}

void printPage(ColumnDocument& doc) {
    const frmSetup* form = FindSetupForm();
    for (int i = 1; i <= SetupPage.RowCount; ++i) {
        const frmSetup::Row* r = form != nullptr ? form->row(i) : nullptr;
        if (r == nullptr) {
            break;
        }
        doc.at(10, r->PLab->text(), true);
        doc.at(20, r->BasDesc->text().trimmed());
        // An access code is a secret: its row stands without a value.
        if (!SetupRowSecret(i)) {
            doc.at(60, i <= SetupPage.RowsRead ? rowValue(*r, i) : notRead());
        }
        doc.endLine();
    }
}

void printAlarms(ColumnDocument& doc) {
    for (int i = 1; i <= AlarmCount && i <= kMaxAlarmRows; ++i) {
        const QString text = AlarmTable.Text[i];
        doc.at(10, text.left(4).trimmed(), true);
        doc.at(20, text.mid(4).trimmed());
        if (i > AlarmTable.RowsRead) {
            doc.at(60, notRead());
            doc.endLine();
            continue;
        }
        const int32_t f = AlarmTable.Flags[i];
        const int columns[] = {60, 70, 80};
        const int32_t bits[] = {AlarmFlag::Enabled, AlarmFlag::Relay, AlarmFlag::Disconnect};
        for (int k = 0; k < 3; ++k) {
            if (TestBit(f, bits[k]) != 0) {
                doc.at(columns[k], QStringLiteral("*"));
            }
        }
        doc.at(90, FormatNumber(AlarmTable.Delay[i], QStringLiteral("000")));
        doc.at(100,
               TestBit(f, AlarmFlag::Minutes) != 0 ? QStringLiteral("min") : QStringLiteral("sec"));
        doc.endLine();
    }
    if (!CurrentInstrument.OvrSteOption) {
        return;
    }
    doc.endLine();
    doc.at(10, GetText(2201), true);
    doc.at(60, AlarmTable.OvrSteHeld ? FormatNumber(AlarmTable.OvrSte, QStringLiteral("#0"))
                                     : notRead());
    doc.endLine();
}

}  // namespace

ColumnDocument SetupPrintout() {
    // A controller that stopped answering ends the document: the pages left would be read only
    // to wait out a time-out each.
    const JobSilence silence;
    const SetupSecretsForgotten forget;
    ColumnDocument doc;
    const QString rule(60, QLatin1Char('='));
    doc.at(10, rule, true);
    doc.endLine();
    doc.at(10, QLocale().toString(QDate::currentDate(), QLocale::ShortFormat) + GetText(2146),
           true);
    doc.endLine();
    doc.at(10, rule, true);
    doc.endLine();
    doc.endLine();

    heading(doc, 57);
    const QString setpoint = ReadSetpointLine();
    doc.at(10, setpoint.isEmpty() ? notRead() : setpoint);
    doc.endLine();
    doc.endLine();

    for (const PageHeading& p : kPages) {
        const QString letter = QString::fromLatin1(p.letter);
        if (letter == QLatin1String("S") && !CurrentInstrument.StaticSetup) {
            continue;
        }
        doc.beginTable();
        heading(doc, p.textId);
        doc.beginRows();
        // A page whose table failed has shown its error; the document ends here rather than
        // print the rows of the page built before as this page's.
        if (silence.silenced() || !BuildSetup(letter)) {
            return doc;
        }
        static_cast<void>(ReadSetup(false, true));
        SetupWaitClose();
        printPage(doc);
        doc.endTable();
        doc.endLine();
        if (letter == QLatin1String("F") && CustomSettings.CustCod == 1) {
            doc.endLine();
        }
    }

    doc.beginTable();
    heading(doc, 2131);
    doc.at(60, GetText(2162));
    doc.at(68, GetText(2163));
    doc.at(78, GetText(2164));
    doc.at(90, GetText(2161));
    doc.endLine();
    doc.beginRows();
    if (silence.silenced() || !BuildAlarmProp(QStringLiteral("E"))) {
        return doc;
    }
    static_cast<void>(ReadAlarmProp(false, false));
    printAlarms(doc);
    doc.endTable();
    doc.endLine();
    return doc;
}

void PrintSetup() {
    // The printout reads every page and the alarms into windows of its own.
    const OwnRequests own;
    if (!MayDropSetupWindowsEdits()) {
        return;
    }
    std::unique_ptr<QPrinter> printer = ChoosePrinter();
    if (!printer) {
        return;
    }
    const WaitPointer busy;
    const JobSilence silence;
    const ColumnDocument doc = SetupPrintout();
    // The windows built for the printout are not to be shown.
    own.dropOwn(SetupJobs.ReadPage);
    own.dropOwn(SetupJobs.ReadAlarms);
    // Cut short by the controller's silence, the printout would hold nothing read: it is not
    // printed, and the operator is told why.
    if (silence.silenced()) {
        TellJobFailure(GetText(kControllerSilentText), GetText(kErrorTitle), PromptIcon::Warning);
        return;
    }
    static_cast<void>(doc.print(*printer));
}

}  // namespace pelm
