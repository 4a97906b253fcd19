#pragma once
// CPU time of every thread of the process, a software rasteriser's included: on a busy machine it
// tells the work done apart from the waiting for a core.
#include <ctime>

namespace bench {

inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// CPU time of the calling thread alone: for a drawn frame, the game's own work and the driver's
// work done on the submitting thread (llvmpipe shades vertices and bins triangles there), apart
// from the rasteriser threads'.
inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

} // namespace bench
