// The pitch detector: the autocorrelation period gives the fundamental's bin, the phase vocoder
// its exact frequency, and a confirmation and smoothing stage steadies the reported pitch.
#pragma once

#include <cstdint>

#include "audio/YAudioFFTReader.h"
#include "audio/YPitchFFTBase.h"

// Large (fixed buffers of more than 256 KB): users keep it on the heap or a large stack.
class YPitchDetectorFFT : public YAudioFFTReader, public YPitchFFTBase<4096>
{
public:
    YPitchDetectorFFT();

    // The reader's, then SetSampleRate(SampleRate).
    void Configure() override;
    // Sets the rate and resets the detection: Pitch, Candidate, the confirmation and the bins.
    void SetSampleRate(double rate);

    void OnFrame(int32_t size, float* frame) override;
    void OnSpectrum(int32_t size, float* spectrum) override;
    void ReportPitch(double frequency);

    double SampleRate = 44100.0;
    double Pitch = 0.0;
    double LevelGate = -1.0;
    double MinFrequency = 50.0;
    double MaxFrequency = 2000.0;
    double Candidate = 0.0;
    double ConfirmationTime = 0.0;
    double Smoothing = 1.0;
    double MaxLogStep = 0.0;
    bool SmoothingOn = false;
    int32_t ConfirmationFrames = 0;
    int32_t Remaining = 0;
};

// Resamples the first n values to count values in place by linear interpolation, the first and
// last values kept; count below 2 or n of 0 does nothing. Returns the values now held: count, or n
// when nothing was done.
int32_t YResampleLinearInPlace(float* values, int32_t n, int32_t count);
