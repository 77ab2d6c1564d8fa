// The single-byte code pages: their names and the characters of the bytes 0x80-0xFF.
#pragma once

#include <cstdint>

constexpr int YCodePageCount = 28;
constexpr int YCodePageNameCount = 7;

struct YCodePageTable
{
    const char* names[YCodePageNameCount]; // canonical name first, then aliases; the rest null
    uint16_t characters[128];              // of the bytes 0x80-0xFF; U+FFFD where none is defined
};

// In lookup order; the codec of entry i is the i-th table codec.
extern const YCodePageTable YCodePageTables[YCodePageCount];
