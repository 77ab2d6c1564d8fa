// The list box items' contents, texts and attachments.
#include "lists/YListBoxItems.h"

#include "controls/YSTML.h"

namespace {

// One line, left-aligned and vertically centred by the default flag.
constexpr uint8_t SingleLineText = 0x18;

} // namespace

YListBoxItemAttachment::~YListBoxItemAttachment()
{
    Attach(nullptr, None);
}

void YListBoxItemAttachment::Attach(YObject* object, int32_t kind)
{
    if (m_kind == Owned) {
        delete m_object;
    }
    m_kind = kind;
    m_object = object;
}

YContent YListBoxItem::GetContent(YControl*, uint8_t) const
{
    return content;
}

YString YListBoxItem::GetText() const
{
    return content.IsNull() ? YString() : content.GetText();
}

YContent YStringListBoxItem::GetContent(YControl*, uint8_t) const
{
    return YContent::FromText(text, SingleLineText);
}

YContent YSTMLListBoxItem<0>::GetContent(YControl* list, uint8_t itemFlags)
{
    if (m_cache.IsNull()) {
        m_cache = YContent::FromSTML(BuildSTML(list, (itemFlags & SelectedMark) != 0));
    }
    return m_cache;
}
