/*
 * Gives the style interface its neutral defaults, which a concrete style overrides where it has
 * more to offer: unscaled lengths, no stored settings, no configuration window.
 */
#include "styles/YStyle.h"

#include "io/YFile.h"

YStyle::YStyle() = default;

YStyle::~YStyle()
{
    // Reset here, the renderer goes while the other members and the event-target base still exist.
    m_renderer.reset();
}

YString YStyle::GetStylesDirectory()
{
    if (!m_stylesDirectory.IsEmpty()) {
        return m_stylesDirectory;
    }
    return YFile::Combine(YFile::GetSystemPath(0), "YStyles");
}

void YStyle::LoadSettings(YXmlItem&) {}

void YStyle::SaveSettings(YXmlItem&) {}

void YStyle::ParseDefinition(YWindows* windows)
{
    m_windows = windows;
}

uint8_t YStyle::ShowConfiguration(YControl*)
{
    return 0;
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

void YStyle::DrawFocusMark(YControl*, YDrawer&) {}

void YStyle::GetWindowShape(YControl*, YAlphaMask&) {}
