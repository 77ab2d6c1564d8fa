// The caption row of a captioned control under the textured style: a "CaptionPanel" over the
// caption holding one button control per shown caption button, the standard ones first, rebuilt at
// every geometry update of the control.
#pragma once

#include <array>
#include <cstdint>

#include "styles/YTexturedStyle.h"
#include "windowing/YEvent.h"

class YButton;
class YCaptionButton;
class YContent;
class YPanel;

// The button control made for one caption button; destroying the tag deletes it.
class YTexturedStyle::SpecialCaptionButtonTag : public YObject
{
public:
    ~SpecialCaptionButtonTag() override;
    YButton* button = nullptr;
};

class YTexturedStyle::ControlCaptionInstance : public YEventTarget
{
public:
    // Tags: the instance in its control, the special tag in a caption button, and the caption
    // button in its button control.
    static constexpr uint32_t InstanceTag = 0x45444343;
    static constexpr uint32_t SpecialTag = 0x43425343;
    static constexpr uint32_t ButtonTag = 0x49424343;
    // Standard buttons, in the order of their slots.
    enum Standard : int32_t
    {
        Close = 0,
        Minimize = 1,
        Maximize = 2,
        Help = 3,
        Collapse = 4
    };

    // Makes the panel as a child of the control.
    ControlCaptionInstance(YControl* control, YTexturedStyle& style);

    // Places the panel over the caption and sets the buttons the control's state asks for; hides the
    // panel when the control has no caption.
    void Update(YTexturedStyle& style, YControl* control);
    // A collapsable control collapses or expands; a window maximises or is restored.
    void OnPanelDoubleClick(YOnClickParams& params);
    // Copies the button control's state into its caption button and fires the caption button's event.
    void OnCaptionButtonClick(YOnClickParams& params);

    YPanel* GetPanel() const noexcept { return m_panel; }
    YButton* GetStandardButton(Standard which) const noexcept { return m_buttons[which]; }
    int32_t GetCount() const noexcept { return m_count; }
    // Deletes the panel with its buttons.
    void DeletePanel();

private:
    enum class Handler
    {
        Close,
        Maximize,
        Minimize,
        Collapse,
        Help,
        Own
    };
    // Shows or hides one button, made at its first showing; a shown one joins the row at its left.
    void SetButton(YButton*& slot, bool shown, const YString& id, const YContent& content, Handler handler,
                   bool gap, int32_t minimalWidth, int32_t minimalHeight);
    void SetOwnButton(YCaptionButton& captionButton, int32_t index);

    YControl* m_control;
    YPanel* m_panel;
    std::array<YButton*, 5> m_buttons{};
    int32_t m_count = 0;
};
