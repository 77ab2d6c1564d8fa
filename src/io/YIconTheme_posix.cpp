// Icon lookup in the freedesktop icon themes: the user's theme (the toolkit's settings, else the
// "default" theme) with the themes it inherits, then "hicolor". A file's icon name comes from its
// MIME type, found through the shared MIME database's name patterns. Only PNG icons are taken.
#include "io/YIconTheme.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "io/YStdFileStream.h"

namespace {

// Guards against a theme file that inherits in circles or without end.
constexpr size_t MaxThemes = 16;

// An unset variable and an empty one look the same to callers, which then use their defaults.
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Trims blanks and tabs around each part, and a CR at its end, and drops empty parts: "a, b,,c "
// split at ',' gives "a", "b" and "c".
std::vector<std::string> SplitList(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // When no separator is left, end is the text's size and start becomes one more, which ends the
    // loop.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string part = text.substr(start, end - start);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t' || part.back() == '\r')) {
            part.pop_back();
        }
        while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) {
            part.erase(part.begin());
        }
        if (!part.empty()) {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

std::string WithoutTrailingSlash(std::string path)
{
    // The size test keeps the root "/" from becoming an empty path.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info;
    // stat follows symbolic links, so an icon that is a link to a file counts; a dangling link
    // does not.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Lower(std::string text)
{
    for (char& c : text) {
        // tolower is undefined for negative values, hence the unsigned cast. Each byte maps to one
        // byte, so offsets into the text stay valid in the result.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The data folders of the XDG base-directory rules, the user's first.
std::vector<std::string> DataFolders()
{
    std::vector<std::string> folders;
    const std::string home = Environment("HOME");
    std::string user = Environment("XDG_DATA_HOME");
    // Without XDG_DATA_HOME and HOME there is no user folder, and only the shared ones are
    // returned.
    if (user.empty() && !home.empty()) {
        user = home + "/.local/share";
    }
    if (!user.empty()) {
        folders.push_back(WithoutTrailingSlash(user));
    }
    std::string shared = Environment("XDG_DATA_DIRS");
    if (shared.empty()) {
        shared = "/usr/local/share/:/usr/share/";
    }
    for (const std::string& folder : SplitList(shared, ':')) {
        folders.push_back(WithoutTrailingSlash(folder));
    }
    return folders;
}

// A "key=value" file in "[section]" groups.
using IniFile = std::map<std::string, std::map<std::string, std::string>>;

// Returns false only when the file cannot be read; lines it cannot use are skipped. Keys before
// the first section land in the group with the empty name, and a repeated key keeps its last
// value.
bool ReadIni(const std::string& path, IniFile& ini)
{
    std::string text;
    if (!YReadWholeFile(path, text)) {
        return false;
    }
    std::istringstream in(text);
    std::string section;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            const size_t end = line.find(']');
            // For "[Icon Theme]" the bracket is found at 11, and the 10 characters from 1 are the
            // name.
            section = end == std::string::npos ? std::string() : line.substr(1, end - 1);
            continue;
        }
        const size_t equals = line.find('=');
        if (equals != std::string::npos) {
            // A line holds no line feed, so SplitList returns at most one part here and serves
            // only to trim it.
            const std::vector<std::string> key = SplitList(line.substr(0, equals), '\n');
            const std::vector<std::string> value = SplitList(line.substr(equals + 1), '\n');
            if (!key.empty()) {
                ini[section][key[0]] = value.empty() ? std::string() : value[0];
            }
        }
    }
    return true;
}

int ToInt(const std::map<std::string, std::string>& group, const char* key, int fallback)
{
    const auto found = group.find(key);
    if (found == group.end()) {
        return fallback;
    }
    char* end = nullptr;
    // Digits at the start are enough: "16px" gives 16, while text without any gives the fallback.
    // The clamp keeps the sums in ThemeFolder::Matches from overflowing.
    const long value = std::strtol(found->second.c_str(), &end, 10);
    return end != found->second.c_str() ? static_cast<int>(std::clamp<long>(value, -100000, 100000))
                                        : fallback;
}

// One icon folder of a theme with the sizes it serves; the numbers come from its group in
// index.theme.
struct ThemeFolder
{
    std::string name; // relative to the theme's folder
    int size = 0;
    int minSize = 0;
    int maxSize = 0;
    int threshold = 2;
    std::string type;

    // The matching rule of the icon-theme specification.
    bool Matches(int wanted) const
    {
        if (type == "Fixed") {
            return size == wanted;
        }
        if (type == "Scalable") {
            return minSize <= wanted && wanted <= maxSize;
        }
        // Any other type is treated as "Threshold": size 16 with threshold 2 serves 14 to 18.
        return size - threshold <= wanted && wanted <= size + threshold;
    }
};

struct Theme
{
    std::string name;
    std::vector<ThemeFolder> folders;
    // Kept in the order of the "Inherits" entry, which LoadThemes turns into lookup order.
    std::vector<std::string> parents;
};

// One name pattern of the MIME database. Unless it is case-sensitive, the pattern is stored in
// lower case and must be compared with a lowered name.
struct Glob
{
    int weight = 50;
    std::string type;
    std::string pattern;
    bool caseSensitive = false;
};

// The patterns by what they take to match: most are "*." and a literal ending, some a literal
// name; only the others go through fnmatch. Each list holds indices into the patterns, ascending.
struct GlobIndex
{
    std::map<std::string, std::vector<size_t>> endings; // ".ext" (as stored) -> patterns "*.ext"
    std::map<std::string, std::vector<size_t>> names;   // the whole name (as stored)
    std::vector<size_t> others;
};

bool HasWildcard(const std::string& text)
{
    // These are the characters that fnmatch treats specially; a pattern without them can be looked
    // up as plain text.
    return text.find_first_of("*?[\\") != std::string::npos;
}

} // namespace

// What was read from the disk for one set of locations. Only `found` changes after loading, under
// g_lock.
struct YIconTheme::Catalogue
{
    // The chosen theme and all icon folders, one per line; a different key means that the
    // catalogue is out of date.
    std::string key;
    std::vector<std::string> iconBases; // folders that hold themes
    std::vector<Theme> themes;          // in lookup order, "hicolor" last
    std::vector<Glob> globs;
    GlobIndex globIndex;
    std::map<std::string, std::string> typeIcons; // MIME type -> icon name ("icons", then "generic-icons")
    std::map<std::string, std::string> found;     // "name@size" -> file, or empty
};

namespace {

using Catalogue = YIconTheme::Catalogue;

// Guards g_catalogue and the `found` map of every catalogue.
std::mutex g_lock;
// Shared ownership lets a Lookup go on using its catalogue after Reset or a reload has replaced
// this one.
std::shared_ptr<Catalogue> g_catalogue;

// The first base folder with a readable index.theme describes the theme; later ones are not merged
// in. LookupIcon still searches every base for the images themselves.
bool LoadTheme(const std::vector<std::string>& bases, const std::string& name, Theme& theme)
{
    for (const std::string& base : bases) {
        IniFile ini;
        if (!ReadIni(base + "/" + name + "/index.theme", ini)) {
            continue;
        }
        theme.name = name;
        // operator[] adds an empty group when the section is missing, so the searches below simply
        // find nothing.
        const auto& head = ini["Icon Theme"];
        const auto inherits = head.find("Inherits");
        if (inherits != head.end()) {
            theme.parents = SplitList(inherits->second, ',');
        }
        const auto directories = head.find("Directories");
        if (directories == head.end()) {
            // A theme without folders still counts as found, because its parents must be followed.
            return true;
        }
        for (const std::string& folderName : SplitList(directories->second, ',')) {
            const auto group = ini.find(folderName);
            // Folders listed without a group of their own are skipped, as are those for scaled
            // displays, whose images have more pixels than their size says.
            if (group == ini.end() || ToInt(group->second, "Scale", 1) != 1) {
                continue;
            }
            ThemeFolder folder;
            folder.name = folderName;
            folder.size = ToInt(group->second, "Size", 0);
            // A missing MinSize or MaxSize falls back to Size, so a "Scalable" folder without them
            // serves exactly one size.
            folder.minSize = ToInt(group->second, "MinSize", folder.size);
            folder.maxSize = ToInt(group->second, "MaxSize", folder.size);
            folder.threshold = ToInt(group->second, "Threshold", 2);
            const auto type = group->second.find("Type");
            folder.type = type != group->second.end() ? type->second : "Threshold";
            theme.folders.push_back(folder);
        }
        return true;
    }
    return false;
}

// The theme the user chose: the toolkit's setting when there is one, else the "default" theme.
std::string ChosenTheme()
{
    std::string config = Environment("XDG_CONFIG_HOME");
    // Falls back to ".config" in the home folder; without HOME as well, no settings file is read
    // and the result is "default".
    if (config.empty()) {
        const std::string home = Environment("HOME");
        config = home.empty() ? std::string() : home + "/.config";
    }
    if (!config.empty()) {
        IniFile ini;
        if (ReadIni(config + "/gtk-3.0/settings.ini", ini)) {
            const auto& settings = ini["Settings"];
            const auto name = settings.find("gtk-icon-theme-name");
            if (name != settings.end() && !name->second.empty()) {
                return name->second;
            }
        }
    }
    return "default";
}

void LoadThemes(Catalogue& catalogue)
{
    // A queue, so themes are taken level by level: if A inherits B and C, and B inherits D, the
    // order is A, B, C, D.
    std::vector<std::string> pending{ChosenTheme()};
    std::set<std::string> seen;
    while (!pending.empty() && catalogue.themes.size() < MaxThemes) {
        const std::string name = pending.front();
        pending.erase(pending.begin());
        // Names with separators would leave the icon folders.
        if (name.empty() || name == "hicolor" || name.find('/') != std::string::npos || name == ".." ||
            !seen.insert(name).second) {
            // Skips "hicolor" as well, which is added after the loop so that it comes last
            // wherever a theme inherits it. A name already seen is dropped here, which ends
            // circles of inheritance.
            continue;
        }
        Theme theme;
        if (LoadTheme(catalogue.iconBases, name, theme)) {
            // The parents must be queued before the theme is moved into the catalogue, which would
            // leave them empty.
            pending.insert(pending.end(), theme.parents.begin(), theme.parents.end());
            catalogue.themes.push_back(std::move(theme));
        }
    }
    Theme hicolor;
    // Added outside the limit, so a long chain of parents cannot push it out.
    if (LoadTheme(catalogue.iconBases, "hicolor", hicolor)) {
        catalogue.themes.push_back(std::move(hicolor));
    }
}

void LoadMimeDatabase(Catalogue& catalogue, const std::vector<std::string>& dataFolders)
{
    // Earlier folders take precedence: their entries are read last for the icon maps.
    for (auto folder = dataFolders.rbegin(); folder != dataFolders.rend(); ++folder) {
        std::string text;
        YReadWholeFile(*folder + "/mime/globs2", text);
        std::istringstream globs(text);
        std::string line;
        while (std::getline(globs, line)) {
            if (line.empty() || line[0] == '#') {
                continue;
            }
            // A line reads weight, type, pattern and optional flags: "50:text/plain:*.txt" gives
            // three fields.
            const std::vector<std::string> fields = SplitList(line, ':');
            if (fields.size() < 3 || fields[2] == "__NOGLOBS__") {
                continue;
            }
            Glob glob;
            glob.weight = std::atoi(fields[0].c_str());
            glob.type = fields[1];
            glob.pattern = fields[2];
            glob.caseSensitive = fields.size() > 3 && fields[3].find("cs") != std::string::npos;
            if (!glob.caseSensitive) {
                // Matches the lowered file name that TypeOfName compares such patterns with.
                glob.pattern = Lower(glob.pattern);
            }
            catalogue.globs.push_back(glob);
        }
        // The order matters: both files fill the same map, so an entry in "icons" replaces the
        // generic one for its type.
        for (const char* file : {"/mime/generic-icons", "/mime/icons"}) {
            YReadWholeFile(*folder + file, text);
            std::istringstream icons(text);
            while (std::getline(icons, line)) {
                const size_t colon = line.find(':');
                // Both sides of the colon must hold text; other lines are skipped.
                if (colon != std::string::npos && colon > 0 && colon + 1 < line.size()) {
                    catalogue.typeIcons[line.substr(0, colon)] = line.substr(colon + 1);
                }
            }
        }
    }
}

void IndexGlobs(Catalogue& catalogue)
{
    // Runs after all patterns are loaded, since the index stores positions in the list. Going
    // upward keeps each list ascending.
    for (size_t i = 0; i < catalogue.globs.size(); ++i) {
        const std::string& pattern = catalogue.globs[i].pattern;
        // "*.tar.gz" is filed under ".tar.gz" and "makefile" under its whole name, while "*~" and
        // "*.[ch]" are left to fnmatch. The test starts at the dot, because the leading '*' is
        // itself a wildcard.
        if (pattern.size() > 2 && pattern[0] == '*' && pattern[1] == '.' && !HasWildcard(pattern.substr(1))) {
            catalogue.globIndex.endings[pattern.substr(1)].push_back(i);
        } else if (!HasWildcard(pattern)) {
            catalogue.globIndex.names[pattern].push_back(i);
        } else {
            catalogue.globIndex.others.push_back(i);
        }
    }
}

// The catalogue of the current locations, read again when they changed; called under g_lock.
std::shared_ptr<Catalogue> CurrentCatalogue()
{
    // The environment and the toolkit's settings are looked at on every call, so a new theme is
    // noticed at once. Files changed inside the same folders are not, until Reset.
    const std::vector<std::string> dataFolders = DataFolders();
    std::vector<std::string> iconBases;
    const std::string home = Environment("HOME");
    if (!home.empty()) {
        iconBases.push_back(home + "/.icons");
    }
    for (const std::string& folder : dataFolders) {
        iconBases.push_back(folder + "/icons");
    }
    std::string key = ChosenTheme();
    for (const std::string& base : iconBases) {
        key += "\n" + base;
    }
    if (g_catalogue == nullptr || g_catalogue->key != key) {
        auto catalogue = std::make_shared<Catalogue>();
        catalogue->key = key;
        catalogue->iconBases = iconBases;
        // The theme loader needs iconBases filled, and the index needs the loaded patterns, so
        // these steps cannot be swapped.
        LoadThemes(*catalogue);
        LoadMimeDatabase(*catalogue, dataFolders);
        IndexGlobs(*catalogue);
        // Published only when complete; if loading throws, the previous catalogue stays in place.
        g_catalogue = std::move(catalogue);
    }
    return g_catalogue;
}

// The MIME type of a file name by the highest-weighted matching pattern, the longest among equals,
// the first among those.
std::string TypeOfName(const Catalogue& catalogue, const std::string& name)
{
    const std::string lower = Lower(name);
    const GlobIndex& index = catalogue.globIndex;
    std::vector<size_t> candidates;
    const auto collect = [&](const std::map<std::string, std::vector<size_t>>& table, size_t start) {
        // Case-sensitive patterns are compared with the name as it is, the others with its lowered
        // form. "main.C" thus finds a case-sensitive "*.C" under ".C" and an ordinary "*.c" under
        // ".c".
        for (const std::string* subject : {&name, &lower}) {
            const auto found = table.find(subject->substr(start));
            if (found == table.end()) {
                continue;
            }
            for (size_t i : found->second) {
                // Ties each pattern to one of the two forms; a name already in lower case would
                // otherwise add its matches twice.
                if (catalogue.globs[i].caseSensitive == (subject == &name)) {
                    candidates.push_back(i);
                }
            }
        }
    };
    collect(index.names, 0);
    // Tries the ending at every dot: "a.tar.gz" is looked up as ".tar.gz" and then as ".gz".
    for (size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1)) {
        collect(index.endings, dot);
    }
    for (size_t i : index.others) {
        const Glob& glob = catalogue.globs[i];
        if (fnmatch(glob.pattern.c_str(), (glob.caseSensitive ? name : lower).c_str(), 0) == 0) {
            candidates.push_back(i);
        }
    }
    // The matches were gathered by kind of pattern. Sorting restores the order of the list, on
    // which the rule that the first of equals wins depends.
    std::sort(candidates.begin(), candidates.end());
    const Glob* best = nullptr;
    for (size_t i : candidates) {
        const Glob& glob = catalogue.globs[i];
        // At equal weight "*.tar.gz" with 8 characters beats "*.gz" with 4. The strict comparisons
        // keep the earlier of two full equals.
        if (best == nullptr || glob.weight > best->weight ||
            (glob.weight == best->weight && glob.pattern.size() > best->pattern.size())) {
            best = &glob;
        }
    }
    return best != nullptr ? best->type : std::string();
}

// Returns the names to try, the most specific first; FindIcon goes through the whole list in one
// theme before it turns to the next.
std::vector<std::string> IconNames(const Catalogue& catalogue, const std::string& path, YIconTheme::Kind kind)
{
    switch (kind) {
    case YIconTheme::Kind::Computer:
        return {"computer"};
    case YIconTheme::Kind::Drive:
        return {"drive-harddisk", "folder"};
    case YIconTheme::Kind::Folder:
        return {"folder"};
    case YIconTheme::Kind::File:
        break;
    }
    std::vector<std::string> names;
    const size_t slash = path.rfind('/');
    const std::string type =
        TypeOfName(catalogue, slash == std::string::npos ? path : path.substr(slash + 1));
    if (!type.empty()) {
        std::string name = type;
        // Icon names use '-' where types have '/': "text/x-python" becomes "text-x-python".
        std::replace(name.begin(), name.end(), '/', '-');
        names.push_back(name);
        const auto icon = catalogue.typeIcons.find(type);
        if (icon != catalogue.typeIcons.end()) {
            names.push_back(icon->second);
        }
        // The type's main group comes next: "text/x-python" falls back to "text-x-generic".
        names.push_back(type.substr(0, type.find('/')) + "-x-generic");
        names.push_back("application-x-generic");
        return names;
    }
    // A file of unknown type.
    if (IsRegularFile(path) && access(path.c_str(), X_OK) == 0) {
        // Only regular files get here, as folders usually carry the execute permission too.
        names.push_back("application-x-executable");
    }
    names.push_back("application-x-generic");
    names.push_back("text-x-generic");
    return names;
}

// Must be called under g_lock, since it reads and fills `found`.
std::string LookupIcon(Catalogue& catalogue, const Theme& theme, const std::string& name, int size)
{
    // Names come from the MIME database: none may reach outside the theme folders.
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') {
        return std::string();
    }
    // The theme is part of the key because the same icon name can lead to a different file, or to
    // none, in each theme.
    const std::string key = theme.name + "/" + name + "@" + std::to_string(size);
    const auto cached = catalogue.found.find(key);
    if (cached != catalogue.found.end()) {
        return cached->second;
    }
    std::string result;
    // Folders are tried in the order of the theme's "Directories" entry, and the first file in a
    // matching one wins, even if a later folder fits the size better.
    for (const ThemeFolder& folder : theme.folders) {
        if (!folder.Matches(size)) {
            continue;
        }
        for (const std::string& base : catalogue.iconBases) {
            const std::string file = base + "/" + theme.name + "/" + folder.name + "/" + name + ".png";
            if (IsRegularFile(file)) {
                result = file;
                break;
            }
        }
        if (!result.empty()) {
            break;
        }
    }
    // Misses are stored as an empty path too, so a name that a theme lacks costs its file checks
    // only once.
    catalogue.found[key] = result;
    return result;
}

// The root and every mount point show as drives.
bool IsMountPoint(const std::string& path)
{
    // The root needs its own test: its parent is itself, so the device numbers below would be
    // equal.
    if (path == "/") {
        return true;
    }
    struct stat self;
    struct stat parent;
    // A folder on another device than its parent is where a file system is mounted. If either
    // cannot be examined, it counts as an ordinary folder.
    return stat(path.c_str(), &self) == 0 && stat((path + "/..").c_str(), &parent) == 0 &&
           self.st_dev != parent.st_dev;
}

} // namespace

YString YIconTheme::FindIcon(const YString& path, Kind kind, int32_t size)
{
    // The temporary Lookup checks the locations anew on each call; for many entries, one Lookup
    // kept by the caller avoids that.
    return Lookup().FindIcon(path, kind, size);
}

void YIconTheme::Reset()
{
    // Lookups that already exist keep the catalogue they hold.
    std::lock_guard<std::mutex> guard(g_lock);
    g_catalogue.reset();
}

YIconTheme::Lookup::Lookup()
{
    // CurrentCatalogue requires the lock. A first load reads the disk while holding it, so other
    // threads wait for that instead of loading the same files again.
    std::lock_guard<std::mutex> guard(g_lock);
    m_catalogue = CurrentCatalogue();
}

YIconTheme::Lookup::~Lookup() = default;

YString YIconTheme::Lookup::FindIcon(const YString& path, Kind kind, int32_t size)
{
    // Only these two sizes are looked up: 24 gives 16 and 25 gives 32.
    const int pixels = size < 25 ? 16 : 32;
    const std::string native = path.ToStdUtf8();
    if (kind == Kind::Folder && IsMountPoint(native)) {
        kind = Kind::Drive;
    }
    Catalogue& catalogue = *m_catalogue;
    // Needs no lock: it reads the patterns and type icons, which do not change once the catalogue
    // is loaded.
    const std::vector<std::string> names = IconNames(catalogue, native, kind);
    // The catalogue's memo of found files is shared with every other lookup.
    std::lock_guard<std::mutex> guard(g_lock);
    // A theme's generic icon goes before a specific one of a theme it inherits.
    for (const Theme& theme : catalogue.themes) {
        for (const std::string& name : names) {
            const std::string file = LookupIcon(catalogue, theme, name, pixels);
            if (!file.empty()) {
                return YString::FromUtf8(file);
            }
        }
    }
    // An empty result means that no theme, "hicolor" included, has a PNG file for any of the
    // names.
    return YString();
}
