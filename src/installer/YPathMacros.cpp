// Path macros: the system folders, the directories the user chose, and their expansion.
#include "installer/YPathMacros.h"

#include <cctype>
#include <string>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/ThreadTexts.h"
#include "io/IoTexts.h"
#include "io/YFile.h"

namespace {

YString MacroName(const YString& name)
{
    YFormatter formatter(InstallerTexts::MacroNameTemplate);
    formatter << name;
    return formatter.ToString();
}

} // namespace

YString YPathMacros::GetSystemFolder(int32_t kind)
{
    constexpr int32_t UserDataKind = 1;
    constexpr int32_t SystemKind = 13;
    constexpr int32_t FontsKind = 14;
    if ((kind != SystemKind && kind != FontsKind) || YFile::IsRunningAsRoot())
        return YFile::GetSystemPath(kind);
    // D, above the maker's folder of the user's data.
    const YString data = YFile::GetDirectoryPart(YFile::GetSystemPath(UserDataKind));
    return kind == FontsKind ? YFile::Combine(data, YString(InstallerTexts::UserFontsFolder)) : data;
}

void YPathMacros::CreatePathMacros()
{
    m_names.Clear();
    m_values.Clear();
    for (int32_t kind = 0; kind < 16; ++kind) {
        // One try for each kind, so a folder that fails costs its own macro and the rest still
        // follow.
        try {
            YString folder = GetSystemFolder(kind);
            // Read while the table is built: SetX64 has to come before this call to have an effect
            // on the folders.
            if (m_x64)
                folder.ReplaceNoCase(YString(InstallerTexts::X86Suffix), YString());
            // The kind is also the index into SystemFolderMacros, so that table has to keep the
            // order of the kinds.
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
        // Found at 0 with equal lengths means the whole name matches, letter case aside: "Data"
        // becomes "{Data}", which matches "{data}".
        if (m_names[i].GetLength() == macro.GetLength() && macro.FindNoCase(m_names[i]) == 0)
            return true;
    }
    return false;
}

YString YPathMacros::ExpandPathMacros(const YString& text) const
{
    YString result(text);
    // A negative result means that the passes or the length ran out; the message then quotes the
    // text as written, not the half-expanded copy.
    if (result.ReplaceRepeatedly(m_names, m_values, MaxExpandedLength) >= 0)
        return result;
    YFormatter formatter(YTranslate(InstallerTexts::MacroExpansionEndless, YString::Empty));
    formatter << text;
    throw YException(YString::Empty, formatter.ToString(), 0);
}

YString YPathMacros::FindMacroLeft(const YString& expanded)
{
    // In "a{}b{x{data}" the brace at 1 holds nothing, the one at 4 holds another "{", and the one
    // at 6 gives "{data}".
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

const char* YPathMacros::WhyNotFullPath(const YString& expanded)
{
    // Comes first because the tests below read the character at 0.
    if (expanded.IsEmpty())
        return InstallerTexts::PathNotFull;
    if (expanded[0] == u'/')
        return nullptr;
    if (expanded[0] == u' ' || expanded[0] == u'\t')
        return InstallerTexts::PathWithSpace;
    if (expanded[0] == u'~' || expanded.Mid(0, 5) == "$HOME")
        return InstallerTexts::PathFromHome;
    if (expanded[0] == u'\\' || (expanded.GetLength() > 1 && expanded[1] == u':'))
        return InstallerTexts::PathOfAnotherSystem;
    return InstallerTexts::PathNotFull;
}

bool YPathMacros::IsWebAddress(const YString& expanded)
{
    return YFile::IsWebAddress(expanded);
}

bool YPathMacros::IsWebPage(const YString& address)
{
    return address.FindNoCase(YString("http://")) == 0 || address.FindNoCase(YString("https://")) == 0;
}

namespace {

bool IsFileAddress(const YString& written)
{
    return written.FindNoCase(YString(IoTexts::FileAddressScheme)) == 0;
}

// Where the path of a written "file://" address ends: at its section or query, if any.
size_t PathEnd(const std::string& address)
{
    return address.find_first_of("#?");
}

} // namespace

YString YPathMacros::AddressPath(const YString& written) const
{
    if (!IsFileAddress(written))
        return ExpandPathMacros(written);
    // The section is cut off before a macro is expanded, so a "#" in a macro's folder stays part
    // of the path.
    const std::string address = written.ToStdUtf8();
    std::string rest =
        address.substr(0, PathEnd(address)).substr(YString(IoTexts::FileAddressScheme).GetLength());
    // Only a file of this computer: no host, or "localhost" in any letter case. A folder macro
    // begins the path as a "/" does.
    const size_t slash = rest.find_first_of("/{");
    const std::string host = rest.substr(0, slash);
    std::string lowered = host;
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!host.empty() && lowered != ThreadTexts::LocalHost) {
        YFormatter formatter(YTranslate(InstallerTexts::AddressOfAnotherComputer, YString::Empty));
        formatter << ExpandPathMacros(written) << YString::FromUtf8(host);
        throw YException(YString::Empty, formatter.ToString(), 0);
    }
    rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    // Every "%" with two hexadecimal digits that the author wrote; what they give is no control
    // character and parts no folders, since the path's "/" and "\" already do. The folders the
    // macros stand for are put in as they are, and a brace an escape gives is the file's own.
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        // A "{" without a "}" after it is copied as an ordinary character.
        const size_t close = rest[i] == '{' ? rest.find('}', i + 1) : std::string::npos;
        if (close != std::string::npos) {
            const YString macro = YString::FromUtf8(rest.substr(i, close - i + 1));
            const YString folder = ExpandPathMacros(macro);
            // An unknown name comes back from the expansion unchanged, so what is left in the
            // folder tells it.
            if (!FindMacroLeft(folder).IsEmpty()) {
                YFormatter formatter(YTranslate(InstallerTexts::UnknownMacro, YString::Empty));
                formatter << ExpandPathMacros(written) << FindMacroLeft(folder);
                throw YException(YString::Empty, formatter.ToString(), 0);
            }
            path += folder.ToStdUtf8();
            i = close;
            continue;
        }
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        const auto digit = [&rest](size_t at) {
            return at < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[at])) != 0;
        };
        // An escape without two digits counts as 0, so "%zz", a cut-off "%4" and "%00" all meet
        // the refusal below.
        const unsigned long byte =
            digit(i + 1) && digit(i + 2) ? std::stoul(rest.substr(i + 1, 2), nullptr, 16) : 0;
        if (byte < 0x20 || byte == 0x7F || byte == '/' || byte == '\\') {
            YFormatter formatter(YTranslate(InstallerTexts::AddressWithBadEscape, YString::Empty));
            formatter << ExpandPathMacros(written) << YString::FromUtf8(rest.substr(i, 3));
            throw YException(YString::Empty, formatter.ToString(), 0);
        }
        // One byte at a time: "%C3%A4" adds two bytes, which become one character when the whole
        // path is read as UTF-8.
        path += static_cast<char>(byte);
        i += 2;
    }
    return YString::FromUtf8(path);
}

YString YPathMacros::AddressSection(const YString& written)
{
    if (!IsFileAddress(written))
        return YString();
    const std::string address = written.ToStdUtf8();
    const size_t end = PathEnd(address);
    return end == std::string::npos ? YString() : YString::FromUtf8(address.substr(end));
}

YString YPathMacros::ExpandFullPath(const YString& text, bool address) const
{
    YString expanded = ExpandPathMacros(text);
    // A web address leaves before the checks, so its braces and backslashes stay as they are.
    if (address && IsWebAddress(expanded))
        return expanded;
    if (address && IsFileAddress(text))
        expanded = AddressPath(text); // which knows the macros from the escapes' braces
    else
        CheckNoMacroLeft(expanded);
    // Judged before the backslashes are turned: "\srv\a" would otherwise become "/srv/a" and pass
    // as a full path.
    if (const char* why = WhyNotFullPath(expanded)) {
        YFormatter formatter(YTranslate(why, YString::Empty));
        formatter << expanded;
        throw YException(YString::Empty, formatter.ToString(), 0);
    }
    // A "\\" parts folders, as in a group's folder.
    expanded.ReplaceChar(u'\\', YString("/"));
    return expanded;
}
