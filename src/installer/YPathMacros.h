// The path macros of one installer: names in braces such as "{programfiles}" or "{destination}"
// and the folders they stand for, kept in the order in which they were added.
#pragma once

#include <cstdint>

#include "core/YList.h"
#include "core/YString.h"

class YPathMacros
{
public:
    // The length that an expanded text may reach.
    static constexpr int32_t MaxExpandedLength = YString::MaxReplacedLength;

    // Empties the table, then adds the sixteen system folders in the order of their kinds and
    // "{.exe}". A folder that cannot be found leaves its macro out.
    void CreatePathMacros();
    // Appends "{name}" with the value; an existing macro of that name is not looked for.
    void AddPathMacro(const YString& name, const YString& value);
    // Whether the table holds the macro "{name}", its name compared as the expansion finds it.
    bool HasMacro(const YString& name) const;
    // The text with every macro replaced, pass after pass, until a pass replaces nothing; names
    // without a macro stay. A text that is still changing after YString::MaxReplacePasses passes,
    // or grows beyond MaxExpandedLength, throws InstallerTexts::MacroExpansionEndless.
    YString ExpandPathMacros(const YString& text) const;
    // The first name in braces that an expanded text still holds, braces included; empty when
    // none is left.
    static YString FindMacroLeft(const YString& expanded);
    // Throws InstallerTexts::UnknownMacro when the expanded text still holds a name in braces:
    // taken as a folder name, it would put files below the current folder.
    static void CheckNoMacroLeft(const YString& expanded);

    // Set for 64-bit configurations: " (x86)" is then taken out of the system folders.
    void SetX64(bool x64) noexcept { m_x64 = x64; }
    bool IsX64() const noexcept { return m_x64; }
    const YList<YString>& GetNames() const noexcept { return m_names; }
    const YList<YString>& GetValues() const noexcept { return m_values; }

private:
    YList<YString> m_names;
    YList<YString> m_values;
    bool m_x64 = false;
};
