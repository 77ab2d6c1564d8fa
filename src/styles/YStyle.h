// The style interface: what every control asks of its style — colours, fonts, standard images,
// metrics, scaling — and the renderer that draws controls. The styles implement it.
#pragma once

#include <cstdint>
#include <memory>

#include "core/YEnumNames.h"
#include "windowing/YColor.h"
#include "windowing/YEventTarget.h"
#include "windowing/YRenderer.h"

class YBitmap;
class YControl;
class YFont;
class YWindows;

class YStyle : public YEventTarget
{
public:
    YStyle();
    // Releases the renderer, then the event-target part disconnects the style's handlers.
    ~YStyle() override;

    // Binds the style to the windows object; a style with a definition also builds its tables.
    virtual void ParseDefinition(YWindows* windows);

    // The state argument is the control's draw-state byte (1 enabled, 2 focused, 4 hovered,
    // 8 pressed).
    virtual YBitmap* GetStdIcon(YStdIcon index, YControl* control, uint8_t state) = 0;
    virtual YBitmap* GetStdBitmap(YStdBitmap index, YControl* control, uint8_t state) = 0;
    virtual YFont* GetFont(YStdFont index, YControl* control, uint8_t state) = 0;
    // The standard colour with the state's alpha, into out; answers out.
    virtual YColor& GetColor(YColor& out, YStdColor index, YControl* control, uint8_t state) = 0;
    virtual int32_t GetMetric(int32_t index) = 0;
    // 255 here.
    virtual uint8_t GetTextShadowAlpha(YControl* control);
    // Unchanged here.
    virtual int32_t ScaleX(int32_t length);
    virtual int32_t ScaleY(int32_t length);
    // The style's renderer; null while it has none.
    virtual YRenderer* GetRenderer(YControl* control);

    YWindows* GetWindows() const noexcept { return m_windows; }

protected:
    std::unique_ptr<YRenderer> m_renderer;
    YWindows* m_windows = nullptr;
};
