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

} // namespace bench
