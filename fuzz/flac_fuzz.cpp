// Fuzz target: the FLAC reader over arbitrary bytes.
#include "AudioFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzAudioReader(data, size, &YAudioSampleBuffer::LoadFlac);
}
