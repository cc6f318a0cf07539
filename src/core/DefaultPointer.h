#pragma once

namespace pelm {

// Drops every busy pointer still set, whoever set it, so the normal pointer shows again.
void RestoreDefaultPointer();

}  // namespace pelm
