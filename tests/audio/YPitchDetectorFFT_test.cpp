// Frame-wise FFT analysis, the pitch detector and in-place linear resampling.
#include "audio/YPitchDetectorFFT.h"

#include "core/YException.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Feeds synthetic signals to the frame reader, the pitch detector built on FFT frames and the
// linear resampler. The reader tests use a ramp to see where frames start and how many samples
// stay buffered. The detector tests feed a continuous tone hop by hop and watch Pitch, which keeps
// its old value while a frame is rejected or still unconfirmed. Settings for confirmation and
// smoothing go in before the sample rate is set, and the values derived from them are read after
// that. The resampler is checked against small tables and against interpolation from an untouched
// copy.
constexpr double rate = 44100.0;
// About 10.77 Hz, the tolerance for an estimate from a single frame, which has no earlier phase to
// refine it.
constexpr double binWidth = rate / 4096.0;

// A tone whose phase carries on across calls, so frequency changes do not click.
class Tone
{
public:
    std::vector<float> Next(int32_t count, double frequency, double amplitude = 0.5)
    {
        std::vector<float> samples(static_cast<size_t>(count));
        for (float& x : samples) {
            x = float(amplitude * std::sin(m_phase));
            // Wrapping at a full turn keeps the phase small, so precision does not fall as the
            // tone gets longer. The phase is advanced after the sample is taken, so the next call
            // continues exactly one step on.
            m_phase = std::fmod(m_phase + 2.0 * std::numbers::pi * frequency / rate, 2.0 * std::numbers::pi);
        }
        return samples;
    }

private:
    double m_phase = 0.0;
};

// Records the first sample of every frame the reader hands on.
class FrameRecorder : public YAudioFFTReader
{
public:
    void OnFrame(int32_t size, float* frame) override
    {
        EXPECT_EQ(size, Size);
        // The sample must be read here, before windowing: a Hann window brings the first sample of
        // a frame to zero and the start position would be lost.
        starts.push_back(frame[0]);
    }
    void OnSpectrum(int32_t, float*) override { ++spectra; }

    std::vector<float> starts;
    int32_t spectra = 0;
};

// The defaults report each frame at once and do not limit the step between reports, so tests that
// need neither feature can leave them out.
std::unique_ptr<YPitchDetectorFFT> Detector(double confirmationTime = 0.0, double smoothing = 1.0)
{
    auto detector = std::make_unique<YPitchDetectorFFT>();
    detector->ConfirmationTime = confirmationTime;
    detector->Smoothing = smoothing;
    detector->SetSampleRate(rate);
    return detector;
}

// Feeds one hop of the tone; the first call feeds the whole first frame.
void FeedFrame(YPitchDetectorFFT& detector, Tone& tone, double frequency, double amplitude = 0.5)
{
    // After a full frame Fill drops to Keep, so only the hop is needed to complete the next one:
    // 4096 samples first, then 2048 at half overlap. Each call therefore completes exactly one
    // frame, which lets the tests count frames by calls.
    const int32_t count = detector.Fill == 0 ? detector.Size : detector.Size - detector.Keep;
    const std::vector<float> samples = tone.Next(count, frequency, amplitude);
    detector.Process(samples.data(), count);
}

} // namespace

TEST(YAudioFFTReader, CollectsFramesAcrossCallsAndAdvancesByTheHop)
{
    // Sample i holds the value i, so a frame's first sample tells where it starts.
    std::vector<float> ramp(12288);
    for (size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = float(i);
    }
    auto reader = std::make_unique<FrameRecorder>();
    reader->Overlap = 0.5;
    reader->Configure();
    EXPECT_EQ(reader->Keep, 2048);
    EXPECT_DOUBLE_EQ(reader->ActualOverlap, 0.5);

    reader->Process(ramp.data(), 1000);
    EXPECT_TRUE(reader->starts.empty());
    EXPECT_EQ(reader->Fill, 1000);
    // 1000 + 3096 = 4096 completes the first frame exactly; its second half, 2048 samples, stays
    // buffered for the next.
    reader->Process(ramp.data() + 1000, 3096);
    EXPECT_EQ(reader->starts, std::vector<float>({0.0f}));
    EXPECT_EQ(reader->Fill, 2048);
    // One call may complete several frames. With 12288 samples in total the last frame starts at
    // 8192 and ends with the input, leaving just the kept half.
    reader->Process(ramp.data() + 4096, 8192);
    EXPECT_EQ(reader->starts, std::vector<float>({0.0f, 2048.0f, 4096.0f, 6144.0f, 8192.0f}));
    EXPECT_EQ(reader->spectra, 5);
    EXPECT_EQ(reader->Fill, 2048);
}

TEST(YAudioFFTReader, KeepAndFillFollowSizeAndOverlap)
{
    struct Case
    {
        const char* name;
        int32_t size;
        double overlap;
        int32_t keep;
    };
    // Keep is the size times the overlap, 1024 * 0.75 = 768, held between 0 and size - 1. Keeping
    // all 256 samples would leave a hop of 0 and the reader would never advance.
    const Case cases[] = {
        {"no overlap", 1024, 0.0, 0},
        {"three quarters", 1024, 0.75, 768},
        {"whole frame kept is one short", 256, 1.0, 255},
        {"negative overlap", 256, -0.5, 0},
    };
    for (const Case& c : cases) {
        auto reader = std::make_unique<YAudioFFTReader>();
        // More than any of the sizes below, so Configure has to cut Fill down to the new frame
        // size.
        reader->Fill = 3000;
        reader->Size = c.size;
        reader->Overlap = c.overlap;
        reader->Configure();
        EXPECT_EQ(reader->Keep, c.keep) << c.name;
        EXPECT_EQ(reader->Fill, c.size) << c.name;
        EXPECT_EQ(reader->window.Size, c.size) << c.name;
        EXPECT_EQ(reader->window.Type, YSignalWindowHann) << c.name;
    }
}

TEST(YAudioFFTReader, FrameSizeBeyondTheBuffersIsRefused)
{
    // 3000 is not a power of two; 65536 is one, but too large.
    for (const int32_t size : {0, 3000, 65536}) {
        auto reader = std::make_unique<YAudioFFTReader>();
        reader->Size = size;
        EXPECT_THROW(reader->Configure(), YException) << size;
        const float sample = 0.0f;
        // Process refuses the size by itself, even for one sample that would not fill a frame.
        EXPECT_THROW(reader->Process(&sample, 1), YException) << size;
    }
}

TEST(YPitchDetectorFFT, SilenceNeverChangesPitch)
{
    auto detector = Detector();
    // A value the detector did not produce: it tells an untouched Pitch from one reset to 0.
    detector->Pitch = 123.0;
    const std::vector<float> silence(20000, 0.0f);
    detector->Process(silence.data(), int32_t(silence.size()));
    EXPECT_EQ(detector->Pitch, 123.0);
}

TEST(YPitchDetectorFFT, SteadySineIsFoundAfterTheFirstFrameAndThenHeldClosely)
{
    auto detector = Detector();
    Tone tone;
    FeedFrame(*detector, tone, 440.0);
    // The first frame has no predecessor to compare phases with, so only the nearest bin is
    // certain. From the second frame on the phase advance narrows the error to half a hertz.
    EXPECT_NEAR(detector->Pitch, 440.0, binWidth);
    for (int32_t frame = 2; frame <= 12; ++frame) {
        FeedFrame(*detector, tone, 440.0);
        EXPECT_NEAR(detector->Pitch, 440.0, 0.5) << "frame " << frame;
    }
}

TEST(YPitchDetectorFFT, FrequencyLimitsIgnoreFramesOutsideThem)
{
    struct Case
    {
        const char* name;
        double minimum, maximum;
        bool reported;
    };
    const Case cases[] = {
        {"inside", 400.0, 500.0, true},
        {"below the minimum", 450.0, 2000.0, false},
        {"above the maximum", 50.0, 430.0, false},
    };
    for (const Case& c : cases) {
        auto detector = Detector();
        detector->MinFrequency = c.minimum;
        detector->MaxFrequency = c.maximum;
        Tone tone;
        for (int32_t frame = 0; frame < 4; ++frame) {
            FeedFrame(*detector, tone, 440.0);
        }
        // Pitch starts at 0, so a value other than 0 means that at least one of the four frames
        // was accepted.
        EXPECT_EQ(detector->Pitch != 0.0, c.reported) << c.name;
    }
}

TEST(YPitchDetectorFFT, LevelGateIgnoresQuietFrames)
{
    // A Hann-windowed sine of amplitude A peaks near A * Size / 4, so the gate passes it below A / 2.
    struct Case
    {
        const char* name;
        double gate;
        bool reported;
    };
    // The tone has amplitude 0.1, so the limit is near 0.05: a gate of 0.02 lets it pass and 0.1
    // does not. A negative gate turns the check off.
    const Case cases[] = {
        {"off", -1.0, true},
        {"below half the amplitude", 0.02, true},
        {"above half the amplitude", 0.1, false},
    };
    for (const Case& c : cases) {
        auto detector = Detector();
        detector->LevelGate = c.gate;
        Tone tone;
        for (int32_t frame = 0; frame < 3; ++frame) {
            FeedFrame(*detector, tone, 440.0, 0.1);
        }
        EXPECT_EQ(detector->Pitch != 0.0, c.reported) << c.name;
    }
}

TEST(YPitchDetectorFFT, ConfirmationTimeZeroReportsEveryFrame)
{
    auto detector = Detector();
    EXPECT_EQ(detector->ConfirmationFrames, 0);
    Tone tone;
    FeedFrame(*detector, tone, 440.0);
    EXPECT_NEAR(detector->Pitch, 440.0, binWidth);
    // The second 660 Hz frame compares phases with the mixed one; the third reports closely.
    for (int32_t frame = 0; frame < 3; ++frame) {
        FeedFrame(*detector, tone, 660.0);
    }
    EXPECT_NEAR(detector->Pitch, 660.0, 0.5);
}

TEST(YPitchDetectorFFT, PositiveConfirmationTimeWaitsForConfirmationFrames)
{
    // The time of three hops of 2048 samples, about 0.139 s, which must come out as three frames.
    auto detector = Detector(3 * 2048 / rate);
    ASSERT_EQ(detector->ConfirmationFrames, 3);
    Tone tone;
    // The first frame starts the candidate; three more within -20 %/+25 % report it.
    for (int32_t frame = 1; frame <= 3; ++frame) {
        FeedFrame(*detector, tone, 440.0);
        EXPECT_EQ(detector->Pitch, 0.0) << "frame " << frame;
    }
    FeedFrame(*detector, tone, 440.0);
    EXPECT_NEAR(detector->Pitch, 440.0, 0.5);
    // Frames 5 to 7 make up another run of three, so the value held below comes from a fresh
    // report and not from frame 4.
    FeedFrame(*detector, tone, 440.0);
    FeedFrame(*detector, tone, 440.0);
    FeedFrame(*detector, tone, 440.0);
    // Frame 7 reported. Frame 8 is half 440 Hz and half 660 Hz; 660 Hz lies beyond +25 % of 440,
    // so it needs a new candidate and three more frames.
    const double held = detector->Pitch;
    FeedFrame(*detector, tone, 660.0);
    FeedFrame(*detector, tone, 660.0);
    EXPECT_EQ(detector->Pitch, held);
    // Six more frames leave room for a late start: even a candidate begun in frame 12 has its
    // three confirmations by frame 15.
    for (int32_t frame = 0; frame < 6; ++frame) {
        FeedFrame(*detector, tone, 660.0);
    }
    EXPECT_NEAR(detector->Pitch, 660.0, 0.5);
}

TEST(YPitchDetectorFFT, SmoothingLimitsEachStep)
{
    // About 0.0585 in log10 for one hop, a factor of about 1.14. The octave from 440 to 880 Hz is
    // 0.301, so it takes six limited steps, well within the 12 frames fed below.
    const double limit = 2048.0 / rate * 1.26;
    struct Case
    {
        const char* name;
        double smoothing;
        bool on;
    };
    const Case cases[] = {{"one is off", 1.0, false}, {"half", 0.5, true}};
    for (const Case& c : cases) {
        auto detector = Detector(0.0, c.smoothing);
        EXPECT_EQ(detector->SmoothingOn, c.on) << c.name;
        Tone tone;
        for (int32_t frame = 0; frame < 3; ++frame) {
            FeedFrame(*detector, tone, 440.0);
        }
        double last = detector->Pitch;
        double largest = 0.0;
        for (int32_t frame = 0; frame < 12; ++frame) {
            FeedFrame(*detector, tone, 880.0);
            // Steps are compared as logarithms because the limit applies to the ratio of two
            // pitches, not to their difference in hertz.
            largest = std::max(largest, std::fabs(std::log10(detector->Pitch / last)));
            last = detector->Pitch;
        }
        EXPECT_NEAR(detector->Pitch, 880.0, 0.5) << c.name;
        if (c.on) {
            EXPECT_NEAR(detector->MaxLogStep, limit, 1e-12) << c.name;
            // The largest step must reach the limit, not just stay under it; a smoother that moved
            // too slowly would fail here.
            EXPECT_NEAR(largest, limit, 1e-9) << c.name;
        } else {
            // Without the limit nearly the whole octave of 0.301 is taken in one step.
            EXPECT_GT(largest, 0.25) << c.name;
        }
    }
}

TEST(YResampleLinearInPlace, StretchesAndShrinksInPlace)
{
    struct Case
    {
        const char* name;
        std::vector<float> values;
        int32_t n, count, result;
        std::vector<float> expected;
    };
    // Result i is read at position i * (n - 1) / (count - 1), so the first and last values stay
    // the ends: from 4 to 7 values the step is 3 / 6 = 0.5. Shrinking leaves the elements past
    // count as they were. The returned length is n when count is below two, since nothing is
    // resampled then.
    const Case cases[] = {
        {"stretch", {0, 2, 4, 6, 0, 0, 0}, 4, 7, 7, {0, 1, 2, 3, 4, 5, 6}},
        {"stretch unevenly", {0, 3, 0, 0}, 2, 4, 4, {0, 1, 2, 3}},
        {"shrink", {0, 1, 2, 3, 4, 5, 6}, 7, 4, 4, {0, 2, 4, 6, 4, 5, 6}},
        {"same length", {5, 1, 7}, 3, 3, 3, {5, 1, 7}},
        {"one value fills", {4, 9, 9}, 1, 3, 3, {4, 4, 4}},
        {"no values", {4, 9, 9}, 0, 3, 0, {4, 9, 9}},
        {"count below two", {4, 9, 9}, 3, 1, 3, {4, 9, 9}},
    };
    for (const Case& c : cases) {
        std::vector<float> values = c.values;
        EXPECT_EQ(YResampleLinearInPlace(values.data(), c.n, c.count), c.result) << c.name;
        EXPECT_EQ(values, c.expected) << c.name;
    }
}

TEST(YResampleLinearInPlace, MatchesInterpolationFromACopy)
{
    for (const auto& [n, count] : {std::pair{413, 8192}, std::pair{8192, 413}, std::pair{1000, 1001}}) {
        // The buffer must hold the longer of the two lengths, because stretching writes beyond the
        // first n values.
        std::vector<float> values(size_t(std::max(n, count)));
        for (int32_t i = 0; i < n; ++i) {
            values[size_t(i)] = float(std::sin(0.37 * i) + 0.01 * i);
        }
        // The call overwrites its own input, so the expected values need a copy. A source value
        // overwritten before its last use shows up as a difference.
        const std::vector<float> source(values.begin(), values.begin() + n);
        YResampleLinearInPlace(values.data(), n, count);
        for (int32_t i = 0; i < count; ++i) {
            const double p = double(i) * (n - 1) / (count - 1);
            // At the last i, p is n - 1; stopping at n - 2 keeps at + 1 inside the source and
            // makes f 1, which selects the last value.
            const int32_t at = std::min(int32_t(p), n - 2);
            const double f = p - at;
            const double expected = source[size_t(at)] * (1.0 - f) + source[size_t(at) + 1] * f;
            ASSERT_NEAR(values[size_t(i)], expected, 1e-5) << n << " to " << count << " at " << i;
        }
        // The end point must match exactly, without the tolerance used above.
        EXPECT_EQ(values[size_t(count) - 1], source.back());
    }
}
