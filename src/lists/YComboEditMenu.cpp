// The combo edit's drop-down rows.
#include "lists/YComboEditMenu.h"

#include "controls/YTextLayout.h"

YComboEdit::MenuItem::MenuItem(const YString& text)
    : YMenuItem(YContent::FromText(text, YTextLayout::SingleLine | YTextLayout::CenterV), 0), m_text(text)
{
}
