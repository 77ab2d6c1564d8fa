// Definitions drawn from a seed, each packed by the packer and, when it packs, installed as a user
// and as root through a walk of every page in each offered configuration with every component
// chosen, then removed by its uninstaller: the packer refuses a definition with its line, or the
// installation puts every file and link where the definition names them, nothing outside the
// chosen and system folders, and the uninstaller leaves only what stays by design.
// Y_GENERATED_SEED and Y_GENERATED_COUNT change the run (tools/generated_definitions.sh);
// Y_GENERATED_DRAWN_SEED is the second seed of continuous integration, drawn from the commit;
// Y_GENERATED_DUMP names a folder that receives the definitions and their files instead.
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "UpdateTestSupport.h"
#include "WizardTestSupport.h"
#include "core/YException.h"
#include "installer/DefinitionGenerator.h"
#include "installer/ThreadTestSupport.h"
#include "installer/YUninstallThread.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/YProcessingSetupPage.h"
#include "io/YFile.h"
#include "io/YSfx.h"
#include "support/SystemSandbox.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;
namespace gen = definitiongen;
using installtest::Quote;
using installtest::ReadText;
using installtest::WriteText;
using installtest::Y;

// The run of continuous integration; the longer run of a packer change takes ten times as many.
// Under the thread checker the run looks at the threads of the installation, which a few show.
constexpr uint64_t CiSeed = 152006;
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr size_t CiCount = 20;
#else
constexpr size_t CiCount = 100;
#endif
#else
constexpr size_t CiCount = 100;
#endif
// A name that a group only deletes or leaves, where the installation makes a folder, or on a path
// through a file of another group: the uninstaller passes over it. Off, such an uninstallation is
// not judged further.
constexpr bool UninstallerPassesOverDeletedNames = true;

// The seed drawn from the commit adds a quarter of the fixed seed's time.
constexpr size_t DrawnCount = CiCount / 4;

uint64_t Setting(const char* name, uint64_t fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != 0 ? std::strtoull(text, nullptr, 10) : fallback;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Where the definition puts things for one installation, by the folder tables of the reference.
class Model
{
public:
    Model(const gen::Definition& definition, const SystemSandbox& box, bool root,
          const std::string& configuration)
        : d(definition), m_root(root), m_configuration(configuration)
    {
        const std::string S = box.Root(), H = box.Home(), D = box.Home() + "/.local/share";
        m_macros = {{"data", root ? S + "/var/lib/Olvenworks" : D + "/Olvenworks"},
                    {"userdata", D + "/Olvenworks"},
                    {"user", H},
                    {"documents", H + "/Documents"},
                    {"userdocuments", H + "/Documents"},
                    {"programfiles", root ? S + "/opt" : H + "/.local/opt"},
                    {"components", root ? S + "/opt/common" : H + "/.local/opt/common"},
                    {"startmenu", root ? S + "/usr/share/applications" : D + "/applications"},
                    {"startmenuprograms", root ? S + "/usr/share/applications" : D + "/applications"},
                    {"userstartmenu", D + "/applications"},
                    {"userstartmenuprograms", D + "/applications"},
                    {"desktop", H + "/Desktop"},
                    {"userdesktop", H + "/Desktop"},
                    {"system", root ? S + "/var" : D},
                    {"fonts", root ? S + "/usr/share/fonts" : D + "/fonts"},
                    {"temp", box.Temp()},
                    {".exe", ""}};
        for (const auto& [name, value] : m_macros)
            if (!value.empty())
                systemFolders.push_back(value);
        menu = m_macros["startmenu"];
        store = root ? S + "/var/lib/yregistry" : D + "/yregistry";
        // The rows: the first default, or the first alternative there when the first is not.
        for (const gen::Row& row : d.rows) {
            std::vector<std::string> candidates;
            for (const std::string& text : row.defaults)
                candidates.push_back(Place(text).value_or(""));
            std::string chosen = candidates[0];
            if (!Exists(chosen)) {
                for (size_t a = 1; a < candidates.size(); ++a) {
                    if (!candidates[a].empty() && Exists(candidates[a])) {
                        chosen = candidates[a];
                        break;
                    }
                }
            }
            m_rows[Lower(row.id)] = chosen;
        }
        mainFolder = d.rows.empty() ? "" : m_rows[Lower(d.rows[0].id)];
        for (const auto& [id, folder] : m_rows)
            chosenFolders.push_back(folder);
    }

    // The text with its macros expanded; a name in braces that is none stays.
    std::string Expand(const std::string& text) const
    {
        std::string out;
        for (size_t at = 0; at < text.size();) {
            const size_t close = text[at] == '{' ? text.find('}', at) : std::string::npos;
            if (close != std::string::npos) {
                const std::string name = Lower(text.substr(at + 1, close - at - 1));
                const auto row = m_rows.find(name);
                const auto macro = m_macros.find(name);
                if (row != m_rows.end()) {
                    out += row->second;
                    at = close + 1;
                    continue;
                }
                if (macro != m_macros.end()) {
                    out += macro->second;
                    at = close + 1;
                    continue;
                }
            }
            out += text[at++];
        }
        return out;
    }

    // The full path the text names, without "." and ".." steps; none when it is no full path.
    std::optional<std::string> Place(const std::string& text) const
    {
        // The installation reads another system's "\\" as "/".
        std::string expanded = Expand(text);
        std::replace(expanded.begin(), expanded.end(), '\\', '/');
        if (expanded.empty() || expanded[0] != '/')
            return std::nullopt;
        std::vector<std::string> parts;
        size_t at = 0;
        while (at <= expanded.size()) {
            size_t slash = expanded.find('/', at);
            if (slash == std::string::npos)
                slash = expanded.size();
            const std::string part = expanded.substr(at, slash - at);
            if (part == "..") {
                if (!parts.empty())
                    parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            at = slash + 1;
        }
        std::string path;
        for (const std::string& part : parts)
            path += "/" + part;
        return path.empty() ? "/" : path;
    }

    static bool Exists(const std::string& path)
    {
        std::error_code ignored;
        return !path.empty() && fs::exists(path, ignored);
    }

    // The configuration chosen; none without configurations.
    const gen::Configuration* Chosen() const
    {
        for (const gen::Configuration& c : d.configurations)
            if (c.id == m_configuration)
                return &c;
        return nullptr;
    }
    bool Setup() const { return Chosen() == nullptr || Chosen()->setup; }
    bool X64() const { return Chosen() != nullptr && Chosen()->x64; }

    // Whether a component starts checked in the configuration: its first element decides.
    bool StartsChecked(const std::optional<std::string>& list) const
    {
        if (!list)
            return true;
        size_t at = 0;
        while (at <= list->size()) {
            size_t comma = list->find(',', at);
            if (comma == std::string::npos)
                comma = list->size();
            if (!m_configuration.empty() && Lower(list->substr(at, comma - at)) == Lower(m_configuration))
                return true;
            at = comma + 1;
        }
        return false;
    }

    // Whether the group installs here: not on this system with "windows"="0", else always when
    // required, else as the components page leaves it (every box checked with the page shown).
    bool Installs(const gen::Group& g) const
    {
        if (g.hidden)
            return false;
        if (!g.required && d.leftOut.count(g.name) != 0)
            return false;
        return g.required || Setup() || StartsChecked(First(g.name)->configurations);
    }
    bool Installs(const gen::Group& g, const gen::Copy& c) const
    {
        // A copy without a name goes with its group, here or not.
        if (c.hidden || (c.name.empty() && g.hidden))
            return false;
        if (c.name.empty())
            return c.required || Installs(g);
        if (!c.required && d.leftOut.count(c.name) != 0)
            return false;
        return c.required || Setup() || StartsChecked(FirstCopy(c.name)->configurations);
    }

    // The components page's boxes in order: the component's name and whether it starts checked.
    std::vector<std::pair<std::string, bool>> Boxes() const
    {
        std::vector<std::pair<std::string, bool>> boxes;
        const auto seen = [&](const std::string& name) {
            return std::any_of(boxes.begin(), boxes.end(),
                               [&](const auto& box) { return box.first == name; });
        };
        for (const gen::Group& g : d.groups) {
            if (!g.hidden && !g.required && !seen(g.name))
                boxes.emplace_back(g.name, StartsChecked(g.configurations));
            for (const gen::Copy& c : g.copies) {
                if (!c.name.empty() && !c.hidden && !c.required && !seen(c.name))
                    boxes.emplace_back(c.name, StartsChecked(c.configurations));
            }
        }
        return boxes;
    }

    // Whether the folders page shows: a chosen group or copy names a row.
    bool FoldersShown() const { return !UsedFolders().empty(); }

    // The chosen folders that a chosen group or copy names, which the installation makes.
    std::vector<std::string> UsedFolders() const
    {
        std::vector<std::string> used;
        for (const auto& [id, folder] : m_rows)
            if (Used(id))
                used.push_back(folder);
        return used;
    }
    // Whether a chosen group or copy names the row.
    bool Used(const std::string& id) const
    {
        const std::string macro = "{" + Lower(id) + "}";
        bool named = false;
        for (const gen::Group& g : d.groups) {
            named = named || (Installs(g) && Lower(g.destination).find(macro) != std::string::npos);
            for (const gen::Copy& c : g.copies)
                named = named || (Installs(g, c) && Lower(c.destination).find(macro) != std::string::npos);
        }
        return named;
    }
    // The folder chosen for the row.
    std::string Folder(const std::string& id) const { return m_rows.at(Lower(id)); }

    const gen::Definition& d;
    std::string mainFolder, menu, store;
    std::vector<std::string> chosenFolders, systemFolders;

private:
    const gen::Group* First(const std::string& name) const
    {
        for (const gen::Group& g : d.groups)
            if (g.name == name)
                return &g;
        return nullptr;
    }
    const gen::Copy* FirstCopy(const std::string& name) const
    {
        for (const gen::Group& g : d.groups)
            for (const gen::Copy& c : g.copies)
                if (c.name == name)
                    return &c;
        return nullptr;
    }

    bool m_root;
    std::string m_configuration;
    std::map<std::string, std::string> m_macros;
    std::map<std::string, std::string> m_rows;
};

// What one installation must leave: each file's content or its absence, and the files kept by
// the uninstaller.
struct Expected
{
    std::map<std::string, std::optional<std::string>> files;
    std::set<std::string> folders;
    std::set<std::string> kept;
    // The files written with an execute bit.
    std::set<std::string> programs;
    // The preset files merged into the user's own, with the user's as they were.
    std::map<std::string, std::string> merged;
    std::vector<std::string> problems;
};

std::string Renamed(const std::string& name, const gen::Copy* copy)
{
    if (copy == nullptr || copy->extensionFrom.empty())
        return name;
    const std::string from = "." + copy->extensionFrom;
    if (name.size() > from.size() && name.compare(name.size() - from.size(), from.size(), from) == 0)
        return name.substr(0, name.size() - from.size()) + "." + copy->extensionTo;
    return name;
}

// Whether the entries write a file or make a folder; a folder flattened away makes none of its own.
bool MakesSomething(const std::vector<gen::Item>& items, bool flat)
{
    for (const gen::Item& item : items) {
        const bool flattened = item.folder && flat && item.name.find('.') == std::string::npos;
        if (item.folder ? (!flattened && item.op == "create") || MakesSomething(item.children, flattened)
                        : item.op == "create" || item.op == "update")
            return true;
    }
    return false;
}

// A group that may not overwrite keeps the file an earlier group wrote.
void Place(const std::vector<gen::Item>& items, const std::string& folder, const std::string& source,
           bool flat, const gen::Copy* copy, bool keep, bool rewritable, Expected& expected)
{
    for (const gen::Item& item : items) {
        const std::string name = Renamed(item.name, copy);
        const std::string from = source + "/" + item.name;
        if (item.folder) {
            // A folder with a "." keeps what it holds as stored.
            const bool flattened = flat && item.name.find('.') == std::string::npos;
            if (!flattened && item.op == "create") {
                expected.folders.insert(folder + "/" + name);
                if (keep)
                    expected.kept.insert(folder + "/" + name);
            }
            Place(item.children, flattened ? folder : folder + "/" + name, from, flattened, copy, keep,
                  rewritable, expected);
            continue;
        }
        const std::string path = folder + "/" + name;
        if (item.op == "create" || item.op == "update") {
            const auto earlier = expected.files.find(path);
            if (!rewritable && earlier != expected.files.end() && earlier->second)
                continue;
            expected.files[path] = item.content.empty() ? gen::Content(from, item.program) : item.content;
            if (item.program)
                expected.programs.insert(path);
            else
                expected.programs.erase(path);
            if (keep)
                expected.kept.insert(path);
        } else if (item.op == "delete" && rewritable) {
            // A group that may not overwrite deletes nothing, not even a file it wrote itself.
            expected.files[path] = std::nullopt;
            expected.programs.erase(path);
            expected.kept.erase(path);
        }
    }
}

Expected Expect(const Model& model)
{
    Expected expected;
    // The main folder holds the installed setup program; every chosen folder is made, whether a
    // chosen group uses it or not.
    expected.folders.insert(model.mainFolder);
    for (const std::string& folder : model.chosenFolders)
        expected.folders.insert(folder);
    for (const gen::Group& g : model.d.groups) {
        const bool keep = !g.rewritable || !g.uninstall;
        const auto into = [&](const std::string& destination, bool flat, const gen::Copy* copy) {
            const std::optional<std::string> folder = model.Place(destination);
            if (!folder) {
                expected.problems.push_back("\"" + destination + "\" is no full path, yet it packed");
                return;
            }
            // Nothing is flattened into a folder whose own name holds a ".".
            const bool bundle = folder->substr(folder->rfind('/') + 1).find('.') != std::string::npos;
            Place(g.items, *folder, g.src, flat && !bundle, copy, keep, g.rewritable, expected);
            // Without "createpath" the folder is made only by what is written or made in it.
            if ((copy != nullptr ? copy->createPath : g.createPath) ||
                MakesSomething(g.items, flat && !bundle))
                expected.folders.insert(*folder);
            if (keep)
                expected.kept.insert(*folder);
        };
        if (model.Installs(g))
            into(g.destination, g.flat, nullptr);
        for (const gen::Copy& c : g.copies)
            if (model.Installs(g, c))
                into(c.destination, c.flat, &c);
    }
    return expected;
}

// A file address names the file: its path; any other text as it is.
std::string FileOf(const std::string& written)
{
    return written.rfind("file://", 0) == 0 ? written.substr(7) : written;
}

bool Below(const std::string& path, const std::string& folder)
{
    return !folder.empty() && (path == folder || path.rfind(folder + "/", 0) == 0);
}
bool Above(const std::string& path, const std::string& folder)
{
    return folder.rfind(path + "/", 0) == 0;
}

// An update as its publisher serves it: the package, the index with its digest, its signature.
struct Served
{
    std::string package, index, signature;
};

class GeneratedDefinitions : public updatetest::UpdateTest
{
protected:
    // The definition and its product's files as an author lays them out.
    static void Write(const gen::Definition& d, const std::string& folder)
    {
        // A file and a folder at one name cannot both be stored: the first stays, and the packer
        // finds the other missing.
        for (const auto& [name, content] : d.files) {
            const fs::path file = folder + "/files/" + name;
            std::error_code clash;
            fs::create_directories(file.parent_path(), clash);
            if (clash || fs::is_directory(file, clash))
                continue;
            WriteText(file, content);
            if (d.programs.count(name) != 0)
                fs::permissions(file, fs::perms(0755));
        }
        fs::create_directories(folder + "/files");
        WriteText(folder + "/definition.xml", d.xml);
    }

    // Packs the definition as an author would; empty when it packed, else what the packer said.
    // A product that takes updates is signed with the publisher's key.
    std::string Pack(const gen::Definition& d, const std::string& folder)
    {
        Write(d, folder);
        WriteText(folder + "/stub", threadtest::StubProgram);
        const std::string signing = d.update ? "--key " + Quote(PublisherKey()) : "--unsigned";
        const std::string command = Quote(installtest::YpackPath) + " pack " + signing + " --program " +
                                    Quote(folder + "/stub") + " " + Quote(folder + "/definition.xml") + " " +
                                    Quote(folder + "/files") + " " + Quote(folder + "/installer") + " >" +
                                    Quote(folder + "/ypack.log") + " 2>&1";
        const int status = std::system(command.c_str());
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return "";
        const std::string said = ReadText(folder + "/ypack.log");
        return said.empty() ? "(nothing)" : said;
    }

    // The publisher's key, made on first use.
    std::string PublisherKey()
    {
        const std::string key = sandbox.Path() + "/publisher.key";
        if (!fs::exists(key))
            installtest::RunPacker("keygen " + Quote(key), sandbox.Path() + "/keygen.log");
        return key;
    }

    // Packs the update as its publisher does, with its digest in the signed index; what the packer
    // said when it refused.
    std::string PackUpdate(const gen::Package& package, const std::string& folder, Served& served)
    {
        for (const auto& [name, content] : package.files)
            WriteText(folder + "/update/" + name, content);
        fs::create_directories(folder + "/update");
        WriteText(folder + "/package.xml", package.xml);
        const std::string log = folder + "/package.log";
        const int status = std::system((Quote(installtest::YpackPath) + " dat --unsigned " +
                                        Quote(folder + "/package.xml") + " " + Quote(folder + "/update") +
                                        " " + Quote(folder + "/package") + " >" + Quote(log) + " 2>&1")
                                           .c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return ReadText(log).empty() ? "(nothing)" : ReadText(log);
        served.package = ReadText(folder + "/package/setup.dat");
        const std::string digest =
            installtest::RunPacker("digest " + Quote(folder + "/package/setup.dat"), log).substr(0, 64);
        served.index = "<index><update name=\"Fix\" size=\"" + std::to_string(served.package.size()) +
                       "\" time=\"" + gen::UpdateTime + "\" filename=\"fix.ypk\" sha256=\"" + digest +
                       "\">A fix.</update></index>";
        WriteText(folder + "/index.xml", served.index);
        installtest::RunPacker("sign " + Quote(folder + "/index.xml") + " " + Quote(PublisherKey()), log);
        served.signature = ReadText(folder + "/index.xml.sig");
        return "";
    }

    // The update manager of the installation installs the served update from a loopback server;
    // each file lands where the package and the user's choice say, the box says "installed" only
    // when it wrote, and the uninstaller later removes what it wrote.
    std::vector<std::string> Update(const Model& chosen, const Served& served, Expected& expected)
    {
        std::vector<std::string> problems;
        const gen::Package& package = *chosen.d.update;
        // Where each file goes: into the folder of a chosen group, or a new group's in the main
        // folder; nothing into the folder of components left out.
        bool refused = false;
        std::map<std::string, std::string> writes;
        std::vector<std::string> presets;
        for (const gen::PackageGroup& group : package.groups) {
            const std::optional<std::string> folder = chosen.Place(group.destination);
            refused = refused || group.outside || !folder;
            if (refused)
                continue;
            bool there = false, chosenThere = false, keptThere = false;
            for (const gen::Group& g : chosen.d.groups) {
                // A group not installed here ("windows"="0", or left out) still takes its folder.
                if (chosen.Place(g.destination) != folder)
                    continue;
                there = true;
                chosenThere = chosenThere || chosen.Installs(g);
                keptThere = keptThere || !g.rewritable || !g.uninstall;
            }
            if (there && !chosenThere)
                continue;
            // A new group's folder lies in a chosen folder or an installed group's.
            bool belongs = there;
            for (const std::string& chosenFolder : chosen.chosenFolders)
                belongs = belongs || Below(*folder, chosenFolder);
            for (const gen::Group& g : chosen.d.groups)
                belongs = belongs ||
                          (chosen.Installs(g) && Below(*folder, chosen.Place(g.destination).value_or("")));
            refused = refused || !belongs;
            if (refused)
                continue;
            // A file that only components left out name goes with them, unwritten.
            const auto named = [&](const std::string& name, bool installs) {
                return std::any_of(chosen.d.groups.begin(), chosen.d.groups.end(), [&](const gen::Group& g) {
                    return chosen.Installs(g) == installs && chosen.Place(g.destination) == folder &&
                           std::any_of(g.items.begin(), g.items.end(), [&](const gen::Item& entry) {
                               return !entry.folder && entry.name == name;
                           });
                });
            };
            // Factory presets merge into the installed preset file, as the installation's did.
            if (!group.rewritable) {
                for (const gen::Item& item : group.items)
                    presets.push_back(*folder + "/" + item.name);
                continue;
            }
            for (const gen::Item& item : group.items) {
                if (named(item.name, false) && !named(item.name, true))
                    continue;
                writes[*folder + "/" + item.name] = gen::Content(group.src + "/" + item.name);
                if (keptThere)
                    expected.kept.insert(*folder + "/" + item.name);
            }
        }
        updatetest::FakeUpdateServer updates;
        updates.SetIndex(updatetest::Ok(served.index));
        updates.SetIndexSignature(updatetest::Ok(served.signature));
        updates.SetPackage("fix", updatetest::Ok(served.package));
        YUpdateInstallerWindow::SetDefaultUpdateHost(Y(updates.HostPort()));
        const YString previous = YFile::GetCurrentDirectory();
        YFile::SetCurrentDirectory(Y(chosen.mainFolder));
        const size_t failures = steps.GetFailures().size();
        std::string box, failure;
        // The outcome gives the program's exit code: 0 completed, 1 failed, 2 left.
        YRunOutcome outcome = YRunOutcome::Left;
        {
            // The wizard's walk took the display's idle hook for its own steps: these steps take it
            // back, and boxes show as windows, as they do in the walk.
            Core().SetIdleHook(&steps);
            YDialogResponder dialogs(YMessageService::Current());
            YMessageResponderScope scope(dialogs);
            YUpdateInstallerWindow window(nullptr);
            // Offered, it is installed; a box that comes first ends the run.
            const auto end = When(
                "the end", [this] { return !ShownBox().empty(); },
                [this, &box] {
                    box = ShownBox();
                    Click(Find<YMessageDialogWindow>()->GetButton(0));
                });
            Steps({When(
                "offered", [&] { return !window.GetOfferedUpdates().empty() || !ShownBox().empty(); },
                [&, end] {
                    if (!ShownBox().empty()) {
                        end.action();
                        return;
                    }
                    Click(window.GetProcessButton());
                    Steps({end});
                })});
            failure = Failure([&] { outcome = window.RunListMode(); });
        }
        YFile::SetCurrentDirectory(previous);
        const std::vector<std::string> failed = steps.GetFailures();
        for (size_t f = failures; f < failed.size(); ++f)
            problems.push_back("the update manager's walk: " + failed[f]);
        std::string asked;
        for (const std::string& target : updates.Targets())
            asked += " " + target;
        const std::string said = "the update manager said \"" + box + "\" (" + failure + "), outcome " +
                                 std::to_string(static_cast<int>(outcome)) + ", asked" + asked;
        if (refused) {
            if (box == InstallerUiTexts::UpdatesInstalled || outcome != YRunOutcome::Failed)
                problems.push_back("a package into a folder no installation takes: " + said);
            return problems;
        }
        if (box != InstallerUiTexts::UpdatesInstalled || outcome != YRunOutcome::Completed) {
            problems.push_back(said);
            return problems;
        }
        for (const auto& [file, content] : writes) {
            if (!(fs::is_regular_file(file) && ReadText(file) == content))
                problems.push_back("the update wrote no " + file);
            expected.files[file] = content;
        }
        // Nothing in the folders of the components left out.
        for (const gen::PackageGroup& group : package.groups)
            for (const gen::Item& item : group.items) {
                const std::string file = chosen.Place(group.destination).value_or("") + "/" + item.name;
                if (writes.count(file) == 0 && fs::exists(file) &&
                    ReadText(file) == gen::Content(group.src + "/" + item.name))
                    problems.push_back("the update wrote " + file + " of a component left out");
            }
        for (const std::string& file : presets) {
            YXmlItem merged;
            try {
                merged.LoadFromFile(Y(file));
            } catch (const YException&) {
            }
            const bool mine = expected.merged.count(file) != 0;
            if (Cutoff(merged, "Bright") != "0.7" || Cutoff(merged, "Deep") != "0.1" ||
                (mine && Cutoff(merged, "Mine") != "0.9"))
                problems.push_back("the update did not merge its presets into " + file + ":\n" +
                                   ReadText(file));
        }
        YXmlItem state;
        state.LoadFromFile(Y(chosen.mainFolder + "/setup.state"));
        if (installtest::S(state.GetAttribute(Y("time"), YString())) != gen::UpdateTime)
            problems.push_back("the update is not recorded: " + said);
        return problems;
    }

    // The walk through every page of one installation, choosing the configuration and checking
    // every component the user does not leave out, answering the boxes of the steps on the start page and of
    // the closing steps.
    std::vector<std::string> Script(const Model& model, const std::string& configuration, size_t startSteps,
                                    size_t runningSteps)
    {
        const gen::Definition& d = model.d;
        std::vector<std::string> script;
        const auto next = [&](const std::string& page) {
            script.push_back("wait \"YSetupWindow/" + page + "\"");
            script.push_back("click \"YSetupWindow/Next\"");
        };
        // Nobody to open a step's file for as root: each says so in its box.
        const auto boxes = [&](size_t count) {
            for (size_t s = 0; s < count; ++s)
                script.insert(script.end(), {"wait \"Information\"", "advance 100", "key enter"});
        };
        if (d.introduction) {
            next("onstart");
            boxes(startSteps);
        }
        if (d.licence) {
            script.push_back("wait \"YSetupWindow/licence\"");
            script.push_back("click \"YSetupWindow/licence/licenceagree\"");
            script.push_back("click \"YSetupWindow/Next\"");
        }
        size_t offered = 0;
        for (const gen::Configuration& c : d.configurations)
            offered += c.hidden ? 0 : 1;
        if (offered >= 2) {
            script.push_back("wait \"YSetupWindow/configuration\"");
            script.push_back("click \"YSetupWindow/configuration/" + configuration + "\"");
            script.push_back("click \"YSetupWindow/Next\"");
        }
        if (model.Setup() && !d.groups.empty()) {
            script.push_back("wait \"YSetupWindow/components\"");
            const auto boxes = model.Boxes();
            // More than eight components are a list, each of which the generator leaves checked.
            if (boxes.size() > 8)
                script.push_back("expect \"YSetupWindow/components/componentpanel\" visible");
            for (size_t b = 0; b < boxes.size() && boxes.size() <= 8; ++b) {
                const std::string box = "\"YSetupWindow/components/CheckBox" + std::to_string(b) + "\"";
                const bool chosen = d.leftOut.count(boxes[b].first) == 0;
                if (boxes[b].second != chosen)
                    script.push_back("click " + box);
                script.push_back("expect " + box + (chosen ? " checked" : " unchecked"));
            }
            script.push_back("click \"YSetupWindow/Next\"");
        }
        if (model.FoldersShown())
            next("directories");
        script.push_back("wait \"YSetupWindow/onsuccess\" 3600000");
        script.push_back("advance 100");
        script.push_back("click \"YSetupWindow/Exit\"");
        boxes(runningSteps);
        return script;
    }

    // One installation in a sandbox of its own and its removal; what went wrong.
    std::vector<std::string> InstallAndRemove(const gen::Definition& d, const std::string& installer,
                                              bool root, const std::string& configuration,
                                              const Served* served)
    {
        std::vector<std::string> problems;
        SystemSandbox box(root ? 0 : 1000);
        for (const char* name : {"SUDO_UID", "SUDO_GID", "PKEXEC_UID"})
            box.Unset(name);
        // A user's closing steps open through the desktop's opener: this one writes down what.
        const std::string opened = box.Path() + "/opened";
        WriteText(box.Path() + "/bin/xdg-open", "#!/bin/sh\necho \"$@\" >>\"" + opened + "\"\n");
        fs::permissions(box.Path() + "/bin/xdg-open", fs::perms(0755));
        const char* path = std::getenv("PATH");
        box.Set("PATH", box.Path() + "/bin:" + (path != nullptr ? path : "/usr/bin:/bin"));
        // A path taken from the current folder lands where the test sees it.
        const std::string current = box.Path() + "/current";
        fs::create_directories(current);
        // The folders there before, then the rows as the folders page proposes them among them.
        for (const std::string& existing : d.existing)
            fs::create_directories(*Model(d, box, root, configuration).Place(existing));
        // Older products installed before, whose uninstallers write down that they ran.
        const std::string older = box.Path() + "/walk/older.log";
        fs::create_directories(box.Path() + "/walk");
        std::string olderRuns;
        for (const gen::Earlier& earlier : d.earlier) {
            if (!earlier.installed)
                continue;
            const std::string folder =
                installtest::S(YFile::GetSystemPath(5)) + "/Olvenworks/" + earlier.name;
            WriteText(folder + "/setup.state", "<install name=\"" + earlier.name + "\"/>");
            WriteText(folder + "/setup",
                      "#!/bin/sh\nprintf '%s %s\\n' \"$0\" \"$*\" >> " + Quote(older) + "\n");
            fs::permissions(folder + "/setup", fs::perms(0755));
            olderRuns += folder + "/setup uninstall\n";
        }
        const Model chosen(d, box, root, configuration);
        for (const auto& [file, content] : d.userPresets)
            WriteText(*chosen.Place(file), content);
        const std::vector<std::string> before = installtest::Tree(box.Path());

        // Closing steps that run: on, and a web address or a file that is there.
        Expected expected = Expect(chosen);
        problems.insert(problems.end(), expected.problems.begin(), expected.problems.end());
        // Factory presets that meet the user's own file merge into it, which is kept as it was
        // beside it.
        for (const auto& [written, content] : d.userPresets) {
            const std::string file = *chosen.Place(written);
            const auto installed = expected.files.find(file);
            if (installed != expected.files.end() && installed->second) {
                expected.merged[file] = content;
                expected.kept.insert(file + "backup");
            }
        }
        // The start page's steps open what is there before anything is installed.
        std::vector<std::string> steps;
        for (const gen::Step& step : d.startSteps) {
            if (step.installed && Resolves(chosen, FileOf(step.destination), expected))
                problems.push_back("the step on the start page opens \"" + step.destination +
                                   "\", which is installed after it, yet it packed");
            // A path the installation does not make (a flattened group's, one not installed here) is
            // not there to open.
            else if (!step.installed)
                steps.push_back(step.destination.find("://") != std::string::npos
                                    ? chosen.Expand(step.destination)
                                    : chosen.Place(step.destination).value_or(step.destination));
        }
        const size_t startSteps = steps.size();
        for (const gen::Step& step : d.steps) {
            const std::string written = FileOf(step.destination);
            const bool web = written.find("://") != std::string::npos;
            const std::optional<std::string> file = chosen.Place(written);
            // A program, the installed setup program too, is started rather than opened.
            const bool program = !web && file && IsProgram(chosen, *file, expected);
            if (step.enabled && !program && (web || (file && Resolves(chosen, written, expected))))
                steps.push_back(web ? chosen.Expand(written) : *file);
        }

        const fs::path previous = fs::current_path();
        fs::current_path(current);
        const std::vector<std::string> script =
            Script(chosen, configuration, root ? startSteps : 0, root ? steps.size() - startSteps : 0);
        Walked walked;
        std::string failure, question;
        {
            // The wizard asks before its first page whether to remove the older products there.
            YDialogResponder dialogs(YMessageService::Current());
            YMessageResponderScope scope(dialogs);
            if (!olderRuns.empty()) {
                Core().SetIdleHook(&this->steps);
                Steps({When(
                    "the question", [this] { return !ShownBox().empty(); },
                    [this, &question] {
                        question = ShownBox();
                        Click(Find<YMessageDialogWindow>()->GetButton(0));
                    })});
            }
            YSfx payload(Y(installer));
            YLargeResourceLibrary container;
            container.Open(payload);
            YSetupWindow window(container);
            PageOf<YProcessingSetupPage>(window)->GetInstallThread().SetProgramPath(Y(installer));
            walked = Walk(window, script, box.Path() + "/walk");
            failure = installtest::S(PageOf<YProcessingSetupPage>(window)->GetInstallThread().errorText);
        }
        fs::current_path(previous);
        if (walked.endCode != -1 || walked.result != 0) {
            std::string text;
            for (const std::string& line : script)
                text += line + "\n";
            problems.push_back("the walk ended " + std::to_string(walked.result) + " (" +
                               std::to_string(walked.endCode) + "), the installation said \"" + failure +
                               "\":\n" + text + walked.transcript);
            return problems;
        }

        // Yes removes each older product there, in order, and no other.
        if (ReadText(older) != olderRuns)
            problems.push_back("the older products' uninstallers ran\n" + ReadText(older) + "instead of\n" +
                               olderRuns);
        for (const gen::Earlier& earlier : d.earlier)
            if (earlier.installed && question.find("\n" + earlier.name + "\n") == std::string::npos)
                problems.push_back("the question \"" + question + "\" does not name " + earlier.name);

        // Every file where the definition names it, with its content; none that a group deletes.
        for (const auto& [file, mine] : expected.merged) {
            // The user's presets as they were, the factory's added where the user has none of
            // that name (letter case aside).
            const std::string text = ReadText(file);
            YXmlItem presets;
            try {
                presets.LoadFromFile(Y(file));
            } catch (const YException&) {
            }
            const bool ownWarm = mine.find("\"warm\"") != std::string::npos;
            const std::vector<std::pair<std::string, std::string>> wanted = {
                {"Mine", "0.9"}, {ownWarm ? "warm" : "Warm", ownWarm ? "0.8" : "0.4"}, {"Deep", "0.1"}};
            for (const auto& [name, cutoff] : wanted)
                if (Cutoff(presets, name) != cutoff)
                    problems.push_back("the merged " + file + " gives \"" + name + "\" the cutoff \"" +
                                       Cutoff(presets, name) + "\":\n" + text);
            if (ReadText(file + "backup") != mine)
                problems.push_back("no backup of the user's " + file);
        }
        for (const auto& [file, content] : expected.files) {
            if (expected.merged.count(file) != 0)
                continue;
            if (content && !(fs::is_regular_file(file) && ReadText(file) == *content))
                problems.push_back("no " + file + " as the definition names it");
            // A file's "delete" leaves a folder that the installation makes at that name.
            if (!content && fs::exists(file) && !IsFolderOf(file, expected) &&
                expected.folders.count(file) == 0)
                problems.push_back(file + " is there though a group deletes it");
        }
        // Every link whose target is installed, and no other.
        for (const gen::Link& link : d.links) {
            std::string folder = link.desktop ? chosen.Expand("{desktop}") : chosen.menu;
            if (!link.desktop)
                for (const std::string& name : link.folders)
                    folder += "/" + name;
            const std::string file = folder + "/" + link.name;
            const bool there = fs::exists(file + ".desktop") || fs::exists(file + ".url");
            const std::string written = FileOf(link.destination);
            bool made = !link.preset.empty() || written.find("://") != std::string::npos;
            if (!made) {
                if (!chosen.Place(written)) {
                    problems.push_back("the link \"" + link.name + "\" to \"" + link.destination +
                                       "\", no full path, packed");
                    continue;
                }
                made = Resolves(chosen, written, expected);
            }
            if (made != there)
                problems.push_back("the link " + file +
                                   (made ? " is missing" : " is made to nothing installed"));
            // A program's link starts it with the arguments cut at each space; any other opens its
            // target and takes none.
            const std::optional<std::string> target = chosen.Place(written);
            if (made && there && link.preset.empty() && fs::exists(file + ".desktop") && target) {
                const std::string entry = ReadText(file + ".desktop");
                const bool program = IsProgram(chosen, *target, expected);
                std::vector<std::string> words;
                const size_t at = entry.find("\nExec=");
                if (at != std::string::npos)
                    words = ExecWords(entry.substr(at + 6, entry.find('\n', at + 1) - at - 6));
                std::vector<std::string> wanted;
                if (program) {
                    wanted.push_back(*target);
                    std::istringstream cut(link.arguments);
                    for (std::string word; std::getline(cut, word, ' ');)
                        if (!word.empty())
                            wanted.push_back(word);
                    if (!words.empty())
                        words[0] = chosen.Place(words[0]).value_or(words[0]);
                }
                if (words != wanted)
                    problems.push_back("the link " + file + " runs \"" +
                                       (at == std::string::npos ? "" : entry.substr(at + 1)) + "\"");
            }
        }
        // The closing steps that ran, in any order: one not waited for may open after the next.
        if (!root) {
            std::vector<std::string> openedSteps;
            std::error_code ignored;
            // A step not waited for writes its line once its opener runs, which may be after the run.
            const auto lineCount = [&] {
                if (!fs::exists(opened, ignored))
                    return size_t{0};
                const std::string text = ReadText(opened);
                return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
            };
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (lineCount() < steps.size() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (fs::exists(opened, ignored)) {
                // The same file however the path is spelt.
                std::istringstream lines(ReadText(opened));
                for (std::string line; std::getline(lines, line);)
                    openedSteps.push_back(FileOf(line).find("://") != std::string::npos
                                              ? line
                                              : chosen.Place(FileOf(line)).value_or(line));
            }
            std::vector<std::string> ranSteps = steps;
            std::sort(openedSteps.begin(), openedSteps.end());
            std::sort(ranSteps.begin(), ranSteps.end());
            std::string said, ran;
            for (const std::string& step : openedSteps)
                said += step + "\n";
            for (const std::string& step : ranSteps)
                ran += step + "\n";
            if (said != ran)
                problems.push_back("the closing steps opened\n" + said + "instead of\n" + ran);
        }
        // A remembered row is kept under its id, with "64" for a 64-bit configuration.
        if (!root && chosen.FoldersShown()) {
            YXmlItem store;
            try {
                store.LoadFromFile(Y(chosen.Expand("{userdata}/DefaultPaths.xml")));
            } catch (const YException&) {
            }
            for (const gen::Row& row : d.rows) {
                if (!row.remembered || !chosen.Used(row.id))
                    continue;
                const std::string key = row.id + (chosen.X64() ? "64" : ""),
                                  other = row.id + (chosen.X64() ? "" : "64");
                const YXmlItem* path = store.FindSubItemByAttribute(Y("Path"), Y("id"), Y(key));
                if (path == nullptr || chosen.Place(installtest::S(path->text)) != chosen.Folder(row.id))
                    problems.push_back("the folder of " + row.id + " is not remembered as " + key);
                if (store.FindSubItemByAttribute(Y("Path"), Y("id"), Y(other)) != nullptr)
                    problems.push_back("the folder of " + row.id + " is remembered as " + other);
            }
        }
        // Nothing outside the chosen and system folders.
        const std::set<std::string> earlier(before.begin(), before.end());
        if (!problems.empty() && std::getenv("Y_GENERATED_VERBOSE") != nullptr) {
            std::string made = "installed:\n";
            for (const std::string& entry : installtest::Tree(box.Path()))
                if (earlier.count(entry) == 0)
                    made += "  " + entry + "\n";
            problems.push_back(made);
        }
        const auto within = [&](const std::string& full, bool ancestorsToo) {
            for (const std::vector<std::string>* folders : {&chosen.chosenFolders, &chosen.systemFolders})
                for (const std::string& folder : *folders)
                    if (Below(full, folder) || (ancestorsToo && Above(full, folder)))
                        return true;
            return Below(full, chosen.store) || full == chosen.store + ".lock" ||
                   Below(full, box.Path() + "/walk") || full == opened;
        };
        for (const std::string& entry : installtest::Tree(box.Path())) {
            const std::string full = box.Path() + "/" + entry;
            if (earlier.count(entry) == 0 && !within(full, true))
                problems.push_back(full + " lies outside the chosen and system folders");
        }

        // An update then, as the installation's user runs it.
        if (served != nullptr) {
            const std::vector<std::string> updated = Update(chosen, *served, expected);
            problems.insert(problems.end(), updated.begin(), updated.end());
        }

        // The uninstaller leaves what stays.
        if (chosen.mainFolder.empty() || !fs::exists(chosen.mainFolder + "/setup.state")) {
            problems.push_back("no setup.state in the main folder " + chosen.mainFolder);
            return problems;
        }
        {
            threadtest::FakeUninstallWindow uninstaller(chosen.mainFolder);
            YUninstallThread removal;
            removal.window = &uninstaller;
            threadtest::RunToFinish(removal);
            if (removal.GetErrors() != 0) {
                std::string left;
                bool deletedOnly = true;
                for (const YString& leftover : removal.GetLeftovers()) {
                    left += "\n  " + installtest::S(leftover);
                    const auto found = expected.files.find(installtest::S(leftover));
                    deletedOnly = deletedOnly && found != expected.files.end() && !found->second;
                }
                if (deletedOnly && !UninstallerPassesOverDeletedNames)
                    return problems;
                problems.push_back("the uninstaller had " + std::to_string(removal.GetErrors()) +
                                   " errors, leaving:" + left);
            }
        }
        for (const std::string& entry : installtest::Tree(box.Path())) {
            const std::string full = box.Path() + "/" + entry;
            if (earlier.count(entry) != 0 || full == chosen.mainFolder ||
                full == chosen.mainFolder + "/setup" || Above(full, chosen.mainFolder) ||
                Below(full, chosen.store) || full == chosen.store + ".lock" ||
                full == chosen.Expand("{userdata}/DefaultPaths.xml") || Below(full, box.Path() + "/walk") ||
                full == opened || (Below(full, chosen.menu) && fs::is_directory(full)))
                continue;
            bool stays = false;
            for (const std::string& folder : chosen.systemFolders)
                stays = stays || full == folder || Above(full, folder);
            for (const std::string& file : expected.kept)
                stays = stays || full == file || Above(full, file);
            if (!stays)
                problems.push_back(full + " stays after the uninstaller");
        }
        return problems;
    }

    // Installs the packed definition as a user and as root in each configuration offered.
    std::string Check(const gen::Definition& d, const std::string& folder);
    // Packs and checks the count of definitions from the seed.
    void Run(uint64_t seed, size_t count);

    // Whether the path, followed as written, reaches what the installation makes or what was there:
    // a ".." steps out of a folder only when that folder is there.
    static bool Resolves(const Model& model, const std::string& written, const Expected& expected)
    {
        std::string expanded = model.Expand(written);
        std::replace(expanded.begin(), expanded.end(), '\\', '/');
        // A folder the installation makes, one on the way to what it makes, or one there already.
        const auto isFolder = [&](const std::string& path) {
            return expected.folders.count(path) != 0 || IsFolderOf(path, expected) ||
                   std::any_of(expected.folders.begin(), expected.folders.end(),
                               [&](const std::string& folder) { return Above(path, folder); }) ||
                   fs::is_directory(path);
        };
        std::string path;
        size_t at = 1;
        while (at <= expanded.size()) {
            size_t slash = expanded.find('/', at);
            if (slash == std::string::npos)
                slash = expanded.size();
            const std::string part = expanded.substr(at, slash - at);
            at = slash + 1;
            if (part.empty() || part == ".")
                continue;
            if (part == "..") {
                if (!path.empty() && !isFolder(path))
                    return false;
                path = path.substr(0, path.rfind('/'));
                continue;
            }
            path += "/" + part;
        }
        // The installed setup program in the main folder is there to be started too.
        const auto found = expected.files.find(path);
        return (found != expected.files.end() && found->second) || isFolder(path) ||
               path == model.mainFolder + "/setup";
    }

    // Whether the installed file is one the system runs: written with an execute bit (the
    // installed setup program too) where programs may run.
    static bool IsProgram(const Model& model, const std::string& path, const Expected& expected)
    {
        struct statvfs mount = {};
        if (statvfs(path.c_str(), &mount) == 0 && (mount.f_flag & ST_NOEXEC) != 0)
            return false;
        return expected.programs.count(path) != 0 || path == model.mainFolder + "/setup";
    }

    // The words of a desktop entry's Exec value: the value's own escapes, then the quoting of
    // its arguments, and "%%" for "%".
    static std::vector<std::string> ExecWords(const std::string& value)
    {
        std::string line;
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] != '\\' || i + 1 == value.size()) {
                line += value[i];
                continue;
            }
            const char next = value[++i];
            line += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        }
        std::vector<std::string> words;
        std::string word;
        bool quoted = false, open = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '%' && i + 1 < line.size() && line[i + 1] == '%') {
                word += '%';
                ++i;
            } else if (quoted && c == '\\' && i + 1 < line.size()) {
                word += line[++i];
            } else if (c == '"') {
                quoted = !quoted;
                open = true;
            } else if (c == ' ' && !quoted) {
                if (open || !word.empty())
                    words.push_back(word);
                word.clear();
                open = false;
            } else {
                word += c;
            }
        }
        if (open || !word.empty())
            words.push_back(word);
        return words;
    }

    // The "cutoff" of the preset of the name, at any level of the preset file; empty without one.
    static std::string Cutoff(YXmlItem& item, const std::string& name)
    {
        for (YXmlItem* child : item.GetSubItems()) {
            if (installtest::S(child->name) == "preset" &&
                installtest::S(child->GetAttribute(Y("name"), YString())) == name)
                return installtest::S(child->GetAttribute(Y("cutoff"), YString()));
            const std::string found = Cutoff(*child, name);
            if (!found.empty())
                return found;
        }
        return "";
    }

    // Whether the path is a folder on the way to an expected file.
    static bool IsFolderOf(const std::string& path, const Expected& expected)
    {
        for (const auto& [file, content] : expected.files)
            if (content && Above(path, file))
                return true;
        return false;
    }
};

TEST_F(GeneratedDefinitions, TheInstallationDoesWhatThePackerAccepts)
{
    Run(Setting("Y_GENERATED_SEED", CiSeed), Setting("Y_GENERATED_COUNT", CiCount));
}

// Continuous integration draws a second seed from the commit, so that each commit tries new
// definitions; a failure names its seed, which the longer run repeats.
TEST_F(GeneratedDefinitions, TheInstallationDoesWhatThePackerAcceptsFromTheCommitsSeed)
{
    const uint64_t seed = Setting("Y_GENERATED_DRAWN_SEED", 0);
    if (seed == 0 || std::getenv("Y_GENERATED_SEED") != nullptr)
        GTEST_SKIP() << "no seed drawn from a commit, or a seed of its own given";
    Run(seed, DrawnCount);
}

void GeneratedDefinitions::Run(uint64_t seed, size_t count)
{
    if (installtest::YpackPath == nullptr)
        GTEST_SKIP() << "the build does not name the packer";
    // The definitions alone, written down for another packer to judge.
    const char* dump = std::getenv("Y_GENERATED_DUMP");
    size_t refused = 0, installed = 0;
    const std::regex namesLine("definition\\.xml:[0-9]+: ");
    for (size_t i = 0; i < count; ++i) {
        const gen::Definition d = gen::Generate(seed + i);
        if (dump != nullptr && *dump != 0) {
            Write(d, std::string(dump) + "/" + std::to_string(seed + i));
            continue;
        }
        std::string problems;
        const std::string folder = sandbox.Path() + "/pack" + std::to_string(i);
        const std::string said = Pack(d, folder);
        if (!said.empty()) {
            ++refused;
            if (std::getenv("Y_GENERATED_VERBOSE") != nullptr)
                std::printf("seed %llu refused: %s", static_cast<unsigned long long>(seed + i), said.c_str());
            if (!std::regex_search(said, namesLine))
                problems += "refused without a line: " + said;
        } else {
            ++installed;
            problems += Check(d, folder);
        }
        fs::remove_all(folder);
        if (!problems.empty())
            ADD_FAILURE() << "the definition of seed " << seed + i << ":\n" << problems << d.xml;
    }
    std::printf("generated definitions: seed %llu, count %zu: %zu refused by the packer, %zu installed\n",
                static_cast<unsigned long long>(seed), count, refused, installed);
}

std::string GeneratedDefinitions::Check(const gen::Definition& d, const std::string& folder)
{
    std::string problems;
    // A flag that is no number is the author's mistake.
    for (const gen::Group& g : d.groups)
        for (const std::string& flag : {g.requiredText, g.windowsText})
            if (!flag.empty() && !gen::IsNumber(flag))
                problems += "the flag \"" + flag + "\" packed\n";
    // The update, refused by its packer only for a folder that no installation takes.
    Served served;
    bool serving = false;
    if (d.update) {
        const std::string said = PackUpdate(*d.update, folder, served);
        const bool outside = std::any_of(d.update->groups.begin(), d.update->groups.end(),
                                         [](const gen::PackageGroup& group) { return group.outside; });
        serving = said.empty();
        if (!said.empty() && !outside)
            problems += "the update was refused: " + said + d.update->xml;
        else if (said.empty() && outside)
            problems += "an update into a folder no installation takes packed\n" + d.update->xml;
        else if (!said.empty() && !std::regex_search(said, std::regex("package\\.xml:[0-9]+: ")))
            problems += "the update was refused without a line: " + said;
    }
    std::vector<std::string> configurations;
    for (const gen::Configuration& c : d.configurations)
        if (!c.hidden)
            configurations.push_back(c.id);
    if (configurations.empty())
        configurations.push_back("");
    for (const bool root : {false, true}) {
        for (const std::string& configuration : configurations) {
            const std::vector<std::string> found =
                InstallAndRemove(d, folder + "/installer", root, configuration, serving ? &served : nullptr);
            for (const std::string& problem : found)
                problems += std::string(root ? "root" : "user") + ", configuration \"" + configuration +
                            "\": " + problem + "\n";
        }
    }
    return problems;
}

} // namespace
