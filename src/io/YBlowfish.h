// The Blowfish block cipher (16 rounds) on two 32-bit halves, with its key schedule for keys of
// 1 to 56 bytes. The cipher streams build on it.
#pragma once

#include <cstdint>

class YBlowfish
{
public:
    static constexpr int32_t PCount = 18;
    static constexpr int32_t MaxKeyBytes = 56;

    // The hexadecimal digits of pi that every key schedule starts from.
    static const uint32_t InitialP[PCount];
    static const uint32_t InitialS[4][256];

    // Starts as with an all-zero key of MaxKeyBytes bytes.
    YBlowfish() noexcept;

    // The key is taken cyclically as big-endian words; 1 to MaxKeyBytes bytes.
    void SetKey(const uint8_t* key, int32_t length) noexcept;
    void Encipher(uint32_t& left, uint32_t& right) const noexcept;
    void Decipher(uint32_t& left, uint32_t& right) const noexcept;

private:
    uint32_t Round(uint32_t half) const noexcept
    {
        return ((m_s[0][half >> 24] + m_s[1][(half >> 16) & 0xFF]) ^ m_s[2][(half >> 8) & 0xFF]) +
               m_s[3][half & 0xFF];
    }

    uint32_t m_p[PCount];
    uint32_t m_s[4][256];
};
