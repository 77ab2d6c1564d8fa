// The components page: gathering components, the check boxes or the list, the configuration's
// choice and writing "enabled".
#include "installer_ui/YComponentSetupPage.h"

#include "controls/YLayoutSide.h"
#include "controls/YSTML.h"
#include "controls/YStatic.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/YSetupWindow.h"
#include "widgets/YCheckBox.h"
#include "xml/YXmlItem.h"

namespace {

namespace T = InstallerUiTexts;
namespace I = InstallerTexts;

// The content spans the full width and is centred vertically.
constexpr uint8_t FullWidthCentred = 1;
constexpr int32_t BoxMinimalWidth = 400;

// The page's result is kept in the definition itself: 1 or 0 is written into the element's
// attribute, replacing what was there.
void WriteEnabled(YXmlItem& element, int32_t state)
{
    element.SetIntAttribute(YString(I::EnabledAttribute), state);
}

} // namespace

// The description comes from the first element that has this name. Elements joined later add only
// themselves, so their own text is not shown.
YComponentListBoxItem::YComponentListBoxItem(YXmlItem* element, const YString& componentName)
    : name(componentName), description(element->text)
{
    flags = NewItemFlags;
    elements.Add(element);
}

// Name and description are put into the pattern unescaped and then parsed, so markup in the
// definition takes effect in the label.
YSTML* YComponentListBoxItem::BuildSTML(YControl*, bool)
{
    auto* document = new YSTML();
    document->Parse((YFormatter(YString(T::ComponentLabel)) << name << description).ToString());
    return document;
}

YComponentSetupPage::YComponentSetupPage(YSetupWindow* window, const YString& id) : YSetupPage(window, id)
{
    auto* header = new YStaticHeader(this, YString(T::HeaderPageId),
                                     YTranslate(YString(T::ComponentsHeader), YString::Empty));
    (new YLayoutTop(this))->AddControl(header);
    m_list = new YComponentListBox(this, YString(T::ComponentListId));
    m_list->EnsureItemList();
    m_list->SetListFlag(YListBoxBase::OwnsItems, true);
    m_list->SetListFlag(YListBoxBase::ItemChecks, true);
    m_list->SetItemHeight(0);

    // A group is added before its copies, so a copy without a name finds the component its group
    // has just made. The copies are visited even when the group itself is left out as required or
    // meant for another system.
    YXmlItemIterator groups(&window->GetDefinition(), YString(I::FilesElement));
    while (YXmlItem* group = groups.Next()) {
        AddComponent(*group);
        YXmlItemIterator copies(group, YString(I::CopyElement));
        while (YXmlItem* copy = copies.Next()) {
            AddComponent(*copy);
        }
    }

    auto* layout = new YLayoutVertical(this);
    const int32_t count = m_list->GetItemCount();
    // Exactly MostCheckBoxes components still get boxes; one more switches to the list.
    if (count > MostCheckBoxes) {
        layout->AddControl(m_list);
        return;
    }
    // The hidden list goes on holding the items. Box i stands for item i, which the other methods
    // rely on, so neither may be reordered or shortened alone.
    m_list->SetVisible(false);
    for (int32_t i = 0; i < count; ++i) {
        YContent content;
        {
            // The tree lock is held just while the item's content is built; the block ends it
            // before the check box is created.
            YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
            YComponentListBoxItem* item = m_list->GetItem(i);
            content = item->GetContent(m_list, item->flags);
        }
        content.Edit().alignment = FullWidthCentred;
        auto* box = new YCheckBox(this, YString::Concat(YString(T::ComponentBoxId), YString::FromInt(i)),
                                  content, YCheckBox::On);
        box->plastic = true;
        box->minimalClientWidth = BoxMinimalWidth;
        box->minimalClientHeight = 0;
        box->layoutRatioY = 100;
        box->autoDetectMinimalSize = false;
        layout->AddControl(box);
        m_boxes.push_back(box);
    }
}

YComponentSetupPage::~YComponentSetupPage() = default;

// Sorts one element into a component, or settles it here without offering it. The system check
// comes first, so a required element for another system gets 0, not 1. Names are compared without
// case: "Help" and "help" become one component with two elements.
void YComponentSetupPage::AddComponent(YXmlItem& element)
{
    if (!YInstallDefinition::IsForThisSystem(element)) {
        WriteEnabled(element, 0);
        return;
    }
    if (YInstallDefinition::IsRequired(element)) {
        WriteEnabled(element, 1);
        return;
    }
    // A "copy" without a name belongs to its group's component.
    const YString nameKey(I::NameAttribute);
    const YString name = element.HasAttribute(nameKey) ? element.GetAttribute(nameKey, YString())
                                                       : element.GetParent()->GetRequiredAttribute(nameKey);
    YComponentListBoxItem* component = nullptr;
    for (int32_t i = 0; i < m_list->GetItemCount() && component == nullptr; ++i) {
        if (YString::CompareNoCase(m_list->GetItem(i)->name, name) == 0) {
            component = m_list->GetItem(i);
        }
    }
    if (component != nullptr) {
        component->elements.Add(&element);
    } else {
        m_list->AddItem(new YComponentListBoxItem(&element, name));
    }
    // Offered elements start enabled, and stay so until OnNext writes the user's choice.
    WriteEnabled(element, 1);
}

bool YComponentSetupPage::Activate(int32_t direction)
{
    // Going back the user's choices stay.
    if (direction == Forward) {
        // This runs before the result is decided and changes check marks only; "enabled" is not
        // touched until OnNext.
        ApplyConfiguration();
    }
    return GetSetupWindow().setupFlag == 0;
}

// Only the component's first element is asked for its configurations. With "basic,full" and the
// chosen id "Full" the component is checked; an attribute that is present but empty leaves it
// unchecked in every configuration.
void YComponentSetupPage::ApplyConfiguration()
{
    const YString& configuration = GetSetupWindow().chosenConfigurationId;
    for (int32_t i = 0; i < m_list->GetItemCount(); ++i) {
        YComponentListBoxItem* item = m_list->GetItem(i);
        YXmlItem& first = *item->elements[0];
        // Without the attribute a component starts checked in every configuration.
        bool checked = true;
        const YString key(T::ConfigurationsAttribute);
        if (first.HasAttribute(key)) {
            checked = false;
            const YString ids = first.GetAttribute(key, YString());
            if (!ids.IsEmpty()) {
                YList<YString, 0> parts;
                ids.Split(u',', parts);
                for (int32_t p = 0; p < parts.GetCount() && !checked; ++p) {
                    checked = YString::CompareNoCase(parts[p], configuration) == 0;
                }
            }
        }
        // No boxes means that the list is shown, or that there is no component and the loop never
        // gets here.
        if (!m_boxes.empty()) {
            m_boxes[static_cast<size_t>(i)]->SetValue(
                static_cast<int8_t>(checked ? YCheckBox::On : YCheckBox::Off));
        } else {
            m_list->SetItemCheckState(i, checked ? 1 : 0, false);
        }
    }
}

bool YComponentSetupPage::IsChecked(int32_t index)
{
    // Any state other than Off counts as checked.
    if (!m_boxes.empty()) {
        return m_boxes[static_cast<size_t>(index)]->GetCheckState() != YCheckBox::Off;
    }
    return (m_list->GetItemFlags(index) & YListBoxItemBaseWithFeatures::CheckStateMask) != 0;
}

// Gives every element of a component the same state: unchecking one made of a group and two copies
// writes 0 three times. Elements that AddComponent settled are in no item and keep their value.
// Leaving everything unchecked is accepted too.
bool YComponentSetupPage::OnNext()
{
    for (int32_t i = 0; i < m_list->GetItemCount(); ++i) {
        const int32_t state = IsChecked(i) ? 1 : 0;
        YComponentListBoxItem* item = m_list->GetItem(i);
        for (int32_t e = 0; e < item->elements.GetCount(); ++e) {
            WriteEnabled(*item->elements[e], state);
        }
    }
    return true;
}
