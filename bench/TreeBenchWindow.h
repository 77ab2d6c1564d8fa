// An offscreen window in the test style with one tree of 400 x 600 filling most of it, for the tree
// benchmarks. The tree is made by the function given, before the window is shown.
#pragma once

#include <memory>

#include "support/BaseTestStyle.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

// Construction builds the whole setup and destruction takes it apart, so a benchmark measures for
// as long as it keeps the object alive. The module receives the style and window system first, the
// window is created next, and the tree comes from a callback that is given that window. Callers
// reach the pieces through the public members, where system and tree are plain pointers that the
// destructor does not delete.
template <class Tree> class TreeBenchWindow
{
public:
    static constexpr int32_t TreeWidth = 400;
    static constexpr int32_t TreeHeight = 600;

    template <class MakeTree> explicit TreeBenchWindow(MakeTree makeTree)
    {
        auto ownStyle = std::make_unique<guitest::BaseTestStyle>();
        ownStyle->metrics[static_cast<size_t>(YStyleMetric::DefaultTreeItemHeight)] = 18;
        ownStyle->metrics[static_cast<size_t>(YStyleMetric::TreeItemCheckBoxSize)] = 12;
        auto ownSystem = std::make_unique<YWindowSystemOffscreen>();
        // Taken before ownership is passed on below, because the constructor still needs the
        // system to process messages.
        system = ownSystem.get();
        module.CreateWindows(std::move(ownStyle), std::move(ownSystem));
        window = std::make_unique<YControl>(nullptr, "window");
        window->CreateTopLevelWindow(nullptr, "window", 1, YPoint{10, 10},
                                     YWindowSize{TreeWidth + 20, TreeHeight + 20}, 0);
        window->moveToScreenCenter = false;
        window->autoDetectMinimalSize = false;
        tree = makeTree(window.get());
        tree->x = 10;
        tree->y = 10;
        tree->width = TreeWidth;
        tree->height = TreeHeight;
        tree->followsMinimalSize = false;
        window->Show(nullptr);
        system->ProcessPendingMessages();
    }
    ~TreeBenchWindow()
    {
        // Events go first, then the window, and the module's windows last, the reverse of how they
        // were set up.
        YGlobalEventProcessor().Clear();
        window.reset();
        module.DeleteWindows();
    }

    YWindowsModule module;
    YWindowSystemOffscreen* system = nullptr;
    std::unique_ptr<YControl> window;
    Tree* tree = nullptr;
};
