// The FLAC reader: libFLAC's stream decoder fed from a YStream, each channel collected as 32-bit
// full-scale integers and converted at the end.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <FLAC/stream_decoder.h>

#include "audio/AudioTexts.h"
#include "audio/YAudioReading.h"
#include "audio/YAudioSampleBuffer.h"
#include "audio/YVectorKernels.h"
#include "core/YException.h"
#include "io/YStream.h"

using namespace YAudioReading;

namespace {

// About 1/2^31, which brings 32-bit full scale to roughly -1..1. A 16-bit sample of 16384 is
// shifted by 16 to 2^30 and comes out as about 0.5.
constexpr float Int32Factor = 4.6566134e-10f;

// State shared by the callbacks through libFLAC's client data pointer. TakeMetadata fills in the
// stream information, WriteFrame checks each frame against it and appends the samples, and
// LoadFlac judges the whole once decoding has ended. It lives on LoadFlac's stack, so the pointer
// is good only during that call.
struct FlacContext
{
    YStream* stream = nullptr;
    // WriteFrame appends the same number of samples to each channel in use, so the size of the
    // first one stands for the length of all.
    std::vector<int32_t> channels[YAudioSampleBuffer::MaxChannels];
    bool haveInfo = false;
    uint64_t totalSamples = 0;
    uint32_t sampleRate = 0;
    uint32_t channelCount = 0;
    uint32_t bitsPerSample = 0;
    // Samples move up to the 32-bit full scale by this many bits.
    uint32_t shift = 0;
    // A decoding error, a frame that contradicts the stream information, or a failure of ours.
    bool failed = false;
};

FlacContext& Context(void* data)
{
    return *static_cast<FlacContext*>(data);
}

// An exception must not unwind through the C library, so a throwing stream becomes an abort
// status, and the failed flag makes LoadFlac refuse the result. A read of zero bytes counts as the
// end of the stream, not as an error.
FLAC__StreamDecoderReadStatus ReadBytes(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                        void* data)
{
    if (*bytes == 0)
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    try {
        *bytes = static_cast<size_t>(ReadSome(*Context(data).stream, buffer, static_cast<int64_t>(*bytes)));
    } catch (...) {
        Context(data).failed = true;
        *bytes = 0;
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }
    return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                       : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

// Seek, tell and length failures are passed on as a status only. They leave the failed flag alone,
// because a refusal here does not by itself spoil the samples already decoded.
FLAC__StreamDecoderSeekStatus SeekTo(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data)
{
    try {
        Context(data).stream->Seek(static_cast<int64_t>(offset), YStream::FromStart);
        return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
    } catch (...) {
        return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }
}

FLAC__StreamDecoderTellStatus TellPosition(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data)
{
    try {
        *offset = static_cast<FLAC__uint64>(Context(data).stream->GetPosition());
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    } catch (...) {
        return FLAC__STREAM_DECODER_TELL_STATUS_UNSUPPORTED;
    }
}

FLAC__StreamDecoderLengthStatus TellLength(const FLAC__StreamDecoder*, FLAC__uint64* length, void* data)
{
    try {
        *length = static_cast<FLAC__uint64>(Context(data).stream->GetSize());
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    } catch (...) {
        return FLAC__STREAM_DECODER_LENGTH_STATUS_UNSUPPORTED;
    }
}

FLAC__bool AtEnd(const FLAC__StreamDecoder*, void* data)
{
    try {
        return Context(data).stream->IsEnd();
    } catch (...) {
        return false; // the read callback reports the end instead
    }
}

void TakeMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data)
{
    FlacContext& context = Context(data);
    // Only the first stream information block counts. A later one could change the shift or the
    // channel count between frames.
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO || context.haveInfo)
        return;
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    context.haveInfo = true;
    context.totalSamples = info.total_samples;
    context.sampleRate = info.sample_rate;
    context.channelCount = info.channels;
    context.bitsPerSample = info.bits_per_sample;
    // 8, 16 and 24 bits get 2^24, 2^16 and 256; 12 and 20 bits their own level too.
    context.shift = info.bits_per_sample >= 4 && info.bits_per_sample <= 32 ? 32 - info.bits_per_sample : 0;
}

// The length test needs the total from the metadata. FLAC writes 0 there for an unknown length, so
// such a stream fails at its first frame.
FLAC__StreamDecoderWriteStatus WriteFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                          const FLAC__int32* const buffer[], void* data)
{
    FlacContext& context = Context(data);
    const uint32_t channels = frame->header.channels;
    const uint32_t count = frame->header.blocksize;
    // Every channel must receive every frame, or the channels would differ in length; frames
    // beyond the length the stream information gives are damage, and would only cost memory.
    if (!context.haveInfo || channels != context.channelCount || channels > YAudioSampleBuffer::MaxChannels ||
        context.channels[0].size() + count > size_t(std::numeric_limits<int32_t>::max()) ||
        context.channels[0].size() + count > context.totalSamples) {
        context.failed = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    // Growing the vectors can run out of memory, and that exception too must stay on this side of
    // the library.
    try {
        for (uint32_t c = 0; c < channels; ++c) {
            std::vector<int32_t>& samples = context.channels[c];
            const size_t start = samples.size();
            samples.resize(start + count);
            // The shift is done on the unsigned value because shifting a negative signed number
            // left is undefined before C++20. A 16-bit -1 becomes 0xFFFF0000, which is -65536 and
            // keeps its sign.
            for (uint32_t i = 0; i < count; ++i)
                samples[start + i] =
                    static_cast<int32_t>(static_cast<uint32_t>(buffer[c][i]) << context.shift);
        }
    } catch (...) {
        context.failed = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void NoteError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data)
{
    // The decoder can resynchronise after an error and still reach the end with success, so the
    // error has to be remembered here.
    Context(data).failed = true;
}

struct DecoderDeleter
{
    void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};

} // namespace

void YAudioSampleBuffer::LoadFlac(YStream& stream)
{
    // The earlier contents go before anything can fail, so a load that throws does not keep them.
    Free();
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    if (!decoder)
        ThrowPlain(AudioTexts::ErrorAllocatingFlacDecoder);
    // This setting is accepted only before the decoder is initialised.
    FLAC__stream_decoder_set_md5_checking(decoder.get(), true);

    FlacContext context;
    context.stream = &stream;
    if (FLAC__stream_decoder_init_stream(decoder.get(), ReadBytes, SeekTo, TellPosition, TellLength, AtEnd,
                                         WriteFrame, TakeMetadata, NoteError,
                                         &context) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        ThrowPlain(AudioTexts::ErrorInitializingFlacDecoder);
    const bool decoded = FLAC__stream_decoder_process_until_end_of_stream(decoder.get()) != 0;
    // Finishing compares the digest of what was decoded with the one the stream carries.
    const bool digestMatches = FLAC__stream_decoder_finish(decoder.get()) != 0;
    decoder.reset();

    const size_t length = context.channels[0].size();
    // The length comparison catches a stream that ends early: with 44100 samples announced and
    // 40000 decoded, the file is refused. The channel limit keeps the count within the Data array,
    // and WriteFrame has already held the length within int32_t.
    const bool accepted = decoded && digestMatches && !context.failed && context.haveInfo &&
                          context.bitsPerSample >= 8 && context.bitsPerSample <= 64 &&
                          context.totalSamples > 0 && context.sampleRate >= 11000 &&
                          context.sampleRate <= 9999999 && context.channelCount >= 1 &&
                          context.channelCount <= MaxChannels && length == context.totalSamples;
    if (!accepted)
        ThrowPlain(AudioTexts::CouldNotLoadFlac);

    BitsPerSample = static_cast<int32_t>(context.bitsPerSample);
    // Must precede the conversion, which writes into Data and loops over ChannelCount and Length.
    // No clearing is asked for, since the loop overwrites every sample.
    Prepare(static_cast<int32_t>(context.channelCount), context.sampleRate, static_cast<int32_t>(length),
            false);
    for (int32_t c = 0; c < ChannelCount; ++c)
        YVectorFromInt32(Data[c], context.channels[c].data(), Length, Int32Factor);
}
