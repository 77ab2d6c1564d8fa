// The combo edit's drop-down rows: one single-line text each, which the edit takes when the row is
// chosen.
#pragma once

#include "lists/YMenuItem.h"
#include "widgets/YComboEdit.h"

class YComboEdit::MenuItem : public YMenuItem
{
public:
    // Value 0: the row is known by its text.
    explicit MenuItem(const YString& text);

    YString GetText() const { return m_text; }

private:
    YString m_text;
};
