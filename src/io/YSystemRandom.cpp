// Random values built on the system's random source.
#include "io/YSystemRandom.h"

uint32_t YSystemRandomWord()
{
    uint8_t bytes[4];
    YSystemRandomFill(bytes, sizeof(bytes));
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
