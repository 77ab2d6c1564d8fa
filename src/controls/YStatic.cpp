#include "controls/YStatic.h"

#include "controls/ControlsTexts.h"
#include "controls/YTextLayout.h"
#include "core/YFormatter.h"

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
