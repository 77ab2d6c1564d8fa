// The MPEG audio decoder kit over libmpg123: byte sources read through replaced reader functions,
// and our own demultiplexer of program streams.
#include "audio/YMpegDecoder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>

#include <sys/types.h>

#include <mpg123.h>

#include "core/YException.h"
#include "io/YStream.h"

namespace mp3dec {

namespace {

// Bit rates of this many Layer III frames are averaged.
constexpr int32_t AveragedFrames = 8;
// Calls of mpg123_read that deliver nothing before the decoder counts as stuck.
constexpr int32_t MaxEmptyReads = 1000;

// Negative values become 0 and values past the 32-bit limit become that limit, where a plain cast
// would change them beyond recognition.
int32_t Clamp32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

} // namespace

binfile::~binfile() = default;

// ---- binfileYStream --------------------------------------------------------------------------

binfileYStream::binfileYStream(YStream& stream) : m_stream(stream), m_size(-1), m_canSeek(false)
{
    // A stream that throws YException for its size or its position counts as one that cannot seek,
    // with size -1. The flag is set last, so it stays false unless both calls succeed.
    try {
        m_size = stream.GetSize();
        stream.GetPosition();
        m_canSeek = true;
    } catch (const YException&) {
        m_size = -1;
    }
}

int32_t binfileYStream::read(void* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    return std::max(m_stream.Read(buffer, count), 0);
}

// Steps back by the bytes really read, not by count: a peek of 4 with 2 left returns 2 and
// restores the position. The stream must be able to seek.
int32_t binfileYStream::peek(void* buffer, int32_t count)
{
    const int32_t got = read(buffer, count);
    if (got > 0)
        m_stream.Seek(-got, YStream::FromCurrent);
    return got;
}

int64_t binfileYStream::seek(int64_t position)
{
    m_stream.Seek(position, YStream::FromStart);
    return m_stream.GetPosition();
}

int64_t binfileYStream::tell()
{
    return m_stream.GetPosition();
}

// ---- abinfile --------------------------------------------------------------------------------

abinfile::abinfile(binfile& source, int64_t start, int64_t end)
    : m_source(source), m_start(start), m_end(std::max(start, end)), m_position(0)
{
    // Reads go on from wherever the source stands, while m_position counts from the start of the
    // window. This seek makes the two agree; moving the source from elsewhere between calls would
    // break that.
    m_source.seek(m_start);
}

int32_t abinfile::read(void* buffer, int32_t count)
{
    // Cut to what is left of the window: in [100, 150) at position 40, a request for 32 bytes
    // becomes 10. A negative count becomes 0.
    const int32_t wanted = static_cast<int32_t>(std::min<int64_t>(std::max(count, 0), size() - m_position));
    if (wanted <= 0)
        return 0;
    const int32_t got = m_source.read(buffer, wanted);
    if (got > 0)
        m_position += got;
    return got;
}

int32_t abinfile::peek(void* buffer, int32_t count)
{
    const int32_t wanted = static_cast<int32_t>(std::min<int64_t>(std::max(count, 0), size() - m_position));
    return wanted <= 0 ? 0 : m_source.peek(buffer, wanted);
}

int64_t abinfile::seek(int64_t position)
{
    // A position outside the window moves to its nearest edge, so seek(60) in a window of 50 bytes
    // gives 50, where reads return 0.
    m_position = std::clamp<int64_t>(position, 0, size());
    m_source.seek(m_start + m_position);
    return m_position;
}

// ---- mpegsplitstream -------------------------------------------------------------------------

bool mpegsplitstream::open(binfile& source, int32_t streamId)
{
    // The source is read from where it stands and must outlive its use here, as just a pointer is
    // kept. Resetting the rest lets the same object be opened again.
    m_source = &source;
    m_streamId = streamId;
    m_payload.clear();
    m_used = 0;
    m_ended = false;
    m_damaged = false;
    m_delivered = 0;
    uint8_t code[4];
    if (!readExactly(code, 4) || code[0] != 0 || code[1] != 0 || code[2] != 1 || code[3] != 0xBA ||
        !skipPackHeader())
        return false;
    // Buffers the first packet of the wanted stream, so peek has data as soon as open succeeds.
    return nextPacket() == Next::Packet;
}

int32_t mpegsplitstream::read(void* buffer, int32_t count)
{
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t done = 0;
    // One call can span packets: with payloads of 2000 bytes, a request for 3000 takes the first
    // whole and 1000 bytes of the second.
    while (done < count) {
        if (m_used == m_payload.size()) {
            if (m_ended)
                break;
            const Next next = nextPacket();
            if (next != Next::Packet) {
                m_ended = true;
                m_damaged = next == Next::Damaged;
                break;
            }
        }
        const size_t piece = std::min(m_payload.size() - m_used, static_cast<size_t>(count - done));
        std::memcpy(out + done, m_payload.data() + m_used, piece);
        m_used += piece;
        done += static_cast<int32_t>(piece);
    }
    // Damage is reported, not taken for the end of the data.
    if (m_damaged)
        return -1;
    // Not reached after damage, so bytes copied earlier in the failing call are not counted. The
    // flag stays set until the next open, and later reads return -1 as well.
    m_delivered += done;
    return done;
}

int32_t mpegsplitstream::peek(void* buffer, int32_t count)
{
    // Within the packet at hand: enough for the decoder's look at a header.
    const size_t piece = std::min(m_payload.size() - m_used, static_cast<size_t>(std::max(count, 0)));
    std::memcpy(buffer, m_payload.data() + m_used, piece);
    return static_cast<int32_t>(piece);
}

// Payloads already passed are not kept, so there is no way back. SeekSource asks canseek first and
// refuses before calling this.
int64_t mpegsplitstream::seek(int64_t)
{
    return -1;
}

bool mpegsplitstream::readExactly(uint8_t* buffer, int32_t count)
{
    // A short read and a failed one both count as failure. A count of 0 succeeds when the source
    // returns 0 for it, which packs without stuffing and packets of length 0 rely on.
    return m_source->read(buffer, count) == count;
}

// MPEG-2 packs carry 10 bytes after the start code and up to 7 stuffing bytes, MPEG-1 packs 8.
bool mpegsplitstream::skipPackHeader()
{
    uint8_t pack[10];
    if (!readExactly(pack, 1))
        return false;
    // The top bits of the first byte tell the two forms apart: 01 for MPEG-2, 0010 for MPEG-1.
    // Exactly the header must be consumed, since nextPacket expects a start code right after it.
    if ((pack[0] & 0xC0) == 0x40) {
        if (!readExactly(pack + 1, 9))
            return false;
        uint8_t stuffing[7];
        // The low three bits of the last byte count the stuffing: 0xFB means 3 more bytes.
        const int32_t count = pack[9] & 7;
        return readExactly(stuffing, count);
    }
    if ((pack[0] & 0xF0) == 0x20)
        return readExactly(pack + 1, 7);
    return false;
}

// Goes from start code to start code until a packet of the wanted stream has payload. It does not
// search for a lost start code, so the source must stand exactly on one. The old payload is
// replaced, so callers use it up first.
mpegsplitstream::Next mpegsplitstream::nextPacket()
{
    std::vector<uint8_t> packet;
    for (;;) {
        uint8_t code[4];
        const int32_t got = m_source->read(code, 4);
        // Running out of bytes between packets is a normal end, even without an end code. One to
        // three bytes, or a failed read, is damage.
        if (got == 0)
            return Next::End;
        if (got < 4 || code[0] != 0 || code[1] != 0 || code[2] != 1)
            return Next::Damaged;
        if (code[3] == 0xB9) // end code
            return Next::End;
        if (code[3] == 0xBA) {
            if (!skipPackHeader())
                return Next::Damaged;
            continue;
        }
        // Codes below 0xBB carry no packet length, so there would be no telling where to go on.
        if (code[3] < 0xBB)
            return Next::Damaged;
        // System headers, padding and other streams carry a length, as the audio packets do.
        uint8_t size[2];
        if (!readExactly(size, 2))
            return Next::Damaged;
        // High byte first: 0x07 0xEC is 7 x 256 + 236 = 2028. Packets of other streams are read in
        // full as well, so the source need not be able to seek.
        const int32_t length = size[0] << 8 | size[1];
        packet.resize(static_cast<size_t>(length));
        if (!readExactly(packet.data(), length))
            return Next::Damaged;
        if (code[3] != m_streamId)
            continue;

        int32_t header = 0;
        // Top bits 10 mark an MPEG-2 packet, which no MPEG-1 header form accepted below starts
        // with. Its third byte counts the header bytes that follow: a 5 there puts the payload at
        // 8.
        if (length >= 3 && (packet[0] & 0xC0) == 0x80) {
            header = 3 + packet[2];
        } else {
            // MPEG-1: stuffing, the buffer size, then the time stamps or the byte 0x0F.
            int32_t stuffing = 0;
            // For example, two bytes 0xFF, then 0x60 0x20, then 0x21 with four more time stamp
            // bytes give 2 + 2 + 5 = 9 header bytes.
            while (header < length && packet[header] == 0xFF && stuffing < 16) {
                ++header;
                ++stuffing;
            }
            if (header < length && (packet[header] & 0xC0) == 0x40)
                header += 2;
            if (header < length) {
                const uint8_t flags = packet[header];
                if ((flags & 0xF0) == 0x20)
                    header += 5;
                else if ((flags & 0xF0) == 0x30)
                    header += 10;
                else if (flags == 0x0F)
                    header += 1;
                else
                    return Next::Damaged;
            }
        }
        // The steps above can move past the end of a short packet; this must be caught before the
        // payload is cut out.
        if (header > length)
            return Next::Damaged;
        // A packet of headers alone is passed over, so Packet means at least one byte and the loop
        // in read moves forward.
        if (header == length)
            continue;
        m_payload.assign(packet.begin() + header, packet.end());
        m_used = 0;
        return Next::Packet;
    }
}

// ---- ampegdecoder ----------------------------------------------------------------------------

namespace {

mpg123_ssize_t ReadSource(void* handle, void* buffer, size_t count)
{
    // The C library calls this, and no exception may pass through it; -1 tells it that the read
    // failed.
    try {
        return static_cast<binfile*>(handle)->read(
            buffer, static_cast<int32_t>(std::min<size_t>(count, std::numeric_limits<int32_t>::max())));
    } catch (...) {
        return -1;
    }
}

off_t SeekSource(void* handle, off_t offset, int whence)
{
    auto* source = static_cast<binfile*>(handle);
    try {
        if (!source->canseek())
            return -1;
        // Turns the offset into a position from the start, the one form binfile::seek takes. A
        // negative result is refused here, because abinfile would quietly move it to 0.
        int64_t target = offset;
        if (whence == SEEK_CUR)
            target += source->tell();
        else if (whence == SEEK_END)
            target += source->size();
        else if (whence != SEEK_SET)
            return -1;
        if (target < 0)
            return -1;
        return static_cast<off_t>(source->seek(target));
    } catch (...) {
        return -1;
    }
}

void InitializeLibrary()
{
    static std::once_flag once;
    // Several threads may create their first decoder at once; the others wait here until the
    // library is set up.
    std::call_once(once, [] { mpg123_init(); });
}

} // namespace

struct ampegdecoder::Handle
{
    mpg123_handle* decoder = nullptr;

    ~Handle()
    {
        if (decoder != nullptr) {
            mpg123_close(decoder);
            mpg123_delete(decoder);
        }
    }

    // Quiet, every decoded frame (no gapless trimming), 16-bit signed mono or stereo at any rate.
    bool Create()
    {
        InitializeLibrary();
        decoder = mpg123_new(nullptr, nullptr);
        if (decoder == nullptr)
            return false;
        mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        mpg123_param(decoder, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
        // Clears the accepted formats first, so that the loop below leaves 16-bit samples as the
        // one encoding the library can choose.
        mpg123_format_none(decoder);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        // The functions must be in place before mpg123_open_handle. With no cleanup function,
        // closing the decoder leaves the source to its owner.
        return mpg123_replace_reader_handle(decoder, ReadSource, SeekSource, nullptr) == MPG123_OK;
    }

    bool Open(binfile& source, long& rate, int& channels)
    {
        int encoding = 0;
        // Lets open use the handle again after readheader. mpg123_getformat then reads up to the
        // first frame, so success means that one was found.
        mpg123_close(decoder);
        return mpg123_open_handle(decoder, &source) == MPG123_OK &&
               mpg123_getformat(decoder, &rate, &channels, &encoding) == MPG123_OK && rate > 0 &&
               (channels == 1 || channels == 2);
    }
};

// Defined here because the unique_ptr member needs the complete Handle type to destroy it.
ampegdecoder::ampegdecoder() = default;
ampegdecoder::~ampegdecoder() = default;

bool ampegdecoder::readheader(binfile& source)
{
    m_handle = std::make_unique<Handle>();
    long rate = 0;
    int channels = 0;
    if (!m_handle->Create() || !m_handle->Open(source, rate, channels))
        return false;
    mpg123_frameinfo info{};
    if (mpg123_info(m_handle->decoder, &info) != MPG123_OK)
        return false;
    m_rate = static_cast<int32_t>(rate);
    m_channels = channels;
    int64_t sum = info.bitrate;
    int32_t frames = 1;
    // The first frame is already in the sum, so up to seven more are added. A source that cannot
    // seek skips this, since open could not return to the frames consumed.
    if (info.layer == 3 && source.canseek()) {
        while (frames < AveragedFrames && mpg123_framebyframe_next(m_handle->decoder) >= MPG123_OK &&
               mpg123_info(m_handle->decoder, &info) == MPG123_OK) {
            sum += info.bitrate;
            ++frames;
        }
    }
    // The library gives kilobits per second: one frame of 128 and seven of 160 make 1248 x 1000 /
    // 8 = 156000.
    m_bitrate = Clamp32(sum * 1000 / frames);
    return true;
}

bool ampegdecoder::open(binfile& source)
{
    m_ended = false;
    m_source = &source;
    // The handle comes from readheader, which must run first.
    if (!m_handle)
        return false;
    if (!source.canseek())
        return true; // decoding goes on from the frame the header came from
    long rate = 0;
    int channels = 0;
    source.seek(0);
    // The format must match what readheader found, as callers may already have taken the rate and
    // channels from it.
    return m_handle->Open(source, rate, channels) && rate == m_rate && channels == m_channels;
}

int32_t ampegdecoder::read(void* buffer, int32_t count)
{
    if (!m_handle || m_ended || count <= 0)
        return 0;
    // A call can succeed without giving bytes, for instance when it just reports a format. The
    // limit turns endless empty calls into -1.
    for (int32_t attempt = 0; attempt < MaxEmptyReads; ++attempt) {
        size_t done = 0;
        const int result = mpg123_read(m_handle->decoder, static_cast<unsigned char*>(buffer),
                                       static_cast<size_t>(count), &done);
        // The last bytes can arrive together with the end, so they are returned now and the flag
        // makes the next call return 0.
        if (result == MPG123_DONE) {
            m_ended = true;
            // The decoder takes a failed read for the end of the data.
            if (m_source != nullptr && m_source->isdamaged())
                return -1;
            return static_cast<int32_t>(done);
        }
        // The report alone is no error: if rate and channels are unchanged, decoding goes on.
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(m_handle->decoder, &rate, &channels, &encoding);
            // One buffer holds one rate and one channel layout.
            if (rate != m_rate || channels != m_channels)
                return -1;
        } else if (result != MPG123_OK) {
            return -1;
        }
        if (done > 0)
            return static_cast<int32_t>(done);
    }
    return -1;
}

} // namespace mp3dec
