// Decoded audio as one float array per channel, and the readers that fill it from WAV, AIFF,
// YAF, MPEG audio and FLAC files.
#pragma once

#include <cstdint>
#include <memory>

#include "core/YString.h"

class YBitmap;
class YStream;
struct YColor;

class YAudioSampleBuffer
{
public:
    static constexpr int32_t MaxChannels = 8;

    YAudioSampleBuffer() = default;
    YAudioSampleBuffer(const YAudioSampleBuffer& other);
    YAudioSampleBuffer& operator=(const YAudioSampleBuffer& other);
    ~YAudioSampleBuffer();

    // New guarded blocks unless channels and length are unchanged; contents other than the guard
    // words are zero. Channels outside 1..8 or a negative length throw.
    void Allocate(int32_t channels, int32_t length);
    void Prepare(int32_t channels, double sampleRate, int32_t length, bool clear);
    void Free();

    // De-interleaves 8-bit unsigned, 16-, 24- or 32-bit signed little-endian or 32-bit float
    // frames; an incomplete last frame is ignored.
    void SetFromInterleaved(const void* data, int32_t bytes, int32_t bits, int32_t channels,
                            bool floatSource);

    // The value the waveform renderer draws for a sample in amplitude mode 0 to 4 (any other mode
    // draws the sample itself).
    static double TransformAmplitude(double value, int32_t mode);
    // Draws samples first..last of every channel into the bitmap: time along x (up the rows from the
    // bottom when vertical), amplitudes low..high across it, each column a min-max span when the
    // samples outnumber the columns, else a line through them; then smooths the bitmap. One channel
    // draws in translucent black, more alternate the two colours. Throws for an empty bitmap.
    void RenderWaveform(YBitmap& bitmap, bool vertical, int32_t first, int32_t last, double low, double high,
                        YColor oddColor, YColor evenColor, int32_t mode) const;

    // Readers of a stream positioned at the start of the file, and the forms that open a path.
    // WAV holds integers or floats, also named as the sub-format of the extensible form; AIFF holds
    // integers, and AIFC integers of either byte order or 32-bit floats.
    void LoadWav(YStream& stream);
    void LoadAiff(YStream& stream);
    void LoadYaf(YStream& stream);
    void LoadMpeg(YStream& stream);
    void LoadFlac(YStream& stream);
    void LoadWav(const YString& path);
    void LoadAiff(const YString& path);
    void LoadYaf(const YString& path);
    void LoadMpeg(const YString& path);
    void LoadFlac(const YString& path);
    // Chooses the reader by the extension, or tries each in turn.
    void LoadFile(const YString& path);

    // Each channel points at its first sample; the float before it and the one at Length read 0.
    float* Data[MaxChannels] = {};
    std::unique_ptr<float[]> Blocks[MaxChannels];
    int32_t Length = 0;
    double SampleRate = 44100;
    int32_t ChannelCount = 1;
    float Scale = 0; // of a "YAF1" file, kept for information
    int32_t AllocatedLength = 0;
    int32_t BitsPerSample = 16;
    bool FloatSource = true;
};
