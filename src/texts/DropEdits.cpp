/*
 * Asks the drop-edits question, text 102, as a non-plain confirmation through the loop operations.
 */
#include "texts/DropEdits.h"

#include "base/LoopOperations.h"
#include "texts/Texts.h"

namespace pelm {

bool AgreesToDropEdits() {
    constexpr int kDropEditsQuestion = 102;
    return loopOps().AskConfirm(GetText(kDropEditsQuestion), false);
}

}  // namespace pelm
