#pragma once

#include <cstdint>

namespace pelm {

// Pelm setup-file jobs, served one per main-loop pass in this order.
struct SetupJobsRecord {
    bool ReadPage = false;
    bool WritePage = false;
    bool SaveFile = false;
    bool LoadFile = false;
    bool PrintAll = false;
    bool ReadAlarms = false;
    bool WriteAlarms = false;
    bool ReadCustom = false;
    bool WriteCustom = false;
    bool ReadMdmPar = false;
    bool WriteMdmPar = false;
};

inline SetupJobsRecord SetupJobs;

// State of the capacitor-bank test; 0 when no test runs.
inline int16_t TestState = 0;
// The slot the capacitor-bank test began with, from its first step until its Finish has been
// written back or its window closed; 0 otherwise. The test is one job: it holds its controller.
inline int16_t TestSlot = 0;

}  // namespace pelm
