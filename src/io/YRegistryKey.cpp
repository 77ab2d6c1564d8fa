// The file-backed registry store: one folder per key, one XML file of values per key.
#include "io/YRegistryKey.h"

#include <mutex>

#include "core/YException.h"
#include "core/YList.h"
#include "io/IoTexts.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YFileFinder.h"
#include "io/YFileLock.h"
#include "xml/XmlTexts.h"
#include "xml/YXmlItem.h"

const YRegistryKey::Handle YRegistryKey::LocalMachine{YRegistryKey::Hive::LocalMachine, YString()};
const YRegistryKey::Handle YRegistryKey::CurrentUser{YRegistryKey::Hive::CurrentUser, YString()};

namespace {

constexpr const char* KeyElement = "registrykey";
constexpr const char* ValueElement = "value";
constexpr const char* TextElement = "text";
constexpr const char* NameAttribute = "name";
constexpr const char* TypeAttribute = "type";
constexpr const char* DataAttribute = "data";
// Value types; the text types read as text, the numbers in signed decimal, others as nothing.
constexpr const char* TextType = "sz";
constexpr const char* ExpandableTextType = "expand_sz";
constexpr const char* MultiTextType = "multi_sz";
constexpr const char* NumberType = "dword";
constexpr const char* Number64Type = "qword";

// Threads of this process take the mutex before the hive's lock file, which other processes
// take too.
std::mutex g_storeLock;

// Holds a hive for one check-and-create or read-change-write, so that no value another writer
// has just set is written over. The lock file lies beside the hive's folder, never among keys.
class HiveGuard
{
public:
    explicit HiveGuard(const YString& hiveFolder)
        : m_threads(g_storeLock), m_processes(YString::Concat(hiveFolder, YString(".lock")))
    {
    }

private:
    std::lock_guard<std::mutex> m_threads;
    YFileLock m_processes;
};

[[noreturn]] void Fail(const char* text, const YString& name, const YString& cause = YString())
{
    YString message(text);
    message.Append(name);
    message.Append(".");
    if (!cause.IsEmpty()) {
        message.Append(" ");
        message.Append(cause);
    }
    throw YException(YString(), message, 0);
}

// A key name or place that the store refuses by itself: the message needs no cause.
struct KeyRefused
{
};

// Key and value names compare as every name of the framework does (CompareNoCase).
YString Fold(const YString& name)
{
    return name.FoldNoCase();
}

// The parts of a key name between backslashes, each a name the store can hold; false when one
// is not. The empty name has no parts.
bool SplitKeyName(const YString& name, YList<YString>& parts)
{
    if (name.IsEmpty()) {
        return true;
    }
    int32_t start = 0;
    while (true) {
        int32_t end = name.Find(u'\\', start);
        if (end < 0) {
            end = name.GetLength();
        }
        const YString part = name.Mid(start, end - start);
        if (!YFile::IsSafeName(part) || Fold(part) == YRegistryKey::ValuesFileName) {
            return false;
        }
        parts.Add(part);
        if (end == name.GetLength()) {
            return true;
        }
        start = end + 1;
    }
}

YString JoinFolded(const YString& path, const YString& part)
{
    return path.IsEmpty() ? Fold(part) : YString::Concat(YString::Concat(path, YString("/")), Fold(part));
}

// A key's own folder, not a symbolic link that could lead out of the store.
bool IsKeyFolder(const YString& folder)
{
    return YFile::DirectoryExists(folder) && !YFile::IsSymbolicLink(folder);
}

bool SameValueName(const YXmlItem& value, const YString& name)
{
    return Fold(value.GetAttribute(YString(NameAttribute), YString())) == Fold(name);
}

YXmlItem* FindValue(const YXmlItem& root, const YString& name)
{
    for (YXmlItem* item : root.GetSubItems()) {
        if (item->GetName() == ValueElement && SameValueName(*item, name)) {
            return item;
        }
    }
    return nullptr;
}

YString ValuesFile(const YString& keyFolder)
{
    return YFile::Combine(keyFolder, YString(YRegistryKey::ValuesFileName));
}

void WriteNewKey(const YString& folder, const YString& nameAsWritten)
{
    YFile::CreateDirectory(folder);
    YXmlItem root{YString(KeyElement)};
    root.SetAttribute(YString(NameAttribute), nameAsWritten);
    root.SaveToFile(ValuesFile(folder), false, YString(XmlTexts::DefaultEncoding));
}

} // namespace

YRegistryKey::~YRegistryKey()
{
    Close();
}

YString YRegistryKey::GetHiveFolder(Hive hive)
{
    // D, the user's data folder, holds the maker's folder of kind 1; S/var is kind 13. The
    // shared hive never asks for the user's folders.
    const auto userData = [] { return YFile::GetDirectoryPart(YFile::GetSystemPath(1)); };
    switch (hive) {
    case Hive::LocalMachine:
        if (YFile::IsRunningAsRoot()) {
            return YFile::Combine(YFile::GetSystemPath(13), YString("lib/yregistry"));
        }
        return YFile::Combine(userData(), YString("yregistry/machine"));
    case Hive::CurrentUser:
        return YFile::Combine(userData(), YString("yregistry/user"));
    case Hive::None:
        break;
    }
    return YString();
}

YString YRegistryKey::GetKeyFolder(const Handle& key)
{
    const YString hive = GetHiveFolder(key.hive);
    return key.path.IsEmpty() ? hive : YFile::Combine(hive, key.path);
}

void YRegistryKey::Open(const Handle& parent, const YString& name)
{
    YList<YString> parts;
    if (parent.IsNull() || !SplitKeyName(name, parts)) {
        Fail(IoTexts::CannotOpenRegistryKey, name);
    }
    Handle key = parent;
    try {
        // A hive is always there, even before its folder is made.
        const YString hive = GetHiveFolder(key.hive);
        for (const YString& part : parts) {
            key.path = JoinFolded(key.path, part);
            if (!IsKeyFolder(YFile::Combine(hive, key.path))) {
                Fail(IoTexts::CannotOpenRegistryKey, name);
            }
        }
    } catch (const YException&) {
        Fail(IoTexts::CannotOpenRegistryKey, name);
    }
    m_key = key;
}

void YRegistryKey::Create(const Handle& parent, const YString& name)
{
    YList<YString> parts;
    if (parent.IsNull() || !SplitKeyName(name, parts)) {
        Fail(IoTexts::CannotCreateRegistryKey, name);
    }
    Handle key = parent;
    try {
        const YString hive = GetHiveFolder(key.hive);
        YFile::CreatePath(hive);
        const HiveGuard guard(hive);
        if (!key.path.IsEmpty() && !IsKeyFolder(GetKeyFolder(key))) {
            throw KeyRefused();
        }
        for (const YString& part : parts) {
            key.path = JoinFolded(key.path, part);
            const YString folder = YFile::Combine(hive, key.path);
            if (YFile::IsSymbolicLink(folder)) {
                throw KeyRefused();
            }
            if (!YFile::DirectoryExists(folder)) {
                WriteNewKey(folder, part);
            } else {
                // What a writer that ended half-way left of the key's values.
                YAtomicFile::RemoveStaleTemporaries(folder);
            }
        }
    } catch (const KeyRefused&) {
        Fail(IoTexts::CannotCreateRegistryKey, name);
    } catch (const YException& failure) {
        // Why the store could not be written: a folder it cannot make, a file it cannot write.
        Fail(IoTexts::CannotCreateRegistryKey, name, failure.GetMessage());
    }
    m_key = key;
}

void YRegistryKey::Delete(const Handle& parent, const YString& name)
{
    YList<YString> parts;
    if (parent.IsNull() || !SplitKeyName(name, parts) || parts.IsEmpty()) {
        Fail(IoTexts::CannotDeleteRegistryKey, name);
    }
    try {
        const YString hive = GetHiveFolder(parent.hive);
        if (!YFile::DirectoryExists(hive)) {
            Fail(IoTexts::CannotDeleteRegistryKey, name);
        }
        const HiveGuard guard(hive);
        YString path = parent.path;
        for (const YString& part : parts) {
            path = JoinFolded(path, part);
            if (!IsKeyFolder(YFile::Combine(hive, path))) {
                Fail(IoTexts::CannotDeleteRegistryKey, name);
            }
        }
        const YString folder = YFile::Combine(hive, path);
        // A key with sub-keys stays; otherwise its files go, then its folder.
        YList<YString> files;
        {
            YFileFinder finder(folder, true, true, nullptr, false);
            YFileFinder::Entry entry;
            while (finder.Next(entry)) {
                if (entry.folder && !entry.link) {
                    Fail(IoTexts::CannotDeleteRegistryKey, name);
                }
                files.Add(entry.name);
            }
        }
        for (const YString& file : files) {
            YFile::Delete(YFile::Combine(folder, file));
        }
        YFile::RemoveDirectory(folder);
    } catch (const YException&) {
        Fail(IoTexts::CannotDeleteRegistryKey, name);
    }
}

bool YRegistryKey::LoadValues(YXmlItem& root) const
{
    const YString file = ValuesFile(GetKeyFolder(m_key));
    if (!YFile::Exists(file)) {
        return false;
    }
    root.LoadFromFile(file);
    return true;
}

void YRegistryKey::SetValue(const YString& name, const YString& type, const YString& data)
{
    if (m_key.IsNull()) {
        Fail(IoTexts::CannotSetRegistryValue, name);
    }
    try {
        const YString folder = GetKeyFolder(m_key);
        if (m_key.path.IsEmpty()) {
            YFile::CreatePath(folder);
        }
        const HiveGuard guard(GetHiveFolder(m_key.hive));
        if (!IsKeyFolder(folder)) {
            Fail(IoTexts::CannotSetRegistryValue, name);
        }
        YAtomicFile::RemoveStaleTemporaries(folder);
        YXmlItem root{YString(KeyElement)};
        LoadValues(root);
        YXmlItem* value = FindValue(root, name);
        if (value == nullptr) {
            value = root.AddSubItem(new YXmlItem(YString(ValueElement)));
            value->SetAttribute(YString(NameAttribute), name);
        }
        value->ClearSubItems();
        value->SetAttribute(YString(TypeAttribute), type);
        value->SetAttribute(YString(DataAttribute), data);
        root.SaveToFile(ValuesFile(folder), false, YString(XmlTexts::DefaultEncoding));
    } catch (const YException&) {
        Fail(IoTexts::CannotSetRegistryValue, name);
    }
}

void YRegistryKey::SetNumber(const YString& name, uint32_t value)
{
    SetValue(name, YString(NumberType), YString::FromUInt64(value));
}

void YRegistryKey::SetText(const YString& name, const YString& text)
{
    SetValue(name, YString(TextType), text);
}

YString YRegistryKey::GetValue(const YString& name) const
{
    if (m_key.IsNull()) {
        Fail(IoTexts::CannotGetRegistryValue, name);
    }
    YXmlItem root{YString(KeyElement)};
    const YXmlItem* value = nullptr;
    try {
        if (LoadValues(root)) {
            value = FindValue(root, name);
        }
    } catch (const YException&) {
        value = nullptr;
    }
    if (value == nullptr) {
        Fail(IoTexts::CannotGetRegistryValue, name);
    }
    const YString type = value->GetAttribute(YString(TypeAttribute), YString());
    const YString data = value->GetAttribute(YString(DataAttribute), YString());
    if (type == TextType || type == ExpandableTextType) {
        return data;
    }
    if (type == MultiTextType) {
        // Only the first of the texts.
        const YXmlItem* first = value->FindSubItem(YString(TextElement));
        return first == nullptr ? YString() : first->GetAttribute(YString(DataAttribute), YString());
    }
    if (type == NumberType) {
        return YString::FromInt(static_cast<int32_t>(static_cast<uint32_t>(data.ToInt64())));
    }
    if (type == Number64Type) {
        return YString::FromInt64(data.ToInt64());
    }
    return YString();
}
