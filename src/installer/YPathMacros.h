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

    // The folder that the system folder macro of the kind (0 to 15) names for this run: the
    // system's, but for a user's installation, which cannot write the shared "{system}" and
    // "{fonts}", the user's data folder D and D/fonts, as "{data}" is D's. Throws as
    // YFile::GetSystemPath does.
    static YString GetSystemFolder(int32_t kind);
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

    // Why the expanded path is no full path, as a translatable text with "{0}" for the path that
    // says what to write instead; null when it is one. A full path begins with "/": the system
    // takes anything else below the current folder.
    static const char* WhyNotFullPath(const YString& expanded);
    // The text expanded as the installation takes a folder or a file: no name in braces left
    // (CheckNoMacroLeft) and a full path, else it throws WhyNotFullPath's text for it; a "\\"
    // parts folders as a "/" does, as everywhere in a path of the installation. With
    // `address`, for a link's or a step's target, a web address comes back as expanded and a
    // "file://" address gives the path it names, judged as any other.
    YString ExpandFullPath(const YString& text, bool address = false) const;
    // Whether the expanded target is a web address, as YFile::IsWebAddress says.
    static bool IsWebAddress(const YString& expanded);
    // Whether a step opens the web address: only "http://" and "https://" (any letter case) do;
    // another scheme could hand the address to a program.
    static bool IsWebPage(const YString& address);
    // The written target of a link or a step as the path it names, its macros expanded: a
    // "file://" address of this computer (no host or "localhost") gives its path up to its section
    // or query ("#" or "?"), the "%" escapes the author wrote decoded before the macros put their
    // folders in as they are; any other text as it expands. Throws for an address of another
    // computer, a malformed escape, or one that gives a control character, "/" or "\\".
    YString AddressPath(const YString& written) const;
    // The section or query of a written "file://" address, from its first "#" or "?"; empty for
    // any other text. A link to the file keeps it.
    static YString AddressSection(const YString& written);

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
