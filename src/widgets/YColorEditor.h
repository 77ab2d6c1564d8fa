// A colour editor: a 16-colour palette, a hue, saturation and value picker, trackers for the
// channels and the components, a hexadecimal entry, and copy and paste of the colour.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/YPanel.h"
#include "presets/YPresetManager.h"
#include "widgets/YCheckBox.h"
#include "windowing/YBitmap.h"
#include "xml/YValueNumber.h"
#include "xml/YValueRef.h"

class YCaptionButton;
class YEdit;
class YTracker;
class YXmlItem;

// A plane of two of hue, saturation and value and a strip of the third, picked by dragging.
class YColorEditorField : public YControl
{
public:
    static constexpr int32_t PlaneSize = 256;
    static constexpr int32_t Gap = 16;
    static constexpr int32_t StripWidth = 24;
    // Columns from here on act on the strip; the gap before it acts on the plane.
    static constexpr int32_t StripZone = 264;
    // The component the strip shows.
    static constexpr int32_t ModeHue = 0;
    static constexpr int32_t ModeSaturation = 1;
    static constexpr int32_t ModeValue = 2;

    YColorEditorField(YControl* parent, const YString& id);
    ~YColorEditorField() override;

    // The style colour lookup of every control stays callable beside the own colour.
    using YControl::GetColor;
    YColor GetColor();
    // Black keeps the hue and the saturation, a grey keeps the hue.
    void SetColor(YColor color);
    void SetComponents(uint8_t hue, uint8_t saturation, uint8_t value);
    void GetComponents(uint8_t& hue, uint8_t& saturation, uint8_t& value);
    void SetMode(int32_t mode);
    int32_t GetMode();
    void RenderStrip();
    void RenderPlane();
    YBitmap& GetPlane() noexcept { return m_plane; }
    YBitmap& GetStrip() noexcept { return m_strip; }

    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    void Paint(YDrawer& drawer) override;
    bool OnEvent(YSystemEvent& event) override;

private:
    uint8_t m_hue = 0;
    uint8_t m_saturation = 128;
    uint8_t m_value = 128;
    int32_t m_mode = ModeHue;
    YBitmap m_plane;
    YBitmap m_strip;
};

// What a colour editor asks of the preset service: the preset caption buttons of the family "ycolor"
// on the editor, applying a chosen preset item through the handler. Until a service is installed,
// no preset buttons appear.
class YColorPresetService
{
public:
    virtual void CreatePresetButtons(YControl& owner, const YString& typeWord,
                                     std::function<bool(YXmlItem&)> apply) = 0;
    static YColorPresetService* Get() noexcept;
    // Not owned; null removes it.
    static void Set(YColorPresetService* service) noexcept;

protected:
    ~YColorPresetService() = default;
};

class YColorEditor : public YPanel
{
public:
    using Channel = YValueNumber<int32_t, int32_t, 1, 0>;
    static constexpr const char* ClipboardFormat = "OlvenworksColor";
    static constexpr const char* PresetType = "ycolor";

    // Without a value the editor starts opaque white.
    YColorEditor(YControl* parent, const YString& id, const YValueRef<YColor>& reference);
    ~YColorEditor() override;

    // The style colour lookup of every control stays callable beside the own colour.
    using YControl::GetColor;
    // The colour of the four channel values.
    YColor GetColor();
    // Takes the reference as a colour button does; the values, the trackers, the hex text and, when
    // asked, the field follow.
    void SetColor(const YValueRef<YColor>& reference, bool updateField);
    // The preset's "value" as RRGGBBAA.
    bool SetColorFromPreset(YXmlItem& preset);
    // The editor's colour as the preset's "value", RRGGBBAA. True.
    bool StorePreset(YXmlItem& preset);
    // The preset's colour filling 48 x 24 units of the editor's style, as the content's image. The
    // showing control plays no part. True.
    bool CreatePresetPreview(YXmlItem& preset, YContent& content, YControl* showing);
    // Failures of the clipboard change nothing and show nothing.
    void Copy();
    void Paste();

    YColorEditorField* GetField() const noexcept { return m_field; }
    YEdit* GetHexEdit() const noexcept { return m_hexEdit; }
    const std::vector<YTracker*>& GetTrackers() const noexcept { return m_trackers; }
    YCheckBoxGroup& GetModeGroup() noexcept { return m_modeGroup; }
    // Hue, saturation and value as the editor keeps them.
    void GetComponents(int32_t& hue, int32_t& saturation, int32_t& value);
    // The 16 colours of the palette, in order.
    static const std::array<YColor, 16>& GetPalette() noexcept;

    void LoadFromXml(YXmlItem& item) override;
    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    void Paint(YDrawer& drawer) override;
    void SaveState(YXmlItem& item) override;
    void LoadState(YXmlItem& item) override;

private:
    void OnChannelChanged(YOnNotifyParams& params);
    void OnHSVChanged(YOnNotifyParams& params);
    void OnPaletteClicked(YOnClickParams& params);
    void OnHexEntered(YOnNotifyParams& params);
    void OnFieldChanged(YOnNotifyParams& params);
    void OnModeChanged(YOnNotifyParams& params);
    void OnCopyButton(YOnItemParams<YCaptionButton*>& params);
    void OnPasteButton(YOnItemParams<YCaptionButton*>& params);
    // Stores the bytes into the values; the field is left alone.
    void StoreValues(YColor color);

    std::array<std::unique_ptr<Channel>, 4> m_channels;   // red, green, blue, alpha
    std::array<std::unique_ptr<Channel>, 3> m_components; // hue, saturation, value
    YColor m_ownColor = YColor::FromRGBA(255, 255, 255);
    YColor* m_color = &m_ownColor;
    bool m_colorSet = false;
    YColorEditorField* m_field = nullptr;
    YCheckBoxGroup m_modeGroup;
    std::vector<YTracker*> m_trackers;
    YEdit* m_hexEdit = nullptr;
};

// Colour presets hold one colour and ask for no name.
template <> struct YPresetTarget<YColorEditor>
{
    static bool Store(YColorEditor& target, YXmlItem& preset, int32_t, YControl*, bool)
    {
        return target.StorePreset(preset);
    }
    static bool Load(YColorEditor& target, YXmlItem& preset, void*)
    {
        return target.SetColorFromPreset(preset);
    }
};
