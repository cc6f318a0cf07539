// The files pelm reads from the user's and the installation's folders.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

#include "FuzzTargets.h"
#include "core/Customization.h"
#include "core/CustomizationInstall.h"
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

// The folder of the installation files, made once: two files, a folder, and a link to a file
// outside it.
QString installationFolder() {
    static const QString made = [] {
        const QString dir = folder("install");
        static_cast<void>(WriteScratchFile(QStringLiteral("install/A.DAT"), "first"));
        static_cast<void>(WriteScratchFile(QStringLiteral("install/B.DAT"), "second"));
        QDir(dir).mkdir(QStringLiteral("Sub"));
        const QString outside = WriteScratchFile(QStringLiteral("outside.dat"), "outside");
        QFile::link(outside, dir + QStringLiteral("Outside"));
        return dir;
    }();
    return made;
}

QStringList entries(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                QDir::System);
}

}  // namespace

// Whatever the list names, only plain files of the installation folder are copied, and only
// into the data folder; nothing else changes.
int InstallList(const uint8_t* data, std::size_t size) {
    Prepare();
    const QString source = installationFolder();
    const QString target = folder("install-data");
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    static_cast<void>(WriteScratchFile(QStringLiteral("install/UNPACKED.LST"), Bytes(data, size)));
    const QStringList sourceBefore = entries(source);
    const QStringList scratchBefore = entries(ScratchFolder());

    const InstallCopyResult result = CopyInstallFiles(source, target);
    if (!result.listFound || entries(source) != sourceBefore ||
        entries(ScratchFolder()) != scratchBefore) {
        std::abort();
    }
    for (const QString& name : entries(target)) {
        const QFileInfo from(source + name);
        if (!from.isFile() || from.isSymLink() ||
            FileBytes(source + name) != FileBytes(target + QLatin1Char('/') + name)) {
            std::abort();
        }
    }
    return 0;
}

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
