/*
 * Opens the spreadsheet library by name on the first call and resolves each call the export needs
 * into an XlsxLibrary. It keeps the outcome, the calls or the failure with its message, for every
 * later call.
 */
#include "datalog/XlsxLibrary.h"

#include <dlfcn.h>

#include <optional>

namespace pelm {
namespace {

// The name the build linked against (its soname), so that the library loaded is the one whose
// header the calls were compiled with.
constexpr const char* kLibraryName = PELM_XLSXWRITER_SONAME;

// dlerror gives the latest loader error and clears it; empty when there is none.
QString loaderError() {
    const char* text = ::dlerror();
    return text != nullptr ? QString::fromLocal8Bit(text) : QString();
}

template <typename Call>
bool resolve(void* handle, const char* name, Call& call) {
    // dlsym's address is cast to the call's function pointer type, as POSIX permits.
    call = reinterpret_cast<Call>(::dlsym(handle, name));
    return call != nullptr;
}

struct Loaded {
    XlsxLibrary calls;
    QString error;  // empty when loaded
};

Loaded load() {
    Loaded loaded;
    // Kept for the process's life: nothing unloads it.
    void* handle = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        loaded.error = QStringLiteral("The spreadsheet library %1 cannot be loaded: %2")
                           .arg(QLatin1String(kLibraryName), loaderError());
        return loaded;
    }
    XlsxLibrary& c = loaded.calls;
    // && stops at the first missing call, so loaderError reports that one.
    const bool all = resolve(handle, "workbook_new_opt", c.workbook_new_opt) &&
                     resolve(handle, "workbook_add_worksheet", c.workbook_add_worksheet) &&
                     resolve(handle, "workbook_add_format", c.workbook_add_format) &&
                     resolve(handle, "workbook_close", c.workbook_close) &&
                     resolve(handle, "format_set_num_format", c.format_set_num_format) &&
                     resolve(handle, "worksheet_write_string", c.worksheet_write_string) &&
                     resolve(handle, "worksheet_write_number", c.worksheet_write_number) &&
                     resolve(handle, "lxw_strerror", c.lxw_strerror);
    if (!all) {
        loaded.error = QStringLiteral("The spreadsheet library %1 lacks a call: %2")
                           .arg(QLatin1String(kLibraryName), loaderError());
    }
    return loaded;
}

}  // namespace

const XlsxLibrary* LoadXlsxLibrary(QString* why) {
    // Initialised once, thread-safely; a failure is kept as well and never retried.
    static const Loaded loaded = load();
    if (!loaded.error.isEmpty()) {
        if (why != nullptr) {
            *why = loaded.error;
        }
        return nullptr;
    }
    return &loaded.calls;
}

}  // namespace pelm
