// The MPEG audio decoder kit as the MPEG reader uses it: byte sources (a stream, a window on a
// source, the audio of a program stream) and a decoder that delivers 16-bit interleaved PCM.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class YStream;

namespace mp3dec {

// A source of bytes. Positions count from the source's start.
class binfile
{
public:
    virtual ~binfile();
    // Fewer bytes than asked only at the end; -1 when the source is damaged.
    virtual int32_t read(void* buffer, int32_t count) = 0;
    // Reads without moving.
    virtual int32_t peek(void* buffer, int32_t count) = 0;
    // Moves to a position from the start and gives the new position.
    virtual int64_t seek(int64_t position) = 0;
    virtual int64_t tell() = 0;
    // -1 when unknown.
    virtual int64_t size() = 0;
    virtual bool canseek() = 0;
    // True once the source met damage that it reported as a failed read.
    virtual bool isdamaged() const { return false; }
};

// A stream opened for reading, with the size it had when the source was made.
class binfileYStream final : public binfile
{
public:
    explicit binfileYStream(YStream& stream);
    int32_t read(void* buffer, int32_t count) override;
    int32_t peek(void* buffer, int32_t count) override;
    int64_t seek(int64_t position) override;
    int64_t tell() override;
    int64_t size() override { return m_size; }
    bool canseek() override { return m_canSeek; }

private:
    YStream& m_stream;
    int64_t m_size;
    bool m_canSeek;
};

// The bytes [start, end) of another source, which it moves to start.
class abinfile final : public binfile
{
public:
    abinfile(binfile& source, int64_t start, int64_t end);
    int32_t read(void* buffer, int32_t count) override;
    int32_t peek(void* buffer, int32_t count) override;
    int64_t seek(int64_t position) override;
    int64_t tell() override { return m_position; }
    int64_t size() override { return m_end - m_start; }
    bool canseek() override { return m_source.canseek(); }

private:
    binfile& m_source;
    int64_t m_start;
    int64_t m_end;
    int64_t m_position;
};

// The payload of one audio stream's packets in an MPEG-1 or MPEG-2 program stream; reads only
// forward.
class mpegsplitstream final : public binfile
{
public:
    // False unless the source starts with a pack header and holds a packet of the stream.
    bool open(binfile& source, int32_t streamId);
    int32_t read(void* buffer, int32_t count) override;
    int32_t peek(void* buffer, int32_t count) override;
    int64_t seek(int64_t position) override;
    int64_t tell() override { return m_delivered; }
    int64_t size() override { return -1; }
    bool canseek() override { return false; }
    bool isdamaged() const override { return m_damaged; }

private:
    enum class Next
    {
        Packet,
        End,
        Damaged,
    };

    Next nextPacket();
    bool skipPackHeader();
    bool readExactly(uint8_t* buffer, int32_t count);

    binfile* m_source = nullptr;
    int32_t m_streamId = 0;
    std::vector<uint8_t> m_payload;
    size_t m_used = 0;
    bool m_ended = false;
    bool m_damaged = false;
    int64_t m_delivered = 0;
};

// Decodes MPEG audio layers I to III of a source into 16-bit signed interleaved PCM.
class ampegdecoder
{
public:
    ampegdecoder();
    ~ampegdecoder();
    ampegdecoder(const ampegdecoder&) = delete;
    ampegdecoder& operator=(const ampegdecoder&) = delete;

    // Reads the first frame header: sample rate, stereo or not and the bit rate; for Layer III on
    // a seekable source the bit rate is the average of the first eight frames.
    bool readheader(binfile& source);
    // Starts decoding at the start of the source (a source that cannot seek goes on from the
    // header already read).
    bool open(binfile& source);
    // Up to count bytes of PCM; 0 at the end, -1 on a damaged source or a change of format.
    int32_t read(void* buffer, int32_t count);

    int32_t getrate() const { return m_rate; }
    bool isstereo() const { return m_channels == 2; }
    // Bits per second; 0 for free-format streams.
    int32_t getbitrate() const { return m_bitrate; }

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    binfile* m_source = nullptr;
    int32_t m_rate = 0;
    int32_t m_channels = 0;
    int32_t m_bitrate = 0;
    bool m_ended = false;
};

} // namespace mp3dec
