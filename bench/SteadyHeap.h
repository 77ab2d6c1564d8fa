// The C allocator's trim and mmap limits move with the sizes a program has freed, so a case that runs
// after another would pay page faults the first did not (or the reverse). Fixed limits keep freed
// memory in the heap for every case alike, and each case measures its own work.
#pragma once

#include <malloc.h>

namespace {

const bool steadyHeap = [] {
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
}();

} // namespace
