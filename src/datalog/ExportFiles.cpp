/*
 * Builds the message that an export file was not written (a text, the path, then the reason on its
 * own line) and shows it as a critical prompt.
 */
#include "datalog/ExportFiles.h"

#include "base/Prompts.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

constexpr int WriteFailedText = 8151;

}  // namespace

QString ExportFailedText(const QString& path, const QString& why) {
    return GetText(WriteFailedText) + QLatin1Char(' ') + path + QLatin1Char('\n') + why;
}

void ReportExportFailed(const QString& path, const QString& why) {
    prompts().message(ExportFailedText(path, why), GetText(104), PromptIcon::Critical);
}

}  // namespace pelm
