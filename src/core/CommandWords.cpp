#include "core/CommandWords.h"

#include <algorithm>
#include <array>

#include "base/ControllerPick.h"
#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/DroppedWork.h"
#include "base/FileDialogs.h"
#include "base/Files.h"
#include "base/LoopOperations.h"
#include "base/OpenWindows.h"
#include "base/ParFileLoads.h"
#include "base/PostedCommands.h"
#include "base/Prompts.h"
#include "base/WindowRequests.h"
#include "core/DefaultPointer.h"
#include "core/RequestDispatch.h"
#include "core/WordTexts.h"
#include "devices/main/CommandMayGo.h"
#include "setup/pages/BankTest.h"
#include "setup/structured/frmSetupX.h"
#include "state/AccessFlags.h"
#include "state/CommandLineOptions.h"
#include "state/CoreFlags.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/EventViews.h"
#include "state/LinkSettings.h"
#include "state/ModemState.h"
#include "state/PendingRequests.h"
#include "state/SetupJobs.h"
#include "texts/OtherController.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kStatusNotReadText = 103;
constexpr int kStructuredSetupText = 101;  // the structured setup's menu item

// The word being served: the requests it raises are asked with its controller and keep its place
// in the order asked, so that a request posted after the word, and served before it by a
// dispatcher that runs first, does not overtake it.
PostedWord ServedWord;

// Posts the request that the word being served raises (for the window, when the word opened one).
template <typename Field, typename Value>
void PostForWord(QWidget* window, Field& field, Value value) {
    PostAsked(window, field, std::move(value), ServedWord.asked.value_or(CurrentControllerAsked()),
              ServedWord.order);
}

// The guard of a Pelm setup page: the question is asked first in every case, then the page
// opens only on line and when no job of its kind is pending.
bool PageGuard(bool SetupJobsRecord::*pendingJob) {
    const bool confirmed = ConfermaModoSetup();
    return confirmed && CurrentInstrument.Online && !(SetupJobs.*pendingJob);
}

void OpenSetupPage(const QString& page) {
    if (!PageGuard(&SetupJobsRecord::ReadPage)) {
        return;
    }
    loopOps().ShowSetup(page);
}

void Online() {
    loopOps().MostraStatoLinea(2);
    loopOps().ScanDevice(false);
    if (InstrumentsFound != 0) {
        loopOps().GoOnline();
        return;
    }
    TellNoInstrumentFound();
}

// A key the controller holds is let go first: off line its release would no longer be sent.
void Offline() {
    const bool keysDropped = ReleaseKeyBeforeSwitch().has_value();
    loopOps().GoOffline();
    if (keysDropped) {
        TellDropped(DroppedWork::KeyOffLine);
    }
}
void Aut() {
    PostForWord(nullptr, PendingRequests.AutoMode, true);
}
// A request the main window posts takes the field over from a window that posted it before: that
// window's close leaves it in place.
void Man() {
    PostForWord(nullptr, PendingRequests.ManualMode, true);
}
void Wave() {
    PostForWord(nullptr, PendingRequests.HarEvents, true);
}
void BSetup() {
    OpenSetupPage(QStringLiteral("B"));
}
void ASetup() {
    OpenSetupPage(QStringLiteral("A"));
}
void FSetup() {
    OpenSetupPage(QStringLiteral("F"));
}

void AlarmProp() {
    if (!PageGuard(&SetupJobsRecord::ReadAlarms)) {
        return;
    }
    loopOps().ShowAlarmProp(QStringLiteral("E"));
}

void SSetup() {
    const uint8_t family = CurrentDeviceType();
    if (IsPelmFamily(family)) {
        OpenSetupPage(QStringLiteral("S"));
        return;
    }
    if (family != 3 && family != 4) {
        return;
    }
    // Offered in manual mode only, and judged so as it is served, on a status of the controller it
    // was asked for read now: neither the mode that offered the item nor a read before counts.
    if (CurrentInstrument.Online &&
        !MayGoNow(ServedWord.asked.value_or(CurrentControllerAsked()),
                  {"S Setup", ModeNeeded::Manual, WordName(kStructuredSetupText),
                   kModeRefusesWordText})) {
        return;
    }
    loopOps().ShowForm(QStringLiteral("frmSetupX"), FormShow::Free);
    const QString path = loopOps().PercorsoFileStruttura();
    if (!frmSetupX::TakesStructure(path)) {
        return;
    }
    loopOps().LeggoFile_StrutturaParametri(path);
    loopOps().Genero_AlberoSetup();
}

void Save() {
    PostForWord(nullptr, SetupJobs.SaveFile, true);
}

void Load() {
    const QString path = ApriFilePar();
    if (!path.isEmpty()) {
        PostParFileLoad(path, ServedWord.asked.value_or(CurrentControllerAsked()),
                        ServedWord.order);
    }
}

void Print() {
    PostForWord(nullptr, SetupJobs.PrintAll, true);
}

void Front() {
    PendingRequests.CloseFrontPanel = false;
    switch (CurrentDeviceType()) {
        case 1:
        case 2:
            loopOps().ShowForm(QStringLiteral("frmFrontOrvo"), FormShow::Owned);
            return;
        case 3:
            loopOps().ShowForm(QStringLiteral("frmFrontTarv8"), FormShow::Free);
            return;
        case 4:
            loopOps().ShowForm(CurrentModelCode() == 14 ? QStringLiteral("frmFrontTarv8")
                                                        : QStringLiteral("frmFrontNesk"),
                               FormShow::Free);
            return;
        default:
            return;
    }
}

void Log() {
    loopOps().ShowForm(QStringLiteral("frmLog"), FormShow::Owned);
}
void Lock() {
    PostForWord(nullptr, PendingRequests.KeypadLock, true);
}
void Unlock() {
    PostForWord(nullptr, PendingRequests.KeypadUnlock, true);
}
void Reboot() {
    PostForWord(nullptr, PendingRequests.Reboot, true);
}
void Autoset() {
    PostForWord(nullptr, PendingRequests.Autoset, true);
}
void Recalc() {
    PostForWord(nullptr, PendingRequests.Recalc, true);
}
void Password() {
    loopOps().ShowForm(QStringLiteral("frmLogin"), FormShow::Modal);
}
void Graph() {
    loopOps().ShowForm(QStringLiteral("frmGraph"), FormShow::Owned);
}

// The options window changes the installation: it opens for a logged-in operator, and
// without a login only when the serial port could not be opened or at the first start.
// Otherwise the login window comes first, and Options follows a successful login.
void Options() {
    if (!UserLogin && !LinkSettings.ComOpenError && !FirstStart) {
        WriteLog(QStringLiteral("GestioneToolbar: Options asks for a login first"));
        loopOps().ShowForm(QStringLiteral("frmLogin"), FormShow::Modal);
        if (!UserLogin) {
            return;
        }
    }
    OnlineBeforeOptions = CurrentInstrument.Online;
    const std::optional<DroppedWork> keysDropped = ReleaseKeyBeforeSwitch();
    loopOps().GoOffline();
    TellKeysDroppedAtSwitch(keysDropped);
    loopOps().CaricaOpzioniConnessione();
    loopOps().ShowForm(QStringLiteral("frmOptions"), FormShow::Modal);
}

void Test() {
    PostForWord(nullptr, PendingRequests.TestWindow, true);
}

void RtcSetup() {
    if (CurrentInstrument.Online) {
        PostForWord(nullptr, PendingRequests.ShowClock, true);
    }
}

void Fft() {
    PostForWord(nullptr, PendingRequests.LiveFft, true);
    loopOps().ShowForm(QStringLiteral("frmFFT"), FormShow::Owned);
}

void EventLog() {
    loopOps().ShowForm(QStringLiteral("frmLiveEvents"), FormShow::Owned);
}

// A call or a hang-up moves off the station a bank test runs on, or a key is held in: the test's
// restores and the key's release go first.
void MdmCall() {
    EndTestBeforeLinkSwitch();
    TellKeysDroppedAtSwitch(ReleaseKeyBeforeSwitch());
    ModemState.CallRequest = true;
    InitialConnectionDone = false;
}

void MdmHang() {
    EndTestBeforeLinkSwitch();
    TellKeysDroppedAtSwitch(ReleaseKeyBeforeSwitch());
    loopOps().ModemHangUp();
}

// The read belongs to the window it fills: closed before the read is served, the read is not
// (nor is the window built again to make it).
void CSetup() {
    loopOps().ShowForm(QStringLiteral("frmCustom"), FormShow::Owned);
    PostForWord(FindForm(QStringLiteral("frmCustom")), SetupJobs.ReadCustom, true);
}

void MSetup() {
    loopOps().ShowForm(QStringLiteral("frmMdmPar"), FormShow::Owned);
    PostForWord(FindForm(QStringLiteral("frmMdmPar")), PendingRequests.ModemParameters, true);
}

void MdmWait() {
    loopOps().HideForm(QStringLiteral("frmMain"));
    loopOps().ShowForm(QStringLiteral("frmMdmWait"), FormShow::Free);
    loopOps().ModemAnswerLoop();
}

// The loader may take the link elsewhere: a bank test that holds its controller ends first, and a
// key held in it is released. The controllers are identified again before going on line: the one
// loaded answers with its new firmware's revisions, which choose its structure and options.
void UpdateFw() {
    EndTestBeforeLinkSwitch();
    const std::optional<DroppedWork> keysDropped = ReleaseKeyBeforeSwitch();
    RestoreDefaultPointer();
    loopOps().GoOffline();
    TellKeysDroppedAtSwitch(keysDropped);
    ApriAggiornamentoFw(0);
    loopOps().CambiaConnessione(LinkSettings.LinkType);
    loopOps().ScanDevice(false);
    loopOps().GoOnline();
}

void GeneraStruttura() {
    RestoreDefaultPointer();
    loopOps().LeggoDev_StrutturaParametri();
    if (WaitCancel) {
        return;
    }
    loopOps().LeggoDev_Testi();
    if (WaitCancel) {
        return;
    }
    loopOps().Associa_Testi();
    loopOps().ScrivoFile_StrutturaParametri(loopOps().PercorsoFileStruttura());
    if (IsFormShown(QStringLiteral("frmSetupX"))) {
        loopOps().HideForm(QStringLiteral("frmSetupX"));
    }
}

void Orologio() {
    loopOps().SincronizzaOrologio();
}
void ProtArm() {
    loopOps().ShowForm(QStringLiteral("frmProtArmoniche"), FormShow::Free);
}

constexpr std::array kCommandWords{
    CommandWord{"Online", &Online},
    CommandWord{"Offline", &Offline},
    CommandWord{"Aut", &Aut},
    CommandWord{"Man", &Man},
    CommandWord{"Wave", &Wave},
    CommandWord{"B Setup", &BSetup},
    CommandWord{"A Setup", &ASetup},
    CommandWord{"F Setup", &FSetup},
    CommandWord{"AlarmProp", &AlarmProp},
    CommandWord{"S Setup", &SSetup},
    CommandWord{"Save", &Save},
    CommandWord{"Load", &Load},
    CommandWord{"Print", &Print},
    CommandWord{"Front", &Front},
    CommandWord{"Log", &Log},
    CommandWord{"Lock", &Lock},
    CommandWord{"Unlock", &Unlock},
    CommandWord{"Reboot", &Reboot},
    CommandWord{"Autoset", &Autoset},
    CommandWord{"Recalc", &Recalc},
    CommandWord{"Password", &Password},
    CommandWord{"Graph", &Graph},
    CommandWord{"Options", &Options},
    CommandWord{"Test", &Test},
    CommandWord{"Rtc Setup", &RtcSetup},
    CommandWord{"FFT", &Fft},
    CommandWord{"EventLog", &EventLog},
    CommandWord{"MdmCall", &MdmCall},
    CommandWord{"MdmHang", &MdmHang},
    CommandWord{"C Setup", &CSetup},
    CommandWord{"M Setup", &MSetup},
    CommandWord{"MdmWait", &MdmWait},
    CommandWord{"UpdateFw", &UpdateFw},
    CommandWord{"GeneraStruttura", &GeneraStruttura},
    CommandWord{"Orologio", &Orologio},
    CommandWord{"ProtArm", &ProtArm},
};

// Words that write to the controller as they are served go only to the controller they were
// chosen for: chosen before a pick of another controller, or a switch of link, that has run
// since, they are dropped with a log line, and the operator is told.
// A word dropped so is told by the text of its menu item, where it has one: the operator learns
// which of his words to choose again. The restarts are tool buttons without a text of their own.
struct WordThatWrites {
    const char* word;
    int text;  // its menu item's text; 0: none
};

constexpr WordThatWrites Writes(const char* word) {
    return {word, WordTextOf(word)};
}

constexpr std::array kWordsThatWrite{
    Writes("Aut"),    Writes("Man"),     Writes("Lock"),   Writes("Unlock"),
    Writes("Reboot"), Writes("Autoset"), Writes("Recalc"), Writes("Orologio"),
};

// The word's entry in kWordsThatWrite; nullptr when it writes nothing as it is served.
const WordThatWrites* WritingWord(const QString& word) {
    const auto* found =
        std::find_if(kWordsThatWrite.begin(), kWordsThatWrite.end(),
                     [&word](const WordThatWrites& w) { return word == QLatin1String(w.word); });
    return found != kWordsThatWrite.end() ? found : nullptr;
}

bool StillAskedWord(const PostedWord& posted) {
    const QString& word = posted.word;
    const WordThatWrites* writes = WritingWord(word);
    if (writes == nullptr) {
        return true;
    }
    const QString prefix = QStringLiteral("GestioneToolbar: ");
    if (writes->text == 0) {
        return StillAsked(posted.asked, prefix, word);
    }
    if (AskedForCurrent(posted.asked, prefix, word)) {
        return true;
    }
    return StillAskedController(*posted.asked, writes->text);
}

// The words that may switch the link wait while a closed bank test's restores, posted for its
// controller, are still to be served: they come first, on the link they were asked for. Off line
// the restores wait for going on line, and these words are the operator's way back to it: they
// are served.
bool WaitsForTestRestores(const QString& word) {
    const bool switchesLink = word == QLatin1String("Options") ||
                              word == QLatin1String("UpdateFw") ||
                              word == QLatin1String("MdmCall") || word == QLatin1String("MdmHang");
    return switchesLink && CurrentInstrument.Online && TestSlot == 0 && ControllerHeld();
}

// Online, Offline and the modem's call and hang-up act on the link and the controller in use,
// the one the list shows while a held controller keeps a pick waiting: they do not wait for that
// pick. Off line, the restores that hold the controller wait for going on line, and Online is the
// operator's way to it.
bool PassesAHeldPick(const QString& word) {
    constexpr std::array kLinkWords{"Online", "Offline", "MdmCall", "MdmHang"};
    return ControllerHeld() &&
           std::any_of(kLinkWords.begin(), kLinkWords.end(),
                       [&word](const char* w) { return word == QLatin1String(w); });
}

// Words in the order asked: one asked for a controller picked waits for the switch to it (a bank
// test may hold its own controller meanwhile), and those asked after it with it.
bool NextWordWaits() {
    const QString nextWord = NextCommandWord();
    return WaitsForTestRestores(nextWord) ||
           (WaitsForPick(NextCommandWordAskedFor()) && !PassesAHeldPick(nextWord));
}

// One word a pass, the earliest posted first. The word is taken before it is served: a word posted
// meanwhile (a window event inside its waits), the same one too, waits for the next pass.
void ServeNextCommandWord() {
    if (NextWordWaits()) {
        return;
    }
    const PostedWord next = TakeNextCommandWord();
    if (next.word.isEmpty() || !StillAskedWord(next)) {
        return;
    }
    const QString& word = next.word;
    WriteLog(QStringLiteral("GestioneToolbar: ") + word);
    const auto* found =
        std::find_if(kCommandWords.begin(), kCommandWords.end(),
                     [&word](const CommandWord& c) { return word == QLatin1String(c.word); });
    if (found != kCommandWords.end()) {
        ServedWord = next;
        found->action();
        ServedWord = {};
        return;
    }
    prompts().message(QStringLiteral("Process toolbar ") + word, QString(), PromptIcon::None);
}

}  // namespace

std::span<const CommandWord> CommandWords() {
    return kCommandWords;
}

std::vector<WordLeftBehind> TakeCommandWordsLeftBehind(WordsTaken which) {
    const QList<PostedWord> taken = TakeCommandWordsIf([which](const PostedWord& posted) {
        const WordThatWrites* writes = WritingWord(posted.word);
        if (writes == nullptr || writes->text == 0) {
            return false;
        }
        return which == WordsTaken::AllAtEnd ||
               (!WaitsForPick(posted.asked) &&
                !AskedForCurrent(posted.asked, QStringLiteral("GestioneToolbar: "), posted.word));
    });
    std::vector<WordLeftBehind> left;
    for (const PostedWord& posted : taken) {
        left.push_back({posted.order, WordName(WritingWord(posted.word)->text)});
    }
    return left;
}

std::optional<uint64_t> NextCommandWordTurn() {
    const PendingRequestsRecord& r = PendingRequests;
    if (NextCommandWord().isEmpty() || NextWordWaits()) {
        return std::nullopt;
    }
    return r.CommandsEarlier.isEmpty() ? RequestPostedOrder(r.ToolbarCommand)
                                       : r.CommandsEarlier.first().order;
}

void GestioneToolbar() {
    ServeNextCommandWord();
    RestoreDefaultPointer();
}

// Judged by the autoset state of the controller the page is for, read now (on line): a controller
// whose state cannot be read gets neither the question nor the page. The answer is judged again on
// a state read after it, on the controller the question was asked for: while the box stood, the
// operator may have picked another, or the controller left the autoset state.
bool ConfermaModoSetup() {
    const bool judgedNow = CurrentInstrument.Online && IsPelmFamily(CurrentDeviceType());
    // The controller the word was asked for: a pick made before the word was served leaves it.
    const AskedController asked = ServedWord.asked.value_or(CurrentControllerAsked());
    const WordToJudge setup{"ConfermaModoSetup", ModeNeeded::StatusRead, QString(),
                            kStatusNotReadText};
    if (judgedNow && !MayGoNow(asked, setup)) {
        return false;
    }
    if (DeviceStatus.AutosetState != 2) {
        return true;
    }
    if (!loopOps().AskConfirm(GetText(361) + QLatin1Char('\n') + GetText(362), false)) {
        return false;
    }
    if (judgedNow) {
        if (!MayGoNow(asked, setup)) {
            return false;
        }
        // Out of the autoset state meanwhile: the page needs no setup mode any more.
        if (DeviceStatus.AutosetState != 2) {
            return true;
        }
    }
    loopOps().SetupModeCommand();
    loopOps().Comando_Reboot();
    return true;
}

QString ApriFilePar() {
    FileDialogOptions options;
    options.filter = QStringLiteral("*.par|*.par");
    options.defaultSuffix = QStringLiteral("par");
    const QString path = fileDialogs().openFileName(options);
    return FileExists(path) ? path : QString();
}

void TellNoInstrumentFound() {
    if (DeviceJob::ProgramEndAsked()) {
        WriteLog(QStringLiteral("No instrument found: the scan was ended with the program"));
        return;
    }
    prompts().message(GetText(3580), GetText(104), PromptIcon::Critical);
}

void ApriAggiornamentoFw(int /*unused*/) {
    if (LinkSettings.LinkType != 2) {
        (void)loopOps().FindTheHid();
    }
    loopOps().ShowForm(QStringLiteral("IAP_Download"), FormShow::ModalFree);
}

}  // namespace pelm
