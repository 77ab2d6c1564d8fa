// The per-pixel blend operators of the sixteen colour operations. A primitive picks the operation
// once per call (YWithColorOp) and runs a copy of its pixel loop with the operator inlined:
// YColorBlender takes a colour per pixel and an opacity, YCoverageBlender a coverage byte per
// pixel and one colour, YCheckerBlender alternates two colours for dotted lines. All arithmetic is
// on integers and exact; every mix weighs by a and 255 - a and shifts right by 8.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/YEnumNames.h"
#include "windowing/YBitmap.h"
#include "windowing/YColor.h"

namespace YBlend {

inline uint32_t Mix(uint32_t v, uint32_t d, uint32_t a) noexcept
{
    return (v * a + d * (255 - a)) >> 8;
}

inline uint32_t Channel(uint32_t word, int shift) noexcept
{
    return (word >> shift) & 0xFF;
}

// The hue of the colour with the pixel's own saturation and value (the Color operation).
uint32_t HueReplaced(uint32_t pixel, uint32_t color) noexcept;

// The pixel that operation Op makes of the destination pixel d, with the channels k of the colour
// and the effective alpha a (0..255).
template <YColorOp Op> inline uint32_t Apply(uint32_t d, uint32_t k, uint32_t a) noexcept
{
    static_assert(Op >= YColorOp::Alphablend && Op <= YColorOp::AddAndOverflow, "None draws nothing");
    const uint32_t alpha = d & 0xFF000000u;

    if constexpr (Op == YColorOp::Alphablend) {
        // The mix of blue and red in one product and of green in another: each lane's sum stays
        // below 65536, so no carry crosses lanes and every lane is shifted exactly as alone.
        const uint32_t rb = (((k & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * (255 - a)) >> 8) & 0x00FF00FFu;
        const uint32_t g = (((k & 0x0000FF00u) * a + (d & 0x0000FF00u) * (255 - a)) >> 8) & 0x0000FF00u;
        return alpha | rb | g;
    } else if constexpr (Op == YColorOp::Copy) {
        return (k & 0x00FFFFFFu) | a << 24;
    } else if constexpr (Op == YColorOp::Overlay) {
        if (alpha == 0) {
            return (k & 0x00FFFFFFu) | a << 24;
        }
        const uint32_t sum = (d >> 24) + a;
        uint32_t result = (sum > 255 ? 255 : sum) << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            result |= Mix(Channel(k, shift), Channel(d, shift), a) << shift;
        }
        return result;
    } else if constexpr (Op == YColorOp::Color) {
        const uint32_t t = HueReplaced(d, k);
        uint32_t result = alpha;
        for (int shift = 0; shift < 24; shift += 8) {
            result |= Mix(Channel(t, shift), Channel(d, shift), a) << shift;
        }
        return result;
    } else if constexpr (Op == YColorOp::Lighten || Op == YColorOp::Darken) {
        const uint32_t db = Channel(d, 0), dg = Channel(d, 8), dr = Channel(d, 16);
        const uint32_t kb = Channel(k, 0), kg = Channel(k, 8), kr = Channel(k, 16);
        uint32_t hv = kb > kg ? kb : kg;
        hv = kr > hv ? kr : hv;
        uint32_t m = db > dg ? db : dg;
        m = dr > m ? dr : m;
        uint32_t m2;
        if constexpr (Op == YColorOp::Lighten) {
            const uint32_t t = (a * (hv + 1)) >> 8;
            m2 = m + t > 255 ? 255 : m + t;
            if (m == 0) {
                return alpha | m2 << 16 | m2 << 8 | m2;
            }
        } else {
            const uint32_t t = (a * (256 - hv)) >> 8;
            m2 = m > t ? m - t : 0;
            if (m == 0) {
                return alpha;
            }
        }
        // Scaling every channel by m2 / m keeps the ratios between them, so the hue stays.
        return alpha | (dr * m2 / m) << 16 | (dg * m2 / m) << 8 | (db * m2 / m);
    } else {
        uint32_t result = alpha;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t dc = Channel(d, shift);
            const uint32_t kc = Channel(k, shift);
            uint32_t out;
            if constexpr (Op == YColorOp::Modulate) {
                out = Mix(((dc + 1) * kc) >> 8, dc, a);
            } else if constexpr (Op == YColorOp::Invert) {
                out = Mix(255 - dc, dc, a);
            } else if constexpr (Op == YColorOp::Add) {
                const uint32_t sum = dc + (((kc + 1) * a) >> 8);
                out = sum > 255 ? 255 : sum;
            } else if constexpr (Op == YColorOp::Subtract) {
                const uint32_t part = ((kc + 1) * a) >> 8;
                out = dc > part ? dc - part : 0;
            } else if constexpr (Op == YColorOp::Difference) {
                out = Mix(kc > dc ? kc - dc : 0, dc, a);
            } else if constexpr (Op == YColorOp::IncContrast) {
                // The factor (4335 - 16k) / 255 runs from 17 at k = 0 to 1 at k = 255.
                int32_t v =
                    127 + (static_cast<int32_t>(dc) - 127) * (4335 - 16 * static_cast<int32_t>(kc)) / 255;
                v = v < 0 ? 0 : (v > 255 ? 255 : v);
                out = Mix(static_cast<uint32_t>(v), dc, a);
            } else if constexpr (Op == YColorOp::DecContrast) {
                const int32_t v = 127 + (static_cast<int32_t>(dc) - 127) * static_cast<int32_t>(kc) / 255;
                out = Mix(static_cast<uint32_t>(v), dc, a);
            } else if constexpr (Op == YColorOp::LightenByContrast) {
                const uint32_t s = (a * (kc + 1)) >> 8;
                if (s == 255) {
                    out = 255;
                } else {
                    const uint32_t v = (dc * 255) / (255 - s);
                    out = v > 255 ? 255 : v;
                }
            } else if constexpr (Op == YColorOp::DarkenByContrast) {
                const int32_t s = static_cast<int32_t>((a * (256 - kc)) >> 8);
                if (s == 255) {
                    out = 0;
                } else {
                    const int32_t v = (static_cast<int32_t>(dc) - s) * 255 / (255 - s);
                    out = v > 0 ? static_cast<uint32_t>(v) : 0;
                }
            } else {
                static_assert(Op == YColorOp::AddAndOverflow);
                out = (dc + kc) & 0xFF;
            }
            result |= out << shift;
        }
        return result;
    }
}

} // namespace YBlend

// Colour family: a colour P per call (a source pixel or the drawing colour) and an opacity O;
// the effective alpha is (O * (P.A + 1)) >> 8. Copy stores P with that alpha and AddAndOverflow
// adds P's channels: the inline forms of the blits.
template <YColorOp Op> class YColorBlender
{
public:
    explicit YColorBlender(uint8_t opacity) noexcept : m_opacity(opacity) {}

    uint32_t EffectiveAlpha(YColor color) const noexcept { return (m_opacity * (color.a + 1u)) >> 8; }

    void Apply(uint32_t* pixel, YColor color) const noexcept
    {
        *pixel = YBlend::Apply<Op>(*pixel, color.ToWord(), EffectiveAlpha(color));
    }
    // The position is not checked: the primitive has clipped it already.
    void Blend(YBitmap& target, int32_t x, int32_t y, YColor color) const noexcept
    {
        Apply(target.GetPixels() + (static_cast<int64_t>(y) * target.GetWidth() + x), color);
    }

    uint8_t GetOpacity() const noexcept { return m_opacity; }

private:
    uint8_t m_opacity;
};

// Coverage family: one colour K and a coverage byte v per call (anti-aliasing, a glyph mask value
// or 255 for a solid fill); the effective alpha is (v * (K.A + 1)) >> 8.
template <YColorOp Op> class YCoverageBlender
{
public:
    explicit YCoverageBlender(YColor color) noexcept : m_color(color) {}

    uint32_t EffectiveAlpha(int32_t coverage) const noexcept
    {
        return ((static_cast<uint32_t>(coverage) & 0xFF) * (m_color.a + 1u)) >> 8;
    }

    void Apply(uint32_t* pixel, int32_t coverage) const noexcept
    {
        *pixel = YBlend::Apply<Op>(*pixel, m_color.ToWord(), EffectiveAlpha(coverage));
    }
    // Only the low byte of the coverage counts. The position is not checked.
    void Blend(YBitmap& target, int32_t x, int32_t y, int32_t coverage) const noexcept
    {
        Apply(target.GetPixels() + (static_cast<int64_t>(y) * target.GetWidth() + x), coverage);
    }

    YColor GetColor() const noexcept { return m_color; }

private:
    YColor m_color;
};

// Dotted lines: the first colour where x + y is even, the second where it is odd, each blended with
// its own alpha.
class YCheckerBlender
{
public:
    YCheckerBlender(YColor first, YColor second) noexcept : m_first(first), m_second(second) {}

    void Blend(YBitmap& target, int32_t x, int32_t y) const noexcept
    {
        const YColor color = ((x + y) & 1) == 0 ? m_first : m_second;
        uint32_t* pixel = target.GetPixels() + (static_cast<int64_t>(y) * target.GetWidth() + x);
        *pixel = YBlend::Apply<YColorOp::Alphablend>(*pixel, color.ToWord(), color.a);
    }

private:
    YColor m_first;
    YColor m_second;
};

// Calls f with std::integral_constant<YColorOp, op> for the operations 1 to 16; None and any value
// outside them call nothing. Answers whether f was called.
template <class F> bool YWithColorOp(int32_t op, F&& f)
{
    using Op = YColorOp;
    switch (static_cast<Op>(op)) {
    case Op::Alphablend:
        f(std::integral_constant<Op, Op::Alphablend>{});
        return true;
    case Op::Modulate:
        f(std::integral_constant<Op, Op::Modulate>{});
        return true;
    case Op::Copy:
        f(std::integral_constant<Op, Op::Copy>{});
        return true;
    case Op::Overlay:
        f(std::integral_constant<Op, Op::Overlay>{});
        return true;
    case Op::Color:
        f(std::integral_constant<Op, Op::Color>{});
        return true;
    case Op::Invert:
        f(std::integral_constant<Op, Op::Invert>{});
        return true;
    case Op::Add:
        f(std::integral_constant<Op, Op::Add>{});
        return true;
    case Op::Subtract:
        f(std::integral_constant<Op, Op::Subtract>{});
        return true;
    case Op::Lighten:
        f(std::integral_constant<Op, Op::Lighten>{});
        return true;
    case Op::Darken:
        f(std::integral_constant<Op, Op::Darken>{});
        return true;
    case Op::Difference:
        f(std::integral_constant<Op, Op::Difference>{});
        return true;
    case Op::IncContrast:
        f(std::integral_constant<Op, Op::IncContrast>{});
        return true;
    case Op::DecContrast:
        f(std::integral_constant<Op, Op::DecContrast>{});
        return true;
    case Op::LightenByContrast:
        f(std::integral_constant<Op, Op::LightenByContrast>{});
        return true;
    case Op::DarkenByContrast:
        f(std::integral_constant<Op, Op::DarkenByContrast>{});
        return true;
    case Op::AddAndOverflow:
        f(std::integral_constant<Op, Op::AddAndOverflow>{});
        return true;
    default:
        return false;
    }
}

template <class F> bool YWithColorOp(YColorOp op, F&& f)
{
    return YWithColorOp(static_cast<int32_t>(op), std::forward<F>(f));
}
