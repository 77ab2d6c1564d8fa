// MD5 as RFC 1321 defines it, with whole blocks taken straight from the caller's data.
#include "io/YMD5Stream.h"

#include <cstring>

namespace {

// Computes MD5 over data that arrive in pieces of any length. Write counts the bits, keeps an
// incomplete 64-byte block in m_buffer and hands each full block to Transform, which mixes it into
// the four state words. Finish sends padding and message length through Write as well, after which
// the digest can be taken from the state. Reset is needed before the same object hashes another
// message. Only seed 0 gives standard MD5; another seed changes the starting state.
constexpr uint32_t InitialState[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
// Multipliers of the seeded variant, one per state word (odd, so every seed gives its own state).
constexpr uint32_t SeedMultipliers[4] = {0x9E3779B1u, 0x85EBCA77u, 0xC2B2AE3Du, 0x27D4EB2Fu};

// Built from shifts, so neither the host's byte order nor the pointer's alignment matters: 01 02
// 00 00 gives 0x0201 = 513.
inline uint32_t LoadLittle32(const uint8_t* p) noexcept
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void StoreLittle32(uint8_t* p, uint32_t value) noexcept
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}

// Needs n from 1 to 31, since n = 0 would shift by 32, which is undefined. Rotating 0x80000001 by
// 4 gives 0x00000018.
inline uint32_t Rotate(uint32_t x, int n) noexcept
{
    return (x << n) | (x >> (32 - n));
}

// Takes the bit of y where x has a 1 and the bit of z where it has a 0, without needing a NOT.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) noexcept
{
    return z ^ (x & (y ^ z));
}
// The same selection steered by z: x where z has a 1, otherwise y.
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) noexcept
{
    return y ^ (z & (x ^ y));
}
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) noexcept
{
    return x ^ y ^ z;
}
// Flips the bits of y where x has a 1 or z has a 0.
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) noexcept
{
    return y ^ (x | ~z);
}

// Callers rotate the order of the four variables instead of moving values between them. It expands
// to two statements, so it must not be the body of an if or loop without braces.
#define Y_MD5_STEP(f, a, b, c, d, x, t, s)                                                                   \
    a += f(b, c, d) + (x) + (t);                                                                             \
    a = Rotate(a, s) + b;

} // namespace

YMD5Stream::YMD5Stream(uint32_t seed) noexcept : m_seed(seed), m_bitCount(0), m_state{}, m_buffer{}
{
    YMD5Stream::Reset();
}

void YMD5Stream::Reset()
{
    YHashStream::Reset();
    m_bitCount = 0;
    // Wraps modulo 2^32: seed 1 makes the first word 0x67452301 + 0x9E3779B1 = 0x057C9CB2.
    for (int i = 0; i < 4; ++i)
        m_state[i] = InitialState[i] + m_seed * SeedMultipliers[i];
}

void YMD5Stream::Write(const void* data, int32_t count)
{
    if (count <= 0)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t rest = static_cast<size_t>(count);
    // Read before the count grows, as it tells how full m_buffer is: after 70 bytes the count is
    // 560 bits, and 70 & 63 = 6 bytes are waiting.
    size_t used = static_cast<size_t>((m_bitCount >> 3) & 63);
    m_bitCount += static_cast<uint64_t>(rest) << 3;
    if (used > 0) {
        const size_t part = 64 - used;
        // Still no full block, so the bytes only join the waiting ones.
        if (rest < part) {
            std::memcpy(m_buffer + used, bytes, rest);
            return;
        }
        std::memcpy(m_buffer + used, bytes, part);
        Transform(m_buffer);
        bytes += part;
        rest -= part;
    }
    // The buffer is empty from here on, so the remainder can go to its start. With 6 bytes
    // waiting, a write of 130 uses 58 to fill the block, hashes 64 directly and keeps 8.
    for (; rest >= 64; bytes += 64, rest -= 64)
        Transform(bytes);
    if (rest > 0)
        std::memcpy(m_buffer, bytes, rest);
}

void YMD5Stream::Finish()
{
    // Saved before the padding is written, because Write adds the padding to m_bitCount too.
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<uint8_t>(m_bitCount >> (8 * i));
    static const uint8_t padding[64] = {0x80};
    const size_t used = static_cast<size_t>((m_bitCount >> 3) & 63);
    // Fills up to 56 bytes modulo 64, leaving room for the 8 length bytes: 3 used bytes need 53,
    // while 60 need 60 and run into another block. The result lies between 1 and 64, so the 0x80
    // byte is always written and the array is long enough.
    const size_t padLength = used < 56 ? 56 - used : 120 - used;
    Write(padding, static_cast<int32_t>(padLength));
    // Completes the last block, so Write transforms it at once and nothing stays buffered. A
    // second Finish would hash more padding and change the digest.
    Write(length, 8);
}

// Copies the state as it stands; before Finish, bytes still in m_buffer are not part of it.
void YMD5Stream::GetDigestBytes(uint8_t (&digest)[DigestSize]) const noexcept
{
    for (int i = 0; i < 4; ++i)
        StoreLittle32(digest + 4 * i, m_state[i]);
}

void YMD5Stream::GetDigest(YStream& target) const
{
    uint8_t digest[DigestSize];
    GetDigestBytes(digest);
    target.Write(digest, DigestSize);
}

// A count of zero or less gives the digest of the empty message, and the data pointer is then not
// read.
YString YMD5Stream::HashBufferToText(const void* data, int32_t count)
{
    YMD5Stream stream(0);
    stream.Write(data, count);
    stream.Finish();
    return stream.GetDigestText();
}

// Reads exactly 64 bytes from the block, which may be m_buffer or the caller's own memory.
void YMD5Stream::Transform(const uint8_t* block) noexcept
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = LoadLittle32(block + 4 * i);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];

    // Four rounds of 16 steps, each using every word once. For step i from 0 the word is i, then 1
    // + 5i, 5 + 3i and 7i modulo 16; i = 3 gives words 3, 0, 14 and 5. The order of steps matters,
    // as each one uses the result of the step before.
    Y_MD5_STEP(F, a, b, c, d, x[0], 0xd76aa478, 7)
    Y_MD5_STEP(F, d, a, b, c, x[1], 0xe8c7b756, 12)
    Y_MD5_STEP(F, c, d, a, b, x[2], 0x242070db, 17)
    Y_MD5_STEP(F, b, c, d, a, x[3], 0xc1bdceee, 22)
    Y_MD5_STEP(F, a, b, c, d, x[4], 0xf57c0faf, 7)
    Y_MD5_STEP(F, d, a, b, c, x[5], 0x4787c62a, 12)
    Y_MD5_STEP(F, c, d, a, b, x[6], 0xa8304613, 17)
    Y_MD5_STEP(F, b, c, d, a, x[7], 0xfd469501, 22)
    Y_MD5_STEP(F, a, b, c, d, x[8], 0x698098d8, 7)
    Y_MD5_STEP(F, d, a, b, c, x[9], 0x8b44f7af, 12)
    Y_MD5_STEP(F, c, d, a, b, x[10], 0xffff5bb1, 17)
    Y_MD5_STEP(F, b, c, d, a, x[11], 0x895cd7be, 22)
    Y_MD5_STEP(F, a, b, c, d, x[12], 0x6b901122, 7)
    Y_MD5_STEP(F, d, a, b, c, x[13], 0xfd987193, 12)
    Y_MD5_STEP(F, c, d, a, b, x[14], 0xa679438e, 17)
    Y_MD5_STEP(F, b, c, d, a, x[15], 0x49b40821, 22)

    Y_MD5_STEP(G, a, b, c, d, x[1], 0xf61e2562, 5)
    Y_MD5_STEP(G, d, a, b, c, x[6], 0xc040b340, 9)
    Y_MD5_STEP(G, c, d, a, b, x[11], 0x265e5a51, 14)
    Y_MD5_STEP(G, b, c, d, a, x[0], 0xe9b6c7aa, 20)
    Y_MD5_STEP(G, a, b, c, d, x[5], 0xd62f105d, 5)
    Y_MD5_STEP(G, d, a, b, c, x[10], 0x02441453, 9)
    Y_MD5_STEP(G, c, d, a, b, x[15], 0xd8a1e681, 14)
    Y_MD5_STEP(G, b, c, d, a, x[4], 0xe7d3fbc8, 20)
    Y_MD5_STEP(G, a, b, c, d, x[9], 0x21e1cde6, 5)
    Y_MD5_STEP(G, d, a, b, c, x[14], 0xc33707d6, 9)
    Y_MD5_STEP(G, c, d, a, b, x[3], 0xf4d50d87, 14)
    Y_MD5_STEP(G, b, c, d, a, x[8], 0x455a14ed, 20)
    Y_MD5_STEP(G, a, b, c, d, x[13], 0xa9e3e905, 5)
    Y_MD5_STEP(G, d, a, b, c, x[2], 0xfcefa3f8, 9)
    Y_MD5_STEP(G, c, d, a, b, x[7], 0x676f02d9, 14)
    Y_MD5_STEP(G, b, c, d, a, x[12], 0x8d2a4c8a, 20)

    Y_MD5_STEP(H, a, b, c, d, x[5], 0xfffa3942, 4)
    Y_MD5_STEP(H, d, a, b, c, x[8], 0x8771f681, 11)
    Y_MD5_STEP(H, c, d, a, b, x[11], 0x6d9d6122, 16)
    Y_MD5_STEP(H, b, c, d, a, x[14], 0xfde5380c, 23)
    Y_MD5_STEP(H, a, b, c, d, x[1], 0xa4beea44, 4)
    Y_MD5_STEP(H, d, a, b, c, x[4], 0x4bdecfa9, 11)
    Y_MD5_STEP(H, c, d, a, b, x[7], 0xf6bb4b60, 16)
    Y_MD5_STEP(H, b, c, d, a, x[10], 0xbebfbc70, 23)
    Y_MD5_STEP(H, a, b, c, d, x[13], 0x289b7ec6, 4)
    Y_MD5_STEP(H, d, a, b, c, x[0], 0xeaa127fa, 11)
    Y_MD5_STEP(H, c, d, a, b, x[3], 0xd4ef3085, 16)
    Y_MD5_STEP(H, b, c, d, a, x[6], 0x04881d05, 23)
    Y_MD5_STEP(H, a, b, c, d, x[9], 0xd9d4d039, 4)
    Y_MD5_STEP(H, d, a, b, c, x[12], 0xe6db99e5, 11)
    Y_MD5_STEP(H, c, d, a, b, x[15], 0x1fa27cf8, 16)
    Y_MD5_STEP(H, b, c, d, a, x[2], 0xc4ac5665, 23)

    Y_MD5_STEP(I, a, b, c, d, x[0], 0xf4292244, 6)
    Y_MD5_STEP(I, d, a, b, c, x[7], 0x432aff97, 10)
    Y_MD5_STEP(I, c, d, a, b, x[14], 0xab9423a7, 15)
    Y_MD5_STEP(I, b, c, d, a, x[5], 0xfc93a039, 21)
    Y_MD5_STEP(I, a, b, c, d, x[12], 0x655b59c3, 6)
    Y_MD5_STEP(I, d, a, b, c, x[3], 0x8f0ccc92, 10)
    Y_MD5_STEP(I, c, d, a, b, x[10], 0xffeff47d, 15)
    Y_MD5_STEP(I, b, c, d, a, x[1], 0x85845dd1, 21)
    Y_MD5_STEP(I, a, b, c, d, x[8], 0x6fa87e4f, 6)
    Y_MD5_STEP(I, d, a, b, c, x[15], 0xfe2ce6e0, 10)
    Y_MD5_STEP(I, c, d, a, b, x[6], 0xa3014314, 15)
    Y_MD5_STEP(I, b, c, d, a, x[13], 0x4e0811a1, 21)
    Y_MD5_STEP(I, a, b, c, d, x[4], 0xf7537e82, 6)
    Y_MD5_STEP(I, d, a, b, c, x[11], 0xbd3af235, 10)
    Y_MD5_STEP(I, c, d, a, b, x[2], 0x2ad7d2bb, 15)
    Y_MD5_STEP(I, b, c, d, a, x[9], 0xeb86d391, 21)

    m_state[0] += a;
    // The mixed words are added to the old state, not stored over it, so each block's result
    // carries on from all blocks before it.
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}
