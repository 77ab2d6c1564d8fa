// Statics: content controls that show a content and take no input of their own — labels, wrapped
// explanation texts and the header text of the setup pages.
#pragma once

#include <cstdint>

#include "controls/YControlContent.h"

class YStatic : public YControlContent
{
public:
    // Without adapt, layouts give the static no extra width. Takes the style's default size.
    YStatic(YControl* parent, const YString& id, const YContent& content, bool adapt);

    // Limited: no wider than the limit. Its text is then cut with an ellipsis where it does not fit.
    void GetMinimalContentSize(int32_t& width, int32_t& height) override;

    // The width that a single-line text content takes, within the limit; 0 for any other content.
    int32_t GetSingleLineTextWidth();
    // Lets a window narrower than the text hold the static: the text ends in an ellipsis where the
    // static is narrower than it.
    void LimitTextWidth(int32_t width);

private:
    int32_t m_textWidthLimit = 0; // 0: none
};

// A static whose text wraps at the width it gets.
class YStaticMultiLine : public YStatic
{
public:
    YStaticMultiLine(YControl* parent, const YString& id, const YString& text, uint8_t textFormat);
};

// The header text of a setup page: a wrapping text whose height follows the width it gets, shown
// large and in the header colour through one fixed markup template.
class YStaticHeader : public YStaticMultiLine
{
public:
    YStaticHeader(YControl* parent, const YString& id, const YString& text);

    // The text goes into the template as it is, markup included; an empty text shows nothing.
    void SetText(const YString& text);
};
