// Control descriptions for help pages, the help text of a control tree and a control's path of ids.
#include "controls/YControlDescriber.h"

#include "controls/ControlsTexts.h"
#include "controls/YControl.h"
#include "core/YTranslate.h"
#include "styles/YCaptionButton.h"
#include "xml/YXmlItem.h"

// The lock is a member, so it spans all calls made through this object; the item is held by
// reference and must outlive it.
YControlDescriber::YControlDescriber(const YControl& control, YXmlItem& item)
    : m_reading(control.GetTreeLock(), YERWLock::ModeRead), m_item(item)
{
}

void YControlDescriber::SetKind(const YString& name, const YString& description)
{
    m_item.SetAttribute(ControlsTexts::DescriptionName, YTranslate(name, YString()));
    m_item.SetAttribute(ControlsTexts::DescriptionText, YTranslate(description, YString()));
}

void YControlDescriber::AddUsage(const YString& line)
{
    auto* usage = new YXmlItem(ControlsTexts::DescriptionUsage);
    usage->text = YTranslate(line, YString());
    m_item.AddSubItem(usage);
}

void YControlDescriber::AddUsages(std::initializer_list<const char*> lines)
{
    // Lines are added one by one, so the usage items keep the order of the list.
    for (const char* line : lines) {
        AddUsage(line);
    }
}

namespace {

// The separator goes in front of each part, so a non-empty help text always starts with one.
void AppendHelpPart(YString& text, const YString& part)
{
    text.Append(ControlsTexts::HelpTextSeparator);
    text.Append(part);
}

} // namespace

YString YControl::BuildHelpText()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YString text;
    if (!helpDetails) {
        return text;
    }
    for (const auto& object : m_captionButtons) {
        const auto* button = dynamic_cast<const YCaptionButton*>(object.get());
        if (button == nullptr || (button->flags & YCaptionButton::Visible) == 0) {
            continue;
        }
        const YString help = button->GetHelp();
        if (!help.IsEmpty()) {
            AppendHelpPart(text, help);
        }
    }
    for (YControl* child : m_children) {
        if (!child->visible || !child->inHelpTexts) {
            continue;
        }
        if (child->hasHelp) {
            // The child's text already carries its leading separators, so it's appended as it is.
            // A child whose helpDetails is off returns an empty text and adds nothing.
            text.Append(child->BuildHelpText());
            continue;
        }
        YXmlItem description;
        child->Describe(description);
        if (description.HasAttribute(ControlsTexts::DescriptionInfo)) {
            // The cached attribute is the one the HasAttribute call just looked up, so no other
            // lookup on this item may come between them.
            AppendHelpPart(text, description.GetCachedAttribute());
        }
    }
    return text;
}

// Walks from this control up to the root, putting each id in front of the name built so far. The
// limit applies to each id, not to the whole name, and a negative one means no limit. With a limit
// of 3, "okButton" under an unnamed panel under "window" becomes "okB", then "win_okB", as the
// empty id is skipped without leaving a stray underscore. A limit of 0 cuts every id to nothing
// and gives an empty name.
YString YControl::GetQualifiedName(int32_t maximumLength)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YString name;
    for (const YControl* control = this; control != nullptr; control = control->m_parent) {
        YString id = control->m_id;
        if (id.IsEmpty()) {
            continue;
        }
        if (maximumLength >= 0 && id.GetLength() > maximumLength) {
            id = id.Mid(0, maximumLength);
        }
        name = name.IsEmpty() ? id : YString::Concat(YString::Concat(id, "_"), name);
    }
    return name;
}
