#include "setup/pages/SetupCommands.h"

#include <QList>

#include <functional>
#include <vector>

#include "base/LoopOperations.h"
#include "base/Pause.h"
#include "base/Prompts.h"
#include "devices/main/PelmCommands.h"
#include "link/LivePass.h"
#include "link/ReadAgain.h"
#include "link/ReplyDecoders.h"
#include "setup/pages/SetupPage.h"
#include "setup/pages/SetupTransfer.h"
#include "state/CurrentInstrument.h"
#include "state/Language.h"
#include "state/QueryOk.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

constexpr int kErrorTitle = 104;
constexpr int kSetpointNotReadText = 103;
constexpr int16_t kUnitySetpoint = 100;
constexpr int kOutOfStepText = 9120;
const QString kRuleRowsPass = QStringLiteral("[CheckSetup]");

int languageColumn(const QString& code) {
    if (code == QLatin1String("ITA")) {
        return 120;
    }
    if (code == QLatin1String("FRA")) {
        return 170;
    }
    if (code == QLatin1String("ESP")) {
        return 220;
    }
    if (code == QLatin1String("DEU")) {
        return 270;
    }
    return 1;
}

void warn(int textId) {
    prompts().message(GetText(textId), GetText(kErrorTitle), PromptIcon::Warning);
}

// The rows of the page in hand that the rules below judge.
QList<int> ruleRows() {
    const QString& kind = SetupPage.Kind;
    if (kind == QLatin1String("B")) {
        return CurrentInstrument.SwRevision < 5 ? QList<int>{1} : QList<int>{};
    }
    if (!CapBlockEdition()) {
        return {};
    }
    if (kind == QLatin1String("A")) {
        return {5, 15, 16};
    }
    if (kind == QLatin1String("F")) {
        return {5, 6};
    }
    return {};
}

// A row the rules judge, read into the page's record. Should its answer prove another request's,
// the row takes back what it held and voided() is called.
[[nodiscard]] bool readKeptRow(int row, const std::function<void()>& voided) {
    const int16_t words = SetupPage.Words[row];
    if (!loopOps().ModBusQuery(CurrentInstrument.Slot, 4, SetupPage.Register[row], words)) {
        return false;
    }
    TookFromLastAnswer(u"rule row", row, [row, before = SetupPage.Value[row], voided] {
        SetupPage.Value[row] = before;
        voided();
    });
    SetupPage.Value[row] = RxValore(3, words == 2 ? 2 : 1);
    return true;
}

}  // namespace

QString GetLangText(const QString& line, int length) {
    const int column = languageColumn(LanguageCode);
    const QString text = line.mid(column - 1, length);
    return text.isEmpty() ? line.left(length) : text;
}

bool CommitSetup(int16_t code) {
    return loopOps().ModBusQuery(CurrentInstrument.Slot, 6, PelmSetupRegister::Store, code);
}

void SetupModeCommand() {
    QueryOk = loopOps().ModBusQuery(CurrentInstrument.Slot, 6, PelmSetupRegister::SetupMode, 1);
    Pausa(1.0);
}

int16_t ParseHeaderSteps(QString& line) {
    line = line.toUpper();
    const qsizetype rev = line.indexOf(QLatin1String("REV"));
    const qsizetype length = rev + 1 - 6;  // characters 5 to the one before the blank
    if (rev < 0 || length < 0) {
        return -1;
    }
    line = line.mid(4, length);
    QString digits;
    for (const QChar c : line) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        }
    }
    if (digits.isEmpty()) {
        return 0;
    }
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok || number > 32767) {
        return -1;
    }
    return static_cast<int16_t>(number);
}

bool TakeKeptRuleRows() {
    std::vector<int> rows;
    for (const int row : ruleRows()) {
        if (row <= SetupPage.RowCount && !SetupRowSettable(row)) {
            rows.push_back(row);
        }
    }
    // Read in a pass of their own; those whose answers prove another request's are read again
    // once the link is quiet, so that no rule judges a value of another request.
    std::vector<int> again;
    bool read = true;
    {
        LivePass pass(kRuleRowsPass);
        for (const int row : rows) {
            read = readKeptRow(row, [&again, row] { again.push_back(row); });
            if (!read) {
                break;
            }
        }
    }
    if (!read) {
        warn(kSetpointNotReadText);
        return false;
    }
    const auto unread = ReadAgainOnce(kRuleRowsPass, again, readKeptRow);
    if (unread.empty()) {
        return true;
    }
    // A row whose answer came out of step and could not be read again cannot be judged: the
    // rules do not pass, and the operator learns why.
    warn(kOutOfStepText);
    return false;
}

bool CheckSetupRules(std::optional<int16_t> setpoint) {
    bool warned = false;
    const auto& v = SetupPage.Value;
    if (SetupPage.Kind == QLatin1String("B") && v[1] > 100 && CurrentInstrument.SwRevision < 5) {
        warn(2275);
        warned = true;
    }
    if (!CapBlockEdition()) {
        return warned;
    }
    if (SetupPage.Kind == QLatin1String("A")) {
        if (v[15] < v[16]) {
            warn(2273);
            warned = true;
        }
        if (v[5] > 0 && setpoint && *setpoint > kUnitySetpoint) {
            warn(2274);
            warned = true;
        }
    } else if (SetupPage.Kind == QLatin1String("F") && v[5] > v[6]) {
        warn(2276);
        warned = true;
    }
    return warned;
}

bool CheckSetupBeforeTx() {
    if (!TakeKeptRuleRows()) {
        return true;
    }
    const bool needsSetpoint =
        CapBlockEdition() && SetupPage.Kind == QLatin1String("A") && SetupPage.Value[5] > 0;
    if (!needsSetpoint) {
        return CheckSetupRules(std::nullopt);
    }
    const std::optional<int16_t> setpoint = ReadControllerSetpoint();
    if (!setpoint) {
        warn(kSetpointNotReadText);
        return true;
    }
    return CheckSetupRules(setpoint);
}

}  // namespace pelm
