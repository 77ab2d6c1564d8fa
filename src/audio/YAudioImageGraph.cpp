/*
 * Renders the visible part of an audio buffer into a bitmap and blends that bitmap into the plot.
 * The view limits are fractions: of the buffer's length along the time axis, of the level range
 * along the other. SetAudio empties the bitmap, so the next Paint finds the wrong size and calls
 * Render, while a changed view renders at once. m_bitmap points either to the graph's own bitmap
 * or to the caller's, which must then outlive its use here.
 */
#include "audio/YAudioImageGraph.h"

#include <algorithm>
#include <cmath>

#include "audio/YAudioSampleBuffer.h"
#include "audio/YGraphEditor.h"
#include "core/YERWLock.h"
#include "windowing/YDrawer.h"
#include "windowing/YRenderer.h"

namespace {

bool HasImage(const YGraphEditor& editor) noexcept
{
    const double spanX = editor.viewMaxX - editor.viewMinX;
    const double spanY = editor.viewMaxY - editor.viewMinY;
    return !editor.plot.IsEmpty() && spanX > 0.0 && spanY > 0.0 && std::isfinite(spanX) &&
           std::isfinite(spanY);
}

// The sample at a fraction of the buffer, within it.
int32_t SampleAt(int32_t length, double fraction) noexcept
{
    // With 1000 samples, a fraction of 1.0 gives 1000 and is clamped to 999. The length must be at
    // least 1, or the clamp's bounds would cross; Render checks that first.
    return std::clamp(YTruncatePixel(length * fraction), 0, length - 1);
}

YColor OpaqueStyleColor(YGraphEditor& editor, int32_t index)
{
    YColor color{};
    editor.GetColor(color, static_cast<YStdColor>(index));
    color.a = 255;
    return color;
}

} // namespace

void YAudioImageGraph::SetAudio(const YAudioSampleBuffer* sample, const YAudioImageBitmap* holder)
{
    audio = sample;
    // A copy of the caller's bitmap would be freed below at once: the own bitmap serves for it.
    const bool inPlace = holder != nullptr && holder->bitmap != nullptr && !holder->copy;
    m_bitmap = inPlace ? holder->bitmap : &m_ownBitmap;
    m_shared = holder != nullptr && (inPlace || holder->copy) ? 1 : 0;
    m_bitmap->FreeStorage();
}

void YAudioImageGraph::Render(YGraphEditor& editor)
{
    YERWLockGuard writing(editor.GetTreeLock(), YERWLock::ModeWrite);
    if (audio == nullptr || audio->Length < 1 || !HasImage(editor)) {
        m_bitmap->FreeStorage();
        return;
    }
    const YRect& plot = editor.plot;
    m_bitmap->Create(static_cast<int32_t>(plot.GetWidth()), static_cast<int32_t>(plot.GetHeight()), true);
    // Alpha 0 leaves the plot visible wherever the waveform draws nothing.
    m_bitmap->Fill(YColor::FromRGBA(255, 255, 255, 0));
    const YColor red = OpaqueStyleColor(editor, 5);
    const YColor blue = OpaqueStyleColor(editor, 7);
    const bool vertical = HasFlags(Vertical);
    const double timeMin = vertical ? editor.viewMinY : editor.viewMinX;
    const double timeMax = vertical ? editor.viewMaxY : editor.viewMaxX;
    const double levelMin = vertical ? editor.viewMinX : editor.viewMinY;
    const double levelMax = vertical ? editor.viewMaxX : editor.viewMaxY;
    const int32_t first = SampleAt(audio->Length, timeMin);
    const int32_t last = SampleAt(audio->Length, timeMax);
    // Signed samples are shown in -1..1.
    const double low = amplitudeMode != 0 ? levelMin : 2.0 * levelMin - 1.0;
    // In mode 0 a view of 0.25 to 0.75 becomes -0.5 to 0.5; the other modes take the view's levels
    // as they are.
    const double high = amplitudeMode != 0 ? levelMax : 2.0 * levelMax - 1.0;
    audio->RenderWaveform(*m_bitmap, vertical, first, last, low, high, red, blue, amplitudeMode);
    if (YRenderer* renderer = editor.GetRenderer()) {
        renderer->UpdateBitmap(m_bitmap);
    }
}

void YAudioImageGraph::Paint(YGraphEditor& editor, YDrawer& drawer)
{
    if (audio == nullptr || !HasImage(editor)) {
        return;
    }
    const YRect& plot = editor.plot;
    // Only the size is compared, so a new amplitudeMode alone brings no new image here; that takes
    // a call of Render.
    if (m_bitmap->GetWidth() != plot.GetWidth() || m_bitmap->GetHeight() != plot.GetHeight()) {
        Render(editor);
    }
    if (m_bitmap->GetWidth() > 0 && m_bitmap->GetHeight() > 0) {
        drawer.StretchBlt(plot, m_bitmap, YRect{0, 0, m_bitmap->GetWidth() - 1, m_bitmap->GetHeight() - 1},
                          imageOpacity, YColorOp::Alphablend);
    }
}

void YAudioImageGraph::OnViewChanged(YGraphEditor& editor)
{
    Render(editor);
}
