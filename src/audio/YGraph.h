// A graph: one layer of data shown in a graph editor. The editor owns the plot rectangle and the
// view; a graph maps its data through them, paints, takes mouse input and names its cursor.
#pragma once

#include <cstdint>

#include "core/YObject.h"
#include "windowing/YColor.h"

class YControl;
class YDrawer;
class YGraphEditor;
struct YSystemEvent;
class YXmlItem;

class YGraph : public YObject
{
public:
    // The editor's child that paints a graph with its own layer (audio/YGraphEditor.h).
    class YOverlayPainter;

    static constexpr uint32_t Interactive = 1u << 0;
    static constexpr uint32_t Visible = 1u << 1;
    static constexpr uint32_t OwnLayer = 1u << 2;
    static constexpr uint32_t OnTop = 1u << 3;

    YGraph() = default;
    YGraph(const YGraph&) = delete;
    YGraph& operator=(const YGraph&) = delete;
    ~YGraph() override = default;

    // The own colour when its alpha is set, else the drawer's style colour of the index; the alpha
    // is scaled by the opacity and never 0.
    virtual YColor GetColor(YGraphEditor* editor, YDrawer& drawer);
    virtual void GetRange(double& xMin, double& xMax, double& yMin, double& yMax);
    virtual void Paint(YGraphEditor& editor, YDrawer& drawer);
    // Nonzero when the event was handled.
    virtual int32_t OnInput(YGraphEditor& editor, YSystemEvent& event);
    // The cursor type wanted at a control-relative point; -1 for none.
    virtual int32_t GetCursor(YGraphEditor& editor, int32_t x, int32_t y, uint32_t modifiers);
    virtual void DescribeUsage(YXmlItem& item);
    virtual void OnViewChanged(YGraphEditor& editor);
    virtual bool SaveState(YXmlItem& item);
    virtual void LoadState(YXmlItem& item);

    // The translucent variant of a colour: alpha (A + 1) x share >> 8.
    static YColor Translucent(YColor color, int32_t share) noexcept
    {
        color.a = static_cast<uint8_t>(((color.a + 1) * share) >> 8);
        return color;
    }

    bool HasFlags(uint32_t mask) const noexcept { return (flags & mask) == mask; }
    void SetFlags(uint32_t mask, bool on) noexcept { flags = on ? flags | mask : flags & ~mask; }

    uint32_t flags = Interactive | Visible;
    // Created by the editor for a graph with its own layer; owned by the editor's control tree.
    YControl* overlayPainter = nullptr;
    int32_t colorIndex = 1;
    YColor ownColor{};
    float opacity = 1.0f;
};
