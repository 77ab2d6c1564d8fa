// The benchmarks' font: DejaVu Sans from the assets at a pixel size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "windowing/YFont.h"

inline std::unique_ptr<YFont> LoadBenchFont(int32_t size)
{
    YFontDescriptor descriptor;
    descriptor.SetPath(YString::FromUtf8(std::string(Y_ASSETS_DIR) + "/fonts/DejaVuSans.ttf"));
    auto font = std::make_unique<YFont>();
    font->LoadFromFile(descriptor);
    font->SetSize(size, 0);
    return font;
}
