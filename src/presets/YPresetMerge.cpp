// The merge of preset trees that the installer and the preset managers share.
#include "presets/YPresetMerge.h"

#include <algorithm>

#include "core/YSettings.h"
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

// Keeps the copy just appended at the level when it fits into the room, else deletes it and
// counts its presets as skipped. Without a room every copy stays.
bool KeepWhenItFits(YXmlItem* copy, int32_t level, YPresetRoom* room)
{
    if (room == nullptr)
        return true;
    const YXmlTreeSize size = YMeasureXmlTree(*copy);
    if (size.elements <= room->elements && level + size.depth - 1 <= YSettings::MaxXmlDepth &&
        size.attributes <= YSettings::MaxXmlAttributes) {
        room->elements -= size.elements;
        return true;
    }
    YList<YXmlItem*> presets;
    copy->FindDescendants(YString(PresetTexts::PresetElement), presets);
    room->skipped += IsNamed(*copy, PresetTexts::PresetElement) ? 1 : presets.GetCount();
    copy->Delete();
    return false;
}

int32_t Merge(YXmlItem& target, YXmlItem& source, int32_t exchangeIndex, YPresetRoom* room, int32_t level);

} // namespace

YXmlTreeSize YMeasureXmlTree(const YXmlItem& item)
{
    YXmlTreeSize size;
    size.elements = 1;
    size.attributes = item.GetAttributeCount();
    for (const YXmlItem* child : item.GetSubItems()) {
        const YXmlTreeSize inner = YMeasureXmlTree(*child);
        size.elements += inner.elements;
        size.depth = std::max(size.depth, inner.depth);
        size.attributes = std::max(size.attributes, inner.attributes);
    }
    ++size.depth;
    return size;
}

int32_t YMergePresets(YXmlItem& target, YXmlItem& source, int32_t exchangeIndex, YPresetRoom* room)
{
    return Merge(target, source, exchangeIndex, room, room != nullptr ? room->rootLevel : 1);
}

namespace {

int32_t Merge(YXmlItem& target, YXmlItem& source, int32_t exchangeIndex, YPresetRoom* room, int32_t level)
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
        YXmlItem* copy = AppendCopy(target, preset);
        copy->SetAttribute(PresetTexts::ExchangeIndex, indexText);
        if (KeepWhenItFits(copy, level + 1, room))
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
            added +=
                Merge(*reinterpret_cast<YXmlItem*>(known->value), folder, exchangeIndex, room, level + 1);
            continue;
        }
        YXmlItem* copy = AppendCopy(target, folder);
        const int32_t marked = YSetPresetExchangeIndex(*copy, true, indexText);
        if (KeepWhenItFits(copy, level + 1, room))
            added += marked;
    }
    return added;
}

} // namespace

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
