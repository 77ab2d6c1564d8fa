// Path macros: the system folders, the directories the user chose, and their expansion.
#include "installer/YPathMacros.h"

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "io/YFile.h"

namespace {

YString MacroName(const YString& name)
{
    YFormatter formatter(InstallerTexts::MacroNameTemplate);
    formatter << name;
    return formatter.ToString();
}

} // namespace

void YPathMacros::CreatePathMacros()
{
    m_names.Clear();
    m_values.Clear();
    for (int32_t kind = 0; kind < 16; ++kind) {
        try {
            YString folder = YFile::GetSystemPath(kind);
            if (m_x64)
                folder.ReplaceNoCase(YString(InstallerTexts::X86Suffix), YString());
            AddPathMacro(InstallerTexts::SystemFolderMacros[kind], folder);
        } catch (const YException&) {
            // The folder does not exist here: paths that use it keep the macro's name.
        } catch (...) {
            YReportUnexpectedException(InstallerTexts::CreatingPathMacrosPlace);
        }
    }
    AddPathMacro(InstallerTexts::ExecutableMacro, InstallerTexts::ExecutableExtension);
}

void YPathMacros::AddPathMacro(const YString& name, const YString& value)
{
    m_names.Add(MacroName(name));
    m_values.Add(value);
}

bool YPathMacros::HasMacro(const YString& name) const
{
    const YString macro = MacroName(name);
    for (int32_t i = 0; i < m_names.GetCount(); ++i) {
        if (m_names[i].GetLength() == macro.GetLength() && macro.FindNoCase(m_names[i]) == 0)
            return true;
    }
    return false;
}

YString YPathMacros::ExpandPathMacros(const YString& text) const
{
    YString result(text);
    if (result.ReplaceRepeatedly(m_names, m_values, MaxExpandedLength) >= 0)
        return result;
    YFormatter formatter(YTranslate(InstallerTexts::MacroExpansionEndless, YString::Empty));
    formatter << text;
    throw YException(YString::Empty, formatter.ToString(), 0);
}

YString YPathMacros::FindMacroLeft(const YString& expanded)
{
    for (int32_t open = expanded.Find(u'{'); open >= 0; open = expanded.Find(u'{', open + 1)) {
        const int32_t close = expanded.Find(u'}', open + 1);
        if (close < 0)
            break;
        const YString inside = expanded.Mid(open + 1, close - open - 1);
        if (!inside.IsEmpty() && inside.Find(u'{') < 0)
            return expanded.Mid(open, close - open + 1);
    }
    return YString();
}

void YPathMacros::CheckNoMacroLeft(const YString& expanded)
{
    const YString macro = FindMacroLeft(expanded);
    if (macro.IsEmpty())
        return;
    YFormatter formatter(YTranslate(InstallerTexts::UnknownMacro, YString::Empty));
    formatter << expanded << macro;
    throw YException(YString::Empty, formatter.ToString(), 0);
}
