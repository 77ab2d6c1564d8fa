// Preset files: place, migration of older files, compression and expansion, file merge.
#include "presets/YPresetFile.h"

#include <algorithm>
#include <vector>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YSettings.h"
#include "core/YTranslate.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YMemoryStream.h"
#include "io/YMessageService.h"
#include "io/YStdFileStream.h"
#include "presets/PresetTexts.h"
#include "presets/YPresetMerge.h"
#include "xml/YXmlItem.h"

namespace {

constexpr int32_t UserDataFolder = 1;

bool IsNamed(const YXmlItem& item, const char* name)
{
    return YString::CompareNoCase(item.name, YString(name)) == 0;
}

bool HasAttribute(const YXmlItem& item, const char* name)
{
    for (const YAttribute* attribute : item.GetAttributes()) {
        if (YString::CompareNoCase(attribute->name, YString(name)) == 0)
            return true;
    }
    return false;
}

void ClearElement(YXmlItem& item)
{
    while (item.GetAttributeCount() > 0)
        item.RemoveAttribute(item.GetAttributeAt(0).name);
    item.ClearSubItems();
    item.text = YString();
}

// Moves the older file aside to "<name>backup" in its own folder, replacing an earlier backup.
void KeepAsBackup(const YString& path)
{
    const YString backup = YString::Concat(path, YString(PresetTexts::BackupSuffix));
    if (YFile::Exists(backup))
        YFile::DeleteTree(backup, false);
    YFile::Rename(path, backup);
}

// The preset files that the calling thread holds.
thread_local std::vector<YString> t_heldFiles;

// The lock file beside the preset file, in a folder that exists.
YString LockFilePath(const YString& path)
{
    YFile::CreatePath(YFile::GetDirectoryPart(path));
    return YString::Concat(path, YString(PresetTexts::LockSuffix));
}

} // namespace

YPresetFile::Lock::Lock(const YString& path) : m_path(path)
{
    for (const YString& held : t_heldFiles) {
        if (held == path)
            return;
    }
    // No lock file stays in the user's folder once the file is written.
    m_lock = std::make_unique<YFileLock>(LockFilePath(path), YFileLock::Removal::OnRelease);
    t_heldFiles.push_back(path);
}

YPresetFile::Lock::~Lock()
{
    if (m_lock == nullptr)
        return;
    const auto held = std::find(t_heldFiles.begin(), t_heldFiles.end(), m_path);
    if (held != t_heldFiles.end())
        t_heldFiles.erase(held);
}

bool YPresetFile::Fits(const YXmlItem& document)
{
    const YXmlTreeSize size = YMeasureXmlTree(document);
    return size.elements <= YSettings::MaxXmlElements && size.depth <= YSettings::MaxXmlDepth &&
           size.attributes <= YSettings::MaxXmlAttributes;
}

void YPresetFile::ThrowTooLarge(const YString& path)
{
    YFormatter message(YTranslate(PresetTexts::PresetFileTooLarge, YString::Empty));
    message << path << YSettings::MaxXmlElements << YSettings::MaxXmlDepth;
    throw YException(YString::Empty, message.ToString(), 0);
}

void YPresetFile::Write(const YXmlItem& document, const YString& path, bool setAsideFirst)
{
    if (!Fits(document))
        ThrowTooLarge(path);
    const YString folder = YFile::GetDirectoryPart(path);
    // Writers killed half-way leave their temporary copies beside the file; those of running
    // writers stay.
    YAtomicFile::RemoveStaleTemporaries(folder);
    if (setAsideFirst)
        SetAsideUnreadable(path);
    // The user data folder may not exist before the first file goes there.
    YFile::CreatePath(folder);
    document.SaveToFile(path, false, PresetTexts::Encoding);
}

YString YPresetFile::GetFileName(const YString& typeWord)
{
    return YString::Concat(typeWord, YString(PresetTexts::PresetFileEnding));
}

YString YPresetFile::GetFilePath(const YString& typeWord)
{
    const YString folder = YFile::GetSystemPath(UserDataFolder);
    const YString name = GetFileName(typeWord);
    // The type word names a file in the folder, never a path into another.
    const YString path = YFile::SafeJoin(folder, name, YFile::NameSeparators::None);
    const YString old = YFile::Combine(YFile::GetDirectoryPart(folder), name);
    if (!YFile::Exists(old))
        return path;
    try {
        if (!YFile::Exists(path)) {
            // Nothing to merge into: the older file itself takes the new place.
            YFile::CreatePath(folder);
            YFile::Rename(old, path);
        } else {
            MergeFiles(path, old, 0);
            // Presets skipped for their names may differ from the newer ones: kept, not deleted.
            KeepAsBackup(old);
        }
    } catch (...) {
        YReportUnexpectedException(YString::ConcatLiteral(PresetTexts::MergeOlderFilePlace, old));
    }
    return path;
}

bool YPresetFile::IsReadable(const YString& path)
{
    try {
        YStdFileStream file(path, YStdFileStream::OpenRead);
        YXmlItem document;
        return document.LoadFromStream(file);
    } catch (const YException&) {
        return false;
    }
}

YString YPresetFile::SetAsideUnreadable(const YString& path)
{
    const YString base = YString::Concat(path, YString(PresetTexts::UnreadableSuffix));
    YString aside = base;
    for (int32_t number = 2; YFile::Exists(aside); ++number)
        aside = YString::Concat(base, YString::FromInt(number));
    YFile::Rename(path, aside);
    YFormatter message(YTranslate(PresetTexts::UnreadablePresetFile, YString::Empty));
    message << path << aside;
    YMessageService::ShowWarning(message.ToString());
    return aside;
}

int32_t YPresetFile::MergeFiles(const YString& targetPath, const YString& sourcePath, int32_t exchangeIndex)
{
    Lock lock(targetPath);
    YXmlItem target;
    target.LoadFromFile(targetPath);
    YXmlItem source;
    source.LoadFromFile(sourcePath);
    const int32_t added = YMergePresets(target, source, exchangeIndex);
    if (added > 0)
        Write(target, targetPath, false);
    return added;
}

int32_t YCompressPresetItems(YXmlItem& root)
{
    int32_t converted = 0;
    YXmlTreeIterator walk(&root);
    for (YXmlItem* item = walk.Current(); item != nullptr; item = walk.Next()) {
        if (!IsNamed(*item, PresetTexts::PresetElement))
            continue;
        if (!item->HasAttribute(PresetTexts::PresetName))
            return 0;
        if (item->HasAttribute(PresetTexts::Compressed))
            continue;
        const YString name = item->GetAttribute(PresetTexts::PresetName, YString());
        // The exchange reads a preset's "ExchangeIndex" outside the compressed text; a preset that
        // lost it there would be sent to the server again as the user's own.
        const bool exchanged = item->HasAttribute(PresetTexts::ExchangeIndex);
        const YString exchangeIndex = exchanged ? item->GetCachedAttribute() : YString();
        YMemoryStream document;
        item->SaveToZLibStream(document, PresetTexts::Encoding);
        ClearElement(*item);
        item->SetAttribute(PresetTexts::PresetName, name);
        item->SetAttribute(PresetTexts::Compressed, PresetTexts::CompressedValue);
        if (exchanged)
            item->SetAttribute(PresetTexts::ExchangeIndex, exchangeIndex);
        item->WriteContent(document, false);
        ++converted;
    }
    return converted;
}

void YExpandPreset(const YXmlItem& element, YXmlItem& result)
{
    if (HasAttribute(element, PresetTexts::Compressed)) {
        YMemoryStream bytes;
        element.ReadContent(bytes, false);
        result.LoadFromStreamZLibOrPlain(bytes);
    } else {
        result = element;
    }
}
