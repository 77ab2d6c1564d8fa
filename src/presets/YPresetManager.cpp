// The parts of the preset manager that do not depend on its target: preset order, the name
// prompt, captions, positions of elements, reading and writing the family's file, the randomizer.
#include "presets/YPresetManager.h"

#include <algorithm>
#include <cmath>

#include "controls/YControl.h"
#include "controls/YFormOwner.h"
#include "core/YException.h"
#include "core/YRandom.h"
#include "core/YTranslate.h"
#include "io/YFile.h"
#include "io/YMessageService.h"
#include "io/YStdFileStream.h"

namespace {

bool IsNamed(const YXmlItem& item, const char* name)
{
    return YString::CompareNoCase(item.name, YString(name)) == 0;
}

YString DocumentName(const YString& typeWord)
{
    return YString::Concat(typeWord, YString(PresetTexts::DocumentEnding));
}

// The plain form of a listed preset, taken out of the list.
void TakePreset(YList<YXmlItem*>& presets, int32_t index, YXmlItem& result)
{
    YExpandPreset(*presets[index], result);
    presets.Remove(index);
}

} // namespace

void YCollectPresets(YXmlItem& item, YList<YXmlItem*>& presets)
{
    for (YXmlItem* child : item.GetSubItems()) {
        if (IsNamed(*child, PresetTexts::PresetElement))
            presets.Add(child);
    }
    for (YXmlItem* child : item.GetSubItems()) {
        if (IsNamed(*child, PresetTexts::DirectoryElement))
            YCollectPresets(*child, presets);
    }
}

bool YGetPresetCaption(YXmlItem& preset, YString& caption)
{
    if (!preset.HasAttribute(PresetTexts::PresetName))
        return false;
    const YString name = preset.GetCachedAttribute();
    caption = name.IsEmpty() ? YTranslate(PresetTexts::UnnamedPreset, YString::Empty) : name;
    return true;
}

bool YAskPresetName(YXmlItem& preset, int32_t index, YControl* owner, bool silent)
{
    if (silent)
        return true;
    const YString prompt = YTranslate(PresetTexts::NewPresetPrompt, YString::Empty);
    YString name = YString::Concat(YTranslate(PresetTexts::ProposedPresetName, YString::Empty),
                                   YString::FromInt64(static_cast<int64_t>(index) + 1));
    for (;;) {
        if (!YMessageService::PromptText(YString(), prompt, name, YFormOwner(owner)))
            return false;
        if (!name.IsEmpty())
            break;
    }
    preset.SetAttribute(PresetTexts::PresetName, name);
    return true;
}

YXmlItem* YGetPresetFolder(YXmlItem& element)
{
    YXmlItem* item = &element;
    while (item->GetParent() != nullptr && !IsNamed(*item, PresetTexts::DirectoryElement))
        item = item->GetParent();
    return item;
}

int32_t YGetPresetPlaceInFolder(YXmlItem& element)
{
    const YXmlItem* folder = YGetPresetFolder(element);
    if (folder == &element)
        return -1;
    int32_t place = 0;
    for (const YXmlItem* child : folder->GetSubItems()) {
        if (child == &element)
            return place;
        if (IsNamed(*child, PresetTexts::PresetElement))
            ++place;
    }
    return -1;
}

int32_t YGetPresetOrderIndex(YXmlItem& root, const YXmlItem& element)
{
    YList<YXmlItem*> presets;
    YCollectPresets(root, presets);
    for (int32_t i = 0; i < presets.GetCount(); ++i) {
        if (presets[i] == &element)
            return i;
    }
    return -1;
}

namespace YPresetManagerDetail {

FileState ReadFamilyFile(const YString& path, const YString& typeWord, YXmlItem& document)
{
    try {
        YStdFileStream file(path, YStdFileStream::OpenRead);
        if (document.LoadFromStream(file))
            return FileState::Read;
    } catch (const YException&) {
    }
    // A read that failed half-way may have left part of a tree.
    document = YXmlItem(DocumentName(typeWord));
    return YFile::Exists(path) ? FileState::Unreadable : FileState::Missing;
}

bool ReadPresets(const YString& path, const YString& typeWord, YXmlItem& document, YList<YXmlItem*>& presets)
{
    if (ReadFamilyFile(path, typeWord, document) != FileState::Read)
        return false;
    YCollectPresets(document, presets);
    return !presets.IsEmpty();
}

int32_t AdjacentIndex(int32_t current, int32_t step, int32_t count)
{
    // Wide enough for any stored index plus any step.
    int64_t index = static_cast<int64_t>(current) + step;
    if (index < 0)
        index += 100 * static_cast<int64_t>(count);
    if (index < 0)
        index = 0;
    return static_cast<int32_t>(index % count);
}

int32_t RandomIndex(int32_t count)
{
    return static_cast<int32_t>(YRandomState.Next() % static_cast<uint32_t>(count));
}

void SaveNewPreset(YXmlItem& document, const YString& path, FileState state)
{
    YCompressPresetItems(document);
    if (state == FileState::Unreadable)
        YPresetFile::SetAsideUnreadable(path);
    // The user data folder may not exist before the first file goes there.
    YFile::CreatePath(YFile::GetDirectoryPart(path));
    document.SaveToFile(path, false, PresetTexts::Encoding);
}

int32_t MixCount(int32_t count, bool heavy)
{
    if (heavy)
        return std::clamp(count / 2, 1, 8);
    // 0.3333, not a third: the exact cubes fall just below their roots.
    const int32_t root = static_cast<int32_t>(std::pow(static_cast<double>(count), 0.3333));
    return std::clamp(root, 1, 5);
}

int32_t MakeRandomPreset(const YString& path, const YString& typeWord, YXmlItem& base)
{
    YXmlItem document;
    if (ReadFamilyFile(path, typeWord, document) != FileState::Read)
        return 0;
    const YString directory(PresetTexts::DirectoryElement);
    const YString folderName(PresetTexts::DirectoryName);
    YXmlItem* single =
        document.FindSubItemByAttribute(directory, folderName, PresetTexts::SingleRandomizerFolder);
    YXmlItem* source = single;
    bool heavy = false;
    if (single == nullptr || (YRandomState.Next() & 1) != 0) {
        YXmlItem* multi =
            document.FindSubItemByAttribute(directory, folderName, PresetTexts::HeavyRandomizerFolder);
        if (multi != nullptr) {
            source = multi;
            heavy = true;
        }
    }
    if (source == nullptr)
        source = &document;

    YList<YXmlItem*> presets;
    YCollectPresets(*source, presets);
    const int32_t count = presets.GetCount();
    if (count < 2)
        return 0;
    const int32_t mixes = MixCount(count, heavy);
    TakePreset(presets, RandomIndex(count), base);
    for (int32_t i = 0; i < mixes; ++i) {
        YXmlItem other;
        TakePreset(presets, RandomIndex(presets.GetCount()), other);
        base.MergeRandomly(other, true);
    }
    base.GetOrAddSubItem(PresetTexts::ActivePresetElement)
        ->SetAttribute(PresetTexts::EditAttribute, PresetTexts::EditValue);
    return heavy ? count * count : count;
}

void SerializeIndex(const YXmlArchive& archive, int32_t& index)
{
    if (archive.IsStoring()) {
        archive.item->SetIntAttribute(PresetTexts::CurrentPresetIndex, index);
    } else if (archive.item->HasAttribute(PresetTexts::CurrentPresetIndex)) {
        index = static_cast<int32_t>(archive.item->GetCachedAttribute().ToInt64(10));
    }
}

} // namespace YPresetManagerDetail

void YPresetManagerBase::UpdateOwnerLayout()
{
    if (ownerControl != nullptr) {
        ownerControl->UpdateLayout();
    }
}

YEnvelopeGraphPresetManager::~YEnvelopeGraphPresetManager() = default;
