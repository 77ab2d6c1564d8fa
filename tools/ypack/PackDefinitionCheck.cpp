// Checking an install definition before it is packed.
#include "PackDefinitionCheck.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "PackEntries.h"
#include "core/YEncoding.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YList.h"
#include "installer/InstallerTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallEngine.h"
#include "installer/YInstallationFolders.h"
#include "installer/YInstallationHold.h"
#include "installer/YPathMacros.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YLargeResourceLibrary.h"
#include "io/YStdFileStream.h"
#include "io/YTextReader.h"
#include "windowing/YBitmap.h"
#include "xml/XmlTexts.h"
#include "xml/YMLParser.h"
#include "xml/YMarkupReader.h"
#include "xml/YXmlItem.h"

namespace ypack {

namespace {

constexpr const char* NotClosed = "the document ends before this element is closed";
constexpr const char* ClosedElsewhere = "this element is not closed before the end tag </{0}> on line ";
constexpr const char* SecondRoot = "a second root element after the first, which the installer never reads";
constexpr const char* UnknownElement = "an element the installer does not read here";
constexpr const char* UnknownAttribute = "the installer does not read the attribute \"{0}\" here";
constexpr const char* UnknownConfiguration = "no \"configuration\" element has the id \"{0}\"";
constexpr const char* NotATime =
    "\"{0}\" is not a date and time \"YYYY-MM-DD hh:mm:ss\" of a real day (years 0001 to 9999)";
constexpr const char* NotRemovable =
    "the folder \"{0}\" (\"{1}\" {2}) is one the uninstaller never removes files from, so the installation "
    "refuses it: {3}";
constexpr const char* OwnName =
    "the file \"{0}\" would be installed as \"{1}\" ({2}), a name the installation keeps for its setup "
    "program, its record or its lock: give the file another name, or install it into a subfolder";
constexpr const char* OwnFolderName =
    "the folder \"{0}\" would be made as \"{1}\" ({2}), a name the installation keeps for its setup "
    "program, its record or its lock: give the folder another name, or make it inside a subfolder";
constexpr const char* OwnNameDeleted =
    "the {0} \"{1}\" would delete \"{2}\" ({3}), the installation's own setup program, record or lock: "
    "remove the element, the installation and its uninstaller look after these themselves";
constexpr const char* OwnNameLeft =
    "the {0} \"{1}\" names \"{2}\" ({3}), a name the installation keeps for its setup program, its record "
    "or its lock: remove the element, or name another file";
constexpr const char* InTheMainFolder = "in the installation's main folder";
constexpr const char* PackageFileTwice =
    "the file \"{0}\" (\"{1}\") is written by the \"file\" on line {2} too, in another group: the update "
    "manager places each file of a package once, with the installed group of the folder it lands in; write "
    "it once";
constexpr const char* NoPackageFolder =
    "the folder \"{0}\" is one that no installation takes, whatever folders its user chose, so the update "
    "manager refuses the package before it writes anything: {1}";
constexpr const char* UnknownPageType =
    "\"{0}\" is not a value of \"type\" that the installer knows: introduction, success, error or abort; "
    "with neither a \"title\" nor a text the page would show no text";
constexpr const char* HiddenFolderUsed =
    "\"{0}\" names the folder {1} of the \"directory\" on line {2}, whose \"windows\"=\"0\" hides it: the "
    "installation would have no folder for it and stop; show the row or name another folder";
constexpr const char* HiddenRow =
    "the row \"{0}\" is hidden (\"windows\"=\"0\"), and no installation gives a hidden row a folder: every "
    "installation would stop for want of its path, whether anything names the row or not; remove the row";
constexpr const char* SystemMacroId =
    "the id \"{0}\" is the name of the system's folder macro {1}: give the row an id of its own";
constexpr const char* LinkNameTooLong =
    "the link's name \"{0}\" is {1} bytes long: its file takes \"{2}\" after it and up to {3} bytes more "
    "while it is written, and no file system takes a name of more than {4} bytes";
constexpr const char* MenuFolderNameTooLong = "the menu folder's name \"{0}\" is {1} bytes long, and no file "
                                              "system takes a name of more than {2} bytes";
constexpr const char* TargetNotInstalled =
    "\"{0}\" (\"{1}\" for a user) lies in a chosen folder and is nothing the installation makes, so there "
    "would be nothing to open: name a file or folder that a group installs, as it is installed";
constexpr const char* TargetGone =
    "\"{0}\" (\"{1}\" for a user) is {2}, so there would be nothing to open: name a file or folder that a "
    "group installs, as it is installed";
constexpr const char* TargetThrough =
    "\"{0}\" (\"{1}\" for a user) passes through \"{2}\", {3}, so the system finds no folder there and "
    "there would be nothing to open: write the path without it";
constexpr const char* StepBeforeInstalling =
    "\"{0}\" (\"{1}\" for a user) would be opened on the start page, which passes before anything is "
    "installed, so there would be nothing to open: open it from \"onsuccess\" instead";
constexpr const char* FileAndFolder =
    "the {0} \"{1}\" (\"{2}\" for a user) would be made where the \"{3}\" on line {4} makes a {5}: the "
    "installation would stop there, having installed nothing; give one of them another name";
constexpr const char* AFile = "file";
constexpr const char* MadeAsFile = "which the installation installs as a file";
constexpr const char* NothingMade = "which the installation does not make";
constexpr const char* DeletedBy = "what the \"{0}\" on line {1} deletes (\"op\"=\"{2}\")";
constexpr const char* LeftBy = "what the \"{0}\" on line {1} leaves as it finds it (\"op\"=\"{2}\")";
constexpr const char* WhenProposed = "with this alternative proposed in the first \"default\"'s place, ";
constexpr const char* TargetNotAFolder =
    "\"{0}\" (\"{1}\" for a user) is written as a folder, and the installation makes no folder there: name "
    "it without the \"/\" at its end, or name a folder that a group installs";
constexpr const char* BlankPage =
    "an information page with neither a \"title\" nor a text, and no \"type\" that gives them, shows a "
    "blank page";
constexpr const char* ConfigurationTwice =
    "the configuration id \"{0}\" is given on line {1} too: each configuration needs an id of its own";
constexpr const char* FileTwice =
    "the file \"{0}\" is listed on line {1} too: a group installs each of its files once";
constexpr const char* ForAUser = "for a user";
constexpr const char* ForAllUsers = "for all users";
constexpr const char* InAnUpdate = "in an update";
constexpr const char* MainNotRemovable =
    "the main folder \"{0}\" (\"{1}\" {2}) is one the uninstaller never removes an installation from: {3}";
constexpr const char* NotAFullPath = "the {0} \"{1}\" is refused {2}: {3}";
constexpr const char* NoWebPage =
    "\"{0}\" is a web address that a step does not open: a step opens only \"http://\" and \"https://\" "
    "addresses, and the wizard would show that it could not open this one";
constexpr const char* NearestMacroHint = " Did you mean {0}?";
constexpr const char* NoWebAddress =
    "\"{0}\" begins with \"{1}\" as an address does, but it is no web address and no full path: a web "
    "address has \"://\" after its scheme (\"https://example.org/help\"), a link or a step opens no other "
    "kind of address, and a file's path begins with \"/\" or a folder macro such as {{programfiles}}";
constexpr const char* AFolder = "folder";
constexpr const char* ATarget = "target";
constexpr const char* ChosenFolderInDefault =
    "the default \"{0}\" names the chosen folder \"{1}\": the folders page proposes a default as it is "
    "written and does not follow another row, so write it from the system's folder macros, or install into "
    "\"{2}/...\" with a group's destination";
constexpr const char* AddressWithScheme =
    "the update address \"{0}\" names a scheme: write it as \"host[:port]/path\", the updates are asked "
    "for over HTTP";
constexpr const char* NameTooLong =
    "the name \"{0}\" is {1} bytes long: the installation writes a file beside its target under its name "
    "and up to {2} bytes more, and no file system takes a name of more than {3} bytes";
constexpr const char* UnknownValue = "\"{0}\" is not a value of \"{1}\" that the installer knows: {2}";
constexpr const char* FlagValues =
    "a number of digits (a \"-\" before them at most, no \"+\"), 0 for off and any other for on";
constexpr const char* FlagReadOtherwise =
    "the installer reads \"{0}\" as {2} for \"{1}\", not as the number written (of \"required\" only the "
    "lowest byte counts): write 1 for on or 0 for off";
constexpr const char* SourceNoSubfolder =
    "the group's \"src\"=\"{0}\" makes the file's name \"{1}\", which is not a safe file name: \"src\" names "
    "a subfolder of the product's folder; leave it out for files that lie in the folder itself";
constexpr const char* MissingSource = "\"{0}\" is not a file in the product's folder \"{1}\"";
constexpr const char* NotAPicture = "\"{0}\" is no TGA picture that the wizard can show: {1}";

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
        {"directory",
         {"id", "name", "default", "StoreSystemDefaults", "windows", "path", "foldermade"},
         {"id", "name", "default"},
         {"default"}},
        {"default", {}, {}, {}},
        {"files",
         {"name", "path", "destination", "required", "windows", "rewritable", "uninstall", "createpath",
          "ignoresubdirs", "keywords", "src", "configurations", "enabled", "currentpath", "foldermade"},
         {"destination"},
         {"file", "dir", "copy"}},
        {"copy",
         {"destination", "name", "required", "windows", "createpath", "ignoresubdirs", "configurations",
          "enabled", "currentpath", "foldermade"},
         {"destination"},
         {"extension"}},
        {"extension", {"src", "dst"}, {"src", "dst"}, {}},
        {"file",
         {"name", "op", "src", "filestart", "filesize", "executable", "time", "update"},
         {"name", "op"},
         {}},
        {"dir", {"name", "op", "update", "foldermade"}, {"name", "op"}, {"file", "dir"}},
        {"shortcutdirectory", {"name"}, {"name"}, {"shortcut", "shortcutdirectory"}},
        {"shortcut", {"name", "preset", "destination", "arguments", "desktop", "foldermade"}, {"name"}, {}},
    };
    return rules;
}

// Attributes that take one of a closed set of values (none listed: a number read as a flag). Any
// other value would be taken as off or ignored without a word.
struct ValueRule
{
    const char* element;
    const char* attribute;
    std::vector<const char*> values;
    // An empty value reads as the attribute's absence.
    bool emptyIsAbsent = false;
};

const std::vector<ValueRule>& ValueRules()
{
    static const std::vector<ValueRule> rules = {
        {"file", "op", {"create", "update", "delete", "leave"}},
        {"shortcut", "preset", {"uninstall", "update"}, true},
        {"files", "required", {}},
        {"files", "windows", {}},
        {"files", "rewritable", {}},
        {"files", "uninstall", {}},
        {"files", "createpath", {}},
        {"files", "ignoresubdirs", {}},
        {"files", "enabled", {}},
        {"copy", "required", {}},
        {"copy", "windows", {}},
        {"copy", "createpath", {}},
        {"copy", "ignoresubdirs", {}},
        {"copy", "enabled", {}},
        {"shortcut", "desktop", {}},
        {"configuration", "setup", {}},
        {"configuration", "x64", {}},
        {"configuration", "windows", {}},
        {"directory", "StoreSystemDefaults", {}},
        {"directory", "windows", {}},
        {"execute", "wait", {}},
        {"execute", "enabled", {}},
        {"executeupdate", "enabled", {}},
        {"install", "unsignedupdates", {}},
    };
    return rules;
}

// Digits, a "-" before them at most: what the installation reads as a number to its end.
bool IsNumber(const YString& text)
{
    int32_t at = text.GetLength() > 0 && text[0] == u'-' ? 1 : 0;
    if (at >= text.GetLength())
        return false;
    for (; at < text.GetLength(); ++at)
        if (text[at] < u'0' || text[at] > u'9')
            return false;
    return true;
}

// Whether a number written as digits is one other than 0, however large.
bool WritesOn(const YString& number)
{
    for (int32_t at = 0; at < number.GetLength(); ++at)
        if (number[at] >= u'1' && number[at] <= u'9')
            return true;
    return false;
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

YString Text(const YString& text)
{
    return text;
}

YString Text(const std::string& text)
{
    return YString::FromUtf8(text);
}

YString Text(const char* text)
{
    return YString::FromUtf8(text);
}

// The text with "{0}", "{1}", ... filled with the arguments in order.
template <class... Arguments> std::string Formatted(const char* text, const Arguments&... arguments)
{
    YFormatter formatter{YString::FromUtf8(text)};
    (formatter << ... << Text(arguments));
    return formatter.ToString().ToStdUtf8();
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
            if (!m_open.empty()) {
                // The first element closed by another's end tag is the one left open.
                if (closedElsewhere.line == 0 && YString::CompareNoCase(name, m_open.back().name) != 0) {
                    closedElsewhere = m_open.back();
                    closingName = name;
                    closingLine = m_reader.GetLineNumber();
                }
                m_open.pop_back();
            }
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
    Open closedElsewhere{YString(), 0};
    YString closingName;
    int32_t closingLine = 0;
    int32_t secondRootLine = 0;
    YString secondRootName;

private:
    YMarkupReader& m_reader;
    std::vector<Open> m_open;
};

class Checker
{
public:
    explicit Checker(const YString& path) : m_path(path) {}

    void SetLines(std::vector<int32_t> lines) { m_lines = std::move(lines); }
    int32_t FirstLine() const noexcept { return m_lines.empty() ? 1 : m_lines.front(); }

    void Problem(int32_t line, const YString& element, const std::string& text)
    {
        problems += m_path.ToStdUtf8() + ":" + std::to_string(line) + ": <" + element.ToStdUtf8() +
                    ">: " + text + "\n";
    }

    // The folder macros a definition may use: the system's, "{.exe}" and one per directory.
    void CollectMacros(const YXmlItem& root)
    {
        for (const char* name : InstallerTexts::SystemFolderMacros)
            m_macros.AddPathMacro(YString(name), YString());
        m_macros.AddPathMacro(YString(InstallerTexts::ExecutableMacro), YString());
        m_systemMacros = m_macros;
        for (const YXmlItem* child : root.GetSubItems())
            if (Same(child->name, InstallerTexts::DirectoryElement)) {
                const YString id = child->GetAttribute(YString(InstallerTexts::IdAttribute), YString());
                m_macros.AddPathMacro(id, YString());
                m_chosenIds.push_back(id);
            }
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

    // A path an installation makes, with the element of the definition that puts it there (none for
    // a chosen folder).
    using Installed = YInstallEngine::Target;

    // The groups' and copies' folders as the installation expands them, for a user and for all
    // users, with every chosen folder at its default: refused by the rule the installation uses.
    void CheckDestinations(const YXmlItem& root)
    {
        if (m_update) {
            // An update's folders are the installation's, which only it knows; its own names lie in
            // the main folder all the same.
            CheckUpdateOwnNames(root);
            CheckPackageFolders(root);
            return;
        }
        // The system's folders as on a computer the product is installed on, whatever the packer's
        // own home and temporary folder are: the answer is the definition's alone.
        const InstalledEnvironment environment;
        const bool asRoot = YFile::IsRunningAsRoot();
        const Proposed first = FirstDefaults(root);
        for (const bool allUsers : {false, true}) {
            YFile::ResetRootDecision(allUsers ? 0 : 1);
            const YPathMacros macros = MacrosAt(first);
            const std::vector<Installed> installed = ListInstalled(root, macros, first);
            CheckFullPaths(root, macros, allUsers ? ForAllUsers : ForAUser);
            CheckDestinationsAs(root, first, macros, installed, allUsers);
            if (!allUsers) {
                CheckFileAndFolderAtOnePlace(installed, ListInstalled(root, macros, first, YString(), false),
                                             macros);
                CheckTargets(root, macros, installed);
            }
        }
        // The folders page proposes an alternative in the first default's place, and refuses it on
        // Next as it would refuse that one: it is judged so, the other rows at their first defaults.
        for (const bool allUsers : {false, true}) {
            YFile::ResetRootDecision(allUsers ? 0 : 1);
            for (size_t row = 0; row < first.size(); ++row) {
                for (const auto& [alternative, written] : DefaultsOf(*first[row].first)) {
                    if (alternative == first[row].first)
                        continue;
                    Proposed proposed = first;
                    proposed[row].second = written;
                    m_alternative = alternative;
                    m_alternativeRow = first[row].first;
                    const YPathMacros macros = MacrosAt(proposed);
                    CheckDestinationsAs(root, proposed, macros, ListInstalled(root, macros, proposed),
                                        allUsers);
                    m_alternative = m_alternativeRow = nullptr;
                }
            }
        }
        YFile::ResetRootDecision(asRoot ? 0 : 1);
    }

    // Every folder and target as the installation expands it is a full path, by the installation's
    // rule: anything else it would take below the folder the installer was started from. Said once
    // for each element, for the first way of installing that refuses it.
    void CheckFullPaths(const YXmlItem& root, const YPathMacros& macros, const char* whose)
    {
        // A row whose default is refused is said once, not again at what names its folder.
        std::vector<YString> refusedRows;
        const auto check = [&](const YXmlItem& item, const YString& written, bool target) {
            for (const YString& macro : refusedRows)
                if (written.FindNoCase(macro) >= 0)
                    return false;
            YString path;
            try {
                path = macros.ExpandPathMacros(written);
            } catch (const YException&) {
                return false; // said where the macros are checked
            }
            if (target && YPathMacros::IsWebAddress(path)) {
                // The wizard would show that it cannot open it.
                if (Same(item.name, "execute") && !YPathMacros::IsWebPage(path) &&
                    m_notFull.insert(&item).second)
                    Problem(LineOf(item), item.name, Formatted(NoWebPage, written));
                return false;
            }
            if (!YPathMacros::FindMacroLeft(path).IsEmpty())
                return false; // said where the macros are checked
            YString reason;
            try {
                if (target)
                    path = macros.AddressPath(written);
                const char* why = YPathMacros::WhyNotFullPath(path);
                if (why == nullptr)
                    return false;
                const YString scheme =
                    target && std::string(why) == InstallerTexts::PathNotFull ? SchemeOf(path) : YString();
                YFormatter formatter(YString::FromUtf8(scheme.IsEmpty() ? why : NoWebAddress));
                formatter << path;
                if (!scheme.IsEmpty())
                    formatter << scheme;
                reason = formatter.ToString();
            } catch (const YException& refused) {
                reason = refused.GetMessage();
            }
            if (!m_notFull.insert(&item).second)
                return true;
            Problem(LineOf(item), item.name,
                    Formatted(NotAFullPath, target ? ATarget : AFolder, written, whose, reason));
            return true;
        };
        for (const YXmlItem* child : root.GetSubItems())
            if (Same(child->name, InstallerTexts::DirectoryElement))
                for (const auto& [element, written] : DefaultsOf(*child))
                    if (check(*element, written, false) && element == child)
                        refusedRows.push_back(YString::FromUtf8(
                            Formatted("{{{0}}}",
                                      child->GetAttribute(YString(InstallerTexts::IdAttribute), YString()))));
        for (const YXmlItem* element : GroupsAndCopiesHere(root))
            if (Has(*element, InstallerTexts::DestinationAttribute))
                check(*element, DestinationOf(*element), false);
        for (const YXmlItem* target : YInstallDefinition::FindTargets(root))
            check(*target, DestinationOf(*target), true);
    }

    // The scheme that begins a text as an address's would, without the "://" of a web address
    // ("https:" or "mailto:"); empty for any other text.
    static YString SchemeOf(const YString& text)
    {
        const int32_t length = YFile::SchemeLength(text);
        return length > 1 ? text.Mid(0, length + 1) : YString();
    }

    // Each chosen folder's row with the folder the folders page proposes for it, in document order.
    using Proposed = std::vector<std::pair<const YXmlItem*, YString>>;

    static Proposed FirstDefaults(const YXmlItem& root)
    {
        Proposed proposed;
        for (const YXmlItem* child : root.GetSubItems())
            if (Same(child->name, InstallerTexts::DirectoryElement))
                proposed.emplace_back(child, child->GetAttribute(YString("default"), YString()));
        return proposed;
    }

    // Sets the variables that place the system's folders as a user's session has them, and puts
    // the packer's own back when it goes.
    class InstalledEnvironment
    {
    public:
        InstalledEnvironment()
        {
            for (const auto& [name, value] : Installed()) {
                const char* own = std::getenv(name);
                m_own.emplace_back(name, own != nullptr ? std::optional<std::string>(own) : std::nullopt);
                if (value != nullptr)
                    setenv(name, value, 1);
                else
                    unsetenv(name);
            }
        }
        ~InstalledEnvironment()
        {
            for (const auto& [name, value] : m_own) {
                if (value)
                    setenv(name, value->c_str(), 1);
                else
                    unsetenv(name);
            }
        }
        InstalledEnvironment(const InstalledEnvironment&) = delete;
        InstalledEnvironment& operator=(const InstalledEnvironment&) = delete;

    private:
        static const std::vector<std::pair<const char*, const char*>>& Installed()
        {
            static const std::vector<std::pair<const char*, const char*>> variables = {
                {"HOME", "/home/user"},
                {"XDG_CONFIG_HOME", "/home/user/.config"},
                {"XDG_DATA_HOME", "/home/user/.local/share"},
                {"TMPDIR", nullptr},
                {"YSYSTEM_ROOT", nullptr}};
            return variables;
        }
        std::vector<std::pair<const char*, std::optional<std::string>>> m_own;
    };

    // The main folder's row, as the installation's definition names it, and a folder standing for it.
    static constexpr const char* MainId = "destination";
    static constexpr const char* Main = "/installation-main-folder";

    // The system's folders and the main folder, as a package's folders are expanded.
    static YPathMacros UpdateMacros()
    {
        YPathMacros macros;
        macros.CreatePathMacros();
        macros.AddPathMacro(YString(MainId), YString(Main));
        return macros;
    }

    // A group without a folder, or one in "{destination}", goes into the installation's main folder,
    // whatever that is: its own names there are refused as the update manager refuses them.
    void CheckUpdateOwnNames(const YXmlItem& root)
    {
        const InstalledEnvironment environment;
        const YPathMacros macros = UpdateMacros();
        const std::vector<Installed> installed =
            ListInstalled(root, macros, FirstDefaults(root), YString(Main));
        CheckOwnNames(installed, YString(Main), InTheMainFolder, Formatted("{{{0}}}", MainId));
        CheckPackageFileTwice(installed);
        CheckOwnFolders(root, macros, YString(Main), InTheMainFolder, Formatted("{{{0}}}", MainId));
        // The update manager refuses a package's folder that is no full path as the installer does.
        CheckFullPaths(root, macros, InAnUpdate);
    }

    // Two groups of a package that write one file, by whatever spelling of its folder: the update
    // manager places each file once, with the installed group of the folder it lands in.
    void CheckPackageFileTwice(const std::vector<Installed>& installed)
    {
        const auto groupOf = [](const YXmlItem* entry) {
            while (entry != nullptr && !Same(entry->name, InstallerTexts::FilesElement))
                entry = entry->GetParent();
            return entry;
        };
        std::map<std::u16string, const YXmlItem*> written;
        for (const Installed& target : installed) {
            if (target.folder || target.entry == nullptr || target.does != YInstallEngine::Does::Makes ||
                !Same(target.entry->name, "file"))
                continue;
            const auto [first, added] = written.emplace(target.path.ToStdU16(), target.entry);
            if (added || groupOf(first->second) == groupOf(target.entry))
                continue;
            YString shown = target.path;
            if (YInstallEngine::IsAtOrBelow(shown, YString(Main)))
                shown = YString::Concat(
                    YString::FromUtf8(Formatted("{{{0}}}", MainId)),
                    shown.Mid(YString(Main).GetLength(), shown.GetLength() - YString(Main).GetLength()));
            Problem(LineOf(*target.entry), target.entry->name,
                    Formatted(PackageFileTwice, target.entry->GetAttribute(YString("name"), YString()), shown,
                              YString::FromInt(LineOf(*first->second))));
        }
    }

    // A package's folder that the update manager refuses for every installation, whatever folders
    // its user chose, by the update manager's own rule: as a user's and as an all-users one.
    void CheckPackageFolders(const YXmlItem& root)
    {
        const InstalledEnvironment environment;
        const bool asRoot = YFile::IsRunningAsRoot();
        for (const YXmlItem* group : root.GetSubItems()) {
            if (!Same(group->name, InstallerTexts::FilesElement) ||
                !Has(*group, InstallerTexts::DestinationAttribute))
                continue;
            const YString written = DestinationOf(*group);
            const char* why = nullptr;
            for (const bool allUsers : {true, false}) {
                YFile::ResetRootDecision(allUsers ? 0 : 1);
                why = YInstallationFolders::WhyNoPackageFolder(written, UpdateMacros());
                if (why == nullptr)
                    break;
            }
            if (why != nullptr)
                Problem(LineOf(*group), group->name, Formatted(NoPackageFolder, written, why));
        }
        YFile::ResetRootDecision(asRoot ? 0 : 1);
    }

    // The system's folders and every chosen folder at the folder proposed for it.
    static YPathMacros MacrosAt(const Proposed& proposed)
    {
        YPathMacros macros;
        macros.CreatePathMacros();
        for (const auto& [row, written] : proposed)
            macros.AddPathMacro(row->GetAttribute(YString(InstallerTexts::IdAttribute), YString()), written);
        return macros;
    }

    void CheckDestinationsAs(const YXmlItem& root, const Proposed& proposed, const YPathMacros& macros,
                             const std::vector<Installed>& installed, bool allUsers)
    {
        const char* whose = allUsers ? ForAllUsers : ForAUser;
        YString mainPath;
        if (!proposed.empty()) {
            const auto& [mainElement, written] = proposed.front();
            mainPath = Expanded(macros, written);
            if (!mainPath.IsEmpty())
                if (const char* why = YInstallationFolders::WhyNoMainFolder(mainPath)) {
                    Refused(*mainElement, MainNotRemovable, written, mainPath, whose, why);
                    return;
                }
        }
        // The folders page refuses a folder of the other rows that the uninstaller would not
        // remove from: every user would meet its error first.
        for (size_t row = 1; row < proposed.size() && !mainPath.IsEmpty(); ++row) {
            const auto& [element, written] = proposed[row];
            const YString folder = Expanded(macros, written);
            if (!folder.IsEmpty())
                if (const char* why = YInstallationFolders::WhyNotRemovable(folder, mainPath))
                    Refused(*element, NotRemovable, written, folder, whose, why);
        }
        for (const YXmlItem* element : GroupsAndCopiesHere(root))
            CheckDestination(macros, *element, mainPath, whose);
        // A row's own folder under such a name is the row's mistake: named at its line.
        std::vector<std::pair<YString, const YXmlItem*>> rows;
        for (const auto& [element, written] : proposed)
            rows.emplace_back(Expanded(macros, written), element);
        CheckOwnNames(installed, mainPath, whose, std::string(), rows);
        CheckOwnFolders(root, macros, mainPath, whose);
    }

    // A group's or copy's folder under such a name is refused whatever the group makes there: the
    // uninstaller would take the installation's own file for the group's folder.
    void CheckOwnFolders(const YXmlItem& root, const YPathMacros& macros, const YString& mainPath,
                         const char* whose, const std::string& shownMain = std::string())
    {
        if (mainPath.IsEmpty())
            return;
        const std::vector<YString> own = YInstallationHold::OwnFiles(mainPath);
        for (const YXmlItem* element : GroupsAndCopiesHere(root)) {
            const YString folder = Expanded(macros, DestinationOf(*element));
            if (folder.IsEmpty() || std::find(own.begin(), own.end(), folder) == own.end())
                continue;
            const YString shown =
                shownMain.empty() ? folder
                                  : YString::Concat(YString::FromUtf8(shownMain),
                                                    folder.Mid(mainPath.GetLength(),
                                                               folder.GetLength() - mainPath.GetLength()));
            Refused(*element, OwnFolderName, DestinationOf(*element), shown, whose);
        }
    }

    // The folder normalised, or empty when it does not expand to an absolute path (said elsewhere).
    static YString Expanded(const YPathMacros& macros, const YString& path)
    {
        try {
            const YString expanded = macros.ExpandPathMacros(path);
            if (!YPathMacros::FindMacroLeft(expanded).IsEmpty() ||
                YPathMacros::WhyNotFullPath(expanded) != nullptr)
                return YString();
            return YInstallEngine::NormalizeFolder(expanded);
        } catch (const YException&) {
            return YString();
        }
    }

    // A chosen folder's "default" and its alternatives, each with the element it is written in.
    static std::vector<std::pair<const YXmlItem*, YString>> DefaultsOf(const YXmlItem& directory)
    {
        std::vector<std::pair<const YXmlItem*, YString>> defaults = {
            {&directory, directory.GetAttribute(YString("default"), YString())}};
        for (const YXmlItem* child : directory.GetSubItems()) {
            if (!Same(child->name, "default"))
                continue;
            YString text = child->text;
            text.Trim();
            defaults.emplace_back(child, text);
        }
        return defaults;
    }

    // The groups and copies that install on this system, in document order: a copy with a name
    // of its own on its own choice, whether its group installs here or not.
    static std::vector<const YXmlItem*> GroupsAndCopiesHere(const YXmlItem& root)
    {
        std::vector<const YXmlItem*> here;
        for (const YXmlItem* group : root.GetSubItems()) {
            if (!Same(group->name, InstallerTexts::FilesElement))
                continue;
            if (YInstallDefinition::IsForThisSystem(*group))
                here.push_back(group);
            for (const YXmlItem* copy : group->GetSubItems())
                if (Same(copy->name, InstallerTexts::CopyElement) &&
                    YInstallDefinition::IsForThisSystem(*copy))
                    here.push_back(copy);
        }
        return here;
    }
    // A "windows" that is no number is refused as such; what it would hide is not said again.
    static bool IsWindowsNumber(const YXmlItem& item)
    {
        return !Has(item, InstallerTexts::WindowsAttribute) ||
               IsNumber(item.GetAttribute(YString(InstallerTexts::WindowsAttribute), YString()));
    }

    void CheckDestination(const YPathMacros& macros, const YXmlItem& item, const YString& mainPath,
                          const char* whose)
    {
        const YString destination =
            item.GetAttribute(YString(InstallerTexts::DestinationAttribute), YString());
        if (mainPath.IsEmpty())
            return;
        const YString folder = Expanded(macros, destination);
        if (!folder.IsEmpty())
            if (const char* why = YInstallationFolders::WhyNotRemovable(folder, mainPath))
                Refused(item, NotRemovable, destination, folder, whose, why);
    }

    static YString DestinationOf(const YXmlItem& item)
    {
        return item.GetAttribute(YString(InstallerTexts::DestinationAttribute), YString());
    }

    // A file or folder under the name of the installation's setup program, record or lock in the
    // main folder would be lost or take their place, however the installation comes to that name. An
    // update names the main folder as its macro ("shownMain"), which stands for whatever it is.
    void CheckOwnNames(const std::vector<Installed>& installed, const YString& mainPath, const char* whose,
                       const std::string& shownMain = std::string(),
                       const std::vector<std::pair<YString, const YXmlItem*>>& rows = {})
    {
        if (mainPath.IsEmpty())
            return;
        const std::vector<YString> own = YInstallationHold::OwnFiles(mainPath);
        for (const Installed& target : installed) {
            if (target.entry == nullptr || std::find(own.begin(), own.end(), target.path) == own.end())
                continue;
            const bool entry = Same(target.entry->name, "file") || Same(target.entry->name, "dir");
            const YString written = target.entry->GetAttribute(
                YString(entry ? InstallerTexts::NameAttribute : InstallerTexts::DestinationAttribute),
                YString());
            YString path = target.path;
            if (!shownMain.empty())
                path =
                    YString::Concat(YString::FromUtf8(shownMain),
                                    path.Mid(mainPath.GetLength(), path.GetLength() - mainPath.GetLength()));
            const char* kind = target.folder ? "folder" : "file";
            m_showAt = nullptr;
            for (const auto& [folder, row] : rows)
                if (folder == target.path)
                    m_showAt = row;
            if (target.does == YInstallEngine::Does::Makes)
                Refused(*target.entry, target.folder ? OwnFolderName : OwnName, written, path, whose);
            else if (target.does == YInstallEngine::Does::Deletes)
                Refused(*target.entry, OwnNameDeleted, kind, written, path, whose);
            else
                Refused(*target.entry, OwnNameLeft, kind, written, path, whose);
            m_showAt = nullptr;
        }
    }

    // What an installation puts in place with every chosen folder at its default and every group
    // and copy chosen, as the engine lists it: the chosen folders, the folders made on the way below
    // them, the groups' folders, their files and folders (flattened, renamed by a copy's extensions).
    // An update's groups without a folder go into the main folder given; its copies are ignored.
    static std::vector<Installed> ListInstalled(const YXmlItem& root, const YPathMacros& macros,
                                                const Proposed& proposed,
                                                const YString& updatedMain = YString(), bool copies = true)
    {
        YXmlItem placed;
        placed = root;
        std::map<const YXmlItem*, const YXmlItem*> original;
        MapCopy(placed, root, original);
        std::vector<YString> chosen;
        for (YXmlItem* child : placed.GetSubItems()) {
            if (!Same(child->name, InstallerTexts::DirectoryElement))
                continue;
            const auto row = std::find_if(proposed.begin(), proposed.end(),
                                          [&](const auto& each) { return each.first == original[child]; });
            const YString folder =
                Expanded(macros, row != proposed.end() ? row->second
                                                       : child->GetAttribute(YString("default"), YString()));
            if (folder.IsEmpty())
                continue;
            child->SetAttribute(YString(InstallerTexts::PathAttribute), folder);
            child->SetAttribute(YString(InstallerTexts::FolderMadeAttribute), YString("1"));
            chosen.push_back(folder);
        }
        for (YXmlItem* group : placed.GetSubItems()) {
            if (!Same(group->name, InstallerTexts::FilesElement))
                continue;
            if (!updatedMain.IsEmpty() && DestinationOf(*group).IsEmpty())
                group->SetAttribute(YString(InstallerTexts::DestinationAttribute), updatedMain);
            Place(*group, macros, chosen);
            for (YXmlItem* copy : group->GetSubItems()) {
                if (!Same(copy->name, InstallerTexts::CopyElement))
                    continue;
                if (updatedMain.IsEmpty() && copies)
                    Place(*copy, macros, chosen);
                else
                    copy->SetAttribute(YString(InstallerTexts::EnabledAttribute), YString("0"));
            }
        }
        std::vector<Installed> installed;
        try {
            for (const YInstallEngine::Target& target : YInstallEngine::ListTargets(placed)) {
                const auto found = original.find(target.entry);
                installed.push_back({YInstallEngine::NormalizeFolder(target.path),
                                     found != original.end() ? found->second : nullptr, target.folder,
                                     target.does});
            }
        } catch (const YException&) {
            // An element the engine cannot read is named by the form's checks.
        }
        return installed;
    }

    // The group or copy chosen into its folder at its default, with the folders between the chosen
    // folder it lies in and its own made on the way.
    static void Place(YXmlItem& element, const YPathMacros& macros, const std::vector<YString>& chosen)
    {
        const YString folder = Expanded(macros, DestinationOf(element));
        const bool placed = !folder.IsEmpty() && YInstallDefinition::IsForThisSystem(element);
        element.SetAttribute(YString(InstallerTexts::EnabledAttribute), YString(placed ? "1" : "0"));
        if (!placed)
            return;
        element.SetAttribute(YString(InstallerTexts::CurrentPathAttribute), folder);
        int64_t above = -1;
        for (const YString& base : chosen) {
            if (base == folder || !YInstallEngine::IsAtOrBelow(folder, base))
                continue;
            int64_t count = 0;
            for (YString at = YFile::GetDirectoryPart(folder); at != base; at = YFile::GetDirectoryPart(at))
                ++count;
            above = above < 0 ? count : std::min(above, count);
        }
        if (above > 0)
            element.SetAttribute(YString(InstallerTexts::MadeAboveAttribute), YString::FromInt64(above));
    }

    static void MapCopy(const YXmlItem& copy, const YXmlItem& from,
                        std::map<const YXmlItem*, const YXmlItem*>& original)
    {
        original[&copy] = &from;
        const auto& copies = copy.GetSubItems();
        const auto& froms = from.GetSubItems();
        auto at = froms.begin();
        for (const YXmlItem* child : copies) {
            if (at == froms.end())
                break;
            MapCopy(*child, **at, original);
            ++at;
        }
    }

    // With the rule that refused it, as the installation gives it. While an alternative is judged,
    // said at the alternative, and only where the first default has no such problem.
    template <class... Arguments>
    void Refused(const YXmlItem& item, const char* text, const Arguments&... arguments)
    {
        std::string said = Formatted(text, arguments...);
        const YXmlItem* shown = &item;
        if (m_alternative == nullptr) {
            m_refusedAtFirst.insert({&item, text});
            if (m_showAt != nullptr)
                shown = m_showAt;
        } else {
            if (&item != m_alternativeRow) {
                if (m_refusedAtFirst.count({&item, text}) != 0)
                    return;
                said = WhenProposed + said;
            }
            shown = m_alternative;
        }
        // Said once, for the first way of installing that refuses it.
        if (!m_refused.insert(shown).second)
            return;
        Problem(LineOf(*shown), shown->name, said);
    }

    // What the elements name of one another and of the files: ids and files given once, pages
    // with something to show, links whose files can be written and whose targets are installed.
    void CheckReferences(YXmlItem& root)
    {
        std::vector<const YXmlItem*> configurations;
        for (YXmlItem* child : root.GetSubItems()) {
            if (Same(child->name, "configuration")) {
                const YString id = child->GetAttribute(YString(InstallerTexts::IdAttribute), YString());
                for (const YXmlItem* earlier : configurations) {
                    if (YString::CompareNoCase(
                            earlier->GetAttribute(YString(InstallerTexts::IdAttribute), YString()), id) ==
                        0) {
                        Problem(LineOf(*child), child->name,
                                Formatted(ConfigurationTwice, id, YString::FromInt(LineOf(*earlier))));
                        break;
                    }
                }
                configurations.push_back(child);
            } else if (Same(child->name, "onstart") || Same(child->name, "onsuccess") ||
                       Same(child->name, "onerror") || Same(child->name, "onabort")) {
                // Its pages show the check boxes of the steps with a text, and the closing page
                // that of the search for updates.
                bool boxes = Same(child->name, "onsuccess") && Has(root, "updateaddress");
                for (const YXmlItem* step : child->GetSubItems()) {
                    YString label = step->text;
                    label.Trim();
                    boxes = boxes || (Same(step->name, "execute") && !label.IsEmpty());
                }
                for (const YXmlItem* step : child->GetSubItems())
                    if (Same(step->name, "info"))
                        CheckPageShowsSomething(*step, boxes);
            }
        }
        // The container's own rule for two entries of one group in one place, with both lines.
        const std::vector<YXmlItem*> stored = FindFilesToStore(root);
        if (const YXmlItem* twice = YLargeResourceLibrary::FindDuplicateEntry(stored)) {
            const auto second = std::find(stored.begin(), stored.end(), twice);
            for (auto first = stored.begin(); first != second; ++first) {
                if (YLargeResourceLibrary::FindDuplicateEntry({*first, *second}) != nullptr) {
                    Problem(LineOf(*twice), twice->name,
                            Formatted(FileTwice, YLargeResourceLibrary::EntryName(*twice),
                                      YString::FromInt(LineOf(**first))));
                    break;
                }
            }
        }
        CheckLinkNames(root);
        if (!m_update)
            CheckHiddenFolders(root);
    }

    // A row that "windows"="0" hides gets no folder: whatever installs into it, or opens or links
    // what lies there, would stop the installation.
    void CheckHiddenFolders(const YXmlItem& root)
    {
        std::vector<const YXmlItem*> users = GroupsAndCopiesHere(root);
        for (const YXmlItem* target : YInstallDefinition::FindTargets(root))
            users.push_back(target);
        for (const YXmlItem* directory : root.GetSubItems()) {
            if (!Same(directory->name, InstallerTexts::DirectoryElement) ||
                YInstallDefinition::IsForThisSystem(*directory) || !IsWindowsNumber(*directory))
                continue;
            const YString id = directory->GetAttribute(YString(InstallerTexts::IdAttribute), YString());
            if (id.IsEmpty())
                continue;
            const std::string macro = Formatted("{{{0}}}", id);
            for (const YXmlItem* user : users) {
                const YString written = DestinationOf(*user);
                if (written.FindNoCase(YString::FromUtf8(macro)) >= 0)
                    Problem(
                        LineOf(*user), user->name,
                        Formatted(HiddenFolderUsed, written, macro, YString::FromInt(LineOf(*directory))));
            }
        }
    }

    // A page of a section with check boxes shows them; a misspelt type is a mistake all the same.
    void CheckPageShowsSomething(const YXmlItem& info, bool boxes)
    {
        const YString type = info.GetAttribute(YString("type"), YString());
        for (const char* known : {"introduction", "success", "error", "abort"})
            if (Same(type, known))
                return;
        YString text = info.text;
        text.Trim();
        if (!info.GetAttribute(YString("title"), YString()).IsEmpty() || !text.IsEmpty())
            return;
        if (!type.IsEmpty())
            Problem(LineOf(info), info.name, Formatted(UnknownPageType, type));
        else if (!boxes)
            Problem(LineOf(info), info.name, BlankPage);
    }

    // A link is written beside its file under its name, ".desktop" and a temporary ending.
    void CheckLinkNames(const YXmlItem& element)
    {
        static constexpr const char* Ending = ".desktop";
        for (const YXmlItem* child : element.GetSubItems()) {
            const bool folder = Same(child->name, "shortcutdirectory");
            if (!folder && !Same(child->name, "shortcut"))
                continue;
            const YString name = child->GetAttribute(YString(InstallerTexts::NameAttribute), YString());
            const size_t bytes = name.ToStdUtf8().size();
            const size_t ending = folder ? 0 : std::char_traits<char>::length(Ending);
            const YString length = YString::FromInt64(static_cast<int64_t>(bytes));
            const YString longest = YString::FromInt64(static_cast<int64_t>(LongestName));
            if (folder && bytes > LongestName)
                Problem(LineOf(*child), child->name, Formatted(MenuFolderNameTooLong, name, length, longest));
            else if (!folder && bytes + ending + TemporarySuffix > LongestName)
                Problem(LineOf(*child), child->name,
                        Formatted(LinkNameTooLong, name, length, YString(Ending),
                                  YString::FromInt64(static_cast<int64_t>(TemporarySuffix)), longest));
            if (folder)
                CheckLinkNames(*child);
        }
    }

    using Outcomes = YInstallEngine::Outcomes;

    // A file and a folder cannot share one place: the installation stops at the second, before it
    // has installed anything. A file deleted first frees its place.
    void CheckFileAndFolderAtOnePlace(const std::vector<Installed>& installed,
                                      const std::vector<Installed>& groupsAlone, const YPathMacros& macros)
    {
        struct Made
        {
            bool folder;
            const YXmlItem* element;
        };
        // What a copy writes is named at the copy, which puts it there: the deepest of its group's
        // copies whose folder holds it.
        std::set<std::pair<std::u16string, const YXmlItem*>> ofGroups;
        for (const Installed& target : groupsAlone)
            ofGroups.insert({target.path.ToStdU16(), target.entry});
        const auto placer = [&](const Installed& target) {
            if (ofGroups.count({target.path.ToStdU16(), target.entry}) != 0 ||
                Same(target.entry->name, "copy"))
                return target.entry;
            const YXmlItem* group = target.entry;
            while (group != nullptr && !Same(group->name, InstallerTexts::FilesElement))
                group = group->GetParent();
            const YXmlItem* copy = target.entry;
            if (group == nullptr)
                return copy;
            int32_t deepest = -1;
            for (const YXmlItem* child : group->GetSubItems()) {
                const YString folder = Same(child->name, InstallerTexts::CopyElement)
                                           ? Expanded(macros, DestinationOf(*child))
                                           : YString();
                if (!folder.IsEmpty() && folder.GetLength() > deepest &&
                    YInstallEngine::IsAtOrBelow(target.path, folder)) {
                    deepest = folder.GetLength();
                    copy = child;
                }
            }
            return copy;
        };
        std::map<std::u16string, Made> made;
        for (const Installed& target : installed) {
            const std::u16string path = target.path.ToStdU16();
            if (target.does == YInstallEngine::Does::Deletes && !target.folder)
                made.erase(path);
            if (target.does != YInstallEngine::Does::Makes || target.entry == nullptr)
                continue;
            std::vector<std::pair<YString, bool>> places = {{target.path, target.folder}};
            for (YString at = YFile::GetDirectoryPart(target.path); at.GetLength() > 1;
                 at = YFile::GetDirectoryPart(at))
                places.emplace_back(at, true);
            for (const auto& [place, folder] : places) {
                const auto found = made.find(place.ToStdU16());
                if (found == made.end()) {
                    made[place.ToStdU16()] = {folder, placer(target)};
                } else if (found->second.folder != folder && found->second.element != nullptr) {
                    Problem(LineOf(*placer(target)), placer(target)->name,
                            Formatted(FileAndFolder, target.folder ? AFolder : AFile,
                                      DestinationOf(*target.entry).IsEmpty()
                                          ? target.entry->GetAttribute(YString("name"), YString())
                                          : DestinationOf(*target.entry),
                                      target.path, found->second.element->name,
                                      YString::FromInt(LineOf(*found->second.element)),
                                      found->second.folder ? AFolder : AFile));
                    return;
                }
            }
        }
    }

    // Why nothing, or no folder, is at the path once the installation is done.
    std::string WhyNothingThere(const Outcomes& stays, const YString& path) const
    {
        const auto found = stays.find(path.ToStdU16());
        if (found == stays.end() || found->second.entry == nullptr)
            return NothingMade;
        const YInstallEngine::Target& outcome = found->second;
        if (outcome.does == YInstallEngine::Does::Makes)
            return MadeAsFile;
        return Formatted(outcome.does == YInstallEngine::Does::Deletes ? DeletedBy : LeftBy,
                         outcome.entry->name, YString::FromInt(LineOf(*outcome.entry)),
                         outcome.entry->GetAttribute(YString(InstallerTexts::OpAttribute), YString()));
    }

    // The first name of the written path before its last that lies in a chosen folder and is no
    // folder there once the installation is done: the system follows the path as written, "..",
    // included, so each such name must be a folder it finds. Empty when there is none.
    static YString BrokenStep(const YString& expanded, const std::vector<YString>& chosen,
                              const Outcomes& stays)
    {
        YString path = expanded;
        path.ReplaceChar(u'\\', YString("/"));
        YList<YString> parts;
        path.Split(u'/', parts);
        int32_t last = parts.GetCount() - 1;
        while (last >= 0 && parts[last].IsEmpty())
            --last;
        YString at;
        for (int32_t i = 0; i < last; ++i) {
            at =
                YInstallEngine::NormalizeFolder(YString::Concat(YString::Concat(at, YString("/")), parts[i]));
            if (parts[i].IsEmpty() || parts[i] == "." || parts[i] == "..")
                continue;
            const bool inChosen = std::any_of(chosen.begin(), chosen.end(), [&at](const YString& folder) {
                return YInstallEngine::IsAtOrBelow(at, folder);
            });
            const auto found = stays.find(at.ToStdU16());
            const bool folder = found != stays.end() && found->second.does == YInstallEngine::Does::Makes &&
                                found->second.folder;
            if (inChosen && !folder && std::find(chosen.begin(), chosen.end(), at) == chosen.end())
                return at;
        }
        return YString();
    }

    // A link's or a step's target inside a chosen folder must be something the definition puts
    // there, and leaves there once every group is done: a misspelt name would drop the menu entry,
    // or open nothing, without a word. Checked for a user (the texts say so), with the installed
    // system's folders in place.
    void CheckTargets(const YXmlItem& root, const YPathMacros& macros,
                      const std::vector<Installed>& installed)
    {
        Outcomes stays = YInstallEngine::WhatStays(installed);
        std::vector<YString> chosen;
        bool main = true;
        for (const YXmlItem* child : root.GetSubItems()) {
            if (!Same(child->name, InstallerTexts::DirectoryElement))
                continue;
            const YString folder = Expanded(macros, child->GetAttribute(YString("default"), YString()));
            // The installation's own setup program in the main folder, which a link may start.
            if (!folder.IsEmpty() && main) {
                const YString setup = YInstallationHold::OwnFiles(folder).front();
                stays[setup.ToStdU16()] = {setup, nullptr, false, YInstallEngine::Does::Makes};
            }
            main = false;
            // A hidden row is no chosen folder: naming it is refused on its own.
            if (!folder.IsEmpty() && YInstallDefinition::IsForThisSystem(*child))
                chosen.push_back(folder);
        }
        for (const YXmlItem* item : YInstallDefinition::FindTargets(root)) {
            const YString written = DestinationOf(*item);
            YString named;
            try {
                named = macros.ExpandPathMacros(written);
            } catch (const YException&) {
                continue;
            }
            if (YPathMacros::IsWebAddress(named))
                continue;
            // A "file://" address is judged as the path it names; one that names none is refused
            // where full paths are checked.
            try {
                named = macros.AddressPath(written);
            } catch (const YException&) {
                continue;
            }
            const YString target = Expanded(macros, named);
            YString trimmed = written;
            trimmed.Trim();
            const bool asFolder = !trimmed.IsEmpty() && (trimmed[trimmed.GetLength() - 1] == u'/' ||
                                                         trimmed[trimmed.GetLength() - 1] == u'\\');
            const bool inChosen = std::any_of(chosen.begin(), chosen.end(), [&target](const YString& folder) {
                return YInstallEngine::IsAtOrBelow(target, folder);
            });
            const auto found = stays.find(target.ToStdU16());
            // The start page passes before anything is installed: what the product installs is not
            // there yet, and the step would open nothing.
            if (!target.IsEmpty() && item->GetParent() != nullptr &&
                Same(item->GetParent()->name, "onstart") &&
                (inChosen || (found != stays.end() && found->second.does == YInstallEngine::Does::Makes))) {
                Problem(LineOf(*item), item->name, Formatted(StepBeforeInstalling, written, target));
                continue;
            }
            if (target.IsEmpty() || !inChosen)
                continue;
            const YString step = BrokenStep(named, chosen, stays);
            if (!step.IsEmpty())
                Problem(LineOf(*item), item->name,
                        Formatted(TargetThrough, written, target, step, WhyNothingThere(stays, step)));
            else if (found == stays.end())
                Problem(LineOf(*item), item->name, Formatted(TargetNotInstalled, written, target));
            else if (found->second.does != YInstallEngine::Does::Makes)
                Problem(LineOf(*item), item->name,
                        Formatted(TargetGone, written, target, WhyNothingThere(stays, target)));
            else if (asFolder && !found->second.folder &&
                     std::find(chosen.begin(), chosen.end(), target) == chosen.end())
                Problem(LineOf(*item), item->name, Formatted(TargetNotAFolder, written, target));
        }
    }

    // Every stored file is in the product's folder, and every picture is one the wizard shows.
    void CheckSources(YXmlItem& root, const YString& folder)
    {
        for (YXmlItem* element : FindFilesToStore(root)) {
            const YString relative = EntryPath(*element);
            if (relative.IsEmpty())
                continue; // the packing names it
            YString path;
            try {
                path = YFile::SafeJoin(folder, relative, YFile::NameSeparators::SlashOrBackslash);
            } catch (const YException& error) {
                Problem(LineOf(*element), element->name, WhyUnsafe(*element, relative, folder, error));
                continue;
            }
            if (!YFile::Exists(path) || YFile::DirectoryExists(path)) {
                Problem(LineOf(*element), element->name, Formatted(MissingSource, relative, folder));
                continue;
            }
            if (Same(element->name, "topimage") || Same(element->name, "leftimage")) {
                try {
                    YStdFileStream picture(path, YStdFileStream::OpenRead);
                    YBitmap bitmap;
                    bitmap.LoadTGA(picture, false);
                } catch (const YException& error) {
                    Problem(LineOf(*element), element->name,
                            Formatted(NotAPicture, relative, error.GetMessage()));
                }
            }
        }
    }

    // A group's "src" that is no subfolder ("." or "..") is said as such: the name is safe without it.
    static std::string WhyUnsafe(const YXmlItem& element, const YString& relative, const YString& folder,
                                 const YException& error)
    {
        const YXmlItem* group = element.GetParent();
        while (group != nullptr && Same(group->name, "dir"))
            group = group->GetParent();
        const YString source = group != nullptr && Same(element.name, "file")
                                   ? group->GetAttribute(YString("src"), YString())
                                   : YString();
        const YString prefix = YString::Concat(source, YString("/"));
        if (!source.IsEmpty() && relative.Mid(0, prefix.GetLength()) == prefix) {
            try {
                YFile::SafeJoin(folder,
                                relative.Mid(prefix.GetLength(), relative.GetLength() - prefix.GetLength()),
                                YFile::NameSeparators::SlashOrBackslash);
                return Formatted(SourceNoSubfolder, source, relative);
            } catch (const YException&) {
                // The name itself is unsafe: said as it is.
            }
        }
        return error.GetMessage().ToStdUtf8();
    }

    int32_t LineOf(const YXmlItem& item) const
    {
        const auto found = m_lineOf.find(&item);
        return found != m_lineOf.end() ? found->second : 0;
    }

    // A value that the installer reads from a closed set, or as a number.
    void CheckValues(int32_t line, const YXmlItem& item)
    {
        for (const ValueRule& rule : ValueRules()) {
            if (!Same(item.name, rule.element) || !Has(item, rule.attribute))
                continue;
            const YString value = item.GetAttribute(YString(rule.attribute), YString());
            if (value.IsEmpty() && rule.emptyIsAbsent)
                continue;
            std::string known;
            bool listed = false;
            for (size_t i = 0; i < rule.values.size(); ++i) {
                listed = listed || Same(value, rule.values[i]);
                known += i == 0 ? "" : (i + 1 == rule.values.size() ? " or " : ", ");
                known += rule.values[i];
            }
            if (rule.values.empty() && IsNumber(value) &&
                YInstallDefinition::IsFlagOn(rule.attribute, value) != WritesOn(value)) {
                // The installation reads it otherwise than the number it writes.
                Problem(line, item.name,
                        Formatted(FlagReadOtherwise, value, rule.attribute,
                                  YInstallDefinition::IsFlagOn(rule.attribute, value) ? "on" : "off"));
                continue;
            }
            if (rule.values.empty()) {
                listed = IsNumber(value);
                known = FlagValues;
            }
            if (!listed)
                Problem(line, item.name, Formatted(UnknownValue, value, rule.attribute, known));
        }
    }

    // A link's or a step's target may be a web address, left as it is, as the installation leaves it.
    void CheckPath(int32_t line, const YXmlItem& item, const YString& path, bool target)
    {
        if (m_update)
            return;
        YString expanded;
        try {
            expanded = m_macros.ExpandPathMacros(path);
        } catch (const YException& error) {
            Problem(line, item.name, error.GetMessage().ToStdUtf8());
            return;
        }
        if (target && YPathMacros::IsWebAddress(expanded))
            return;
        try {
            YPathMacros::CheckNoMacroLeft(expanded);
        } catch (const YException& error) {
            Problem(line, item.name,
                    error.GetMessage().ToStdUtf8() +
                        NearestMacro(YPathMacros::FindMacroLeft(expanded),
                                     Same(item.name, "directory") || Same(item.name, "default")
                                         ? m_systemMacros
                                         : m_macros));
        }
    }

    // A hint at the macro that a misspelt one was likely meant to be: one of those the path may name
    // (a default only the system's) that differs from it by at most two letters (added, left out or
    // changed), letter case aside.
    static std::string NearestMacro(const YString& unknown, const YPathMacros& macros)
    {
        const auto lowered = [](const YString& text) {
            std::u16string result = text.ToStdU16();
            for (char16_t& c : result)
                if (c >= u'A' && c <= u'Z')
                    c = static_cast<char16_t>(c - u'A' + u'a');
            return result;
        };
        const std::u16string wrong = lowered(unknown);
        size_t best = 3;
        YString nearest;
        for (int32_t i = 0; i < macros.GetNames().GetCount(); ++i) {
            const std::u16string name = lowered(macros.GetNames()[i]);
            // The distance of edits between the two, row by row.
            std::vector<size_t> row(name.size() + 1);
            for (size_t j = 0; j <= name.size(); ++j)
                row[j] = j;
            for (size_t k = 1; k <= wrong.size(); ++k) {
                size_t diagonal = row[0];
                row[0] = k;
                for (size_t j = 1; j <= name.size(); ++j) {
                    const size_t above = row[j];
                    row[j] = std::min(
                        {row[j] + 1, row[j - 1] + 1, diagonal + (wrong[k - 1] == name[j - 1] ? 0 : 1)});
                    diagonal = above;
                }
            }
            if (row[name.size()] < best && row[name.size()] + 2 < name.size()) {
                best = row[name.size()];
                nearest = macros.GetNames()[i];
            }
        }
        return nearest.IsEmpty() ? std::string() : Formatted(NearestMacroHint, nearest);
    }

    // A file is written beside its target under its name with a writer's temporary ending added
    // before it takes the name (the longer one: an installed file's ".part-…", a link's ".tmp-…"):
    // a longer name could never be written.
    static inline const size_t TemporarySuffix = YAtomicFile::LongestTemporaryEnding("part");
    static constexpr size_t LongestName = 255;

    void CheckNameLength(int32_t line, const YXmlItem& item)
    {
        YString name = item.GetAttribute(YString("name"), YString());
        name.ReplaceChar(u'\\', YString("/"));
        YList<YString> parts;
        name.Split(u'/', parts);
        for (int32_t i = 0; i < parts.GetCount(); ++i) {
            const size_t bytes = parts[i].ToStdUtf8().size();
            const bool last = i + 1 == parts.GetCount() && Same(item.name, "file");
            if (bytes + (last ? TemporarySuffix : 0) > LongestName) {
                Problem(line, item.name,
                        Formatted(NameTooLong, parts[i], YString::FromInt64(static_cast<int64_t>(bytes)),
                                  YString::FromInt64(last ? static_cast<int64_t>(TemporarySuffix) : 0),
                                  YString::FromInt64(static_cast<int64_t>(LongestName))));
                return;
            }
        }
    }

    void CheckFullPath(int32_t line, const YXmlItem& item, const YString& path)
    {
        // The folders page proposes a default as it is written: another row's folder is not known
        // there, and its macro would stay in the path.
        for (const YString& id : m_chosenIds) {
            const YString macro = YString::Concat(YString::Concat(YString("{"), id), YString("}"));
            if (!id.IsEmpty() && path.FindNoCase(macro) >= 0) {
                Problem(line, item.name, Formatted(ChosenFolderInDefault, path, macro, macro));
                break;
            }
        }
    }

    void Check(const YXmlItem& item, const ElementRule& rule)
    {
        const int32_t line = m_index < m_lines.size() ? m_lines[m_index] : 0;
        ++m_index;
        m_lineOf[&item] = line;
        CheckValues(line, item);
        if (!rule.open) {
            for (const YAttribute* attribute : item.GetAttributes())
                if (!Listed(attribute->name, rule.attributes) && !ForOtherSystems(attribute->name))
                    Problem(line, item.name, Formatted(UnknownAttribute, attribute->name));
        }
        // A group for other systems alone is never installed here.
        const bool installed = !m_update && YInstallDefinition::IsForThisSystem(item);
        for (const char* required : rule.required)
            if (!Has(item, required) &&
                (installed || !Same(YString(required), InstallerTexts::DestinationAttribute)))
                Problem(line, item.name, Formatted(XmlTexts::RequiredAttributeMissing, YString(required)));
        if (Same(item.name, "shortcut") && !Has(item, "preset") && !Has(item, "destination"))
            Problem(line, item.name, Formatted(XmlTexts::RequiredAttributeMissing, YString("destination")));
        if (Same(item.name, "directory") || Same(item.name, "files") || Same(item.name, "copy") ||
            Same(item.name, "execute") || Same(item.name, "shortcut")) {
            const bool target = Same(item.name, "execute") || Same(item.name, "shortcut");
            for (const char* attribute : {"destination", "default"})
                if (Has(item, attribute))
                    CheckPath(line, item, item.GetAttribute(YString(attribute), YString()), target);
        }
        if (Same(item.name, "default"))
            CheckPath(line, item, item.text, false);
        if (Same(item.name, "file") || Same(item.name, "dir"))
            CheckNameLength(line, item);
        // The system's macro of that name would stand for the row's folder, or the row's for the system's.
        if (Same(item.name, InstallerTexts::DirectoryElement)) {
            const YString id = item.GetAttribute(YString(InstallerTexts::IdAttribute), YString());
            if (m_systemMacros.HasMacro(id))
                Problem(line, item.name, Formatted(SystemMacroId, id, Formatted("{{{0}}}", id)));
            // The folders page gives a hidden row no path, which every installation needs.
            if (!m_update && !YInstallDefinition::IsForThisSystem(item) && IsWindowsNumber(item))
                Problem(line, item.name, Formatted(HiddenRow, id));
        }
        // A chosen folder's default must be a full path once its macros are expanded.
        if (!m_update && Same(item.name, "directory") && Has(item, "default"))
            CheckFullPath(line, item, item.GetAttribute(YString("default"), YString()));
        if (!m_update && Same(item.name, "default"))
            CheckFullPath(line, item, item.text);
        if (Same(item.name, InstallerTexts::InstallElement) && Has(item, "updateaddress")) {
            const YString address = item.GetAttribute(YString("updateaddress"), YString());
            if (address.FindNoCase(YString("://")) >= 0)
                Problem(line, item.name, Formatted(AddressWithScheme, address));
        }
        // A time that is no date and time would compare as any other: every update offered, or none.
        if ((Same(item.name, InstallerTexts::InstallElement) || Same(item.name, "updateinformation")) &&
            Has(item, "time")) {
            const YString time = item.GetAttribute(YString("time"), YString());
            if (!YInstallDefinition::IsBuildTime(time))
                Problem(line, item.name, Formatted(NotATime, time));
        }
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
    std::vector<int32_t> m_lines;
    size_t m_index = 0;
    YPathMacros m_macros;
    YPathMacros m_systemMacros;
    YList<YString> m_configurations;
    std::vector<YString> m_chosenIds;
    bool m_update = false;
    std::map<const YXmlItem*, int32_t> m_lineOf;
    std::set<const YXmlItem*> m_refused;
    std::set<const YXmlItem*> m_notFull;
    // Where a refusal is named instead of its element, while the first defaults are judged.
    const YXmlItem* m_showAt = nullptr;
    std::set<std::pair<const YXmlItem*, const char*>> m_refusedAtFirst;
    // The "default" alternative being judged, and its row.
    const YXmlItem* m_alternative = nullptr;
    const YXmlItem* m_alternativeRow = nullptr;
};

} // namespace

namespace {

// The lines of the document's elements, and what is wrong with its form, as the checker's problems.
std::vector<int32_t> CheckForm(const YString& path, const YString& rootName, Checker& checker)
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
    bool failed = false;
    try {
        lines.Parse(markup);
    } catch (const YException& error) {
        failed = true;
        checker.Problem(markup.GetLineNumber(),
                        lines.StillOpen().empty() ? rootName : lines.StillOpen().back().name,
                        error.GetMessage().ToStdUtf8());
    }
    if (lines.closedElsewhere.line != 0) {
        checker.Problem(lines.closedElsewhere.line, lines.closedElsewhere.name,
                        Formatted(ClosedElsewhere, lines.closingName) + std::to_string(lines.closingLine));
    } else if (!failed && !lines.StillOpen().empty()) {
        const LineParser::Open& innermost = lines.StillOpen().back();
        checker.Problem(innermost.line, innermost.name, NotClosed);
    }
    if (lines.secondRootLine != 0)
        checker.Problem(lines.secondRootLine, lines.secondRootName, SecondRoot);
    return lines.lines;
}

} // namespace

void CheckDefinition(YXmlItem& definition, const YString& path, const YString& folder)
{
    Checker checker(path);
    checker.SetLines(CheckForm(path, definition.name, checker));
    const ElementRule* root = RuleOf(definition.name);
    if (root == nullptr || !Same(definition.name, InstallerTexts::InstallElement)) {
        checker.Problem(checker.FirstLine(), definition.name, UnknownElement);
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
        checker.CheckDestinations(definition);
        checker.CheckReferences(definition);
        checker.CheckSources(definition, folder);
    }
    if (!checker.problems.empty())
        throw std::runtime_error("the definition cannot be installed:\n" + checker.problems);
}

void RefuseUnreadableDefinition(const YString& path, const std::string& reason)
{
    Checker checker(path);
    try {
        checker.SetLines(CheckForm(path, YString(InstallerTexts::InstallElement), checker));
    } catch (const YException&) {
        // A file that cannot be opened has no line to name.
        checker.problems.clear();
    }
    if (checker.problems.empty())
        throw std::runtime_error("cannot read the definition \"" + path.ToStdUtf8() + "\": " + reason);
    throw std::runtime_error("cannot read the definition:\n" + checker.problems);
}

} // namespace ypack
