// Owner of one open key of the registry store. The store keeps each key as a folder below its
// hive's folder, named by the key's name folded as CompareNoCase folds it (accents to their
// base letters, A-Z to lower case), and the key's values (and its name as written) in one
// small XML file inside it, replaced as a whole on every change.
#pragma once

#include <cstdint>

#include "core/YString.h"

class YXmlItem;

class YRegistryKey
{
public:
    enum class Hive : uint8_t
    {
        None,
        LocalMachine,
        CurrentUser
    };

    // Names an open key: its hive and the folded names of the key below the hive, joined with
    // '/' (empty for the hive itself). Copies name the same key.
    struct Handle
    {
        Hive hive = Hive::None;
        YString path;

        bool IsNull() const noexcept { return hive == Hive::None; }
    };

    // HKEY_LOCAL_MACHINE: shared by all users when running as root, the user's own otherwise.
    static const Handle LocalMachine;
    // HKEY_CURRENT_USER.
    static const Handle CurrentUser;

    // The file of a key's values; no key may have this name.
    static constexpr const char* ValuesFileName = "values.xml";

    YRegistryKey() noexcept = default;
    ~YRegistryKey();
    YRegistryKey(const YRegistryKey&) = delete;
    YRegistryKey& operator=(const YRegistryKey&) = delete;

    // Key names are split at backslashes; an empty name is the parent itself. A part that is
    // empty, "." or "..", holds '/' or a control character, or is the values file's name, is
    // refused like a missing key. Failures throw YException (code 0, untranslated) with the
    // texts of IoTexts followed by the name and "."; the held key then stays as it was.

    // Holds the existing key below the parent (which may be the held key itself).
    void Open(const Handle& parent, const YString& name);
    // As Open, creating the key and every missing key above it.
    void Create(const Handle& parent, const YString& name);
    // Deletes a key without sub-keys.
    static void Delete(const Handle& parent, const YString& name);

    void SetNumber(const YString& name, uint32_t value);
    void SetText(const YString& name, const YString& text);
    // A text value as it is, a number in signed decimal, any other type as the empty text.
    YString GetValue(const YString& name) const;

    bool IsOpen() const noexcept { return !m_key.IsNull(); }
    const Handle& GetHandle() const noexcept { return m_key; }
    void Close() noexcept { m_key = Handle(); }

    // The folder of a hive's keys, or of one key.
    static YString GetHiveFolder(Hive hive);
    static YString GetKeyFolder(const Handle& key);

private:
    // Loads the held key's values into the root item; false when it has no values file yet.
    bool LoadValues(YXmlItem& root) const;
    void SetValue(const YString& name, const YString& type, const YString& data);

    Handle m_key;
};
