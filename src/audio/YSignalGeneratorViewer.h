// One period of a signal generator's waveform as a filled curve over a centre line; with a phase to
// edit, horizontal drags, the wheel and a double-click shift or reset that phase.
#pragma once

#include <cstdint>

#include "audio/YSignalGenerator.h"
#include "controls/YControl.h"
#include "windowing/YEvent.h"

// How editors receive and keep their generator: either a link to a generator that someone else
// owns, or a private generator of their own.
class YSignalGeneratorHolder
{
public:
    // Linked to its own generator, copy flag clear.
    YSignalGeneratorHolder();
    // Linked to the given generator (not owned).
    explicit YSignalGeneratorHolder(YSignalGenerator* linked);
    // Made from a source: a linked source is shared; a self-linked source is copied only when its
    // copy flag is set, otherwise the new holder starts from a default generator of its own.
    explicit YSignalGeneratorHolder(const YSignalGeneratorHolder& source);
    YSignalGeneratorHolder& operator=(const YSignalGeneratorHolder&) = delete;

    YSignalGenerator* Get() const noexcept { return linked; }
    bool IsSelfLinked() const noexcept { return linked == &own; }

    YSignalGenerator own;
    YSignalGenerator* linked;
    bool copyOnLink = false;
};

class YBitmap;

// A small picture of a table of samples: a new bitmap of the size in the colour at alpha 0, one
// column per sample (table[x * length / width]) filled from the baseline to baseline - scale * s in
// the colour's inverse, and the samples joined by an anti-aliased line in the opaque colour.
void YDrawWavePreview(YBitmap& picture, int32_t width, int32_t height, const float* table, int32_t length,
                      double scale, int32_t baseline, YColor color);

class YSignalGeneratorViewer : public YControl
{
public:
    YSignalGeneratorViewer(YControl* parent, const YString& id, YSignalGeneratorHolder* source);
    ~YSignalGeneratorViewer() override;

    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    void GetAdaptDirections(uint8_t& directions) override;
    void Paint(YDrawer& drawer) override;
    bool OnEvent(YSystemEvent& event) override;
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor) override;

    YSignalGenerator* GetGenerator() const noexcept { return holder.Get(); }
    bool IsDragging() const noexcept { return m_dragging; }

    YSignalGeneratorHolder holder;
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    // Posted to the global event processor after every phase change, with the viewer as sender.
    YEvent<YOnNotifyParams> OnChange;
    // The value the mouse edits; null leaves the viewer display-only.
    double* phase = nullptr;

private:
    void ChangePhase(double value);

    bool m_dragging = false;
};
