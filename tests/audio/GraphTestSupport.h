// Graph tests: a bare graph editor inside an offscreen window, a drawer into a bitmap whose style
// colours are fixed, and the window lock taken as the editor takes it around each graph call.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/YGraph.h"
#include "audio/YGraphEditor.h"
#include "core/YERWLock.h"
#include "io/YMemoryStream.h"
#include "raster/YDrawerToYBitmap.h"
#include "styles/YTexturedStyle.h"
#include "support/DrawingTestSupport.h"
#include "support/WindowSystemTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YEvent.h"
#include "windowing/YSystemEvent.h"

namespace graphtest {

constexpr uint32_t Background = 0xFF000000;

class ColorDrawer : public YDrawerToYBitmap
{
public:
    using YDrawerToYBitmap::YDrawerToYBitmap;
    YColor GetStdColor(YStdColor index) override
    {
        return colors[static_cast<size_t>(index) % colors.size()];
    }

    std::array<YColor, 8> colors{YColor::FromRGBA(240, 240, 240), YColor::FromRGBA(200, 200, 200),
                                 YColor::FromRGBA(0, 120, 255),   YColor::FromRGBA(255, 255, 255),
                                 YColor::FromRGBA(30, 30, 30),    YColor::FromRGBA(255, 60, 40),
                                 YColor::FromRGBA(40, 200, 60),   YColor::FromRGBA(60, 90, 255)};
};

// The graph test style that the build generates at a scale ("1", "2" or "1.5"), loaded and parsed.
inline void LoadGraphStyle(YTexturedStyle& style, const std::string& scale)
{
    std::ifstream in(std::string(Y_GRAPH_STYLE_DIR) + "/graphs-" + scale + ".yrf", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty()) << "no graph test style at scale " << scale;
    YMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.Seek(0, YStream::FromStart);
    style.LoadResourceFile(stream);
    style.ParseDefinition(nullptr);
}

// An editor at (7, 3) in its window whose plot spans 100 x 50 pixels from (10, 5).
class GraphTest : public guitest::WindowSystemTest
{
protected:
    GraphTest()
    {
        editor.originX = 7;
        editor.originY = 3;
        editor.plot = YRect{10, 5, 110, 55};
        drawingtest::MakeBitmap(bitmap, 130, 70, Background);
    }

    void SetView(const YRect& plot, double minX, double maxX, double minY, double maxY)
    {
        editor.plot = plot;
        editor.viewMinX = minX;
        editor.viewMaxX = maxX;
        editor.viewMinY = minY;
        editor.viewMaxY = maxY;
    }
    void ViewChanged(YGraph& graph)
    {
        YERWLockGuard writing(window.GetTreeLock(), YERWLock::ModeWrite);
        graph.OnViewChanged(editor);
    }
    void Paint(YGraph& graph)
    {
        YERWLockGuard reading(window.GetTreeLock(), YERWLock::ModeRead);
        graph.Paint(editor, drawer);
    }
    // The event at a control-relative point, moved into window coordinates as the window hands it on.
    int32_t Input(YGraph& graph, int32_t type, int32_t x, int32_t y)
    {
        YSystemEvent event;
        event.type = type;
        event.x = x + editor.originX;
        event.y = y + editor.originY;
        YERWLockGuard reading(window.GetTreeLock(), YERWLock::ModeRead);
        return graph.OnInput(editor, event);
    }
    int32_t Cursor(YGraph& graph, int32_t x, int32_t y)
    {
        YERWLockGuard reading(window.GetTreeLock(), YERWLock::ModeRead);
        return graph.GetCursor(editor, x, y, 0);
    }
    bool BitmapUntouched() const
    {
        for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
            for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
                if (drawingtest::PixelAt(bitmap, x, y) != Background) {
                    return false;
                }
            }
        }
        return true;
    }

    guitest::TestWindow window{"graphs"};
    YGraphEditor editor{&window, "editor"};
    YBitmap bitmap;
    ColorDrawer drawer{&bitmap};
};

} // namespace graphtest
