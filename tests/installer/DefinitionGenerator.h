// Install definitions drawn at random from a seed over the whole grammar a product author writes:
// folder rows with defaults and alternatives, configurations (64-bit ones too), groups and copies
// with every flag (up to thirteen components), files and folders with every "op", programs, links
// with arguments, web and file addresses, steps on the start page and closing steps, paths in every
// form (each macro in either letter case, relative, "~", spaces, backslashes, "..", the
// installation's own names), older products to remove first, factory presets merged into the
// user's own, and signed update packages. Each definition comes with the product's files and with
// the model that says where the installation puts each file for a user and for all users.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace definitiongen {

// The same numbers on every system: the engine is fixed by the standard, the draws are our own,
// and two draws are never operands of one expression, whose order a compiler may choose.
class Draw
{
public:
    explicit Draw(uint64_t seed) : m_engine(seed) {}
    size_t Below(size_t count) { return count == 0 ? 0 : static_cast<size_t>(m_engine() % count); }
    bool Chance(int percent) { return static_cast<int>(m_engine() % 100) < percent; }
    template <class T> const T& Pick(const std::vector<T>& from) { return from[Below(from.size())]; }

private:
    std::mt19937_64 m_engine;
};

struct Row
{
    std::string id;
    std::vector<std::string> defaults; // the first, then the alternatives
    bool remembered = false;
    bool hidden = false;
};

struct Configuration
{
    std::string id;
    bool setup = true;
    bool hidden = false;
    bool x64 = false;
};

// A file or folder of a group's stored tree.
struct Item
{
    bool folder = false;
    std::string name;
    std::string op;
    bool program = false; // a file with an execute bit that the system runs
    std::string content;  // what is stored, when not the usual
    std::vector<Item> children;
};

struct Copy
{
    std::string destination;
    std::string name; // empty: goes with its group's box
    bool required = false;
    bool hidden = false;
    bool createPath = true;
    bool flat = false;
    std::optional<std::string> configurations;
    std::string extensionFrom, extensionTo; // empty: none
};

struct Group
{
    std::string name;
    std::string destination;
    std::string src;
    bool required = false;
    bool hidden = false;
    // The flags as written: a number, or an author's mistake.
    std::string requiredText, windowsText;
    bool createPath = true;
    bool rewritable = true;
    bool uninstall = true;
    bool flat = false;
    std::optional<std::string> configurations;
    std::vector<Item> items;
    std::vector<Copy> copies;
};

struct Link
{
    std::vector<std::string> folders; // menu folders on the way
    std::string name;
    std::string destination; // empty with a preset
    std::string preset;
    std::string arguments; // as written: none unless drawn
    bool desktop = false;
};

struct Step
{
    std::string destination;
    std::string text;
    bool enabled = true;
    bool wait = false;
    bool installed = false; // names what the installation makes
};

// A step on the start page that names what the installation makes, which nothing has installed
// yet when the start page passes: the packer refuses it. A switch, so that a shape can be left out
// while the product is mended.
constexpr bool StartStepsOnInstalledFiles = true;

// A group of an update package, which goes into the installation's group of its folder.
struct PackageGroup
{
    std::string destination;
    std::string src;
    std::vector<Item> items; // files only
    bool outside = false;    // a folder no installation takes
    bool rewritable = true;
};

// An update that the update manager installs: its definition and files.
struct Package
{
    std::vector<PackageGroup> groups;
    std::map<std::string, std::string> files;
    std::string xml;
};

// A package's folder that no installation takes, whatever folders its user chose (a hidden folder
// of the home, a system folder itself, a climb above a macro's folder): the packer refuses it.
constexpr bool UpdatesOutsideTheInstallation = true;
// Components left out of an installation (or not installed here), or groups of one folder of which
// the first is not the one the update should take, that an update then meets: the update writes
// none of the left-out ones' files, and all of the chosen ones'.
constexpr bool UpdatesOverLeftOutComponents = true;

// An update into the folder of a "createpath"="0" group that nothing made: the update makes it,
// and the uninstaller removes it with the update's files.
constexpr bool UpdatesIntoFoldersNotMade = true;
// An update of factory presets where the user had no preset file of their own: the uninstaller
// leaves nothing of the update's merge.
constexpr bool UpdatesOfPresets = true;

// A group or copy without "createpath" at a name the installation keeps in its folder
// (`{destination}/setup`): the packer refuses it.
constexpr bool GroupsAtKeptNames = true;

// The times of a product that takes an update, and of its update.
constexpr const char* ProductTime = "2026-01-01 12:00:00";
constexpr const char* UpdateTime = "2026-03-01 12:00:00";

// An older product that the wizard offers to remove first, installed or not.
struct Earlier
{
    std::string name;
    bool installed = false;
};

struct Definition
{
    uint64_t seed = 0;
    std::string product;
    bool licence = false;
    bool introduction = false;
    std::vector<Row> rows;
    std::vector<Configuration> configurations;
    std::vector<Group> groups;
    std::vector<Link> links;
    std::vector<Step> steps;
    std::vector<Step> startSteps; // on the introduction page
    std::optional<Package> update;
    std::set<std::string> leftOut; // components the user leaves out
    std::vector<Earlier> earlier;
    // Folders, written with macros, that are there before the installation.
    std::vector<std::string> existing;
    // Preset files of the user's own there before, written with macros, and their content.
    std::map<std::string, std::string> userPresets;
    // The product's files below the packed folder, by relative path, and those with an execute bit.
    std::map<std::string, std::string> files;
    std::set<std::string> programs;
    std::string xml;
};

// What a file's content is: its place in the packed folder, so a file found elsewhere says where
// it came from; a program is a script that does nothing else.
inline std::string Content(const std::string& source, bool program = false)
{
    return (program ? "#!/bin/sh\n# " : "") + std::string("stored ") + source + "\n";
}

namespace detail {

inline bool KeptNameWaits(const std::string& destination)
{
    if (GroupsAtKeptNames)
        return false;
    for (const char* kept : {"/setup", "/setup.state", "/setup.lock", "/setup/"})
        if (destination.size() >= std::strlen(kept) &&
            destination.compare(destination.size() - std::strlen(kept), std::string::npos, kept) == 0)
            return true;
    return false;
}

inline std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

inline std::string Attribute(const std::string& name, const std::string& value)
{
    return " " + name + "=\"" + Escape(value) + "\"";
}

// A macro in one of the letter cases an author writes.
inline std::string Macro(Draw& draw, const std::string& name)
{
    std::string written = name;
    if (draw.Chance(15)) {
        std::transform(written.begin(), written.end(), written.begin(),
                       [](char c) { return std::toupper(c); });
    } else if (draw.Chance(15) && !written.empty()) {
        written[0] = static_cast<char>(std::toupper(written[0]));
    }
    return "{" + written + "}";
}

inline const std::vector<std::string>& SystemMacros()
{
    static const std::vector<std::string> macros = {
        "data",      "userdata",      "user",    "documents", "userdocuments", "programfiles", "components",
        "startmenu", "userstartmenu", "desktop", "system",    "fonts",         "temp"};
    return macros;
}

// The tail of a path below a folder, in the forms authors write.
inline std::string Tail(Draw& draw, const std::string& name)
{
    static const std::vector<std::string> forms = {
        "/NAME",     "/NAME",       "/NAME",  "/NAME Extra", "/sub/NAME", "/NAME/../NAME Two",
        "/NAME/./x", "\\NAME",      "/setup", "/NAME/setup", "/NAME/",    "//NAME",
        "/.NAME",    "/NAME/bin/.."};
    std::string tail = draw.Pick(forms);
    for (size_t at = tail.find("NAME"); at != std::string::npos; at = tail.find("NAME", at + name.size()))
        tail.replace(at, 4, name);
    return tail;
}

// A folder row's default: nearly always a product folder below a system folder.
inline std::string RowDefault(Draw& draw, const std::string& name, bool main)
{
    const size_t form = draw.Below(100);
    if (form < 60) {
        static const std::vector<std::string> mains = {"programfiles", "programfiles", "programfiles",
                                                       "components",   "data",         "userdata",
                                                       "documents",    "user",         "temp"};
        static const std::vector<std::string> seconds = {"documents",    "userdocuments", "data", "userdata",
                                                         "programfiles", "temp",          "user"};
        const std::string folder = Macro(draw, draw.Pick(main ? mains : seconds));
        return folder + Tail(draw, name);
    }
    if (form < 88)
        return Macro(draw, "programfiles") + "/" + name + "/" + name;
    static const std::vector<std::string> odd = {"NAME",
                                                 "~/NAME",
                                                 "$HOME/NAME",
                                                 " {programfiles}/NAME",
                                                 "{programfiles}",
                                                 "{programfiles}/..",
                                                 "{user}/.NAME",
                                                 "{user}/.local/bin",
                                                 "{desktop}",
                                                 "{system}/NAME",
                                                 "{fonts}/NAME",
                                                 "{startmenu}/NAME",
                                                 "{destination}/NAME",
                                                 "{nosuchfolder}/NAME",
                                                 "/NAME"};
    std::string text = draw.Pick(odd);
    for (size_t at = text.find("NAME"); at != std::string::npos; at = text.find("NAME", at + name.size()))
        text.replace(at, 4, name);
    return text;
}

// A group's or copy's folder: a row's macro or a system macro with a tail, or an odd form.
inline std::string Destination(Draw& draw, const std::vector<Row>& rows, const std::string& name)
{
    const size_t form = draw.Below(100);
    const std::string row = rows.empty() ? "destination" : draw.Pick(rows).id;
    if (form < 35)
        return Macro(draw, row);
    if (form < 70) {
        const std::string folder = Macro(draw, row);
        return folder + Tail(draw, name);
    }
    if (form < 90) {
        const std::string folder = Macro(draw, draw.Pick(SystemMacros()));
        return folder + Tail(draw, name);
    }
    static const std::vector<std::string> odd = {
        "~/NAME",   "$HOME/NAME",    " {ROW}/NAME", "{ROW}\\bin",        "NAME",
        "{ROW}/..", "{ROW}/../NAME", "{ROW}/setup", "{ROW}/setup.state", "{ROW}/bin/..",
        "{user}",   "{desktop}",     "{ROW}/NAME/", "{nosuchfolder}",    "{ROW}/ NAME"};
    std::string text = draw.Pick(odd);
    for (size_t at = text.find("NAME"); at != std::string::npos; at = text.find("NAME", at + name.size()))
        text.replace(at, 4, name);
    for (size_t at = text.find("ROW"); at != std::string::npos; at = text.find("ROW", at + row.size()))
        text.replace(at, 3, row);
    return text;
}

inline std::string FileName(Draw& draw, const std::string& stem)
{
    static const std::vector<std::string> forms = {
        "STEM.txt", "STEM.txt", "STEM",     "STEM data.bin", "STEM.cfg", "setup", "setup.lock", "setup.state",
        "STEM.txt", "STEM",     "STEM.txt", "STEM.dat",      "STEM.txt", "STEM",  "STEM.so",    "STEM.txt"};
    std::string name = draw.Pick(forms);
    const size_t at = name.find("STEM");
    if (at != std::string::npos)
        name.replace(at, 4, stem);
    return name;
}

inline std::string FileOp(Draw& draw)
{
    const size_t op = draw.Below(100);
    return op < 55 ? "create" : op < 80 ? "update" : op < 92 ? "delete" : "leave";
}

inline void Items(Draw& draw, std::vector<Item>& items, const std::string& stem, int depth)
{
    const size_t count = 1 + draw.Below(3);
    // A file and a folder of one name cannot both be stored.
    std::set<std::string> files, folders;
    for (size_t i = 0; i < count; ++i) {
        const std::string own = stem + char('a' + i);
        Item item;
        if (depth < 2 && draw.Chance(25)) {
            item.folder = true;
            static const std::vector<std::string> names = {"bin",   "doc",   "lib.d",
                                                           "share", "setup", "With Space"};
            item.name = draw.Pick(names);
            item.name += draw.Chance(50) ? "" : own;
            if (files.count(item.name) != 0)
                item.name += own;
            folders.insert(item.name);
            const size_t op = draw.Below(100);
            item.op = op < 60 ? "create" : op < 75 ? "update" : op < 90 ? "walk" : "delete";
            Items(draw, item.children, own, depth + 1);
            if (item.op == "delete") {
                // A folder that goes holds only what goes with it.
                for (Item& child : item.children) {
                    child.folder = false;
                    child.children.clear();
                    child.op = "delete";
                }
            }
        } else {
            item.name = FileName(draw, own);
            if (folders.count(item.name) != 0)
                item.name += own;
            files.insert(item.name);
            item.op = FileOp(draw);
            item.program = draw.Chance(15);
        }
        items.push_back(item);
    }
}

inline void StoredFiles(const std::vector<Item>& items, const std::string& folder, Definition& d)
{
    for (const Item& item : items) {
        const std::string path = folder + "/" + item.name;
        if (item.folder) {
            StoredFiles(item.children, path, d);
        } else if (item.op == "create" || item.op == "update") {
            d.files[path] = item.content.empty() ? Content(path, item.program) : item.content;
            if (item.program)
                d.programs.insert(path);
        }
    }
}

inline void WriteItems(const std::vector<Item>& items, const std::string& indent, std::string& xml)
{
    for (const Item& item : items) {
        if (item.folder) {
            xml += indent + "<dir" + Attribute("name", item.name) + Attribute("op", item.op) + ">\n";
            WriteItems(item.children, indent + "  ", xml);
            xml += indent + "</dir>\n";
        } else {
            xml += indent + "<file" + Attribute("name", item.name) + Attribute("op", item.op) + "/>\n";
        }
    }
}

// A path of an installed file as the definition names it, for links and steps.
inline void InstalledPaths(const std::vector<Item>& items, const std::string& folder,
                           std::vector<std::string>& paths)
{
    for (const Item& item : items) {
        const std::string path = folder + "/" + item.name;
        if (item.folder) {
            if (item.op != "delete")
                paths.push_back(path);
            InstalledPaths(item.children, path, paths);
        } else if (item.op == "create" || item.op == "update") {
            paths.push_back(path);
        }
    }
}

inline std::string Configurations(Draw& draw, const std::vector<Configuration>& configurations)
{
    std::string list;
    for (const Configuration& configuration : configurations) {
        if (draw.Chance(50))
            list += (list.empty() ? "" : ",") + configuration.id;
    }
    if (draw.Chance(3))
        list += (list.empty() ? "" : ",") + std::string("unknown");
    return list;
}

inline std::string Flag(Draw& draw, bool on)
{
    if (!draw.Chance(5))
        return on ? "1" : "0";
    static const std::vector<std::string> odd = {"yes", " 0", "2", "false", "-1", ""};
    return draw.Pick(odd);
}

} // namespace detail

// Whether a flag's text is a number, as every flag must be.
inline bool IsNumber(const std::string& text)
{
    size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    if (at == text.size())
        return false;
    for (; at < text.size(); ++at)
        if (text[at] < '0' || text[at] > '9')
            return false;
    return true;
}

// A flag's value: absent or no number gives the default.
inline bool IsOn(const std::string& text, bool fallback)
{
    return IsNumber(text) ? std::stol(text) != 0 : fallback;
}

// One definition from its seed.
inline Definition Generate(uint64_t seed)
{
    using namespace detail;
    Draw draw(seed);
    Definition d;
    d.seed = seed;
    static const std::vector<std::string> products = {"Fennel", "Quill Notes", "Brassica", "Tarn Tools",
                                                      "Moss Synth"};
    d.product = draw.Pick(products) + " " + std::to_string(seed % 1000);
    d.licence = draw.Chance(30);
    d.introduction = draw.Chance(40);

    // Rows: the main one, then up to two more.
    // A definition without rows is an update manager's package, which no wizard installs.
    const size_t rowCount = 1 + draw.Below(3);
    static const std::vector<std::string> mainIds = {"destination", "destination", "destination", "main",
                                                     "app"};
    static const std::vector<std::string> otherIds = {"banks", "extras", "samples", "sounds", "shared"};
    for (size_t r = 0; r < rowCount; ++r) {
        Row row;
        row.id = r == 0 ? draw.Pick(mainIds) : otherIds[(r + draw.Below(2)) % otherIds.size()];
        if (r > 0 && row.id == d.rows[0].id)
            row.id += "2";
        if (std::any_of(d.rows.begin(), d.rows.end(), [&](const Row& other) { return other.id == row.id; }))
            row.id += "3";
        const std::string name = d.product + (r == 0 ? "" : " " + row.id);
        row.defaults.push_back(RowDefault(draw, name, r == 0));
        const size_t alternatives = draw.Chance(30) ? 1 + draw.Below(2) : 0;
        for (size_t a = 0; a < alternatives; ++a) {
            if (draw.Chance(50)) {
                // An alternative that is there before the installation.
                const std::string there = Macro(draw, r == 0 ? "user" : "documents") + "/Existing " +
                                          std::to_string(r) + std::to_string(a);
                row.defaults.push_back(there);
                d.existing.push_back(there);
            } else {
                row.defaults.push_back(RowDefault(draw, name + " Alt", r == 0));
            }
        }
        row.remembered = draw.Chance(40);
        row.hidden = draw.Chance(2);
        d.rows.push_back(row);
    }

    // A product of many components (an SDK, a font family) lists them on the components page
    // instead of showing boxes; each starts checked, as the walk leaves them.
    const bool many = draw.Chance(8);
    // Configurations: none, or two to three of which the first is offered.
    if (!many && draw.Chance(45)) {
        static const std::vector<std::string> ids = {"full", "minimal", "custom"};
        const size_t count = 2 + draw.Below(2);
        for (size_t c = 0; c < count; ++c) {
            Configuration configuration;
            configuration.id = ids[c];
            configuration.setup = c == 0 || !draw.Chance(40);
            configuration.hidden = c > 0 && draw.Chance(15);
            configuration.x64 = draw.Chance(25);
            d.configurations.push_back(configuration);
        }
    }

    // Groups; a name used again joins the earlier component.
    static const std::vector<std::string> names = {
        "Program",  "Documentation", "Samples", "Plug-ins",  "Fonts",         "Headers",     "Libraries",
        "Examples", "Tools",         "Themes",  "Templates", "Debug symbols", "Translations"};
    const size_t groupCount = many ? 9 + draw.Below(5) : 1 + draw.Below(4);
    for (size_t g = 0; g < groupCount; ++g) {
        Group group;
        if (g >= 4) {
            // The further components of many: one plain folder each in the main folder.
            group.name = names[g];
            group.src = "g" + std::to_string(g);
            group.destination = Macro(draw, d.rows[0].id) + "/" + group.name;
            Items(draw, group.items, "g" + std::to_string(g), 1);
            StoredFiles(group.items, group.src, d);
            d.groups.push_back(group);
            continue;
        }
        group.name = g > 0 && draw.Chance(15) ? d.groups[draw.Below(g)].name : names[g];
        group.src = "g" + std::to_string(g);
        const auto earlier = std::find_if(d.groups.begin(), d.groups.end(),
                                          [&](const Group& other) { return other.name == group.name; });
        // Plug-ins of several components often share one folder.
        group.destination = g > 0 && draw.Chance(12) ? d.groups[draw.Below(g)].destination
                                                     : Destination(draw, d.rows, group.name);
        if (earlier != d.groups.end()) {
            group.requiredText = earlier->requiredText;
            group.windowsText = earlier->windowsText;
            group.configurations = earlier->configurations;
        } else {
            group.requiredText = draw.Chance(30) ? Flag(draw, true) : "";
            group.windowsText = draw.Chance(10) ? Flag(draw, false) : "";
            if (!many && draw.Chance(35))
                group.configurations = Configurations(draw, d.configurations);
        }
        group.required = IsOn(group.requiredText, false);
        group.hidden = !IsOn(group.windowsText, true);
        group.createPath = !draw.Chance(20) || KeptNameWaits(group.destination);
        group.rewritable = !draw.Chance(15);
        group.uninstall = !draw.Chance(10);
        group.flat = draw.Chance(15);
        Items(draw, group.items, "g" + std::to_string(g), 0);
        if (draw.Chance(25)) {
            Copy copy;
            copy.destination = Destination(draw, d.rows, group.name + " Copy");
            if (draw.Chance(50))
                copy.name = group.name + " copy";
            copy.required = draw.Chance(15);
            copy.hidden = draw.Chance(10);
            copy.createPath = !draw.Chance(20) || KeptNameWaits(copy.destination);
            copy.flat = draw.Chance(15);
            if (!many && !copy.name.empty() && draw.Chance(30))
                copy.configurations = Configurations(draw, d.configurations);
            if (draw.Chance(50)) {
                copy.extensionFrom = "txt";
                copy.extensionTo = draw.Chance(80) ? "md" : "state";
            }
            group.copies.push_back(copy);
        }
        StoredFiles(group.items, group.src, d);
        d.groups.push_back(group);
    }

    // What links and steps may name: the groups' files and folders as the definition writes them.
    std::vector<std::string> targets;
    for (const Group& group : d.groups) {
        InstalledPaths(group.items, group.destination, targets);
        for (const Copy& copy : group.copies)
            InstalledPaths(group.items, copy.destination, targets);
        targets.push_back(group.destination);
    }
    const auto target = [&]() -> std::string {
        const size_t form = draw.Below(100);
        if (form < 65 && !targets.empty())
            return draw.Pick(targets);
        if (form < 75)
            return "http://127.0.0.1:9/" + std::to_string(seed % 97);
        if (form < 80)
            return "https://127.0.0.1:9/help";
        if (form < 88 && !targets.empty())
            return "file://" + draw.Pick(targets);
        if (form < 94)
            return Macro(draw, d.rows.empty() ? "destination" : d.rows[0].id) + "/missing.txt";
        static const std::vector<std::string> odd = {
            "readme.txt", "~/readme.txt", "{destination}\\readme.txt", " {destination}/readme.txt"};
        return draw.Pick(odd);
    };
    const size_t linkCount = draw.Below(4);
    static const std::vector<std::string> linkNames = {"Read me",  "Start",  "Help",
                                                       "Web site", "Folder", "Tool"};
    for (size_t l = 0; l < linkCount; ++l) {
        Link link;
        link.name = linkNames[l];
        if (draw.Chance(60))
            link.folders.push_back(d.product);
        if (!link.folders.empty() && draw.Chance(20))
            link.folders.push_back("More");
        if (draw.Chance(15)) {
            link.preset = draw.Chance(70) ? "uninstall" : "update";
        } else {
            link.destination = target();
            // Arguments are cut at each space and passed as written, to a program only.
            static const std::vector<std::string> arguments = {
                "--bank 3",        "-v",           "--open  two ", "\"a b\"", "{destination}/x",
                "--name=Fennel's", "100% $HOME \\"};
            if (draw.Chance(35))
                link.arguments = draw.Pick(arguments);
        }
        link.desktop = draw.Chance(20);
        d.links.push_back(link);
    }
    const size_t stepCount = draw.Chance(40) ? 1 + draw.Below(2) : 0;
    for (size_t s = 0; s < stepCount; ++s) {
        Step step;
        step.destination = target();
        step.text = draw.Chance(60) ? "Open " + std::to_string(s) : "";
        step.enabled = !draw.Chance(15);
        step.wait = draw.Chance(30);
        d.steps.push_back(step);
    }

    // A step on the start page opens a web page or a folder that is there before the installation.
    if (d.introduction && draw.Chance(25)) {
        Step step;
        const size_t form = draw.Below(100);
        if (form < 25 && StartStepsOnInstalledFiles && !targets.empty()) {
            step.destination = draw.Pick(targets);
            step.installed = true;
        } else if (form < 60 && !d.existing.empty()) {
            step.destination = draw.Pick(d.existing);
        } else {
            step.destination = "http://127.0.0.1:9/start" + std::to_string(seed % 89);
        }
        step.wait = draw.Chance(30);
        d.startSteps.push_back(step);
    }

    // Factory presets, merged into a preset file the user has there already.
    if (draw.Chance(15)) {
        Group group;
        group.name = "Presets";
        group.src = "g" + std::to_string(d.groups.size());
        group.rewritable = false;
        const std::string stem = d.product.substr(0, d.product.find(' '));
        group.destination = draw.Chance(50) ? Macro(draw, "documents") + "/" + d.product + " Presets"
                                            : Macro(draw, d.rows[0].id) + "/presets";
        Item item;
        item.name = stem + "presets.xml";
        item.op = "create";
        item.content = "<" + stem +
                       "presets>\n  <preset name=\"Warm\" cutoff=\"0.4\"/>\n  <Directory Name=\"Basses\">"
                       "<preset name=\"Deep\" cutoff=\"0.1\"/></Directory>\n</" +
                       stem + "presets>\n";
        group.items.push_back(item);
        if (draw.Chance(60))
            d.userPresets[group.destination + "/" + item.name] =
                "<" + stem + "presets><preset name=\"Mine\" cutoff=\"0.9\"/>" +
                (draw.Chance(40) ? "<preset name=\"warm\" cutoff=\"0.8\"/>" : "") + "</" + stem +
                "presets>\n";
        StoredFiles(group.items, group.src, d);
        d.groups.push_back(group);
    }

    // Older products to remove first.
    if (draw.Chance(15)) {
        const std::vector<std::string> names = {d.product + " Legacy", d.product + " Lite",
                                                "Not Here " + std::to_string(seed % 10)};
        const size_t count = 1 + draw.Below(2);
        for (size_t e = 0; e < count; ++e)
            d.earlier.push_back({names[(e + draw.Below(2)) % names.size()], draw.Chance(60)});
        if (d.earlier.size() == 2 && d.earlier[0].name == d.earlier[1].name)
            d.earlier.pop_back();
    }

    // An update of the product: into the folders of plain groups, or new ones in the main folder.
    // A group not installed here ("windows"="0"), or not by a configuration that skips the
    // components page, is left out as a component is.
    const bool notAll =
        std::any_of(d.groups.begin(), d.groups.end(), [](const Group& group) { return group.hidden; }) ||
        std::any_of(d.configurations.begin(), d.configurations.end(),
                    [](const Configuration& configuration) { return !configuration.setup; });
    if (draw.Chance(30) && (UpdatesOverLeftOutComponents || !notAll)) {
        Package package;
        std::vector<const Group*> plain;
        for (const Group& group : d.groups) {
            // The first group of its folder as written: the update manager matches that one.
            const bool first = &*std::find_if(d.groups.begin(), d.groups.end(), [&](const Group& other) {
                return other.destination == group.destination;
            }) == &group;
            if (group.rewritable && group.uninstall && group.copies.empty() && !group.flat &&
                (group.createPath || UpdatesIntoFoldersNotMade) && (first || UpdatesOverLeftOutComponents))
                plain.push_back(&group);
        }
        const size_t count = 1 + draw.Below(2);
        std::set<std::string> taken; // the installed files' names the package writes
        for (size_t p = 0; p < count; ++p) {
            PackageGroup group;
            group.src = "p" + std::to_string(p);
            const Group* into = nullptr;
            const size_t form = draw.Below(100);
            if (form < 55 && !plain.empty()) {
                into = draw.Pick(plain);
                group.destination = into->destination;
                // A group not installed here may have a folder that is no full path ("~/x"), which
                // the packer refuses in a package.
                group.outside = group.destination.rfind('{', 0) != 0 && group.destination.rfind('/', 0) != 0;
                // A group's folder that climbs above its macro's takes no update all the same.
                if (group.destination.rfind('{', 0) == 0) {
                    std::string rest = group.destination.substr(group.destination.find('}') + 1);
                    std::replace(rest.begin(), rest.end(), '\\', '/');
                    int depth = 0;
                    for (size_t at = 0; at <= rest.size() && !group.outside;) {
                        const size_t slash = std::min(rest.find('/', at), rest.size());
                        const std::string part = rest.substr(at, slash - at);
                        at = slash + 1;
                        if (!part.empty() && part != ".")
                            depth += part == ".." ? -1 : 1;
                        group.outside = depth < 0;
                    }
                }
            } else if (form < 85 || !UpdatesOutsideTheInstallation) {
                group.destination = Macro(draw, d.rows[0].id) + "/Update " + std::to_string(p);
            } else {
                static const std::vector<std::string> odd = {"{user}/.ssh", "/etc/quire", "{fonts}",
                                                             "{ROW}/../../..", "{ROW}/plugins/../.."};
                group.destination = draw.Pick(odd);
                const size_t at = group.destination.find("ROW");
                if (at != std::string::npos)
                    group.destination.replace(at, 3, d.rows[0].id);
                // A full path that an installation may have chosen is the update manager's to judge.
                group.outside = group.destination != "/etc/quire";
            }
            std::vector<std::string> names;
            if (into != nullptr)
                for (const Item& item : into->items)
                    if (!item.folder && (item.op == "create" || item.op == "update"))
                        names.push_back(item.name);
            const size_t files = 1 + draw.Below(3);
            for (size_t i = 0; i < files; ++i) {
                Item item;
                item.op = draw.Chance(50) ? "update" : "create";
                item.name = !names.empty() && draw.Chance(50)
                                ? draw.Pick(names)
                                : "u" + std::to_string(p) + char('a' + i) + ".txt";
                // A file is placed once: two groups of a package do not write one. The installation's
                // own names, which a group not installed here may hold in the main folder, a package
                // may not write there: the packer refuses them.
                if (std::any_of(group.items.begin(), group.items.end(),
                                [&](const Item& other) { return other.name == item.name; }) ||
                    (into != nullptr && !taken.insert(item.name).second) || item.name.rfind("setup", 0) == 0)
                    continue;
                package.files[group.src + "/" + item.name] = Content(group.src + "/" + item.name);
                group.items.push_back(item);
            }
            package.groups.push_back(group);
        }
        // An update of the factory presets merges as the installation did.
        const auto presets = std::find_if(d.groups.begin(), d.groups.end(),
                                          [](const Group& group) { return group.name == "Presets"; });
        if (UpdatesOfPresets && presets != d.groups.end() && draw.Chance(50)) {
            PackageGroup group;
            group.src = "p" + std::to_string(package.groups.size());
            group.destination = presets->destination;
            group.rewritable = false;
            Item item = presets->items[0];
            item.op = "update";
            item.content = item.content.substr(0, item.content.find('\n') + 1) +
                           "  <preset name=\"Bright\" cutoff=\"0.7\"/>\n" +
                           item.content.substr(item.content.find('\n') + 1);
            package.files[group.src + "/" + item.name] = item.content;
            group.items.push_back(item);
            package.groups.push_back(group);
        }
        package.xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<install" +
                      Attribute("name", d.product + " update") + ">\n  <updateinformation" +
                      Attribute("name", d.product + " 1.1") + Attribute("time", UpdateTime) +
                      ">A fix.</updateinformation>\n";
        for (const PackageGroup& group : package.groups) {
            package.xml += "  <files" + Attribute("destination", group.destination) +
                           Attribute("src", group.src) +
                           (group.rewritable ? "" : Attribute("rewritable", "0")) + ">\n";
            WriteItems(group.items, "    ", package.xml);
            package.xml += "  </files>\n";
        }
        package.xml += "</install>\n";
        d.update = package;
        // The update meets an installation made with some components left out.
        if (UpdatesOverLeftOutComponents && !many && d.configurations.empty())
            for (const Group& group : d.groups)
                if (draw.Chance(35))
                    d.leftOut.insert(group.name);
    }

    // The document, one element a line so that a refusal's line names one element.
    std::string& xml = d.xml;
    xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    xml += "<install" + Attribute("name", d.product);
    // Its update server is the default one, which the test names.
    if (d.update)
        xml += Attribute("id", "generated" + std::to_string(seed)) + Attribute("time", ProductTime);
    xml += ">\n";
    if (d.introduction) {
        xml += "  <onstart>\n    <info type=\"introduction\"/>\n";
        for (const Step& step : d.startSteps)
            xml += "    <execute" + Attribute("destination", step.destination) +
                   (step.wait ? Attribute("wait", "1") : "") + "/>\n";
        xml += "  </onstart>\n";
    }
    if (d.licence) {
        xml += "  <licence name=\"licence.txt\"/>\n";
        d.files["licence.txt"] = "The licence.\n";
    }
    for (const Earlier& earlier : d.earlier)
        xml += "  <uninstall>" + Escape(earlier.name) + "</uninstall>\n";
    for (const Configuration& configuration : d.configurations) {
        xml += "  <configuration" + Attribute("id", configuration.id) + Attribute("name", configuration.id);
        if (!configuration.setup)
            xml += Attribute("setup", "0");
        if (configuration.hidden)
            xml += Attribute("windows", "0");
        if (configuration.x64)
            xml += Attribute("x64", "1");
        xml += ">The " + configuration.id + " set.</configuration>\n";
    }
    for (const Group& group : d.groups) {
        xml += "  <files" + Attribute("name", group.name) + Attribute("destination", group.destination) +
               Attribute("src", group.src);
        if (!group.requiredText.empty())
            xml += Attribute("required", group.requiredText);
        if (!group.windowsText.empty())
            xml += Attribute("windows", group.windowsText);
        if (!group.createPath)
            xml += Attribute("createpath", "0");
        if (!group.rewritable)
            xml += Attribute("rewritable", "0");
        if (!group.uninstall)
            xml += Attribute("uninstall", "0");
        if (group.flat)
            xml += Attribute("ignoresubdirs", "1");
        if (group.configurations)
            xml += Attribute("configurations", *group.configurations);
        xml += ">\n";
        WriteItems(group.items, "    ", xml);
        for (const Copy& copy : group.copies) {
            xml += "    <copy" + Attribute("destination", copy.destination);
            if (!copy.name.empty())
                xml += Attribute("name", copy.name);
            if (copy.required)
                xml += Attribute("required", "1");
            if (copy.hidden)
                xml += Attribute("windows", "0");
            if (!copy.createPath)
                xml += Attribute("createpath", "0");
            if (copy.flat)
                xml += Attribute("ignoresubdirs", "1");
            if (copy.configurations)
                xml += Attribute("configurations", *copy.configurations);
            if (copy.extensionFrom.empty()) {
                xml += "/>\n";
            } else {
                xml += ">\n      <extension" + Attribute("src", copy.extensionFrom) +
                       Attribute("dst", copy.extensionTo) + "/>\n    </copy>\n";
            }
        }
        xml += "  </files>\n";
    }
    for (const Row& row : d.rows) {
        xml += "  <directory" + Attribute("id", row.id) + Attribute("name", row.id + " folder") +
               Attribute("default", row.defaults[0]);
        if (row.remembered)
            xml += Attribute("StoreSystemDefaults", "1");
        if (row.hidden)
            xml += Attribute("windows", "0");
        if (row.defaults.size() == 1) {
            xml += ">Where " + row.id + " goes.</directory>\n";
        } else {
            xml += ">Where " + row.id + " goes.\n";
            for (size_t a = 1; a < row.defaults.size(); ++a)
                xml += "    <default>" + Escape(row.defaults[a]) + "</default>\n";
            xml += "  </directory>\n";
        }
    }
    // Links grouped by their menu folders, in the order drawn.
    std::string opened;
    for (const Link& link : d.links) {
        std::string element = "<shortcut" + Attribute("name", link.name);
        if (!link.preset.empty())
            element += Attribute("preset", link.preset);
        else
            element += Attribute("destination", link.destination);
        if (!link.arguments.empty())
            element += Attribute("arguments", link.arguments);
        if (link.desktop)
            element += Attribute("desktop", "1");
        element += "/>";
        std::string open, close;
        for (const std::string& folder : link.folders) {
            open += "<shortcutdirectory" + Attribute("name", folder) + ">";
            close = "</shortcutdirectory>" + close;
        }
        xml += "  " + open + "\n    " + element + "\n  " + close + "\n";
    }
    xml += "  <onsuccess>\n    <info type=\"success\"/>\n";
    for (const Step& step : d.steps) {
        xml += "    <execute" + Attribute("destination", step.destination);
        if (!step.enabled)
            xml += Attribute("enabled", "0");
        if (step.wait)
            xml += Attribute("wait", "1");
        xml += step.text.empty() ? "/>\n" : ">" + Escape(step.text) + "</execute>\n";
    }
    xml += "  </onsuccess>\n  <onerror><info type=\"error\"/></onerror>\n</install>\n";
    return d;
}

} // namespace definitiongen
