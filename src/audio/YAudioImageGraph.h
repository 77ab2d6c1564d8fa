// A graph that shows an audio sample as a waveform image: rendered once for the plot's size and the
// editor's view, then stretched into the plot on every paint.
#pragma once

#include <cstdint>

#include "audio/YGraph.h"
#include "windowing/YBitmap.h"

class YAudioSampleBuffer;

// A caller's bitmap for audio images: used in place, or, with copy set, taken as a copy into the
// graph's own bitmap.
struct YAudioImageBitmap
{
    YBitmap* bitmap = nullptr;
    bool copy = false;
};

class YAudioImageGraph : public YGraph
{
public:
    // Time runs up the y axis, the first sample on the bottom row.
    static constexpr uint32_t Vertical = 1u << 4;

    // Binds the audio (null detaches) and chooses the bitmap, whose storage is then freed so that
    // the next paint renders anew.
    void SetAudio(const YAudioSampleBuffer* sample, const YAudioImageBitmap* holder = nullptr);
    // Renders the image at the plot's size for the editor's view, under the window's write lock.
    // Without audio, with an empty plot or an empty view the bitmap is emptied instead.
    void Render(YGraphEditor& editor);

    void Paint(YGraphEditor& editor, YDrawer& drawer) override;
    void OnViewChanged(YGraphEditor& editor) override;

    YBitmap* GetBitmap() const noexcept { return m_bitmap; }
    bool IsShared() const noexcept { return m_shared != 0; }

    const YAudioSampleBuffer* audio = nullptr;
    uint8_t imageOpacity = 200;
    // The waveform's amplitude mode: 0 signed samples, 1 magnitudes, 2 squares, 3 and 4 decibels.
    int32_t amplitudeMode = 0;

private:
    YBitmap m_ownBitmap;
    YBitmap* m_bitmap = &m_ownBitmap;
    int32_t m_shared = 0;
};
