// The Pelm parameter file "*.par": read, checked and loaded into a simulated Pelm, then the
// Pelm's setup saved by pelm's own writer and loaded back.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "FuzzTargets.h"
#include "base/FileDialogs.h"
#include "base/Files.h"
#include "base/LoopOperations.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "core/GoOnline.h"
#include "setup/pages/PageTable.h"
#include "setup/pages/ParFile.h"
#include "sim/SimEngine.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/DeviceStatus.h"
#include "state/InstrumentTable.h"
#include "support/FuzzSupport.h"
#include "support/SimDevice.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"

namespace pelm::fuzz {
namespace {

// The main loop's table with the restart that ends a write pass left out: it would take the
// instrument off line and scan for it again.
void bindOperations() {
    static LoopOperations ops = [] {
        LoopOperations real = loopOps();
        real.Comando_Reboot = [] {};
        return real;
    }();
    setLoopOps(&ops);
}

// The save dialog answers with one path of the scratch folder.
class SaveDialog final : public FileDialogs {
  public:
    explicit SaveDialog(QString path) : path_(std::move(path)) {}
    QString openFileName(const FileDialogOptions&) override { return {}; }

  protected:
    QString chooseSaveFileName(const FileDialogOptions&) override { return path_; }

  private:
    QString path_;
};

// A fresh twelve-step Pelm of the model at slot 1, on line: its slot as the identification
// leaves it, the current instrument configured from the slot as going on line does (and as
// loading a file does again). Model 2 has the pages B, A and F; model 4 has the static page S
// too. The edition with eleven alarms has the A07 value.
void usePelm(int model, bool ovrSteEdition) {
    CustomSettings.CustCod = ovrSteEdition ? 1 : 0;
    AlarmCount = ovrSteEdition ? 11 : 12;
    sim::ControllerSpec spec;
    spec.family = sim::Family::Pelm;
    spec.model = model;
    spec.swRevision = 8;
    static_cast<void>(SimDevices().add(1, spec));
    InstrumentTable = {};
    InstrumentRecord& slot = InstrumentTable[1];
    slot.DeviceType = model <= 2 ? 1 : 2;
    slot.ModelCode = static_cast<uint8_t>(model);
    slot.ModelSteps = 12;
    slot.SwRevision = 8;
    slot.SlotEnable = 1;
    slot.IdAnswered = true;
    CurrentInstrument = {};
    CurrentInstrument.Slot = 1;
    CurrentInstrument.RequestedSlot = 1;
    DeviceStatus = {};
    DeviceStatus.Read = true;  // as going on line's status read leaves it: no autoset under way
    CurrentInstrument.Online = ConfiguraModello();
}

bool anyRequest() {
    return !SimDevices().requests().isEmpty();
}

// The model and edition of the fresh Pelm and every request that reached it since the load began,
// as one digest: two Pelms of the same digest hold the same values, so their saving and loading
// back go the same way.
QByteArray pelmHistory(int model, bool ovrSteEdition) {
    QCryptographicHash digest(QCryptographicHash::Sha1);
    digest.addData(QByteArray::number(model * 2 + (ovrSteEdition ? 1 : 0)));
    for (const sim::SimRequest& request : SimDevices().requests()) {
        digest.addData(QByteArray::number(request.raw.size()) + ':');
        digest.addData(request.raw);
    }
    return digest.result();
}

// Whether a Pelm of this digest was saved and loaded back already in this run; notes it. A file
// the check refuses leaves the fresh Pelm untouched, and the round trip of a fresh Pelm took
// nearly all of the time of such a file: it is now made once per model and edition. A round trip
// that fails ends the run at its first time, so a finding replays on its own.
bool roundTripDone(const QByteArray& history) {
    static QSet<QByteArray> done;
    if (done.contains(history)) {
        return true;
    }
    if (done.size() >= 100000) {
        done.clear();  // a long run keeps its memory bounded
    }
    done.insert(history);
    return false;
}

// Saves what the Pelm holds now into a new file; empty when no file was written.
QString saveSetup() {
    const QString path = QDir(ScratchFolder()).filePath(QStringLiteral("saved.par"));
    QFile::remove(path);
    SaveDialog dialog(path);
    setFileDialogs(&dialog);
    SaveParFile();
    setFileDialogs(nullptr);
    return QFile::exists(path) ? path : QString();
}

// What each register of the file's page rows may be written with: the row's value from the file,
// as its one or two words carry it (a register two pages share may take either page's value).
std::map<int, std::set<uint32_t>> pageValuesOf(const ParFileContent& file) {
    std::map<int, std::set<uint32_t>> allowed;
    for (const ParFileContent::Page& page : file.pages) {
        const PageTable table = LoadPageTable(QString(page.letter));
        for (qsizetype i = 0; i < table.rows.size() && i < page.values.size(); ++i) {
            const auto whole = static_cast<uint32_t>(RoundHalfEven(page.values[i]));
            allowed[table.rows[i].reg].insert(table.rows[i].words == 1 ? whole & 0xFFFFU : whole);
        }
    }
    return allowed;
}

// Every write the load sent to a register of a page row carries the value the file gives that
// row: no row of a page is written with anything the file did not say.
bool pageWritesAreTheFiles(const ParFileContent& file) {
    const std::map<int, std::set<uint32_t>> allowed = pageValuesOf(file);
    for (const sim::SimRequest& request : SimDevices().requests()) {
        const auto row = allowed.find(request.reg);
        if (row == allowed.end() || (request.function != 6 && request.function != 16)) {
            continue;
        }
        uint32_t value = static_cast<uint32_t>(request.count) & 0xFFFFU;
        if (request.function == 16) {
            if (request.data.size() != 4) {
                return false;
            }
            value = 0;
            for (const char byte : request.data) {
                value = (value << 8) | static_cast<uint8_t>(byte);
            }
        }
        if (!row->second.contains(value)) {
            return false;
        }
    }
    return true;
}

// Columns 10-17 of every line after the set-point that is no section header hold a value
// field (a row's value, an alarm's flags); the A07 value of the alarm section's ">OVRSTE" line
// is columns 10-12 alone. In a file that was read they hold nothing but what a number is
// written with, never a letter, a control character or another script's digit before or after
// its digits.
bool valueFieldsHoldOnlyNumbers(const QStringList& lines) {
    QChar section;
    for (qsizetype n = 3; n < lines.size(); ++n) {
        if (lines[n].startsWith(QLatin1Char('['))) {
            section = lines[n].size() > 1 ? lines[n][1] : QChar();
            continue;
        }
        const bool ovrSte =
            section == QLatin1Char('E') && lines[n].startsWith(QLatin1String(">OVRSTE"));
        const QString field = lines[n].mid(9, ovrSte ? 3 : 8);
        const bool number = std::all_of(field.cbegin(), field.cend(), [](QChar c) {
            return QStringLiteral(" 0123456789+-.").contains(c);
        });
        if (!number) {
            return false;
        }
    }
    return true;
}

}  // namespace

// A file whose value fields hold anything but a number is refused by the reader. A file that
// the reader or the check refuses sends nothing to the instrument: not the
// set-point, not a page, not the restart. A file that fits is written and compared, and every
// value its pass writes into a page row is the one the file gives that row. Whatever the
// Pelm holds afterwards (the file's values, those kept beyond their limits included, or its own)
// is saved by pelm's writer, and that file loads back into the Pelm and compares equal (once for
// the Pelms that went through the same requests). A file with a static page goes to a Pelm that
// has one, a file without a twelfth alarm to the edition with eleven alarms and the A07 value.
int ParFile(const uint8_t* data, std::size_t size) {
    Prepare();
    static const bool ready = [] {
        bindOperations();
        // The reasons a file is refused for are texts of the program, with their places.
        static_cast<void>(OpenTextDatabaseIn(DataPath()));
        static_cast<void>(MainWindow());
        return true;
    }();
    static_cast<void>(ready);
    const NoPainting quiet;
    const QByteArray bytes = Bytes(data, size);
    const int model = bytes.contains("[STATIC") ? 4 : 2;
    const bool ovrSteEdition = !bytes.contains("\nA12");
    usePelm(model, ovrSteEdition);
    const QString path = WriteScratchFile(QStringLiteral("setup.par"), bytes);
    const auto lines = readTextLines(path);
    QString why;
    const std::optional<ParFileContent> file = lines ? ReadParFile(*lines, why) : std::nullopt;
    if (file && !valueFieldsHoldOnlyNumbers(*lines)) {
        std::abort();
    }
    const bool fits = file && !CheckParFile(*file);

    SimDevices().clearRequests();
    const bool written = LoadParFile(path, false);
    if (!fits && (written || anyRequest())) {
        std::abort();
    }
    if (fits && !pageWritesAreTheFiles(*file)) {
        std::abort();
    }
    if (written) {
        static_cast<void>(LoadParFile(path, true));
    }

    if (!roundTripDone(pelmHistory(model, ovrSteEdition))) {
        const QString saved = saveSetup();
        if (saved.isEmpty() || !LoadParFile(saved, false) || !LoadParFile(saved, true)) {
            std::abort();
        }
    }
    usePelm(2, false);  // the other targets find the usual edition
    // The requests are let go of within the run that made them: libFuzzer runs an input that
    // took more memory than it gave back again, looking for a leak.
    SimDevices().clearRequests();
    return 0;
}

}  // namespace pelm::fuzz
