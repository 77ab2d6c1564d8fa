// Cuts a stream of samples into overlapping frames, windows and transforms each, and hands every
// stage to the hooks of a derived analyser.
#pragma once

#include <cstdint>

#include "audio/YRealFFT.h"
#include "audio/YSignalWindow.h"
#include "core/YObject.h"

class YAudioFFTReader : public YObject
{
public:
    static constexpr int32_t MaxSize = 32768;

    YAudioFFTReader();

    // Applies Size and Overlap: bounds Fill to Size, rebuilds the Hann window for Size and sets
    // Keep. Throws YException when Size is not a power of two from 1 to MaxSize.
    virtual void Configure();
    // Collects n samples; each full frame goes through OnFrame, the window, OnWindowedFrame, the
    // forward FFT and OnSpectrum, then its last Keep samples start the next frame.
    void Process(const float* samples, int32_t n);

    virtual void OnFrame(int32_t size, float* frame);
    virtual void OnWindowedFrame(int32_t size, float* frame);
    virtual void OnSpectrum(int32_t size, float* spectrum);

    float frame[MaxSize] = {};
    float work[MaxSize] = {};
    int32_t Fill = 0;
    int32_t Size = 4096;
    double Overlap = 0.0;
    double ActualOverlap = 0.0;
    int32_t Keep = 0;
    YSignalWindow window;
    YRealFFT FFT;
};
