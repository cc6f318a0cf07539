#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "state/ControllerIdentity.h"

namespace pelm {

// A parameter file to write into the controller. Each load asked keeps its own file: one asked
// while another waits (the Load word's file, a bank test's restore, the file named on the command
// line) is served after it, in the order asked, rather than taking its place. The earliest is the
// load job's request (SetupJobs.LoadFile, with its file in ParFilePath); the others wait here.
// An order of 0 posts the load as asked now; another keeps the place of what it was asked with.
// A load asked for no controller (the command line's, read before any controller is found) is
// written into whichever controller is current when its turn comes.
// A load the program raises itself (a bank test's restore) waits for the controller to be on
// line; one the operator asked is dropped off line, as every write is.
void PostParFileLoad(const QString& path, const std::optional<AskedController>& asked,
                     uint64_t order = 0, bool raisedByProgram = false);

// Drops the loads asked up to the posting numbered order (the load job's request and those that
// wait behind it); a load asked later keeps its turn. Answers how many were dropped.
int DropParFileLoadsAskedBy(uint64_t order);

// Once the load job has taken its request: the earliest load that waits becomes the job's.
void RaiseNextParFileLoad();

// The file of a load the program raised itself not written yet (the job's request or one that
// waits behind it); empty when none.
[[nodiscard]] QString ParFileLoadRaisedByProgramPending();

// Drops the load the program raised itself that ParFileLoadRaisedByProgramPending names, once
// it was written otherwise (at the program's end); the loads behind it keep their turn.
void DropParFileLoadRaisedByProgram();

}  // namespace pelm
