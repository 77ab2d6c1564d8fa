// Fuzz target: the audio file loader's trial chain (WAV, AIFF, YAF, FLAC, MPEG) on a file whose
// extension names no format.
#include <fstream>
#include <string>

#include <unistd.h>

#include "AudioFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20 || ClaimsHugeFlac(data, size))
        return 0;
    static const std::string path = "/tmp/audio_file_fuzz-" + std::to_string(getpid()) + ".dat";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    YAudioSampleBuffer buffer;
    try {
        buffer.LoadFile(YString::FromUtf8(path));
        CheckGuards(buffer);
    } catch (const YException&) {
        // Unknown or empty files fail with a clear error.
    }
    return 0;
}
