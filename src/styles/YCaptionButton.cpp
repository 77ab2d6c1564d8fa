/*
 * Keeps the checked state behind one pointer, to the caller's byte or the button's own, so that
 * loading, saving and IsChecked all use the same byte; a button without Switchable neither reads
 * nor writes XML.
 */
#include "styles/YCaptionButton.h"

#include "xml/YXmlItem.h"

YCaptionButton::YCaptionButton(const YString& name, const YContent& content, bool switchable, uint8_t initial,
                               uint8_t* state, bool initialGiven)
    : m_name(name), m_content(content), m_state(state != nullptr ? state : &m_ownState),
      m_stateGiven(initialGiven)
{
    if (switchable) {
        flags |= Switchable;
    }
    // Without a given initial value, an outside byte keeps what the caller had in it.
    if (initialGiven) {
        *m_state = initial;
    }
}

YCaptionButton::~YCaptionButton()
{
    tags.Clear();
}

void YCaptionButton::LoadState(YXmlItem& item)
{
    if ((flags & Switchable) == 0) {
        return;
    }
    const int64_t current = IsChecked() ? 1 : 0;
    // GetCachedAttribute takes no name: it relies on the HasAttribute call just before it, so
    // nothing may come between them.
    const int64_t value = item.HasAttribute(m_name) ? item.GetCachedAttribute().ToInt64() : current;
    // Runs even when the attribute is missing, so IsStateGiven is true afterwards.
    SetState(static_cast<uint8_t>(value));
}

void YCaptionButton::SaveState(YXmlItem& item) const
{
    if ((flags & Switchable) != 0) {
        item.SetIntAttribute(m_name, IsChecked() ? 1 : 0);
    }
}
