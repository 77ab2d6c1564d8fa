// The in-memory stream: copy on write, growth by doubling.
#include "io/YMemoryStream.h"

#include <algorithm>
#include <cstring>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "core/YTranslate.h"

namespace {

// Keeps a stream's bytes in a shared block whose size is the capacity, with the used size and the
// position held apart from it. Write first makes the block the stream's own, then grows it through
// Reserve and copies at the position. Attach, SetSharedBlock and ShareFrom swap in another block
// and go back to the start. The other methods rely on the position lying between zero and the used
// size, and Seek and Reserve clamp to keep it there.
constexpr int64_t MaxCapacity = 0x7FFFFFFF;
// A first reservation this large is for a body whose size was known (a download kept in memory).
constexpr int64_t LargeBlock = 4 * 1024 * 1024;

[[noreturn]] void ThrowOutOfMemory()
{
    throw YException(YString::Empty, YTranslate(YString(CoreTexts::OutOfMemory), YString::Empty), 0);
}

} // namespace

YMemoryStream::YMemoryStream() : m_size(0), m_position(0) {}

YMemoryStream::~YMemoryStream() = default;

void YMemoryStream::Write(const void* data, int32_t count)
{
    if (count <= 0)
        return;
    // Overwriting inside the data needs no growth: with size 100 and position 40, 20 bytes need
    // 100, while 80 bytes need 120. The sum is taken in 64 bits so that it cannot wrap before the
    // limit is checked.
    int64_t needed = std::max<int64_t>(m_size, int64_t(m_position) + count);
    if (needed > MaxCapacity)
        ThrowOutOfMemory();
    m_block.MakeUnique();
    if (GetCapacity() < needed)
        Reserve(static_cast<int32_t>(needed));
    std::memcpy(m_block.GetWritableData() + m_position, data, static_cast<size_t>(count));
    m_position += count;
    m_size = std::max(m_size, m_position);
}

int32_t YMemoryStream::Read(void* buffer, int32_t count)
{
    count = std::min(count, m_size - m_position);
    if (count <= 0)
        return 0;
    std::memcpy(buffer, m_block.GetData() + m_position, static_cast<size_t>(count));
    m_position += count;
    return count;
}

// Returns 0 for a line ended by a line feed or by the end of the data, 1 when the buffer filled
// first, and 2 when nothing was left to read.
int32_t YMemoryStream::ReadLineToBuffer(char* buffer, int32_t size)
{
    if (m_position >= m_size) {
        if (size >= 1)
            buffer[0] = 0;
        return 2;
    }
    if (size <= 1) {
        if (size == 1)
            buffer[0] = 0;
        return 1;
    }
    const uint8_t* data = m_block.GetData();
    int32_t used = 0;
    while (m_position < m_size) {
        uint8_t byte = data[m_position++];
        if (byte == 10)
            break;
        if (byte == 13)
            continue;
        // Zero bytes are stored like any other.
        buffer[used++] = static_cast<char>(byte);
        // The last place is kept for the terminator, so a size of 4 takes three characters and the
        // next call goes on from there.
        if (size - used == 1) {
            buffer[used] = 0;
            return 1;
        }
    }
    buffer[used] = 0;
    return 0;
}

void YMemoryStream::Seek(int64_t offset, SeekOrigin origin)
{
    int64_t low = static_cast<int32_t>(offset);
    int64_t target = 0;
    switch (origin) {
    case FromStart:
        target = low;
        break;
    case FromCurrent:
        target = m_position + low;
        break;
    case FromEnd:
        target = m_size + low;
        break;
    default:
        ThrowInvalidSeekOrigin();
    }
    m_position = static_cast<int32_t>(std::clamp<int64_t>(target, 0, m_size));
}

void YMemoryStream::Attach(const void* data, int32_t length)
{
    length = std::max(length, 0);
    m_block = YSharedByteBlock::Borrow(data, length);
    m_size = length;
    m_position = 0;
}

void YMemoryStream::Clear()
{
    m_block = YSharedByteBlock();
    m_size = 0;
    m_position = 0;
}

void YMemoryStream::Reserve(int32_t capacity)
{
    capacity = std::max(capacity, 0);
    int64_t current = GetCapacity();
    if (capacity == current)
        return;
    int64_t grown = capacity;
    if (current != 0) {
        // Never shrinks; grows by doubling so that many small writes stay cheap.
        grown = current;
        // A capacity of 100 asked for 250 goes to 200, then 400. The 64-bit value lets the last
        // doubling pass the limit before it is cut back.
        while (grown < capacity)
            grown *= 2;
        grown = std::min(grown, MaxCapacity);
    }
    m_block.Resize(static_cast<int32_t>(grown));
    if (current == 0 && grown >= LargeBlock) {
        AdviseLargePages(m_block.GetWritableData(), grown);
    }
    // A request below the used size cuts the data, although the block keeps its length.
    m_size = std::min(m_size, capacity);
    m_position = std::min(m_position, capacity);
}

void YMemoryStream::Compact()
{
    if (m_size == 0) {
        Clear();
        return;
    }
    if (GetCapacity() != m_size)
        m_block.Resize(m_size);
}

void YMemoryStream::SetSharedBlock(const YSharedByteBlock& block)
{
    m_block = block;
    m_size = m_block.GetSize();
    m_position = 0;
}

void YMemoryStream::ShareFrom(const YMemoryStream& other)
{
    m_block = other.m_block;
    m_size = other.m_size;
    m_position = 0;
}
