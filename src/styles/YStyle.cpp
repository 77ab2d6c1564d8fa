#include "styles/YStyle.h"

YStyle::YStyle() = default;

YStyle::~YStyle()
{
    m_renderer.reset();
}

void YStyle::ParseDefinition(YWindows* windows)
{
    m_windows = windows;
}

uint8_t YStyle::GetTextShadowAlpha(YControl*)
{
    return 255;
}

int32_t YStyle::ScaleX(int32_t length)
{
    return length;
}

int32_t YStyle::ScaleY(int32_t length)
{
    return length;
}

YRenderer* YStyle::GetRenderer(YControl*)
{
    return m_renderer.get();
}
