// Pitch detection on overlapping FFT frames.
#include "audio/YPitchDetectorFFT.h"

#include <algorithm>
#include <cmath>

#include "audio/YVectorKernels.h"

// Turns overlapping blocks of audio into a steadied pitch in hertz. OnFrame has to see a block
// before OnSpectrum does, because the period count it leaves in the base class is where the peak
// search starts. OnSpectrum then measures the bins, gates on level and range, waits for agreeing
// frames and hands the frequency to ReportPitch, which limits how far it moves. SetSampleRate
// reads the reader's Keep and ActualOverlap, so it follows the reader's Configure.
YPitchDetectorFFT::YPitchDetectorFFT()
{
    Size = 4096;
    Overlap = 0.5;
    Configure();
}

void YPitchDetectorFFT::Configure()
{
    YAudioFFTReader::Configure();
    SetSampleRate(SampleRate);
}

void YPitchDetectorFFT::SetSampleRate(double rate)
{
    SampleRate = rate;
    Remaining = 0;
    Pitch = 0.0;
    Candidate = 0.0;
    const int32_t hop = Size - Keep;
    ConfirmationFrames = int32_t(std::floor(ConfirmationTime * rate / hop + 0.5));
    if (Smoothing + 1e-20 >= 1.0) {
        SmoothingOn = false;
    } else {
        // The largest move per report, in decades: a hop of 2048 at 44100 Hz with Smoothing 0.5
        // gives 0.0464 * 1.26 = 0.0585, a factor of about 1.14.
        MaxLogStep = hop / rate * (20.0 * std::pow(Smoothing, 4) + 0.01);
        if (ConfirmationFrames > 0) {
            MaxLogStep *= ConfirmationFrames;
        }
        SmoothingOn = true;
    }
    Setup(1.0 / (1.0 - ActualOverlap), rate, Size);
}

void YPitchDetectorFFT::OnFrame(int32_t size, float* frame)
{
    EstimatePeriod(frame, size);
}

void YPitchDetectorFFT::OnSpectrum(int32_t size, float* spectrum)
{
    // Runs before the gates so that previousPhases also follows frames that report nothing; the
    // next phase difference needs it.
    AnalyseSpectrum(size, spectrum, MinBin, MaxBin);
    if (LevelGate > 0.0) {
        float largest = 0.0f;
        YVectorMax(magnitudes, std::min(size / 2, BinCount), &largest);
        if ((size / 2) * LevelGate > largest) {
            return;
        }
    }
    const int32_t peak = FindPeak(size, MinBin, MaxBin);
    if (peak < 1 || peak < MinBin || peak >= MaxBin) {
        return;
    }
    const double f = frequencies[peak];
    if (!(f >= MinFrequency && f <= MaxFrequency)) {
        return;
    }
    if (ConfirmationFrames <= 0) {
        ReportPitch(f);
        return;
    }
    // With ConfirmationFrames 3, one frame sets the candidate and the third agreeing frame after
    // it reports. The reference moves along with agreeing frames, so a slow glide still confirms.
    if (0.8 * Candidate <= f && f <= 1.25 * Candidate) {
        --Remaining;
        if (Remaining > 0) {
            Candidate = f;
        } else {
            ReportPitch(f);
            Candidate = f;
            Remaining = ConfirmationFrames;
        }
    } else {
        Candidate = f;
        Remaining = ConfirmationFrames;
    }
}

void YPitchDetectorFFT::ReportPitch(double frequency)
{
    if (SmoothingOn && Pitch >= 1.0) {
        const double last = std::log10(Pitch);
        frequency = std::pow(10.0, std::clamp(std::log10(frequency), last - MaxLogStep, last + MaxLogStep));
    }
    Pitch = frequency;
}

int32_t YResampleLinearInPlace(float* values, int32_t n, int32_t count)
{
    if (count < 2 || n <= 0) {
        return n;
    }
    if (n == 1) {
        std::fill(values, values + count, values[0]);
        return count;
    }
    auto value = [&](int32_t i) {
        const double p = double(i) * (n - 1) / (count - 1);
        const int32_t at = int32_t(p);
        // The last position lands exactly on the last value, which has no right neighbour.
        if (at >= n - 1) {
            return values[n - 1];
        }
        const float f = float(p - at);
        return values[at] * (1.0f - f) + values[at + 1] * f;
    };
    if (n < count) {
        // Stretching: position i reads at or below i, so going down never reads a written value.
        for (int32_t i = count - 1; i >= 0; --i) {
            values[i] = value(i);
        }
    } else {
        // Shrinking reads at or above i, so going up never reads a written value.
        for (int32_t i = 0; i < count; ++i) {
            values[i] = value(i);
        }
    }
    return count;
}
