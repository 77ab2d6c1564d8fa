// What a program started by the code under test begins with, as a stand-in program records it: its user, its
// folder, its umask, the signals it catches, ignores and blocks, and the descriptors it holds.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

namespace startedtest {

// A stand-in program that writes the record into the file, then runs the shell command `then`
// when one is given. An awk program: a shell would clear its signal mask and catch signals of its
// own at its start, and so hide what it was given. The descriptors are listed from outside by a
// command it starts while it holds none open itself.
inline std::string ProbeProgram(const std::string& record, const std::string& then = std::string())
{
    return "#!/usr/bin/awk -f\n"
           "BEGIN {\n"
           "    record = \"" +
           record +
           "\"\n"
           "    system(\"{ id -u; pwd; } >'\" record \"'\")\n"
           "    while ((getline line < \"/proc/self/status\") > 0)\n"
           "        if (line ~ /^(Umask|SigCgt|SigIgn|SigBlk):/) print line >> record\n"
           "    close(\"/proc/self/status\")\n"
           "    close(record)\n"
           "    getline stat < \"/proc/self/stat\"\n"
           "    close(\"/proc/self/stat\")\n"
           "    split(stat, field, \" \")\n"
           "    system(\"ls -lv /proc/\" field[1] \"/fd >>'\" record \"'\")\n" +
           (then.empty() ? std::string() : "    system(\"" + then + "\")\n") + "}\n";
}

// The ignored signals without the C library's own two (32 and 33), which its posix_spawn leaves
// ignored in the program and which every program of that library takes back at its start.
inline std::string WithoutLibrarySignals(const std::string& ignored)
{
    if (ignored.empty())
        return ignored;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", std::stoull(ignored, nullptr, 16) & ~0x180000000ull);
    return text;
}

struct Began
{
    std::string uid, folder;
    std::string umask, caught, ignored, blocked;
    std::string descriptors; // "0 1 2"
    std::string targets;     // "0 -> /dev/null, ..." for messages

    // One line for a comparison and a report.
    std::string Settings() const
    {
        return "umask " + umask + ", caught " + caught + ", ignored " + WithoutLibrarySignals(ignored) +
               ", blocked " + blocked + ", descriptors " + descriptors;
    }
};

// The record the lines above wrote; empty fields when there is none.
inline Began ReadBegan(const std::string& record)
{
    std::ifstream in(record);
    Began began;
    std::getline(in, began.uid);
    std::getline(in, began.folder);
    const std::regex field("^(Umask|SigCgt|SigIgn|SigBlk):\\s*(\\S+)$");
    const std::regex entry(" ([0-9]+) -> (.*)$");
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, match, field)) {
            std::string& value = match[1] == "Umask"    ? began.umask
                                 : match[1] == "SigCgt" ? began.caught
                                 : match[1] == "SigIgn" ? began.ignored
                                                        : began.blocked;
            value = match[2];
        } else if (std::regex_search(line, match, entry)) {
            began.descriptors += (began.descriptors.empty() ? "" : " ") + match[1].str();
            began.targets += (began.targets.empty() ? "" : ", ") + match[1].str() + " -> " + match[2].str();
        }
    }
    return began;
}

// This process's own line of /proc/self/status ("SigIgn", ...): what a program it starts directly
// begins with.
inline std::string OwnStatus(const std::string& name)
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(name + ":", 0) == 0) {
            std::istringstream words(line.substr(name.size() + 1));
            std::string value;
            words >> value;
            return value;
        }
    }
    return std::string();
}

// What every started program should begin with: nothing caught, the ignored signals of the one
// who started the test, nothing blocked, standard input, output and error alone.
inline std::string CleanSettings(const std::string& umask, const std::string& ignored)
{
    return "umask " + umask + ", caught 0000000000000000, ignored " + ignored +
           ", blocked 0000000000000000, descriptors 0 1 2";
}

} // namespace startedtest
