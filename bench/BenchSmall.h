// CI's smoke run sets Y_BENCH_SMALL=1: every benchmark then measures small inputs briefly.
#pragma once

#include <cstdlib>
#include <cstring>

inline bool BenchSmall()
{
    const char* small = std::getenv("Y_BENCH_SMALL");
    return small != nullptr && std::strcmp(small, "1") == 0;
}
