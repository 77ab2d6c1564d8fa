/*
 * Builds statics on top of the content control, which does the measuring and drawing. The
 * constructors choose layout ratios and content flags, and the text width limit is the one field
 * added here: LimitTextWidth stores it and GetMinimalContentSize applies it to every later
 * measurement. The header is a multi-line static whose SetText puts a non-empty text through a
 * markup template.
 */
#include "controls/YStatic.h"

#include "controls/ControlsTexts.h"
#include "controls/YTextLayout.h"
#include "core/YFormatter.h"

#include <algorithm>

YStatic::YStatic(YControl* parent, const YString& id, const YContent& content, bool adapt)
    : YControlContent(parent, id, content)
{
    tabStop = false;
    defersToParent = true;
    controlType = static_cast<int32_t>(YControlType::Static);
    if (!adapt) {
        layoutRatioX = 0;
    }
    ApplyDefaultSize();
}

void YStatic::GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
    YControlContent::GetMinimalContentSize(contentWidth, contentHeight);
    if (m_textWidthLimit > 0) {
        contentWidth = std::min(contentWidth, m_textWidthLimit);
    }
}

int32_t YStatic::GetSingleLineTextWidth()
{
    const YContent content = GetContent();
    // Wrapping contents, contents with an image, object or document, contents without text and
    // plastic statics have no single line to measure.
    if (plastic || content.IsNull() || content->WrapsLines(content) ||
        (content->flags & (YContentData::HasImage | YContentData::HasObject | YContentData::HasDocument)) !=
            0 ||
        (content->flags & YContentData::HasText) == 0) {
        return 0;
    }
    int32_t contentWidth = 0;
    int32_t contentHeight = 0;
    GetMinimalContentSize(contentWidth, contentHeight);
    return contentWidth;
}

void YStatic::LimitTextWidth(int32_t width)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // Kept at 1 or more because 0 means no limit: a call with -5 stores 1. It is set before the
    // content change is announced, so a measurement made in response already sees it.
    m_textWidthLimit = std::max(width, 1);
    YLockGuard holding(m_contentLock, -1);
    YContentData& data = m_content.Edit();
    data.textFormat = static_cast<uint8_t>(data.textFormat | YTextLayout::EndEllipsis);
    OnContentChanged(&m_content);
}

// The single-line bit is cleared whatever the caller passes, as it would keep the text from
// wrapping.
YStaticMultiLine::YStaticMultiLine(YControl* parent, const YString& id, const YString& text,
                                   uint8_t textFormat)
    : YStatic(parent, id,
              YContent::FromText(text, static_cast<uint8_t>(textFormat & ~YTextLayout::SingleLine)), false)
{
    layoutRatioX = 100;
    layoutRatioY = 100;
}

YStaticHeader::YStaticHeader(YControl* parent, const YString& id, const YString& text)
    : YStaticMultiLine(parent, id, YString(), YTextLayout::CenterV)
{
    SetText(text);
    plastic = true;
}

void YStaticHeader::SetText(const YString& text)
{
    if (text.IsEmpty()) {
        SetMultiLineContent(YContent::FromText(YString(), YTextLayout::SingleLine | YTextLayout::CenterV));
        return;
    }
    YContent content;
    content.Edit().SetSTML((YFormatter(YString(ControlsTexts::HeaderTemplate)) << text).ToString());
    SetMultiLineContent(content);
}
