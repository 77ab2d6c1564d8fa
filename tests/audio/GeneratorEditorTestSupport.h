// The road of one edit in the signal generator editor's tests: the generator's lock that counts how
// deep it is held, a host that records whether that lock was free when the editor's notify reached
// it, the envelope the road starts from, the envelope editor it opens, the viewer's pixels and the
// preset buttons that store its result.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "audio/AudioTexts.h"
#include "audio/EnvelopeGraphTestSupport.h"
#include "audio/YEnvelopeEditor.h"
#include "audio/YSignalGenerator.h"
#include "audio/YSignalGeneratorViewer.h"
#include "core/YLock.h"
#include "presets/PresetTexts.h"
#include "presets/YPresetWindow.h"
#include "styles/YCaptionButton.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YEvent.h"
#include "windowing/YWindows.h"

namespace generatoreditortest {

// The generator's lock, counting how deep it is held.
class CountingLock : public YLock
{
public:
    int32_t Lock(int32_t timeout) override
    {
        const int32_t result = YLock::Lock(timeout);
        ++depth;
        return result;
    }
    void Unlock() override
    {
        --depth;
        YLock::Unlock();
    }
    int32_t depth = 0;
};

// Records the notify events that reach a host, and whether the generator's lock was free then.
class HostListener : public YEventTarget
{
public:
    explicit HostListener(const CountingLock& lock) : m_lock(lock) {}
    void OnNotify(YOnNotifyParams&)
    {
        ++count;
        freeLock += m_lock.depth == 0 ? 1 : 0;
    }
    int32_t count = 0;
    int32_t freeLock = 0;

private:
    const CountingLock& m_lock;
};

// A custom shape with its middle point high, fully mixed in, computed under the lock.
inline void PrepareCustomShape(YSignalGenerator& generator, CountingLock& lock)
{
    envelopetest::SetPoints(generator.Envelope,
                            {{0.0, 0.0, envelopetest::End}, {0.5, 0.9}, {1.0, 0.0, envelopetest::End}});
    generator.EnvelopeDepth = 1.0;
    generator.LockPointer = &lock;
}

// The envelope editor that the custom shape's Edit button opened, while it exists.
inline YEnvelopeEditor* ShownEnvelopeEditor()
{
    for (YControl* window : YGetWindows()->GetWindowList()) {
        if (window->GetId() == YString(AudioTexts::GeneratorEditor::EnvelopeEditorId)) {
            return dynamic_cast<YEnvelopeEditor*>(window);
        }
    }
    return nullptr;
}

// The caption button of the name that the editor's preset manager put on it.
inline YCaptionButton* FindCaptionButton(const YControl& editor, const char* name)
{
    for (const auto& object : editor.GetCaptionButtons()) {
        auto* button = dynamic_cast<YCaptionButton*>(object.get());
        if (button != nullptr && button->GetName() == YString(name)) {
            return button;
        }
    }
    return nullptr;
}

// The Add button under the preset list of the generator's open preset window.
inline YControl* PresetAddButton(YPresetManagerT<YSignalGenerator>& presets)
{
    for (YControl* child : presets.presetWindow->GetPresetList()->GetChildren()) {
        if (child->GetId() == YString(PresetTexts::AddId)) {
            return child;
        }
    }
    return nullptr;
}

inline std::vector<float> Waveform(const YSignalGenerator& generator)
{
    return std::vector<float>(generator.Waveform, generator.Waveform + YSignalGenerator::Length);
}

// The viewer's pixels in a picture of its window, opaque; only the rows above the bottom (in the
// picture's coordinates) when one is given.
inline std::vector<uint32_t> ViewerPixels(const YBitmap& picture, const YSignalGeneratorViewer& viewer,
                                          int32_t bottom = INT32_MAX)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = viewer.originY; y < std::min(viewer.originY + viewer.height, bottom); ++y) {
        for (int32_t x = viewer.originX; x < viewer.originX + viewer.width; ++x) {
            pixels.push_back(drawingtest::PixelAt(picture, x, y) | 0xFF000000u);
        }
    }
    return pixels;
}

} // namespace generatoreditortest
