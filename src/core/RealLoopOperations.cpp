/*
 * Builds the table of loop operations bound to the program's real functions, one entry for each
 * operation the list macro names, plus the ModBus query, for callers that take a LoopOperations.
 */
#include "core/RealLoopOperations.h"

#include "core/EndProcess.h"
#include "core/GoOnline.h"
#include "core/InstrumentScan.h"
#include "core/LinkSwitch.h"
#include "core/PendingOperations.h"
#include "datalog/DataLogTable.h"
#include "devices/main/PelmCommands.h"
#include "devices/main/PelmCycle.h"
#include "devices/main/PelmSteps.h"
#include "link/ModBusQuery.h"
#include "link/SerialPortOpen.h"
#include "link/UsbDevice.h"
#include "texts/AskConfirm.h"
#include "ui/main/AccessLevelDisplay.h"
#include "ui/main/AccessTables.h"
#include "ui/main/CommandsMenu.h"
#include "ui/main/MeasureDisplay.h"
#include "ui/main/StatusLine.h"

#include <type_traits>

namespace pelm {

LoopOperations RealLoopOperations() {
    LoopOperations ops;
// The cast to a pointer of the listed signature selects the overload of pelm::name with exactly
// that signature.
#define PELM_LOOP_OPERATION_BIND(name, signature) \
    ops.name = static_cast<std::add_pointer_t<signature>>(&pelm::name);
    PELM_LOOP_OPERATIONS(PELM_LOOP_OPERATION_BIND)
#undef PELM_LOOP_OPERATION_BIND
    ops.ModBusQuery = [](int16_t address, int16_t function, int32_t reg, int32_t value) {
        // ModBusQuery is bound apart from the list, through a lambda that forwards its four
        // arguments unchanged.
        return pelm::ModBusQuery(address, function, reg, value);
    };
    return ops;
}

}  // namespace pelm
