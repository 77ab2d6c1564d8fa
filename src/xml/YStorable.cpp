// The storable base and what every typed value shares: text through the callback, typed text,
// the name from "id".
#include "xml/YStorable.h"

#include "xml/XmlTexts.h"
#include "xml/YXmlItem.h"

// Keeps a named value as one XML attribute and routes the text of typed values in and out. Saving
// and loading look the attribute up under the current name, so LoadId has to set the name first. A
// text callback, when set, stands in for both the display text and the parser.
YStorable::YStorable() : m_name(XmlTexts::DefaultValueName) {}

YStorable::~YStorable() = default;

YString YStorable::ToText()
{
    return YString();
}

void YStorable::FromText(const YString&) {}

bool YStorable::ResetToDefault()
{
    return false;
}

bool YStorable::SaveToXml(YXmlItem& item)
{
    item.SetAttribute(m_name, ToText());
    return true;
}

void YStorable::LoadFromXml(YXmlItem& item)
{
    if (item.HasAttribute(m_name)) {
        FromText(item.GetCachedAttribute());
    } else {
        ResetToDefault();
    }
}

YString YValue::GetText()
{
    if (m_textCallback != nullptr) {
        return m_textCallback(*this, YString());
    }
    return GetDisplayText();
}

bool YValue::AcceptText(const YString& text)
{
    if (m_textCallback != nullptr) {
        m_textCallback(*this, text);
        // The callback may store a value itself, so the limits are applied after it.
        Clamp();
        return true;
    }
    const bool changed = SetFromText(text);
    Clamp();
    return changed;
}

void YValue::AddTextEditorControls(YValueTextEditor&) {}

int32_t YValue::GetMenuColumnCount() const
{
    return 0;
}

void YValue::LoadId(YXmlItem& item)
{
    if (item.HasAttribute(YString("id"))) {
        m_name = item.GetCachedAttribute();
    }
}
