// Bytes from the operating system's random source, for keys and primes.
#pragma once

#include <cstddef>
#include <cstdint>

// Fills the buffer; throws "The system's random source could not be read." (code 0) on failure.
void YSystemRandomFill(void* buffer, size_t count);
uint32_t YSystemRandomWord();
