#include "core/ClosingSteps.h"

#include "core/ProgramDatabase.h"
#include "core/SingleInstance.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"

namespace pelm {

void RunClosingSteps() {
    UnloadMainWindow();
    CloseProgramFiles();
}

void CloseProgramFiles() {
    CloseProgramDatabase();
    CloseTextDatabase();
    ReleaseSingleInstance();
}

}  // namespace pelm
