// Blowfish as published by its author in 1993.
#include "io/YBlowfish.h"

#include <cstring>
#include <utility>

// Enciphers and deciphers 64-bit blocks as two halves, using tables that depend on the key. SetKey
// rebuilds both tables from the initial ones, so nothing of an earlier key remains, and runs
// Encipher on the half-built tables to finish them. Afterwards Encipher and Decipher only read
// them.
YBlowfish::YBlowfish() noexcept
{
    const uint8_t zeros[MaxKeyBytes] = {};
    SetKey(zeros, MaxKeyBytes);
}

void YBlowfish::SetKey(const uint8_t* key, int32_t length) noexcept
{
    std::memcpy(m_p, InitialP, sizeof(m_p));
    std::memcpy(m_s, InitialS, sizeof(m_s));
    int32_t at = 0;
    for (uint32_t& word : m_p) {
        uint32_t keyWord = 0;
        for (int32_t i = 0; i < 4; ++i) {
            keyWord = (keyWord << 8) | key[at];
            // Wraps round the key: 3 bytes fill the first word with bytes 0, 1, 2, 0 and the next
            // with 1, 2, 0, 1.
            at = at + 1 < length ? at + 1 : 0;
        }
        word ^= keyWord;
    }
    // The all-zero block, enciphered again and again, replaces the tables in order.
    uint32_t left = 0;
    uint32_t right = 0;
    for (int32_t i = 0; i < PCount; i += 2) {
        Encipher(left, right);
        m_p[i] = left;
        m_p[i + 1] = right;
    }
    for (auto& box : m_s) {
        for (int32_t i = 0; i < 256; i += 2) {
            Encipher(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

void YBlowfish::Encipher(uint32_t& left, uint32_t& right) const noexcept
{
    uint32_t l = left;
    uint32_t r = right;
    for (int32_t i = 0; i < 16; ++i) {
        l ^= m_p[i];
        r ^= Round(l);
        std::swap(l, r);
    }
    // Undoes the swap of the last round before the two remaining subkeys are applied.
    std::swap(l, r);
    r ^= m_p[16];
    l ^= m_p[17];
    left = l;
    right = r;
}

void YBlowfish::Decipher(uint32_t& left, uint32_t& right) const noexcept
{
    uint32_t l = left;
    uint32_t r = right;
    for (int32_t i = 17; i > 1; --i) {
        l ^= m_p[i];
        r ^= Round(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= m_p[1];
    l ^= m_p[0];
    left = l;
    right = r;
}
