#include "datalog/ExportFiles.h"

#include <QFileInfo>

#include "base/Files.h"
#include "base/Prompts.h"
#include "state/AppFolders.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

constexpr int WriteFailedText = 8151;

}  // namespace

QString ExportFolder() {
    const QString data = DataPath();
    const QFileInfo folder(data);
    if (folder.isDir() && folder.isWritable()) {
        return data;
    }
    return AppFolders.UserDataDir.isEmpty() ? data : AppFolders.UserDataDir;
}

void ReportExportFailed(const QString& path, const QString& why) {
    prompts().message(GetText(WriteFailedText) + QLatin1Char(' ') + path + QLatin1Char('\n') + why,
                      GetText(104), PromptIcon::Critical);
}

}  // namespace pelm
