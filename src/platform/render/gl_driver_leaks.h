#pragma once
// Sanitized builds only: the leak checker runs after the GL driver has been unloaded, which leaves
// the driver's own unfreed allocations (Mesa keeps a few hundred bytes for the process) without a
// module to name, so they could not be told from ours. Keeping the driver's libraries loaded to the
// end names them, and the leak checker is told to skip exactly those libraries.
namespace platform::detail {
#if defined(IRONSTRIDE_SANITIZED_BUILD)
void KeepGlDriverLoaded(); // before the first GL context; cheap to call again
#else
inline void KeepGlDriverLoaded() {}
#endif
} // namespace platform::detail
