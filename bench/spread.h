#pragma once
// The spread of a benchmark's repetitions, beside Google Benchmark's mean, median and deviation:
// `->ComputeStatistics("min", bench::MinOf)->ComputeStatistics("max", bench::MaxOf)`.
#include <algorithm>
#include <vector>

namespace bench {
inline double MinOf(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}
inline double MaxOf(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}
} // namespace bench
