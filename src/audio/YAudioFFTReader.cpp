// Frame-wise FFT analysis of a sample stream.
#include "audio/YAudioFFTReader.h"

#include <algorithm>

#include "audio/AudioTexts.h"
#include "audio/YVectorKernels.h"
#include "core/YException.h"
#include "core/YFormatter.h"

namespace {

// The frame and work buffers are fixed, so a larger frame would overrun them.
void CheckSize(int32_t size)
{
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 6 & 5 is 4.
    // Zero would pass that test too, hence the separate lower bound.
    if (size < 1 || size > YAudioFFTReader::MaxSize || (size & (size - 1)) != 0) {
        throw YException(YString(), (YFormatter(AudioTexts::InvalidFrameSize) << size).ToString(), 0);
    }
}

} // namespace

YAudioFFTReader::YAudioFFTReader()
{
    window.KaiserAttenuation = 170.0;
    YBuildSignalWindow(window, Size, YSignalWindowHann, false);
    FFT.DivideInverseByN = true;
    FFT.Scale = 1.0f;
}

void YAudioFFTReader::Configure()
{
    CheckSize(Size);
    Fill = std::min(Fill, Size);
    if (window.Type != YSignalWindowHann || window.Size != Size) {
        YBuildSignalWindow(window, Size, YSignalWindowHann, false);
    }
    // The cap at Size - 1 makes each frame take at least one new sample; with all of them kept,
    // Process would loop without consuming input. A Size of 4096 at 0.75 keeps 3072.
    Keep = std::clamp(int32_t(Size * Overlap), 0, Size - 1);
    ActualOverlap = double(Keep) / Size;
}

void YAudioFFTReader::Process(const float* samples, int32_t n)
{
    // A Size changed without Configure would read past the window's values.
    if (window.Size != Size || Fill > Size) {
        // The qualified call runs this class's version even when a derived class overrides
        // Configure.
        YAudioFFTReader::Configure();
    }
    FFT.SetSize(Size);
    while (n > 0) {
        const int32_t take = std::min(n, Size - Fill);
        YVectorCopy(frame + Fill, samples, take);
        samples += take;
        n -= take;
        Fill += take;
        if (Fill < Size) {
            break;
        }
        OnFrame(Size, frame);
        YVectorMultiply(work, frame, window.values.data(), Size);
        OnWindowedFrame(Size, work);
        FFT.Forward(work);
        YVectorAddConstant(work, Size, 1e-15f);
        OnSpectrum(Size, work);
        // Keep is below Size, so the copy runs towards the front and its ranges may overlap.
        // Changes that OnFrame made to the kept samples carry over into the next frame.
        std::copy(frame + Size - Keep, frame + Size, frame);
        Fill = Keep;
    }
}

void YAudioFFTReader::OnFrame(int32_t, float*) {}

void YAudioFFTReader::OnWindowedFrame(int32_t, float*) {}

void YAudioFFTReader::OnSpectrum(int32_t, float*) {}
