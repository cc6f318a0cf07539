/*
 * Holds the one program-wide hook instance, created on first use.
 */
#include "modem/PelmModemWindowHook.h"

namespace pelm {

PelmModemWindowHook& pelmModemWindowHook() {
    static PelmModemWindowHook hook;
    return hook;
}

}  // namespace pelm
