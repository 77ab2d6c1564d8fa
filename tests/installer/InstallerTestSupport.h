// Helpers of the installer tests: payloads packed by the real packer from files and a
// definition made by the test, and fields of the installer windows that record what they show.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/YString.h"
#include "installer/YInstallProgressView.h"
#include "io/FileSystemTestSupport.h"
#include "io/YLargeResourceLibrary.h"
#include "io/YStdFileStream.h"
#include "xml/YXmlItem.h"

namespace installtest {

namespace fs = std::filesystem;

#ifdef Y_YPACK_PATH
inline const char* const YpackPath = Y_YPACK_PATH;
#else
inline const char* const YpackPath = nullptr;
#endif

using fstest::IsThere;
using fstest::ReadText;
using fstest::S;
using fstest::SameBytes;
using fstest::WriteText;
using fstest::Y;

// Every path below the folder, relative to it, sorted.
inline std::vector<std::string> Tree(const std::string& folder)
{
    std::vector<std::string> paths;
    std::error_code ignored;
    if (!fs::exists(folder, ignored))
        return paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.push_back(fs::relative(entry.path(), folder).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The id of a process that has ended: a temporary file named with it is stale.
inline long EndedProcessId()
{
    pid_t child = 0;
    char program[] = "/bin/true";
    char* arguments[] = {program, nullptr};
    char* environment[] = {nullptr};
    if (posix_spawn(&child, program, nullptr, nullptr, arguments, environment) != 0)
        return 0;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return child;
}

inline std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char ch : text)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

// Whether desktop-file-validate accepts the entry.
inline bool ValidDesktopEntry(const std::string& path)
{
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
        return true; // the validator is installed in CI; without it the entry's text is checked alone
    return std::system(("desktop-file-validate " + Quote(path) + " >/dev/null 2>&1").c_str()) == 0;
}

// A container packed by the packer from a folder of source files and a definition: the files
// are written below `folder`/src, the container is `folder`/out/setup.dat. The definition is
// packed unchecked: the tests give the engine the records and refusals that installers meet.
class PackedPayload
{
public:
    // Packs; false (with the packer's error text in the failure) when the packer refused.
    void Pack(const std::string& folder, const std::string& definition,
              const std::map<std::string, std::string>& files)
    {
        ASSERT_NE(YpackPath, nullptr) << "the build does not name the packer";
        for (const auto& [name, content] : files)
            WriteText(folder + "/src/" + name, content);
        WriteText(folder + "/definition.xml", definition);
        const std::string log = folder + "/ypack.log";
        const std::string command = Quote(YpackPath) + " dat --unsigned --unchecked " + Quote(folder + "/definition.xml") + " " +
                                    Quote(folder + "/src") + " " + Quote(folder + "/out") + " >" +
                                    Quote(log) + " 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(log);
        m_path = folder + "/out/setup.dat";
        Open();
    }

    // Opens the container again (after a test changed its bytes).
    void Open()
    {
        m_library = std::make_unique<YLargeResourceLibrary>();
        m_library->GetOwnFileStream().Open(Y(m_path), YStdFileStream::OpenRead);
        m_library->Open(m_library->GetOwnFileStream());
    }

    YLargeResourceLibrary& Library() { return *m_library; }
    YXmlItem& Definition() { return m_library->GetIndexRoot(); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::unique_ptr<YLargeResourceLibrary> m_library;
};

// Runs the packer with the arguments (quoted by the caller); its output, and a failure when it
// did not succeed.
inline std::string RunPacker(const std::string& arguments, const std::string& log)
{
    EXPECT_NE(YpackPath, nullptr) << "the build does not name the packer";
    if (YpackPath == nullptr)
        return "";
    const std::string command = Quote(YpackPath) + " " + arguments + " >" + Quote(log) + " 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << arguments << ": " << ReadText(log);
    return ReadText(log);
}

// The publisher's side of a signed update, all through the packer: the package packed in the
// folder from the definition and the files, an index whose one "update" element (name "Fix",
// file "fix.ypk", the time) carries the package's digest, and the index's signature by the key.
struct SignedUpdate
{
    std::string package;
    std::string index;
    std::string signature;
};

inline SignedUpdate SignUpdate(const std::string& folder, const std::string& keyFile, const std::string& time,
                               const std::string& definition, const std::map<std::string, std::string>& files,
                               const std::string& attributes = "")
{
    SignedUpdate update;
    PackedPayload payload;
    payload.Pack(folder, definition, files);
    update.package = ReadText(payload.Path());
    const std::string log = folder + "/ypack.log";
    const std::string digest = RunPacker("digest " + Quote(payload.Path()), log).substr(0, 64);
    update.index = "<index><update name=\"Fix\" size=\"" + std::to_string(update.package.size()) +
                   "\" time=\"" + time + "\" filename=\"fix.ypk\" sha256=\"" + digest + "\"" + attributes +
                   "/></index>";
    WriteText(folder + "/index.xml", update.index);
    RunPacker("sign " + Quote(folder + "/index.xml") + " " + Quote(keyFile), log);
    update.signature = ReadText(folder + "/index.xml.sig");
    return update;
}

class RecordingText : public YInstallTextView
{
public:
    void SetText(const YString& text) override { texts.push_back(S(text)); }
    std::vector<std::string> texts;
};

class RecordingBar : public YInstallProgressBar
{
public:
    struct Setting
    {
        double minimum, maximum, value;
    };
    void SetProgress(double minimum, double maximum, double value) override
    {
        settings.push_back({minimum, maximum, value});
    }
    std::vector<Setting> settings;
};

// The processing page's fields, recorded.
class RecordingPage : public YInstallProgressView
{
public:
    YInstallTextView* GetStatusText() override { return &status; }
    YInstallTextView* GetFileInfoText() override { return &info; }
    YInstallProgressBar* GetTotalProgress() override { return &totalBar; }
    YInstallProgressBar* GetFileProgress() override { return &fileBar; }

    RecordingText status;
    RecordingText info;
    RecordingBar fileBar;
    RecordingBar totalBar;
};

} // namespace installtest
