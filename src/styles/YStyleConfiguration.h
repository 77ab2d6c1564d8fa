// The configuration windows of the styles: the base style's window edits the four main colours and
// loads or saves the whole style file; the textured style's window adds the choice among the style
// files of its styles folder and the two size factors. Every change reaches the style and all its
// windows at once; Cancel puts back the style the window opened with.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "controls/YControl.h"
#include "presets/YPresetManager.h"
#include "xml/YXmlItem.h"

class YBaseStyle;
class YButton;
class YColorSelectButton;
class YLayout;
class YResourceLibrary;
class YStaticMultiLine;
class YStringListBoxItem;
class YTexturedStyle;
class YTracker;
class YValueStepPercents;
template <class T> class YListBoxT;

class YBaseStyleConfiguration : public YControl
{
public:
    // A top-level window over the owner. The textured window builds its own panel and sets
    // ownPanel; otherwise the colour buttons and the four buttons are made here.
    YBaseStyleConfiguration(YControl* owner, YBaseStyle* style, bool ownPanel = false);
    ~YBaseStyleConfiguration() override;

    // 1 once the style has been changed or put back through this window.
    uint8_t GetChanged() const noexcept { return m_changed; }
    YBaseStyle* GetConfiguredStyle() const noexcept { return m_style; }
    const YXmlItem& GetSavedSettings() const noexcept { return m_savedSettings; }
    YColorSelectButton* GetColorButton(int32_t index) const noexcept;

    // Main colour i becomes the preset's "value" followed by the digit i (kept when absent), and
    // the colours are applied. True.
    bool LoadPreset(YXmlItem& preset, void* context);
    // The four main colours as "value0" to "value3", RRGGBBAA. True.
    bool StorePreset(YXmlItem& preset);
    // The preset's four main colours side by side, each field 24 x 24 units of the window's
    // style, as the content's image. The showing control plays no part. True.
    bool CreatePresetPreview(YXmlItem& preset, YContent& content, YControl* showing);

    // Handlers of the window's controls.
    void OnColorChanged(YOnNotifyParams& params);
    // The file choice, then the chosen style file replaces the style's; a file that cannot be read
    // or parsed leaves the style as it was and says so.
    void OnLoadDefinition(YOnClickParams& params);
    // The file choice, then the style file is written whole or not at all.
    void OnSaveDefinition(YOnClickParams& params);
    // The style the window opened with, then the window closes with 2.
    void OnCancel(YOnClickParams& params);

    YPresetManagerT<YBaseStyleConfiguration> presetManager;

protected:
    // The four labelled colour buttons in a grid of four columns on the host.
    void AddColorButtons(YControl* host);
    // "ok" (ends the run with 1) and "cancel" into the layout.
    void AddOkCancel(YLayout* layout);
    // The preset manager of the main colours, its caption buttons on the host.
    void BindPresets(YControl* host);
    // Writes the main colours into the definition and applies it.
    void ApplyMainColors();
    // Runs the change, parses the definition again and refreshes the style's windows. When the
    // change or the parse throws, the style's library, definition settings and name of before are
    // put back and parsed, and the error goes on. A change that loads a library of its own says so:
    // the library of before is then kept aside until the change has succeeded.
    void ChangeStyle(bool replacesLibrary, const std::function<void()>& change);
    // The load error box over this window.
    void ShowLoadError();

    YBaseStyle* m_style;
    uint8_t m_changed = 0;
    YXmlItem m_savedSettings;
    std::array<YColorSelectButton*, 4> m_colorButtons{};

private:
    // The library the window opened with, kept once a change replaced it, for Cancel.
    const YResourceLibrary* m_openingLibrary = nullptr;
    std::unique_ptr<YResourceLibrary> m_keptOpeningLibrary;
};

class YTexturedStyleConfiguration : public YBaseStyleConfiguration
{
public:
    // The owner is not used: the window has none until it runs.
    YTexturedStyleConfiguration(YControl* owner, YTexturedStyle* style);
    ~YTexturedStyleConfiguration() override;

    YListBoxT<YStringListBoxItem>* GetStyleList() const noexcept { return m_styleList; }
    YTracker* GetResizeXTracker() const noexcept { return m_resizeXTracker; }
    YTracker* GetResizeYTracker() const noexcept { return m_resizeYTracker; }
    const YString& GetStylesFolder() const noexcept { return m_stylesFolder; }

    // The selected style file and the two size factors become the style's settings. A style file
    // that cannot be read or parsed leaves the style as it was and says so.
    void OnApply(YOnNotifyParams& params);

private:
    void FillStyleList(YTexturedStyle* style);

    YListBoxT<YStringListBoxItem>* m_styleList = nullptr;
    // The list's current item counts as selected once it named the style at opening or the user
    // chose it: a list without a match has no selection.
    bool m_styleChosen = false;
    // The row of the built-in style, listed under the default name unless a file takes that name;
    // -1 when not listed.
    int32_t m_builtinRow = -1;
    YString m_stylesFolder;
    // Owned by their trackers.
    YValueStepPercents* m_resizeX = nullptr;
    YValueStepPercents* m_resizeY = nullptr;
    YTracker* m_resizeXTracker = nullptr;
    YTracker* m_resizeYTracker = nullptr;
};

// Style presets hold the four main colours and ask for no name.
template <> struct YPresetTarget<YBaseStyleConfiguration>
{
    static bool Store(YBaseStyleConfiguration& target, YXmlItem& preset, int32_t, YControl*, bool)
    {
        return target.StorePreset(preset);
    }
    static bool Load(YBaseStyleConfiguration& target, YXmlItem& preset, void* context)
    {
        return target.LoadPreset(preset, context);
    }
};
