// Stretched blits of the bitmap drawer: a stretched copy or an alpha blend through the software
// system-graphics layer where the bitmaps carry system bitmaps, otherwise the bilinear loops of
// the operation.
#include "raster/YDrawerToYBitmap.h"

#include "raster/YColorBlender.h"
#include "raster/YStretchBlit.h"
#include "windowing/YBitmap.h"
#include "windowing/YSoftwareDC.h"

namespace {

// The system layer works on 32-bit pixels; palette bitmaps never take its paths.
bool HasSystemPixels(const YBitmap& bitmap) noexcept
{
    // Both tests must hold, so a bitmap that has a system bitmap but a null pixel pointer is still
    // sent to the bilinear loops.
    return bitmap.HasSysBitmap() && bitmap.GetPixels() != nullptr;
}

// Keeps the low eight bits and does not clamp: 255 stays 255, 256 becomes 0 and -1 becomes 255.
// Callers therefore need to stay within 0 to 255 to get the opacity they mean.
uint8_t OpacityByte(int32_t opacity) noexcept
{
    return static_cast<uint8_t>(opacity & 0xFF);
}

} // namespace

// Tries three routes in a fixed order: the system copy, the system alpha blend, then the bilinear
// loop of the operation. Each system route returns once it has drawn, so exactly one route paints
// the destination.
void YDrawerToYBitmap::StretchBlt(const YRect& destination, YBitmap* source, const YRect& sourceRect,
                                  int32_t opacity, YColorOp op)
{
    YGuardedDrawing("YDrawerToYBitmap::StretchBlt", [&] {
        YBitmap& target = *m_target;
        if (!IsDrawableTarget(target)) {
            return;
        }
        // Here both bitmaps must have system pixels, while the blend further down asks this only
        // of the target and reaches the source through OnPremultiplied. If either bitmap fails the
        // test, a copy ends up in the bilinear loop, where the opacity is handed to the blender.
        if (op == YColorOp::Copy && HasSystemPixels(target) && HasSystemPixels(*source)) {
            // The system's copy takes all four bytes and ignores the opacity.
            YSoftwareDC(target).StretchBlt(destination, YSoftwareDC(*source), sourceRect);
            return;
        }
        if (!PrepareBitmap(source)) {
            return;
        }
        if (op == YColorOp::Alphablend && HasSystemPixels(target)) {
            YSoftwareDC(target).AlphaBlend(destination, YSoftwareDC::OnPremultiplied(*source), sourceRect,
                                           OpacityByte(opacity), true);
            return;
        }
        // Turns the runtime operation into a template argument: the lambda is instantiated for
        // each operation, and Op is read from the type of its parameter, not its value, which is
        // what lets it be constexpr.
        YWithColorOp(op, [&](auto operation) {
            constexpr YColorOp Op = decltype(operation)::value;
            target.StretchBltBilinear<Op>(
                destination.left, destination.top, destination.right, destination.bottom, *source,
                static_cast<float>(sourceRect.left), static_cast<float>(sourceRect.top),
                static_cast<float>(sourceRect.right), static_cast<float>(sourceRect.bottom),
                YColorBlender<Op>(OpacityByte(opacity)));
        });
    });
}

// Unlike StretchBlt this has no system route for Copy, so a copy also runs through the bilinear
// loop with its opacity.
void YDrawerToYBitmap::StretchBltH(const YRect& destination, YBitmap* source, const YRect& sourceRect,
                                   int32_t opacity, YColorOp op)
{
    YGuardedDrawing("YDrawerToYBitmap::StretchBltH", [&] {
        YBitmap& target = *m_target;
        if (!IsDrawableTarget(target)) {
            return;
        }
        if (!PrepareBitmap(source)) {
            return;
        }
        if (op == YColorOp::Alphablend && HasSystemPixels(target)) {
            // Bands of the source's rows from the unclipped top; a reversed row range draws nothing.
            YSoftwareDC(target).AlphaBlendH(destination, YSoftwareDC::OnPremultiplied(*source), sourceRect,
                                            OpacityByte(opacity), true);
            return;
        }
        YWithColorOp(op, [&](auto operation) {
            constexpr YColorOp Op = decltype(operation)::value;
            // Only the source's left and right go over as floats; top and bottom stay integers,
            // because the stretch runs along x alone.
            target.StretchBltBilinearH<Op>(destination.left, destination.top, destination.right,
                                           destination.bottom, *source, static_cast<float>(sourceRect.left),
                                           sourceRect.top, static_cast<float>(sourceRect.right),
                                           sourceRect.bottom, YColorBlender<Op>(OpacityByte(opacity)));
        });
    });
}

// The vertical counterpart of StretchBltH, with the same order of checks and the same single
// system route for Alphablend.
void YDrawerToYBitmap::StretchBltV(const YRect& destination, YBitmap* source, const YRect& sourceRect,
                                   int32_t opacity, YColorOp op)
{
    YGuardedDrawing("YDrawerToYBitmap::StretchBltV", [&] {
        YBitmap& target = *m_target;
        if (!IsDrawableTarget(target)) {
            return;
        }
        if (!PrepareBitmap(source)) {
            return;
        }
        if (op == YColorOp::Alphablend && HasSystemPixels(target)) {
            YSoftwareDC(target).AlphaBlendV(destination, YSoftwareDC::OnPremultiplied(*source), sourceRect,
                                            OpacityByte(opacity), true);
            return;
        }
        YWithColorOp(op, [&](auto operation) {
            constexpr YColorOp Op = decltype(operation)::value;
            // Here the source's top and bottom are the floats and left and right stay integers,
            // the reverse of StretchBltH. Swapping them would still compile through implicit
            // conversions, so keep the argument order in step with the member.
            target.StretchBltBilinearV<Op>(
                destination.left, destination.top, destination.right, destination.bottom, *source,
                sourceRect.left, static_cast<float>(sourceRect.top), sourceRect.right,
                static_cast<float>(sourceRect.bottom), YColorBlender<Op>(OpacityByte(opacity)));
        });
    });
}
