// Checking an install definition before it is packed.
#include "PackDefinitionCheck.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "core/YEncoding.h"
#include "core/YException.h"
#include "core/YList.h"
#include "installer/InstallerTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer/YPathMacros.h"
#include "io/YStdFileStream.h"
#include "io/YTextReader.h"
#include "xml/XmlTexts.h"
#include "xml/YMLParser.h"
#include "xml/YMarkupReader.h"
#include "xml/YXmlItem.h"

namespace ypack {

namespace {

constexpr const char* NotClosed = "the document ends before this element is closed";
constexpr const char* SecondRoot = "a second root element after the first, which the installer never reads";
constexpr const char* UnknownElement = "an element the installer does not read here";
constexpr const char* UnknownAttribute = "the installer does not read the attribute \"{0}\" here";
constexpr const char* UnknownConfiguration = "no \"configuration\" element has the id \"{0}\"";
constexpr const char* NotATime =
    "\"{0}\" is not a date and time \"YYYY-MM-DD hh:mm:ss\" of a real day (years 0001 to 9999)";
constexpr const char* SystemFolderItself =
    "the folder \"{0}\" is a system folder itself, which the uninstaller never removes files from";
constexpr const char* HiddenHomeFolder =
    "the folder \"{0}\" is a hidden folder of the home folder, which the uninstaller never removes files "
    "from";

// What the installer reads of one element: its attributes, those it cannot do without, and the
// elements it reads inside. An open element's content belongs to another reader.
struct ElementRule
{
    const char* name;
    std::vector<const char*> attributes;
    std::vector<const char*> required;
    std::vector<const char*> children;
    bool open = false;
};

const std::vector<ElementRule>& Rules()
{
    static const std::vector<ElementRule> rules = {
        {"install",
         {"name", "installationname", "id", "exitconfirm", "updateaddress", "time", "src", "allowsingleuser",
          "mainpath", "adminrights", "publickey", "unsignedupdates"},
         {"name"},
         {"uninstall", "onstart", "onsuccess", "onerror", "onabort", "executeupdate", "updateinformation",
          "topimage", "leftimage", "licence", "configuration", "directory", "files", "shortcutdirectory",
          "shortcut", "package"}},
        {"uninstall", {}, {}, {}},
        {"onstart", {}, {}, {"info", "execute"}},
        {"onsuccess", {}, {}, {"info", "execute"}},
        {"onerror", {}, {}, {"info", "execute"}},
        {"onabort", {}, {}, {"info", "execute"}},
        {"info", {"type", "title"}, {}, {}},
        {"execute", {"destination", "wait", "enabled"}, {"destination"}, {}},
        {"executeupdate", {"enabled"}, {}, {}},
        {"updateinformation", {}, {"name", "time"}, {}, true},
        {"package", {}, {}, {}, true},
        {"topimage", {"name", "src", "filestart", "filesize"}, {}, {}},
        {"leftimage", {"name", "src", "filestart", "filesize"}, {}, {}},
        {"licence", {"name", "src", "filestart", "filesize", "agreetext"}, {}, {}},
        {"configuration", {"id", "name", "setup", "x64", "windows"}, {"id", "name"}, {}},
        {"directory", {"id", "name", "default", "StoreSystemDefaults", "windows", "path", "foldermade"}, {"id", "name", "default"},
         {"default"}},
        {"default", {}, {}, {}},
        {"files",
         {"name", "path", "destination", "required", "windows", "rewritable", "uninstall", "createpath",
          "ignoresubdirs", "keywords", "src", "configurations", "enabled", "currentpath", "foldermade"},
         {"destination"},
         {"file", "dir", "copy"}},
        {"copy",
         {"destination", "name", "required", "windows", "createpath", "ignoresubdirs", "configurations", "enabled",
          "currentpath", "foldermade"},
         {"destination"},
         {"extension"}},
        {"extension", {"src", "dst"}, {"src", "dst"}, {}},
        {"file", {"name", "op", "src", "filestart", "filesize", "executable", "time", "update"}, {"name", "op"}, {}},
        {"dir", {"name", "op", "update", "foldermade"}, {"name", "op"}, {"file", "dir"}},
        {"shortcutdirectory", {"name"}, {"name"}, {"shortcut", "shortcutdirectory"}},
        {"shortcut", {"name", "preset", "destination", "arguments", "desktop", "foldermade"}, {"name"}, {}},
    };
    return rules;
}

bool Same(const YString& name, const char* other)
{
    return YString::CompareNoCase(name, YString(other)) == 0;
}

bool Listed(const YString& name, const std::vector<const char*>& names)
{
    for (const char* listed : names)
        if (Same(name, listed))
            return true;
    return false;
}

const ElementRule* RuleOf(const YString& name)
{
    for (const ElementRule& rule : Rules())
        if (Same(name, rule.name))
            return &rule;
    return nullptr;
}

bool Has(const YXmlItem& item, const char* name)
{
    for (const YAttribute* attribute : item.GetAttributes())
        if (Same(attribute->name, name))
            return true;
    return false;
}

// Attributes whose name ends in "mac" belong to other systems and are kept as they are.
bool ForOtherSystems(const YString& name)
{
    const int32_t length = name.GetLength();
    return length > 3 && YString::CompareNoCase(name.Mid(length - 3, 3), YString("mac")) == 0;
}

// The kind of the home folder among the system folders' macros.
constexpr int32_t HomeKind = 2;

// Below ".local" of the home folder lie the system's folders for a user's programs and data; the
// installation decides about those with the folders it finds.
bool IsBelowLocal(const YString& rest)
{
    const YString local(".local");
    return rest.GetLength() > local.GetLength() &&
           YString::CompareNoCase(rest.Mid(0, local.GetLength()), local) == 0 &&
           (rest[local.GetLength()] == u'/' || rest[local.GetLength()] == u'\\');
}

std::string Formatted(const char* text, const YString& argument)
{
    std::string result(text);
    const size_t at = result.find("{0}");
    if (at != std::string::npos)
        result.replace(at, 3, argument.ToStdUtf8());
    return result;
}

// The tokenizer of the installer's reader, noting the line of each element in document order and
// going on where the reader stops: after the root's end.
class LineParser final : public YMLParser<YAttribute, YList<YAttribute, 2>>
{
public:
    explicit LineParser(YMarkupReader& reader) noexcept : m_reader(reader) {}

    bool OnElement(const YString& name, YList<YAttribute, 2>*, bool closing) override
    {
        if (closing) {
            if (!m_open.empty())
                m_open.pop_back();
            return false;
        }
        const int32_t line = m_reader.GetLineNumber();
        if (m_open.empty() && !lines.empty() && secondRootLine == 0) {
            secondRootLine = line;
            secondRootName = name;
        }
        if (secondRootLine == 0)
            lines.push_back(line);
        m_open.push_back({name, line});
        return false;
    }
    bool OnText(const YString&) override { return false; }

    struct Open
    {
        YString name;
        int32_t line;
    };
    const std::vector<Open>& StillOpen() const noexcept { return m_open; }

    std::vector<int32_t> lines; // of the root's elements, in document order
    int32_t secondRootLine = 0;
    YString secondRootName;

private:
    YMarkupReader& m_reader;
    std::vector<Open> m_open;
};

class Checker
{
public:
    Checker(const YString& path, const std::vector<int32_t>& lines) : m_path(path), m_lines(lines) {}

    void Problem(int32_t line, const YString& element, const std::string& text)
    {
        problems += m_path.ToStdUtf8() + ":" + std::to_string(line) + ": <" + element.ToStdUtf8() + ">: " + text +
                    "\n";
    }

    // The folder macros a definition may use: the system's, "{.exe}" and one per directory.
    void CollectMacros(const YXmlItem& root)
    {
        for (const char* name : InstallerTexts::SystemFolderMacros)
            m_macros.AddPathMacro(YString(name), YString());
        m_macros.AddPathMacro(YString(InstallerTexts::ExecutableMacro), YString());
        for (const YXmlItem* child : root.GetSubItems())
            if (Same(child->name, InstallerTexts::DirectoryElement))
                m_macros.AddPathMacro(child->GetAttribute(YString(InstallerTexts::IdAttribute), YString()), YString());
    }

    void CollectConfigurations(const YXmlItem& root)
    {
        for (const YXmlItem* child : root.GetSubItems())
            if (Same(child->name, "configuration"))
                m_configurations.Add(child->GetAttribute(YString(InstallerTexts::IdAttribute), YString()));
    }

    // A misspelt id would start its component unticked in every configuration without a word.
    void CheckConfigurations(int32_t line, const YXmlItem& item)
    {
        YList<YString> ids;
        item.GetAttribute(YString("configurations"), YString()).Split(u',', ids);
        for (int32_t i = 0; i < ids.GetCount(); ++i) {
            bool known = ids[i].IsEmpty();
            for (int32_t j = 0; j < m_configurations.GetCount() && !known; ++j)
                known = YString::CompareNoCase(ids[i], m_configurations[j]) == 0;
            if (!known)
                Problem(line, item.name, Formatted(UnknownConfiguration, ids[i]));
        }
    }

    // An update or a package goes into an installation: its folders are that installation's,
    // which only it knows, and a group without a folder goes into the main one.
    void SetUpdate(bool update) noexcept { m_update = update; }

    // A folder that the installed uninstaller would refuse to remove files from: a system folder
    // itself, or a hidden folder of the home folder.
    void CheckRemovable(int32_t line, const YXmlItem& item, const YString& path)
    {
        if (path.GetLength() < 2 || path[0] != u'{')
            return;
        const int32_t close = path.Find(u'}');
        if (close < 0)
            return;
        const YString macro = path.Mid(1, close - 1);
        bool system = false;
        for (const char* name : InstallerTexts::SystemFolderMacros)
            system = system || YString::CompareNoCase(macro, YString(name)) == 0;
        if (!system)
            return; // a chosen folder: the folders page checks what the user gives
        YString rest = path.Mid(close + 1, path.GetLength() - close - 1);
        while (!rest.IsEmpty() && (rest[0] == u'/' || rest[0] == u'\\'))
            rest = rest.Mid(1, rest.GetLength() - 1);
        if (rest.IsEmpty() || rest == YString("."))
            Problem(line, item.name, Formatted(SystemFolderItself, path));
        else if (rest[0] == u'.' && !IsBelowLocal(rest) &&
                 YString::CompareNoCase(macro, YString(InstallerTexts::SystemFolderMacros[HomeKind])) == 0)
            Problem(line, item.name, Formatted(HiddenHomeFolder, path));
    }

    void CheckPath(int32_t line, const YXmlItem& item, const YString& path)
    {
        if (path.FindNoCase(YString("://")) >= 0 || m_update)
            return; // a web address
        YString expanded;
        try {
            expanded = m_macros.ExpandPathMacros(path);
        } catch (const YException& error) {
            Problem(line, item.name, error.GetMessage().ToStdUtf8());
            return;
        }
        try {
            YPathMacros::CheckNoMacroLeft(expanded);
        } catch (const YException& error) {
            Problem(line, item.name, error.GetMessage().ToStdUtf8());
        }
    }

    void Check(const YXmlItem& item, const ElementRule& rule)
    {
        const int32_t line = m_index < m_lines.size() ? m_lines[m_index] : 0;
        ++m_index;
        if (!rule.open) {
            for (const YAttribute* attribute : item.GetAttributes())
                if (!Listed(attribute->name, rule.attributes) && !ForOtherSystems(attribute->name))
                    Problem(line, item.name, Formatted(UnknownAttribute, attribute->name));
        }
        // A group for other systems alone is never installed here.
        const bool installed =
            !m_update && item.GetAttribute(YString(InstallerTexts::WindowsAttribute), YString("1")).ToInt64() != 0;
        for (const char* required : rule.required)
            if (!Has(item, required) && (installed || !Same(YString(required), InstallerTexts::DestinationAttribute)))
                Problem(line, item.name, Formatted(XmlTexts::RequiredAttributeMissing, YString(required)));
        if (Same(item.name, "shortcut") && !Has(item, "preset") && !Has(item, "destination"))
            Problem(line, item.name, Formatted(XmlTexts::RequiredAttributeMissing, YString("destination")));
        if (Same(item.name, "directory") || Same(item.name, "files") || Same(item.name, "copy") ||
            Same(item.name, "execute") || Same(item.name, "shortcut")) {
            for (const char* attribute : {"destination", "default"})
                if (Has(item, attribute))
                    CheckPath(line, item, item.GetAttribute(YString(attribute), YString()));
        }
        if (Same(item.name, "default"))
            CheckPath(line, item, item.text);
        // A time that is no date and time would compare as any other: every update offered, or none.
        if ((Same(item.name, InstallerTexts::InstallElement) || Same(item.name, "updateinformation")) &&
            Has(item, "time")) {
            const YString time = item.GetAttribute(YString("time"), YString());
            if (!YInstallDefinition::IsBuildTime(time))
                Problem(line, item.name, Formatted(NotATime, time));
        }
        if (!m_update && (Same(item.name, "files") || Same(item.name, "copy")) && Has(item, "destination"))
            CheckRemovable(line, item, item.GetAttribute(YString("destination"), YString()));
        if (Same(item.name, "directory") && Has(item, "default"))
            CheckRemovable(line, item, item.GetAttribute(YString("default"), YString()));
        if (!m_update && Has(item, "configurations"))
            CheckConfigurations(line, item);
        for (const YXmlItem* child : item.GetSubItems()) {
            const ElementRule* childRule = RuleOf(child->name);
            if (rule.open) {
                Skip(*child);
            } else if (childRule == nullptr || !Listed(child->name, rule.children)) {
                Problem(m_index < m_lines.size() ? m_lines[m_index] : 0, child->name, UnknownElement);
                Skip(*child);
            } else {
                Check(*child, *childRule);
            }
        }
    }

    // Counts an element and its content without checking them.
    void Skip(const YXmlItem& item)
    {
        ++m_index;
        for (const YXmlItem* child : item.GetSubItems())
            Skip(*child);
    }

    std::string problems;

private:
    YString m_path;
    const std::vector<int32_t>& m_lines;
    size_t m_index = 0;
    YPathMacros m_macros;
    YList<YString> m_configurations;
    bool m_update = false;
};

} // namespace

void CheckDefinition(const YXmlItem& definition, const YString& path)
{
    YStdFileStream file(path, YStdFileStream::OpenRead);
    // A document in UTF-16 begins with its byte-order mark, as the installer's reader takes it.
    uint8_t mark[2] = {0, 0};
    const bool utf16 = file.Read(mark, 2) == 2 && mark[0] == 0xFF && mark[1] == 0xFE;
    if (!utf16)
        file.Seek(0, YStream::FromStart);
    YTextReader text(file, YString(XmlTexts::DefaultEncoding), 1024);
    if (utf16)
        text.SetCodec(YEncoding::GetUTF16Codec());
    YMarkupReader markup(text);
    LineParser lines(markup);
    Checker checker(path, lines.lines);
    try {
        lines.Parse(markup);
    } catch (const YException& error) {
        checker.Problem(markup.GetLineNumber(), definition.name, error.GetMessage().ToStdUtf8());
    }
    if (!lines.StillOpen().empty()) {
        const LineParser::Open& innermost = lines.StillOpen().back();
        checker.Problem(innermost.line, innermost.name, NotClosed);
    }
    if (lines.secondRootLine != 0)
        checker.Problem(lines.secondRootLine, lines.secondRootName, SecondRoot);
    const ElementRule* root = RuleOf(definition.name);
    if (root == nullptr || !Same(definition.name, InstallerTexts::InstallElement)) {
        checker.Problem(lines.lines.empty() ? 1 : lines.lines.front(), definition.name, UnknownElement);
    } else {
        checker.CollectMacros(definition);
        checker.CollectConfigurations(definition);
        // A definition without folders to choose is an update or a package of the update manager.
        bool update = true;
        for (const YXmlItem* child : definition.GetSubItems()) {
            if (Same(child->name, "updateinformation")) {
                update = true;
                break;
            }
            if (Same(child->name, InstallerTexts::DirectoryElement))
                update = false;
        }
        checker.SetUpdate(update);
        checker.Check(definition, *root);
    }
    if (!checker.problems.empty())
        throw std::runtime_error("the definition cannot be installed:\n" + checker.problems);
}

} // namespace ypack
