// RIPEMD-160 as its authors published it: two parallel lines of five rounds over each block.
#include "io/YRIPEMDStream.h"

#include <cstring>

namespace {

// Computes a 20-byte digest over data that arrive in 64-byte blocks. ProcessBlock mixes one block
// into the five words of m_state and adds 64 to m_byteCount, while the bytes of an unfinished
// block wait in m_block, counted by m_fill. Finish pads that remainder and runs the last one or
// two blocks; GetDigest then writes out the state. GetDigest does no padding itself, so it must
// come after Finish, and a new message needs Reset first.
constexpr uint32_t InitialState[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};

// Message word order and rotations of the left and the right line.
constexpr uint8_t LeftWord[80] = {0,  1, 2,  3, 4,  5,  6, 7,  8, 9,  10, 11, 12, 13, 14, 15, 7,  4,  13, 1,
                                  10, 6, 15, 3, 12, 0,  9, 5,  2, 14, 11, 8,  3,  10, 14, 4,  9,  15, 8,  1,
                                  2,  7, 0,  6, 13, 11, 5, 12, 1, 9,  11, 10, 0,  8,  12, 4,  13, 3,  7,  15,
                                  14, 5, 6,  2, 4,  0,  5, 9,  7, 12, 2,  10, 14, 1,  3,  8,  11, 6,  15, 13};
constexpr uint8_t RightWord[80] = {
    5,  14, 7, 0,  9, 2,  11, 4, 13, 6,  15, 8,  1,  10, 3, 12, 6, 11, 3, 7, 0,  13, 5, 10, 14, 15, 8,
    12, 4,  9, 1,  2, 15, 5,  1, 3,  7,  14, 6,  9,  11, 8, 12, 2, 10, 0, 4, 13, 8,  6, 4,  1,  3,  11,
    15, 0,  5, 12, 2, 13, 9,  7, 10, 14, 12, 15, 10, 4,  1, 5,  8, 7,  6, 2, 13, 14, 0, 3,  9,  11};
constexpr uint8_t LeftShift[80] = {
    11, 14, 15, 12, 5,  8,  7,  9, 11, 13, 14, 15, 6,  7,  9, 8,  7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15,
    9,  11, 7,  13, 12, 11, 13, 6, 7,  14, 9,  13, 15, 14, 8, 13, 6,  5,  12, 7,  5,  11, 12, 14, 15, 14, 15,
    9,  8,  9,  14, 5,  6,  8,  6, 5,  12, 9,  15, 5,  11, 6, 8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr uint8_t RightShift[80] = {
    8, 9,  9,  11, 13, 15, 15, 5,  7,  7, 8, 11, 14, 14, 12, 6, 9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12,
    7, 6,  15, 13, 11, 9,  7,  15, 11, 8, 6, 6,  14, 12, 13, 5, 14, 13, 13, 7,  5,  15, 5,  8,  11, 14, 14,
    6, 14, 6,  9,  12, 9,  12, 5,  15, 8, 8, 5,  12, 9,  12, 5, 14, 6,  8,  13, 6,  5,  15, 13, 11, 11};
constexpr uint32_t LeftConstant[5] = {0x00000000u, 0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xA953FD4Eu};
constexpr uint32_t RightConstant[5] = {0x50A28BE6u, 0x5C4DD124u, 0x6D703EF3u, 0x7A6D76E9u, 0x00000000u};

// n must lie between 1 and 31, since a shift by 32 is undefined for a 32-bit word. The tables hold
// 5 to 15, and the fixed rotation is 10.
inline uint32_t Rotate(uint32_t x, int n) noexcept
{
    return (x << n) | (x >> (32 - n));
}

// The five boolean functions; the right line uses them in reverse order.
inline uint32_t Function(int round, uint32_t x, uint32_t y, uint32_t z) noexcept
{
    switch (round) {
    case 0:
        return x ^ y ^ z;
    case 1:
        return (x & y) | (~x & z);
    case 2:
        return (x | ~y) ^ z;
    case 3:
        return (x & z) | (y & ~z);
    default:
        return x ^ (y | ~z);
    }
}

void StoreLittle32(uint8_t* p, uint32_t value) noexcept
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

YRIPEMDStream::YRIPEMDStream() : m_state{}, m_byteCount(0)
{
    SetBlockSize(64);
    YRIPEMDStream::Reset();
}

void YRIPEMDStream::Reset()
{
    YHashStream::Reset();
    std::memcpy(m_state, InitialState, sizeof m_state);
    m_byteCount = 0;
}

void YRIPEMDStream::ProcessBlock(const uint8_t* block)
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<uint32_t>(block[4 * i]) | (static_cast<uint32_t>(block[4 * i + 1]) << 8) |
               (static_cast<uint32_t>(block[4 * i + 2]) << 16) |
               (static_cast<uint32_t>(block[4 * i + 3]) << 24);
    uint32_t al = m_state[0], bl = m_state[1], cl = m_state[2], dl = m_state[3], el = m_state[4];
    uint32_t ar = al, br = bl, cr = cl, dr = dl, er = el;
    for (int j = 0; j < 80; ++j) {
        const int round = j / 16;
        // Step j = 17 is in round 1: it takes word LeftWord[17] = 4, adds LeftConstant[1] and
        // rotates by LeftShift[17] = 6. The sums must wrap modulo 2^32, as unsigned ones do.
        uint32_t t =
            Rotate(al + Function(round, bl, cl, dl) + x[LeftWord[j]] + LeftConstant[round], LeftShift[j]) +
            el;
        // t already holds the new value, so the words can move one place along; in another order
        // an old word would be overwritten before it is passed on.
        al = el;
        el = dl;
        dl = Rotate(cl, 10);
        cl = bl;
        bl = t;
        t = Rotate(ar + Function(4 - round, br, cr, dr) + x[RightWord[j]] + RightConstant[round],
                   RightShift[j]) +
            er;
        ar = er;
        er = dr;
        dr = Rotate(cr, 10);
        cr = br;
        br = t;
    }
    // Each new state word is a neighbouring old one plus one word from each line. The old
    // m_state[0] is still needed for m_state[4], so its successor waits in t.
    const uint32_t t = m_state[1] + cl + dr;
    m_state[1] = m_state[2] + dl + er;
    m_state[2] = m_state[3] + el + ar;
    m_state[3] = m_state[4] + al + br;
    m_state[4] = m_state[0] + bl + cr;
    m_state[0] = t;
    m_byteCount += 64;
}

void YRIPEMDStream::Finish()
{
    // The length is taken before the padding, because ProcessBlock adds 64 to m_byteCount. For 3
    // bytes after one whole block it is (64 + 3) * 8 = 536 bits.
    const uint64_t bits = (m_byteCount + static_cast<uint64_t>(m_fill)) * 8;
    uint8_t* block = m_block.get();
    block[m_fill++] = 0x80;
    // The final 8 bytes of the last block hold the length. With 55 bytes waiting the marker makes
    // 56 and one block is enough; with 56 it makes 57, so this block is zero-filled and processed,
    // and the length goes into a second one.
    if (m_fill > 56) {
        std::memset(block + m_fill, 0, static_cast<size_t>(64 - m_fill));
        ProcessBlock(block);
        m_fill = 0;
    }
    std::memset(block + m_fill, 0, static_cast<size_t>(56 - m_fill));
    for (int i = 0; i < 8; ++i)
        block[56 + i] = static_cast<uint8_t>(bits >> (8 * i));
    ProcessBlock(block);
    m_fill = 0;
}

void YRIPEMDStream::GetDigest(YStream& target) const
{
    uint8_t digest[DigestSize];
    for (int i = 0; i < 5; ++i)
        StoreLittle32(digest + 4 * i, m_state[i]);
    target.Write(digest, DigestSize);
}
