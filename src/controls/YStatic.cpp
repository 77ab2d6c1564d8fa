#include "controls/YStatic.h"

#include "controls/YTextLayout.h"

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
    : YStaticMultiLine(parent, id, text, YTextLayout::CenterV)
{
    plastic = true;
}
