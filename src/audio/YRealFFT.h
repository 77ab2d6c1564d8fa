// The real FFT of one power-of-two size in the packed spectrum layout
// [R0, R(N/2), Re1, Im1, ..., Re(N/2-1), Im(N/2-1)], and the conjugate product of spectra.
#pragma once

#include <cstdint>
#include <vector>

class YRealFFT
{
public:
    static constexpr int32_t MaxSize = 65536;

    YRealFFT() = default;
    YRealFFT(const YRealFFT&) = delete;
    YRealFFT& operator=(const YRealFFT&) = delete;

    // Prepares the tables for N points; N equal to the current size changes nothing. Throws
    // YException when N is not a power of two from 1 to MaxSize, keeping the current size.
    void SetSize(int32_t n);
    int32_t GetSize() const noexcept { return m_size; }
    int32_t GetOrder() const noexcept { return m_order; }
    // The smallest power of two at or above n (1 for n <= 1); beyond MaxSize, a size that
    // SetSize refuses.
    static int32_t SizeAtLeast(int64_t n) noexcept;

    // In place over GetSize() floats; they allocate nothing. Forward is unscaled with e^(-i);
    // Inverse uses e^(+i), divides by N when DivideInverseByN is set and then multiplies by Scale.
    void Forward(float* data);
    void Inverse(float* data);

    bool DivideInverseByN = false;
    float Scale = 1.0f;

private:
    template <bool Inverse> void ComplexTransform(const float* data);

    int32_t m_size = 0;
    int32_t m_order = 0;
    // For the half-length complex transform of M = N/2 points: the gather order, the twiddles of
    // each butterfly stage of half-width h at [h, 2h), those of the real split step, and the work
    // buffer with the real and imaginary parts apart.
    std::vector<uint32_t> m_bitReverse;
    std::vector<float> m_stageCos, m_stageSin;
    std::vector<float> m_splitCos, m_splitSin;
    std::vector<float> m_re, m_im;
};

// out[k] = a[k] * conj(b[k]) over n interleaved complex values; out may be a or b.
void YMultiplyConjugate(float* out, const float* a, const float* b, int32_t n);
