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

Vec4 Reverse(Vec4 v)
{
    return __builtin_shufflevector(v, v, 3, 2, 1, 0);
}

// a0 b0 a1 b1 and a2 b2 a3 b3.
void StoreInterleaved(float* p, Vec4 a, Vec4 b)
{
    Store(p, __builtin_shufflevector(a, b, 0, 4, 1, 5));
    Store(p + 4, __builtin_shufflevector(a, b, 2, 6, 3, 7));
}

// The first two stages over four complex values taken in bit-reversed order, whose twiddles are
// 1 and -i (forward) or +i (inverse): the results in place order.
template <bool Inverse> void FirstTwoStages(const float* data, const uint32_t* order, float* re, float* im)
{
    const float* x0 = data + 2 * order[0];
    const float* x1 = data + 2 * order[1];
    const float* x2 = data + 2 * order[2];
    const float* x3 = data + 2 * order[3];
    const float r0 = x0[0] + x1[0], i0 = x0[1] + x1[1];
    const float r1 = x0[0] - x1[0], i1 = x0[1] - x1[1];
    const float r2 = x2[0] + x3[0], i2 = x2[1] + x3[1];
    const float r3 = x2[0] - x3[0], i3 = x2[1] - x3[1];
    // The odd term of the second stage times -i (forward) or +i (inverse).
    const float tr = Inverse ? -i3 : i3, ti = Inverse ? r3 : -r3;
    re[0] = r0 + r2;
    im[0] = i0 + i2;
    re[2] = r0 - r2;
    im[2] = i0 - i2;
    re[1] = r1 + tr;
    im[1] = i1 + ti;
    re[3] = r1 - tr;
    im[3] = i1 - ti;
}

// Rows to columns: afterwards a holds the first lanes of a, b, c and d, and so on.
void Transpose(Vec4& a, Vec4& b, Vec4& c, Vec4& d)
{
    const Vec4 t0 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const Vec4 t1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Vec4 t2 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const Vec4 t3 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    b = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    c = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    d = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// The first two stages of four blocks of four at once, one block per lane: order holds the
// bit-reversed indices of the sixteen values. Gives each block's four results in place order
// (re[b], im[b] for block b), with the arithmetic of FirstTwoStages.
template <bool Inverse>
void FirstTwoStagesOfFour(const float* data, const uint32_t* order, Vec4 re[4], Vec4 im[4])
{
    Vec4 xr[4], xi[4];
    for (int j = 0; j < 4; ++j) {
        const float* p0 = data + 2 * order[j];
        const float* p1 = data + 2 * order[4 + j];
        const float* p2 = data + 2 * order[8 + j];
        const float* p3 = data + 2 * order[12 + j];
        xr[j] = Vec4{p0[0], p1[0], p2[0], p3[0]};
        xi[j] = Vec4{p0[1], p1[1], p2[1], p3[1]};
    }
    const Vec4 r0 = xr[0] + xr[1], i0 = xi[0] + xi[1];
    const Vec4 r1 = xr[0] - xr[1], i1 = xi[0] - xi[1];
    const Vec4 r2 = xr[2] + xr[3], i2 = xi[2] + xi[3];
    const Vec4 r3 = xr[2] - xr[3], i3 = xi[2] - xi[3];
    const Vec4 tr = Inverse ? -i3 : i3, ti = Inverse ? r3 : -r3;
    re[0] = r0 + r2;
    im[0] = i0 + i2;
    re[1] = r1 + tr;
    im[1] = i1 + ti;
    re[2] = r0 - r2;
    im[2] = i0 - i2;
    re[3] = r1 - tr;
    im[3] = i1 - ti;
    Transpose(re[0], re[1], re[2], re[3]);
    Transpose(im[0], im[1], im[2], im[3]);
}

// The gather of the interleaved values in bit-reversed order with the first two stages.
template <bool Inverse>
void GatherFirstStages(float* re, float* im, const float* data, const uint32_t* bitReverse, uint32_t m)
{
    if (m == 2) {
        const float r0 = data[0], i0 = data[1], r1 = data[2], i1 = data[3];
        re[0] = r0 + r1;
        im[0] = i0 + i1;
        re[1] = r0 - r1;
        im[1] = i0 - i1;
        return;
    }
    uint32_t s = 0;
    for (; s + 16 <= m; s += 16) {
        Vec4 r[4], i[4];
        FirstTwoStagesOfFour<Inverse>(data, bitReverse + s, r, i);
        for (uint32_t b = 0; b < 4; ++b) {
            Store(re + s + 4 * b, r[b]);
            Store(im + s + 4 * b, i[b]);
        }
    }
    for (; s < m; s += 4)
        FirstTwoStages<Inverse>(data, bitReverse + s, re + s, im + s);
}

// One butterfly on four lanes: a + w b and a - w b with the twiddle w = c - i sn (forward) or
// c + i sn (inverse).
template <bool Inverse> void Butterfly(Vec4& ar, Vec4& ai, Vec4& br, Vec4& bi, Vec4 c, Vec4 sn)
{
    const Vec4 tr = Inverse ? br * c - bi * sn : br * c + bi * sn;
    const Vec4 ti = Inverse ? bi * c + br * sn : bi * c - br * sn;
    br = ar - tr;
    bi = ai - ti;
    ar = ar + tr;
    ai = ai + ti;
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
            Vec4 xr = Load(ar + j), xi = Load(ai + j), yr = Load(br + j), yi = Load(bi + j);
            Butterfly<Inverse>(xr, xi, yr, yi, Load(cosines + j), Load(sines + j));
            Store(ar + j, xr);
            Store(ai + j, xi);
            Store(br + j, yr);
            Store(bi + j, yi);
        }
    }
}

// The stages of half-widths h and 2h in one pass: the four values at j, h + j, 2h + j and 3h + j
// of each block of 4h meet only each other, so each goes through memory once. The arithmetic is
// the two stages' own, in their order.
template <bool Inverse>
void TwoStages(float* re, float* im, uint32_t m, uint32_t h, const float* stageCos, const float* stageSin)
{
    const float* cos1 = stageCos + h;
    const float* sin1 = stageSin + h;
    const float* cos2 = stageCos + 2 * h;
    const float* sin2 = stageSin + 2 * h;
    for (uint32_t s = 0; s < m; s += 4 * h) {
        float* r = re + s;
        float* i = im + s;
        for (uint32_t j = 0; j < h; j += 4) {
            Vec4 r0 = Load(r + j), i0 = Load(i + j);
            Vec4 r1 = Load(r + h + j), i1 = Load(i + h + j);
            Vec4 r2 = Load(r + 2 * h + j), i2 = Load(i + 2 * h + j);
            Vec4 r3 = Load(r + 3 * h + j), i3 = Load(i + 3 * h + j);
            const Vec4 c1 = Load(cos1 + j), s1 = Load(sin1 + j);
            Butterfly<Inverse>(r0, i0, r1, i1, c1, s1);
            Butterfly<Inverse>(r2, i2, r3, i3, c1, s1);
            Butterfly<Inverse>(r0, i0, r2, i2, Load(cos2 + j), Load(sin2 + j));
            Butterfly<Inverse>(r1, i1, r3, i3, Load(cos2 + h + j), Load(sin2 + h + j));
            Store(r + j, r0);
            Store(i + j, i0);
            Store(r + h + j, r1);
            Store(i + h + j, i1);
            Store(r + 2 * h + j, r2);
            Store(i + 2 * h + j, i2);
            Store(r + 3 * h + j, r3);
            Store(i + 3 * h + j, i3);
        }
    }
}

// The gather with the first three stages (m of 8 or more): two blocks of four, then the stage of
// half-width 4 on them while they are still in registers.
template <bool Inverse>
void GatherFirstThreeStages(float* re, float* im, const float* data, const uint32_t* bitReverse, uint32_t m,
                            const float* cosines, const float* sines)
{
    const Vec4 c = Load(cosines), sn = Load(sines);
    uint32_t s = 0;
    for (; s + 16 <= m; s += 16) {
        Vec4 r[4], i[4];
        FirstTwoStagesOfFour<Inverse>(data, bitReverse + s, r, i);
        Butterfly<Inverse>(r[0], i[0], r[1], i[1], c, sn);
        Butterfly<Inverse>(r[2], i[2], r[3], i[3], c, sn);
        for (uint32_t b = 0; b < 4; ++b) {
            Store(re + s + 4 * b, r[b]);
            Store(im + s + 4 * b, i[b]);
        }
    }
    for (; s < m; s += 8) {
        alignas(16) float block[4][4];
        FirstTwoStages<Inverse>(data, bitReverse + s, block[0], block[1]);
        FirstTwoStages<Inverse>(data, bitReverse + s + 4, block[2], block[3]);
        Vec4 ar = Load(block[0]), ai = Load(block[1]), br = Load(block[2]), bi = Load(block[3]);
        Butterfly<Inverse>(ar, ai, br, bi, c, sn);
        Store(re + s, ar);
        Store(im + s, ai);
        Store(re + s + 4, br);
        Store(im + s + 4, bi);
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
    uint32_t h = 4;
    // An odd count of stages after the first two starts with three, so that the rest go in pairs.
    if (m >= 8 && m_order % 2 == 0) {
        GatherFirstThreeStages<Inverse>(re, im, data, m_bitReverse.data(), m, m_stageCos.data() + 4,
                                        m_stageSin.data() + 4);
        h = 8;
    } else {
        GatherFirstStages<Inverse>(re, im, data, m_bitReverse.data(), m);
    }
    for (; 4 * h <= m; h *= 4) {
        TwoStages<Inverse>(re, im, m, h, m_stageCos.data(), m_stageSin.data());
    }
    if (h < m) {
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
    uint32_t k = 1;
    // Four bins from the front and their four mirrors from the back at once, while the two sets
    // stay apart; the same per-element arithmetic as the loop below.
    const Vec4 half = {0.5f, 0.5f, 0.5f, 0.5f};
    for (; k + 4 <= m / 2; k += 4) {
        const uint32_t mk = m - k - 3; // the lowest of the mirrors
        const Vec4 rk = Load(re + k), ik = Load(im + k);
        const Vec4 rmk = Reverse(Load(re + mk)), imk = Reverse(Load(im + mk));
        const Vec4 er = half * (rk + rmk), ei = half * (ik - imk);
        const Vec4 orr = half * (ik + imk), oi = half * (rmk - rk);
        const Vec4 c = Load(m_splitCos.data() + k), sn = Load(m_splitSin.data() + k);
        const Vec4 wr = orr * c + oi * sn, wi = oi * c - orr * sn;
        StoreInterleaved(data + 2 * k, er + wr, ei + wi);
        StoreInterleaved(data + 2 * mk, Reverse(er - wr), Reverse(wi - ei));
    }
    for (; k <= m / 2; ++k) {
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
