// The default style's artwork: control images drawn in greys (the definition tints them), the
// standard icons, message-box bitmaps and cursors, the item check-box icons, the program's window
// icon and the built-in alpha masks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "windowing/YBitmap.h"

namespace stylegen {

using ImageArt = std::function<void(YBitmap&)>;

// Every control image the default definition may name, by resource id.
const std::map<std::string, ImageArt>& DefaultControlImages();

// Standard icon (16 x 16) and standard bitmap (32 x 32) by their names without prefix.
void DrawDefaultIcon(YBitmap& bitmap, const std::string& name);
void DrawDefaultBitmap(YBitmap& bitmap, const std::string& name);

struct CursorArt
{
    int32_t hotX = 0;
    int32_t hotY = 0;
};
// A 32 x 32 cursor by its standard name; gives its hot spot.
CursorArt DrawDefaultCursor(YBitmap& bitmap, const std::string& name);

// The window icon at a size of 16, 32 or 48 pixels.
void DrawWindowIcon(YBitmap& bitmap, int32_t size);

// The built-in alpha masks: coverage bytes of 19 x 11 pixels, rows top first.
struct MaskArt
{
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> coverage;
};
std::vector<MaskArt> DrawDefaultMasks();

// The alpha-mask file of a coverage image: uniform sectors stored as one value, others in full.
std::vector<uint8_t> WriteMaskFile(const MaskArt& mask);

} // namespace stylegen
