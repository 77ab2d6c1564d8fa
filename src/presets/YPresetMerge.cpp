// The merge of preset trees that the installer and the preset managers share.
#include "presets/YPresetMerge.h"

#include "presets/PresetTexts.h"
#include "xml/YXmlItem.h"

namespace {

bool IsNamed(const YXmlItem& item, const char* name)
{
    return YString::CompareNoCase(item.name, YString(name)) == 0;
}

// A deep copy of the item appended to the parent as its last child.
YXmlItem* AppendCopy(YXmlItem& parent, const YXmlItem& item)
{
    YXmlItem* copy = parent.AddSubItem(new YXmlItem(item.name));
    *copy = item;
    return copy;
}

} // namespace

int32_t YMergePresets(YXmlItem& target, YXmlItem& source, int32_t exchangeIndex)
{
    const YString indexText = YString::FromInt(exchangeIndex);
    int32_t added = 0;

    YStringHash names;
    for (const YXmlItem* preset : target.GetSubItems()) {
        if (IsNamed(*preset, PresetTexts::PresetElement))
            names.Insert(YStringAndValue{preset->GetRequiredAttribute(PresetTexts::PresetName), 0});
    }
    // The children appended below must not be visited again, so the source's count is taken first.
    const int32_t sourceCount = source.GetSubItemCount();
    for (int32_t i = 0; i < sourceCount; ++i) {
        const YXmlItem& preset = *source.GetSubItem(i);
        if (!IsNamed(preset, PresetTexts::PresetElement))
            continue;
        if (names.Find(preset.GetRequiredAttribute(PresetTexts::PresetName)) != nullptr)
            continue;
        // Names added here stay out of the set: two source presets of one name both arrive.
        AppendCopy(target, preset)->SetAttribute(PresetTexts::ExchangeIndex, indexText);
        ++added;
    }

    YStringAndValueHash folders;
    for (YXmlItem* folder : target.GetSubItems()) {
        if (IsNamed(*folder, PresetTexts::DirectoryElement))
            folders.Insert(YStringAndValue{folder->GetRequiredAttribute(PresetTexts::DirectoryName),
                                           reinterpret_cast<intptr_t>(folder)});
    }
    for (int32_t i = 0; i < sourceCount; ++i) {
        YXmlItem& folder = *source.GetSubItem(i);
        if (!IsNamed(folder, PresetTexts::DirectoryElement))
            continue;
        const YStringAndValue* known = folders.Find(folder.GetRequiredAttribute(PresetTexts::DirectoryName));
        if (known != nullptr) {
            added += YMergePresets(*reinterpret_cast<YXmlItem*>(known->value), folder, exchangeIndex);
        } else {
            added += YSetPresetExchangeIndex(*AppendCopy(target, folder), true, indexText);
        }
    }
    return added;
}

int32_t YSetPresetExchangeIndex(YXmlItem& element, bool force, const YString& value)
{
    int32_t set = 0;
    for (YXmlItem* child : element.GetSubItems()) {
        if (IsNamed(*child, PresetTexts::PresetElement)) {
            if (force || !child->HasAttribute(PresetTexts::ExchangeIndex)) {
                child->SetAttribute(PresetTexts::ExchangeIndex, value);
                ++set;
            }
        } else if (IsNamed(*child, PresetTexts::DirectoryElement)) {
            set += YSetPresetExchangeIndex(*child, force, value);
        }
    }
    return set;
}
