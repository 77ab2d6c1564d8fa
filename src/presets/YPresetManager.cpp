// The parts of the preset manager that do not depend on its target: preset order, the name
// prompt, captions, positions of elements, reading and writing the family's file, the randomizer.
#include "presets/YPresetManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "controls/YControl.h"
#include "controls/YFormOwner.h"
#include "controls/YTextLayout.h"
#include "core/YDateTime.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YRandom.h"
#include "core/YTranslate.h"
#include "io/YFile.h"
#include "io/YMD5Stream.h"
#include "io/YMessageService.h"
#include "io/YStdFileStream.h"

namespace {

bool IsNamed(const YXmlItem& item, const char* name)
{
    return YString::CompareNoCase(item.name, YString(name)) == 0;
}

// Root element name for a family's document; ReadFamilyFile gives it to the blank document it
// returns when nothing could be read.
YString DocumentName(const YString& typeWord)
{
    return YString::Concat(typeWord, YString(PresetTexts::DocumentEnding));
}

// The plain form of a listed preset, taken out of the list.
void TakePreset(YList<YXmlItem*>& presets, int32_t index, YXmlItem& result)
{
    // The result is a separate copy, compressed or not, so later merging into it leaves the loaded
    // document alone. Removing the entry keeps a later draw from picking the same preset again.
    YExpandPreset(*presets[index], result);
    presets.Remove(index);
}

} // namespace

// Two passes put the presets of a level ahead of those in its subfolders: children A, folder(B), C
// are listed as A, C, B. Indexes used elsewhere count in this order, so both passes must stay. The
// entries point into the tree and hold only while it lives unchanged.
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

// False, with the caption untouched, when there is no name attribute at all; an empty name is
// still a preset and gets the translated substitute.
bool YGetPresetCaption(YXmlItem& preset, YString& caption)
{
    if (!preset.HasAttribute(PresetTexts::PresetName))
        return false;
    // Reads the value that HasAttribute has just found, so no other attribute lookup may come
    // between the two.
    const YString name = preset.GetCachedAttribute();
    caption = name.IsEmpty() ? YTranslate(PresetTexts::UnnamedPreset, YString::Empty) : name;
    return true;
}

bool YGetPresetCaption(YXmlItem& preset, YContent& content)
{
    YString caption;
    if (!YGetPresetCaption(preset, caption))
        return false;
    content.Edit().SetText(caption);
    return true;
}

// The index counts from zero, so index 2 proposes a name ending in 3. In silent mode the answer is
// true but no name is set. An empty answer asks again; a cancelled prompt gives false and leaves
// the preset unchanged.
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

// The search starts at the element itself, so a directory is its own folder. Without a directory
// on the way up, the topmost item is the result.
YXmlItem* YGetPresetFolder(YXmlItem& element)
{
    YXmlItem* item = &element;
    while (item->GetParent() != nullptr && !IsNamed(*item, PresetTexts::DirectoryElement))
        item = item->GetParent();
    return item;
}

// Counts only the presets that stand before the element among its folder's direct children: in
// folder, P1, P2 the place of P2 is 1. A directory or the topmost item gives -1.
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
    // Reached when the element lies deeper than a direct child, such as inside a preset.
    return -1;
}

// Compares addresses, not names, so duplicates of a name stay distinct; the element must belong to
// this very tree, not to a copy.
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

// Whatever the outcome, the document is usable afterwards: the file's tree when Read, else an
// empty root to which a caller can add presets. The state tells the later write whether an
// existing file has to be set aside.
FileState ReadFamilyFile(const YString& path, const YString& typeWord, YXmlItem& document)
{
    // A file that another writer puts in place between a failed open and the look into the folder
    // is whole once it is there (writers rename complete files over it): opened again, not set aside.
    for (int32_t attempt = 0; attempt < 3; ++attempt) {
        std::unique_ptr<YStdFileStream> file;
        try {
            file = std::make_unique<YStdFileStream>(path, YStdFileStream::OpenRead);
        } catch (const YException&) {
            if (!YFile::Exists(path))
                break;
            continue;
        }
        try {
            if (document.LoadFromStream(*file))
                return FileState::Read;
        } catch (const YException&) {
        }
        // A read that failed half-way may have left part of a tree.
        document = YXmlItem(DocumentName(typeWord));
        return FileState::Unreadable;
    }
    document = YXmlItem(DocumentName(typeWord));
    // There, yet never opened: kept aside as a file that cannot be read.
    return YFile::Exists(path) ? FileState::Unreadable : FileState::Missing;
}

// The listed presets belong to the document, which must outlive the list. False also stands for a
// readable file without presets.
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
    // Adding a multiple of the count keeps the remainder, so stepping back wraps around: current
    // 0, step -1, count 5 gives -1 + 500 = 499, and 499 % 5 = 4. The count must not be zero.
    if (index < 0)
        index += 100 * static_cast<int64_t>(count);
    // More than a hundred rounds below zero, the index starts over at the first preset.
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
    // Converts every preset still in plain form, not just the new one, and does so before the
    // write, which measures the document as it will be stored.
    YCompressPresetItems(document);
    YPresetFile::Write(document, path, state == FileState::Unreadable);
}

void AppendPreset(const YString& path, const YString& typeWord, std::unique_ptr<YXmlItem> preset)
{
    // Held from the read to the write; otherwise a preset stored by another writer in between
    // would be overwritten.
    YPresetFile::Lock lock(path);
    YXmlItem document;
    const FileState state = ReadFamilyFile(path, typeWord, document);
    document.AddSubItem(preset.release());
    SaveNewPreset(document, path, state);
}

int32_t MixCount(int32_t count, bool heavy)
{
    // Half the presets, at most 8: 2 gives 1, 10 gives 5, 16 and above give 8.
    if (heavy)
        return std::clamp(count / 2, 1, 8);
    // 0.3333, not a third: the exact cubes fall just below their roots.
    const int32_t root = static_cast<int32_t>(std::pow(static_cast<double>(count), 0.3333));
    // A count of 8 has a root just under 2 and gives 1, while 9 gives 2; from 126 on the result
    // stays 5.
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
    // With both folders present a random bit decides; with one, that one is used. With neither,
    // the whole document serves as the source, mixed lightly.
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
    // A mix needs a base and at least one other preset. Zero tells the caller that nothing was
    // made.
    if (count < 2)
        return 0;
    const int32_t mixes = MixCount(count, heavy);
    TakePreset(presets, RandomIndex(count), base);
    // MixCount stays below the count for two or more presets, so the list cannot run empty before
    // the last draw.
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
        // Without the attribute the index keeps the value the caller gave it.
        index = static_cast<int32_t>(archive.item->GetCachedAttribute().ToInt64(10));
    }
}

FileStamp ReadFileStamp(const YString& path)
{
    FileStamp stamp;
    const std::filesystem::path file(path.ToStdUtf8());
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error)
        return stamp;
    stamp.modified = static_cast<int64_t>(modified.time_since_epoch().count());
    try {
        YStdFileStream stream(path, YStdFileStream::OpenRead);
        const int64_t size = stream.GetSize();
        std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(size, 0)));
        // An empty file skips the read and still gets a digest, that of no bytes.
        if (!bytes.empty())
            stream.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
        stamp.exists = true;
        stamp.size = size;
        stamp.digest = YMD5Stream::HashBufferToText(bytes.data(), static_cast<int32_t>(bytes.size()));
    } catch (const YException&) {
        // A file that cannot be opened counts as one whose content is unknown.
        stamp.exists = true;
        // No real file has this size, so the stamp differs from that of a file that was read.
        stamp.size = -1;
    }
    return stamp;
}

bool IsExchangeDue(YXmlItem& root, int32_t intervalDays, const YDateTime& now)
{
    if (!root.HasAttribute(PresetTexts::LastOnlineExchange))
        return true;
    YDateTime stamp;
    try {
        stamp.FromText(root.GetCachedAttribute());
    } catch (const YException&) {
        // A stamp that cannot be read would keep the window from opening for ever.
        return true;
    }
    const int64_t elapsed = static_cast<int64_t>(now.ToSeconds()) - static_cast<int64_t>(stamp.ToSeconds());
    // Strictly more than the interval: with 7 days, 604800 seconds are not yet due and 604801 are.
    // A stamp later than now gives a negative time and is not due.
    return elapsed > static_cast<int64_t>(intervalDays) * 86400;
}

YContent FolderContent(const YString& name, bool root)
{
    constexpr uint8_t SingleLine = YTextLayout::SingleLine | YTextLayout::CenterV;
    if (!root)
        return YContent::FromText(name, SingleLine);
    // The root ignores the given name; italics set its translated caption apart from a folder
    // really named so.
    YContent content = YContent::FromText(YTranslate(PresetTexts::RootFolder, YString::Empty), SingleLine);
    content.Edit().fontId = static_cast<int32_t>(YStdFont::Italic);
    return content;
}

} // namespace YPresetManagerDetail

void YPresetManagerBase::UpdateOwnerLayout()
{
    if (ownerControl != nullptr) {
        ownerControl->UpdateLayout();
    }
}

YEnvelopeGraphPresetManager::~YEnvelopeGraphPresetManager() = default;
