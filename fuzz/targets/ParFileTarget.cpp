// The Pelm parameter file "*.par": read, checked and loaded into a simulated Pelm, then the
// Pelm's setup saved by pelm's own writer and loaded back.
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <utility>

#include "FuzzTargets.h"
#include "base/FileDialogs.h"
#include "base/Files.h"
#include "base/LoopOperations.h"
#include "base/TextFile.h"
#include "core/GoOnline.h"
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
    QString saveFileName(const FileDialogOptions&) override { return path_; }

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
    CurrentInstrument.Online = ConfiguraModello();
}

bool anyRequest() {
    return !SimDevices().requests().isEmpty();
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

}  // namespace

// A file that the reader or the check refuses sends nothing to the instrument: not the
// set-point, not a page, not the restart. A file that fits is written and compared. Whatever the
// Pelm holds afterwards (the file's values, those kept beyond their limits included, or its own)
// is saved by pelm's writer, and that file loads back into the Pelm and compares equal. A file
// with a static page goes to a Pelm that has one, a file without a twelfth alarm to the edition
// with eleven alarms and the A07 value.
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
    usePelm(bytes.contains("[STATIC") ? 4 : 2, !bytes.contains("\nA12"));
    const QString path = WriteScratchFile(QStringLiteral("setup.par"), bytes);
    const auto lines = readTextLines(path);
    QString why;
    const std::optional<ParFileContent> file = lines ? ReadParFile(*lines, why) : std::nullopt;
    const bool fits = file && !CheckParFile(*file);

    SimDevices().clearRequests();
    const bool written = LoadParFile(path, false);
    if (!fits && (written || anyRequest())) {
        std::abort();
    }
    if (written) {
        static_cast<void>(LoadParFile(path, true));
    }

    const QString saved = saveSetup();
    if (saved.isEmpty() || !LoadParFile(saved, false) || !LoadParFile(saved, true)) {
        std::abort();
    }
    usePelm(2, false);  // the other targets find the usual edition
    return 0;
}

}  // namespace pelm::fuzz
