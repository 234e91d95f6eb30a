// What every benchmark program prints for scripts/bench: one line a row,
//   BENCH <tab> measure <tab> ours <tab> floor <tab> unit <tab> goal
// goal is "ratio<=X" or "ratio>=X" (ours / floor) or "ours>=X" (no floor: floor 0),
// or "-" for a row that only explains another one.
// Everything else a program prints is left as it is for a person to read.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

namespace bench {

inline double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline void Row(const char* measure, double ours, double floor, const char* unit, const char* goal)
{
    printf("BENCH\t%s\t%.6g\t%.6g\t%s\t%s\n", measure, ours, floor, unit, goal);
    fflush(stdout);
}

// Seconds on the performance counter.
inline double Now()
{
    static LARGE_INTEGER freq = {};
    if (!freq.QuadPart) QueryPerformanceFrequency(&freq);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)freq.QuadPart;
}

}  // namespace bench
