#pragma once

namespace pelm {

// Serves the request flags of PendingRequests in their thirteen groups: in each group the
// first raised request is served and cleared after its operation returns.
void GestioneRichieste();

// Runs the first raised Pelm setup-file job of SetupJobs and clears it with the jobs it
// makes pointless. The main loop calls it only while a Pelm instrument is current.
void GestioneSetupFile();

// Sends a pending Tarv or Nesk front-panel key.
void PressionePulsante();

}  // namespace pelm
