// The files pelm reads from the user's and the installation's folders.
#include <QDir>

#include "FuzzTargets.h"
#include "core/Customization.h"
#include "core/MeasureTable.h"
#include "core/SettingsFile.h"
#include "state/AppFolders.h"
#include "state/CustomSettings.h"
#include "support/FuzzSupport.h"

namespace pelm::fuzz {
namespace {

QString folder(const char* name) {
    const QString path = QDir(ScratchFolder()).filePath(QLatin1String(name));
    QDir().mkpath(path);
    return path + QLatin1Char('/');
}

}  // namespace

int SettingsFile(const uint8_t* data, std::size_t size) {
    Prepare();
    AppFolders.UserDataDir = folder("user");
    SettingsHooks = {};
    SettingsHooks.firstInstallation = [] { return false; };
    static_cast<void>(WriteScratchFile(QStringLiteral("user/Options.Ini"), Bytes(data, size)));
    if (LeggoOpzioni()) {
        // What was read is written back by our own writer and must read again.
        static_cast<void>(SalvaOpzioni());
        static_cast<void>(LeggoOpzioni());
    }
    return 0;
}

int CustomFile(const uint8_t* data, std::size_t size) {
    Prepare();
    const QString dir = folder("custom");
    static_cast<void>(WriteScratchFile(QStringLiteral("custom/CUSTOM.DAT"), Bytes(data, size)));
    CustomSettings = {};
    ReadCustomization(dir);
    return 0;
}

int DefaultsFile(const uint8_t* data, std::size_t size) {
    Prepare();
    const QString dir = folder("defaults");
    static_cast<void>(WriteScratchFile(QStringLiteral("defaults/DEFAULTS.DAT"), Bytes(data, size)));
    CustomSettings = {};
    ReadCustomization(dir);
    return 0;
}

int MeasureTable(const uint8_t* data, std::size_t size) {
    Prepare();
    DataFolder = folder("tables");
    static_cast<void>(WriteScratchFile(QStringLiteral("tables/Main_MT.DAT"), Bytes(data, size)));
    for (const uint8_t type : {1, 3, 4}) {
        static_cast<void>(CaricaTabellaMT(type, QStringLiteral("Main_MT.DAT")));
    }
    return 0;
}

}  // namespace pelm::fuzz
