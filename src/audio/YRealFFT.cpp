// The real transform of N points as a complex transform of N/2 points (even samples as real parts,
// odd ones as imaginary parts) with the split step that separates the two real spectra. The
// complex transform is a radix-2 decimation in time over split real and imaginary arrays. Its
// arithmetic does not depend on the processor flags: the four-float vectors below are ordinary
// per-element float operations, so every size gives the same bits on every path.
#include "audio/YRealFFT.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "audio/AudioTexts.h"
#include "audio/YVectorKernels.h"
#include "core/YException.h"
#include "core/YFormatter.h"

namespace {

using Vec4 = float __attribute__((vector_size(16)));

Vec4 Load(const float* p)
{
    Vec4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Store(float* p, Vec4 v)
{
    std::memcpy(p, &v, sizeof v);
}

bool IsValidSize(int32_t n)
{
    return n >= 1 && n <= YRealFFT::MaxSize && (n & (n - 1)) == 0;
}

// The first two stages at once, whose twiddles are 1 and -i (forward) or +i (inverse).
template <bool Inverse> void FirstStages(float* re, float* im, uint32_t m)
{
    if (m == 2) {
        const float r0 = re[0], i0 = im[0];
        re[0] = r0 + re[1];
        im[0] = i0 + im[1];
        re[1] = r0 - re[1];
        im[1] = i0 - im[1];
        return;
    }
    for (uint32_t s = 0; s < m; s += 4) {
        const float r0 = re[s] + re[s + 1], i0 = im[s] + im[s + 1];
        const float r1 = re[s] - re[s + 1], i1 = im[s] - im[s + 1];
        const float r2 = re[s + 2] + re[s + 3], i2 = im[s + 2] + im[s + 3];
        const float r3 = re[s + 2] - re[s + 3], i3 = im[s + 2] - im[s + 3];
        // The odd term of the second stage times -i (forward) or +i (inverse).
        const float tr = Inverse ? -i3 : i3, ti = Inverse ? r3 : -r3;
        re[s] = r0 + r2;
        im[s] = i0 + i2;
        re[s + 2] = r0 - r2;
        im[s + 2] = i0 - i2;
        re[s + 1] = r1 + tr;
        im[s + 1] = i1 + ti;
        re[s + 3] = r1 - tr;
        im[s + 3] = i1 - ti;
    }
}

// One butterfly stage of half-width h (4 or more) with the twiddles e^(-i pi j / h), conjugated
// for the inverse.
template <bool Inverse>
void Stage(float* re, float* im, uint32_t m, uint32_t h, const float* cosines, const float* sines)
{
    for (uint32_t s = 0; s < m; s += 2 * h) {
        float* ar = re + s;
        float* ai = im + s;
        float* br = ar + h;
        float* bi = ai + h;
        for (uint32_t j = 0; j < h; j += 4) {
            const Vec4 c = Load(cosines + j), sn = Load(sines + j);
            const Vec4 xr = Load(br + j), xi = Load(bi + j);
            const Vec4 tr = Inverse ? xr * c - xi * sn : xr * c + xi * sn;
            const Vec4 ti = Inverse ? xi * c + xr * sn : xi * c - xr * sn;
            const Vec4 yr = Load(ar + j), yi = Load(ai + j);
            Store(ar + j, yr + tr);
            Store(ai + j, yi + ti);
            Store(br + j, yr - tr);
            Store(bi + j, yi - ti);
        }
    }
}

} // namespace

int32_t YRealFFT::SizeAtLeast(int64_t n) noexcept
{
    int32_t size = 1;
    while (size < n && size <= MaxSize) {
        size *= 2;
    }
    return size;
}

void YRealFFT::SetSize(int32_t n)
{
    if (n == m_size) {
        return;
    }
    if (!IsValidSize(n)) {
        throw YException(YString(), (YFormatter(AudioTexts::InvalidFFTSize) << n).ToString(), 0);
    }
    const uint32_t m = uint32_t(n) / 2;
    int32_t order = 0;
    while ((int32_t(1) << order) < n) {
        ++order;
    }
    std::vector<uint32_t> bitReverse(m);
    std::vector<float> stageCos(m), stageSin(m);
    std::vector<float> splitCos(m / 2 + 1), splitSin(m / 2 + 1);
    const int32_t halfOrder = order - 1;
    for (uint32_t i = 0; i < m; ++i) {
        uint32_t reversed = 0;
        for (int32_t bit = 0; bit < halfOrder; ++bit) {
            reversed |= ((i >> bit) & 1u) << (halfOrder - 1 - bit);
        }
        bitReverse[i] = reversed;
    }
    for (uint32_t h = 1; h < m; h *= 2) {
        for (uint32_t j = 0; j < h; ++j) {
            const double angle = std::numbers::pi * double(j) / double(h);
            stageCos[h + j] = float(std::cos(angle));
            stageSin[h + j] = float(std::sin(angle));
        }
    }
    for (uint32_t k = 0; k < splitCos.size(); ++k) {
        const double angle = 2.0 * std::numbers::pi * double(k) / double(n);
        splitCos[k] = float(std::cos(angle));
        splitSin[k] = float(std::sin(angle));
    }
    m_re.assign(m, 0.0f);
    m_im.assign(m, 0.0f);
    m_bitReverse = std::move(bitReverse);
    m_stageCos = std::move(stageCos);
    m_stageSin = std::move(stageSin);
    m_splitCos = std::move(splitCos);
    m_splitSin = std::move(splitSin);
    m_order = order;
    m_size = n;
}

// The complex transform of the N/2 interleaved values of data into the work buffer.
template <bool Inverse> void YRealFFT::ComplexTransform(const float* data)
{
    const uint32_t m = uint32_t(m_size) / 2;
    float* re = m_re.data();
    float* im = m_im.data();
    for (uint32_t i = 0; i < m; ++i) {
        const uint32_t from = 2 * m_bitReverse[i];
        re[i] = data[from];
        im[i] = data[from + 1];
    }
    FirstStages<Inverse>(re, im, m);
    for (uint32_t h = 4; h < m; h *= 2) {
        Stage<Inverse>(re, im, m, h, m_stageCos.data() + h, m_stageSin.data() + h);
    }
}

void YRealFFT::Forward(float* data)
{
    if (m_size <= 2) {
        if (m_size == 2) {
            const float x0 = data[0], x1 = data[1];
            data[0] = x0 + x1;
            data[1] = x0 - x1;
        }
        return;
    }
    const uint32_t m = uint32_t(m_size) / 2;
    ComplexTransform<false>(data);
    const float* re = m_re.data();
    const float* im = m_im.data();

    // Z = E + iO with E, O the spectra of the even and odd samples: E[k] = (Z[k] + conj Z[M-k]) / 2,
    // O[k] = (Z[k] - conj Z[M-k]) / 2i, X[k] = E[k] + W^k O[k] and X[M-k] = conj(E[k] - W^k O[k]).
    data[0] = re[0] + im[0];
    data[1] = re[0] - im[0];
    for (uint32_t k = 1; k <= m / 2; ++k) {
        const uint32_t mk = m - k;
        const float er = 0.5f * (re[k] + re[mk]), ei = 0.5f * (im[k] - im[mk]);
        const float orr = 0.5f * (im[k] + im[mk]), oi = 0.5f * (re[mk] - re[k]);
        const float c = m_splitCos[k], s = m_splitSin[k];
        const float wr = orr * c + oi * s, wi = oi * c - orr * s;
        data[2 * k] = er + wr;
        data[2 * k + 1] = ei + wi;
        if (mk != k) {
            data[2 * mk] = er - wr;
            data[2 * mk + 1] = wi - ei;
        }
    }
}

void YRealFFT::Inverse(float* data)
{
    const float divisor = DivideInverseByN ? 1.0f / float(m_size) : 1.0f;
    if (m_size == 2) {
        const float x0 = data[0], x1 = data[1];
        data[0] = (x0 + x1) * divisor;
        data[1] = (x0 - x1) * divisor;
    } else if (m_size > 2) {
        // Rebuilds Z[k] = Fe[k] + i Fo[k] with Fe[k] = X[k] + conj X[M-k] (twice the even samples'
        // spectrum) and Fo[k] = (X[k] - conj X[M-k]) W^-k (twice the odd samples'), in place.
        const uint32_t m = uint32_t(m_size) / 2;
        const float x0 = data[0], xm = data[1];
        data[0] = x0 + xm;
        data[1] = x0 - xm;
        for (uint32_t k = 1; k <= m / 2; ++k) {
            const uint32_t mk = m - k;
            const float ar = data[2 * k], ai = data[2 * k + 1];
            const float br = data[2 * mk], bi = data[2 * mk + 1];
            const float fer = ar + br, fei = ai - bi;
            const float dr = ar - br, di = ai + bi;
            const float c = m_splitCos[k], s = m_splitSin[k];
            const float fr = dr * c - di * s, fi = dr * s + di * c;
            data[2 * k] = fer - fi;
            data[2 * k + 1] = fei + fr;
            if (mk != k) {
                data[2 * mk] = fer + fi;
                data[2 * mk + 1] = fr - fei;
            }
        }
        ComplexTransform<true>(data);
        const float* re = m_re.data();
        const float* im = m_im.data();
        for (uint32_t i = 0; i < m; ++i) {
            data[2 * i] = re[i] * divisor;
            data[2 * i + 1] = im[i] * divisor;
        }
    }
    if (!(std::fabs(Scale - 1.0f) < 1e-20f)) {
        YVectorScale(data, m_size, Scale);
    }
}

void YMultiplyConjugate(float* out, const float* a, const float* b, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) {
        const float ar = a[2 * k], ai = a[2 * k + 1], br = b[2 * k], bi = b[2 * k + 1];
        out[2 * k] = ar * br + ai * bi;
        out[2 * k + 1] = ai * br - ar * bi;
    }
}
