#include "base/ParFileLoads.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/DroppedWork.h"
#include "base/WindowRequests.h"
#include "state/CommandLineOptions.h"
#include "state/SetupJobs.h"

namespace pelm {
namespace {

struct Load {
    QString path;
    std::optional<AskedController> asked;
    uint64_t order = 0;
    bool raisedByProgram = false;
};

// The loads behind the job's request, the earliest asked first.
std::vector<Load>& waiting() {
    static std::vector<Load> loads;
    return loads;
}

void wait(Load load) {
    std::vector<Load>& loads = waiting();
    const auto later = std::find_if(loads.begin(), loads.end(),
                                    [&load](const Load& l) { return l.order > load.order; });
    loads.insert(later, std::move(load));
}

// The load posted as the job's request; it is given its number in the order asked.
Load raise(const Load& load) {
    ParFilePath = load.path;
    if (load.raisedByProgram) {
        PostRaisedByProgram(nullptr, SetupJobs.LoadFile, true, load.asked, load.order);
    } else {
        PostAsked(nullptr, SetupJobs.LoadFile, true, load.asked, load.order);
    }
    return {load.path, load.asked, RequestPostedOrder(SetupJobs.LoadFile), load.raisedByProgram};
}

// A load the operator asks off line is dropped and told, as every write he asks off line is.
// Behind another load it would never reach the pass that drops it while the one ahead waits for
// going on line (a restore the program raised, the command line's file), and would be written,
// untold, whenever the controller came back: it goes now.
bool droppedOffLine(const Load& load) {
    if (load.raisedByProgram || !load.asked || !SetupJobs.LoadFile) {
        return false;
    }
    return WriteDroppedOffLine(QStringLiteral("[GestioneRichieste] LoadFile ") + load.path);
}

}  // namespace

void PostParFileLoad(const QString& path, const std::optional<AskedController>& asked,
                     uint64_t order, bool raisedByProgram) {
    if (droppedOffLine({path, asked, order, raisedByProgram})) {
        return;
    }
    std::optional<Load> pending;
    if (SetupJobs.LoadFile) {
        pending = Load{ParFilePath, RequestAskedFor(SetupJobs.LoadFile),
                       RequestPostedOrder(SetupJobs.LoadFile),
                       RequestRaisedByProgram(SetupJobs.LoadFile)};
        // The new load is a request of its own, with its own place, not the pending one posted
        // again.
        DropRequest(SetupJobs.LoadFile);
    }
    const Load posted = raise({path, asked, order, raisedByProgram});
    if (!pending) {
        return;
    }
    // The one asked first stays the job's request; the other waits for it.
    if (pending->order < posted.order) {
        static_cast<void>(raise(*pending));
        wait(posted);
        return;
    }
    wait(*pending);
}

int DropParFileLoadsAskedBy(uint64_t order) {
    auto dropped = static_cast<int>(
        std::erase_if(waiting(), [order](const Load& l) { return l.order <= order; }));
    if (!SetupJobs.LoadFile || RequestPostedOrder(SetupJobs.LoadFile) > order) {
        return dropped;
    }
    DropRequest(SetupJobs.LoadFile);
    RaiseNextParFileLoad();
    return dropped + 1;
}

void RaiseNextParFileLoad() {
    std::vector<Load>& loads = waiting();
    if (loads.empty()) {
        return;
    }
    const Load next = loads.front();
    loads.erase(loads.begin());
    PostParFileLoad(next.path, next.asked, next.order, next.raisedByProgram);
}

QString ParFileLoadRaisedByProgramPending() {
    if (SetupJobs.LoadFile && RequestRaisedByProgram(SetupJobs.LoadFile)) {
        return ParFilePath;
    }
    const std::vector<Load>& loads = waiting();
    const auto raised =
        std::find_if(loads.begin(), loads.end(), [](const Load& l) { return l.raisedByProgram; });
    return raised != loads.end() ? raised->path : QString();
}

void DropParFileLoadRaisedByProgram() {
    if (SetupJobs.LoadFile && RequestRaisedByProgram(SetupJobs.LoadFile)) {
        DropRequest(SetupJobs.LoadFile);
        RaiseNextParFileLoad();
        return;
    }
    std::vector<Load>& loads = waiting();
    const auto raised =
        std::find_if(loads.begin(), loads.end(), [](const Load& l) { return l.raisedByProgram; });
    if (raised != loads.end()) {
        loads.erase(raised);
    }
}

}  // namespace pelm
