#pragma once
// CPU clocks for the benchmarks, in seconds. A clock read is a system call of about 0.2 µs.
#include <ctime>

namespace bench {

inline double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Every thread of the process, a software rasteriser's included: on a busy machine it tells the
// work done apart from the waiting for a core.
inline double ProcessCpuSeconds() {
    return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// The calling thread alone: for a drawn frame, the game's own work and the driver's work done on
// the submitting thread (llvmpipe shades vertices and bins triangles there), apart from the
// rasteriser threads'.
inline double ThreadCpuSeconds() {
    return CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

} // namespace bench
