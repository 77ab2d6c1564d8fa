// Colours shown and chosen: a swatch, a button showing a colour it keeps or one bound to a
// variable, and a button that opens a modal "Select a color" window with a colour editor.
#pragma once

#include <cstdint>

#include "controls/YControlContent.h"
#include "widgets/YButton.h"
#include "xml/YValueRef.h"

class YColorEditor;

// A swatch filled with a style colour or a colour of its own.
class YColorBox : public YControlContent
{
public:
    YColorBox(YControl* parent, const YString& id);

    // A style colour: the own colour is dropped.
    void SetColorId(YStdColor id);
    // Used instead of the style colour while its alpha is not 0.
    void SetOwnColor(YColor color);
    void SetOpacity(uint8_t opacity);
    void SetCornerRadius(int32_t radius);
    void SetInset(int32_t inset);

    // 1 x 1 while the content is empty.
    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    void Paint(YDrawer& drawer) override;

private:
    int32_t m_colorId = static_cast<int32_t>(YStdColor::Shape);
    uint8_t m_opacity = 255;
    YColor m_ownColor{};
    int32_t m_cornerRadius = 0;
    int32_t m_inset = 0;
};

// A button showing a colour it keeps, or an outside colour variable that it shows and changes.
class YColorButton : public YButton
{
public:
    // Without a value the button's own colour starts opaque white.
    YColorButton(YControl* parent, const YString& id, const YValueRef<YColor>& reference);

    // An outside variable becomes the colour in use; a carried colour is stored into the colour in
    // use; an empty reference goes back to the button's own colour.
    void SetColor(const YValueRef<YColor>& reference);
    // The style colour lookup of every control stays callable beside the own colour.
    using YControl::GetColor;
    YColor GetColor();
    bool IsColorSet();

    void LoadFromXml(YXmlItem& item) override;
    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    // The colour's red, green and blue in a frame; its alpha is not shown.
    void Paint(YDrawer& drawer) override;
    void SaveState(YXmlItem& item) override;
    void LoadState(YXmlItem& item) override;

protected:
    // The editor of the select window changed: the button follows it.
    void OnEditorChanged(YOnNotifyParams& params);

private:
    YColor m_ownColor = YColor::FromRGBA(255, 255, 255);
    YColor* m_color = &m_ownColor;
    bool m_colorSet = false;
};

// Opens the modal "Select a color" window on click; Cancel restores the previous colour.
class YColorSelectButton : public YColorButton
{
public:
    YColorSelectButton(YControl* parent, const YString& id, const YValueRef<YColor>& reference);

    void Click(int32_t x, int32_t y) override;
    // The select window while it is open; null otherwise.
    YColorEditor* GetOpenEditor() const noexcept { return m_openEditor; }

private:
    YColorEditor* m_openEditor = nullptr;
};
