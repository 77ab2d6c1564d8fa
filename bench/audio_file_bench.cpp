// Audio file readers on 60 s of stereo audio at 44.1 kHz (Y_BENCH_SMALL=1: one second): 16-bit and
// 32-bit float WAV through LoadWav beside sox converting the file to raw floats; the same audio as
// FLAC through LoadFlac beside libFLAC decoding into memory; as MP3 (lame at 192 kbit/s) through
// LoadMpeg beside libmpg123 reading into memory. Each reports MB/s of the file and the peak of
// the memory it allocated (the program's own allocations; the child's largest resident size for
// sox).
#include <sys/resource.h>
#include <sys/types.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <new>
#include <string>
#include <vector>

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>
#include <benchmark/benchmark.h>
#include <mpg123.h>
#include <unistd.h>

#include "BenchSmall.h"
#include "ChildProcess.h"
#include "audio/YAudioSampleBuffer.h"
#include "core/YString.h"

// ---- Allocation high-water mark of this program -------------------------------------------------

namespace {

// Replaces the program's global new and delete so that g_allocated follows the bytes held and
// g_peak their high-water mark, then times each reader beside its peer. PeakMeter reads both
// counters around one decode. The fixture files are built on the first call of TheFiles, before a
// timed loop starts, and the cases take their paths from there. OurReader drives the
// YAudioSampleBuffer methods, while SoxToFloats, LibFlacAlone and Mpg123Alone run the peers.
// Completed cases end in Report, which bases the speed on the size of the encoded file.
std::atomic<int64_t> g_allocated{0};
std::atomic<int64_t> g_peak{0};

// Adds the block's usable size, which can exceed the size asked for, and raises the peak if
// needed. A null block becomes bad_alloc here, so the operators below can pass on malloc's result
// unchecked.
void* Counted(void* block)
{
    if (block == nullptr)
        throw std::bad_alloc();
    const int64_t now = g_allocated += static_cast<int64_t>(malloc_usable_size(block));
    int64_t peak = g_peak.load();
    // A failed exchange reloads peak with the current value, so the loop ends either when this
    // thread has stored its total or when another has stored one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return block;
}

void Uncounted(void* block) noexcept
{
    if (block != nullptr) {
        // The size has to be read before the block is freed. It is the same measure Counted added,
        // so a block's two entries cancel out.
        g_allocated -= static_cast<int64_t>(malloc_usable_size(block));
        std::free(block);
    }
}

} // namespace

void* operator new(size_t size)
{
    // malloc(0) may return null, which Counted would take for a failure, so an empty request
    // becomes one byte.
    return Counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new[](size_t size)
{
    return Counted(std::malloc(size == 0 ? 1 : size));
}
// The library allocates some objects with the non-throwing forms: they must come from the same
// counted heap as the deletes below.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        // Going through the throwing form keeps the counting in one place; the exception is turned
        // back into null.
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    try {
        return operator new[](size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept
{
    Uncounted(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Uncounted(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Uncounted(block);
}
void operator delete[](void* block) noexcept
{
    Uncounted(block);
}
void operator delete(void* block, size_t) noexcept
{
    // The size passed in is ignored: it is the requested size, while the counter was raised by the
    // usable size.
    Uncounted(block);
}
void operator delete[](void* block, size_t) noexcept
{
    Uncounted(block);
}

namespace {

// Peak allocation above what was held when the measurement began.
class PeakMeter
{
public:
    // Lowers the shared peak to what is held now. Since g_peak is global, a second meter started
    // during a measurement would reset the first one's peak.
    PeakMeter() : m_base(g_allocated.load()) { g_peak = m_base; }
    double PeakMegabytes() const { return static_cast<double>(g_peak.load() - m_base) / (1 << 20); }

private:
    int64_t m_base;
};

int32_t Frames()
{
    // One minute is 60 * 44100 = 2,646,000 frames, each holding two samples.
    return BenchSmall() ? 44100 : 60 * 44100;
}

// Two channels of tones with a little noise, as 16-bit samples.
std::vector<int32_t> Signal()
{
    std::vector<int32_t> samples;
    samples.reserve(static_cast<size_t>(Frames()) * 2);
    uint32_t state = 1;
    for (int32_t i = 0; i < Frames(); ++i) {
        for (int32_t c = 0; c < 2; ++c) {
            // A linear congruential generator with a fixed start value: unsigned overflow wraps,
            // so every run gets the same signal.
            state = state * 214013u + 2531011u;
            // The 15 bits kept give 0 to 32767, shifted here to -16384 to 16383. Divided by 8 that
            // adds at most 2048 to a tone of 12000, and the sum of 14048 stays within 16 bits. The
            // tones are 220 Hz in the first channel and 440 Hz in the second.
            const double noise = static_cast<int32_t>((state >> 16) & 0x7FFF) - 16384;
            samples.push_back(static_cast<int32_t>(
                std::lround(12000 * std::sin(2 * M_PI * 220 * (c + 1) * i / 44100.0) + noise / 8)));
        }
    }
    return samples;
}

// Appends the lowest count bytes of value, least significant first, as WAV stores its numbers:
// 44100 is 0xAC44, so with a count of 2 it becomes 44 AC.
void Put(std::vector<char>& bytes, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
}

std::vector<char> Wav(const std::vector<int32_t>& samples, bool floats)
{
    const uint32_t bits = floats ? 32 : 16;
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * bits / 8);
    std::vector<char> bytes;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data chunk's header make the 36.
    Put(bytes, 36 + dataSize, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(bytes, 16, 4);
    // The format tag: 3 is IEEE float, 1 is integer PCM.
    Put(bytes, floats ? 3 : 1, 2);
    Put(bytes, 2, 2);
    Put(bytes, 44100, 4);
    // Bytes per second, then bytes per frame: 176400 and 4 for 16-bit, 352800 and 8 for float.
    Put(bytes, 44100 * 2 * bits / 8, 4);
    Put(bytes, 2 * bits / 8, 2);
    Put(bytes, bits, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    Put(bytes, dataSize, 4);
    for (int32_t sample : samples) {
        if (floats) {
            // Scales the 16-bit range to -1 up to just under 1; a sample of 16384 becomes 0.5.
            const float value = static_cast<float>(sample) / 32768.0f;
            uint32_t word = 0;
            std::memcpy(&word, &value, 4);
            Put(bytes, word, 4);
        } else {
            // The low two bytes of a negative sample are already its 16-bit form: -2 is written as
            // FE FF.
            Put(bytes, static_cast<uint32_t>(sample), 2);
        }
    }
    return bytes;
}

std::string TempPath(const char* name)
{
    // TMPDIR counts only as an absolute path; otherwise /tmp is used. The process id keeps
    // simultaneous runs from sharing files.
    const char* base = std::getenv("TMPDIR");
    return std::string(base != nullptr && *base == '/' ? base : "/tmp") + "/yaudio-bench-" +
           std::to_string(getpid()) + "-" + name;
}

// The fixture files, written once and removed at the end.
struct Files
{
    std::string wav16 = TempPath("16.wav");
    std::string wav32 = TempPath("float.wav");
    std::string flac = TempPath("tone.flac");
    std::string mp3 = TempPath("tone.mp3");
    bool haveMp3 = false;

    Files()
    {
        const std::vector<int32_t> samples = Signal();
        for (const auto& [path, floats] : {std::make_pair(wav16, false), std::make_pair(wav32, true)}) {
            const std::vector<char> bytes = Wav(samples, floats);
            std::ofstream(path, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
        FLAC__stream_encoder_set_channels(encoder, 2);
        FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
        FLAC__stream_encoder_set_sample_rate(encoder, 44100);
        FLAC__stream_encoder_set_compression_level(encoder, 5);
        FLAC__stream_encoder_init_file(encoder, flac.c_str(), nullptr, nullptr);
        // The count is in frames, not single samples, so it is half of samples.size().
        FLAC__stream_encoder_process_interleaved(encoder, samples.data(), static_cast<uint32_t>(Frames()));
        FLAC__stream_encoder_finish(encoder);
        FLAC__stream_encoder_delete(encoder);
        // lame reads the 16-bit WAV, which the loop above has already written and closed. A
        // missing or failing lame gives a non-zero status, and the MP3 cases then skip themselves.
        haveMp3 = std::system(("lame --quiet -b 192 '" + wav16 + "' '" + mp3 + "' 2>/dev/null").c_str()) == 0;
    }
    ~Files()
    {
        for (const std::string* path : {&wav16, &wav32, &flac, &mp3})
            std::remove(path->c_str());
    }
};

// The static is built on first use and destroyed at normal program exit, which removes the files.
const Files& TheFiles()
{
    static const Files files;
    return files;
}

int64_t FileSize(const std::string& path)
{
    // Opened at the end, so the read position is the file's size.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    return static_cast<int64_t>(file.tellg());
}

void Report(benchmark::State& state, const std::string& path, double peakMegabytes)
{
    state.SetBytesProcessed(state.iterations() * FileSize(path));
    state.counters["peak_MB"] = peakMegabytes;
}

void OurReader(benchmark::State& state, const std::string& path,
               void (YAudioSampleBuffer::*reader)(const YString&))
{
    const YString name = YString::FromUtf8(path);
    double peak = 0;
    for (auto _ : state) {
        // Started before the buffer exists, so the buffer's own memory counts. The buffer is
        // released at the end of each pass and does not enter the next pass's base. The value
        // reported is that of the last pass.
        PeakMeter meter;
        YAudioSampleBuffer buffer;
        (buffer.*reader)(name);
        benchmark::DoNotOptimize(buffer.Data[0]);
        peak = meter.PeakMegabytes();
    }
    Report(state, path, peak);
}

// ---- WAV -------------------------------------------------------------------------------------

void LoadWav16(benchmark::State& state)
{
    OurReader(state, TheFiles().wav16, &YAudioSampleBuffer::LoadWav);
}
BENCHMARK(LoadWav16)->Unit(benchmark::kMillisecond);

void LoadWavFloat(benchmark::State& state)
{
    OurReader(state, TheFiles().wav32, &YAudioSampleBuffer::LoadWav);
}
BENCHMARK(LoadWavFloat)->Unit(benchmark::kMillisecond);

void SoxToFloats(benchmark::State& state, const std::string& path)
{
    // Checked ahead of the loop because RunMeasured throws when its command fails.
    if (std::system("command -v sox >/dev/null 2>&1") != 0) {
        state.SkipWithError("sox is missing (Debian package sox)");
        return;
    }
    const std::string command = "sox -V1 '" + path + "' -t f32 /dev/null";
    for (auto _ : state)
        state.SetIterationTime(benchchild::RunMeasured(command));
    rusage usage{};
    // Linux gives ru_maxrss in KiB, hence the division by 1024. For children it is the largest
    // single process waited for so far, not a sum.
    getrusage(RUSAGE_CHILDREN, &usage);
    Report(state, path, static_cast<double>(usage.ru_maxrss) / 1024);
}

void SoxWav16(benchmark::State& state)
{
    SoxToFloats(state, TheFiles().wav16);
}
BENCHMARK(SoxWav16)->Unit(benchmark::kMillisecond)->UseManualTime();

void SoxWavFloat(benchmark::State& state)
{
    SoxToFloats(state, TheFiles().wav32);
}
BENCHMARK(SoxWavFloat)->Unit(benchmark::kMillisecond)->UseManualTime();

// ---- FLAC ------------------------------------------------------------------------------------

void LoadFlac(benchmark::State& state)
{
    OurReader(state, TheFiles().flac, &YAudioSampleBuffer::LoadFlac);
}
BENCHMARK(LoadFlac)->Unit(benchmark::kMillisecond);

// Called by libFLAC once per decoded frame. The blocksize counts samples per channel, and the
// limit of 2 matches the array of two vectors that LibFlacAlone passes as data.
FLAC__StreamDecoderWriteStatus CollectFlac(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                           const FLAC__int32* const buffer[], void* data)
{
    auto* channels = static_cast<std::vector<int32_t>*>(data);
    for (uint32_t c = 0; c < frame->header.channels && c < 2; ++c)
        channels[c].insert(channels[c].end(), buffer[c], buffer[c] + frame->header.blocksize);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// libFLAC refuses to initialise a decoder without an error callback, so an empty one is supplied.
void IgnoreFlacError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

void LibFlacAlone(benchmark::State& state)
{
    const std::string& path = TheFiles().flac;
    double peak = 0;
    for (auto _ : state) {
        PeakMeter meter;
        std::vector<int32_t> channels[2];
        FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
        // libFLAC leaves this check off by default; turned on, hashing the decoded audio is part
        // of the measured time.
        FLAC__stream_decoder_set_md5_checking(decoder, true);
        FLAC__stream_decoder_init_file(decoder, path.c_str(), CollectFlac, nullptr, IgnoreFlacError,
                                       channels);
        FLAC__stream_decoder_process_until_end_of_stream(decoder);
        FLAC__stream_decoder_finish(decoder);
        FLAC__stream_decoder_delete(decoder);
        benchmark::DoNotOptimize(channels[0].data());
        peak = meter.PeakMegabytes();
    }
    Report(state, path, peak);
}
BENCHMARK(LibFlacAlone)->Unit(benchmark::kMillisecond);

// ---- MP3 -------------------------------------------------------------------------------------

void LoadMpeg(benchmark::State& state)
{
    if (!TheFiles().haveMp3) {
        state.SkipWithError("lame is missing (Debian package lame)");
        return;
    }
    OurReader(state, TheFiles().mp3, &YAudioSampleBuffer::LoadMpeg);
}
BENCHMARK(LoadMpeg)->Unit(benchmark::kMillisecond);

void Mpg123Alone(benchmark::State& state)
{
    if (!TheFiles().haveMp3) {
        state.SkipWithError("lame is missing (Debian package lame)");
        return;
    }
    const std::string& path = TheFiles().mp3;
    double peak = 0;
    for (auto _ : state) {
        PeakMeter meter;
        mpg123_handle* handle = mpg123_new(nullptr, nullptr);
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        mpg123_open(handle, path.c_str());
        std::vector<unsigned char> pcm;
        unsigned char block[65536];
        for (;;) {
            size_t done = 0;
            const int status = mpg123_read(handle, block, sizeof block, &done);
            // Appended before the status is examined, since the read that reports the end can
            // still deliver bytes.
            pcm.insert(pcm.end(), block, block + done);
            // MPG123_NEW_FORMAT announces the stream's format and is no error, so reading goes on.
            // Any other status, including the normal end, stops the loop.
            if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
                break;
        }
        mpg123_close(handle);
        mpg123_delete(handle);
        benchmark::DoNotOptimize(pcm.data());
        peak = meter.PeakMegabytes();
    }
    Report(state, path, peak);
}
BENCHMARK(Mpg123Alone)->Unit(benchmark::kMillisecond);

} // namespace
