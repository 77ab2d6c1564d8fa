// The setup program's wizard on the sample product, offscreen: a scripted walk through every page
// installing about 200 MB (the generator's sound banks made large; Y_BENCH_SMALL=1: 2 MB) beside
// `tar -xjf` of the same files, and the time from the program's start until its first page is
// shown. Each run installs into a fresh sandbox of system folders.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchSmall.h"
#include "ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using benchchild::Run;

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char ch : text)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

#if defined(Y_SETUP_PROGRAM) && defined(Y_SAMPLEGEN_PATH) && defined(Y_YPACK_PATH)
const char* const SetupProgram = Y_SETUP_PROGRAM;
const char* const SampleGenerator = Y_SAMPLEGEN_PATH;
const char* const Packer = Y_YPACK_PATH;
#else
const char* const SetupProgram = nullptr;
const char* const SampleGenerator = nullptr;
const char* const Packer = nullptr;
#endif

// The sample product with large banks, packed into an installer, and the tar archive of the same
// files; made once, removed at the end.
class WizardData
{
public:
    WizardData()
    {
        if (SetupProgram == nullptr)
            throw std::runtime_error("the build does not name the setup program, the generator or the packer");
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base == '/' ? base : "/tmp") + "/ywizard-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (mkdtemp(buffer.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_folder = buffer.data();
        const uint64_t bankBytes = BenchSmall() ? (256u << 10) : (25u << 20);
        const std::string assets = std::string(Y_ASSETS_DIR) + "/sample";
        Run(Quote(SampleGenerator) + " " + Quote(assets) + " " + Quote(Files()) + " " + std::to_string(bankBytes));
        // Packed as the build packs the sample: with a publisher key, here one of its own.
        Run(Quote(Packer) + " pack --program " + Quote(SetupProgram) + " --key " + Quote(m_folder + "/publisher.key") +
            " " + Quote(assets + "/install.xml") + " " +
            Quote(Files()) + " " + Quote(Installer()) + " >/dev/null");
        // What the walk installs: the program, the banks and the manual.
        Run("tar -cjf " + Quote(m_folder + "/payload.tar.bz2") + " -C " + Quote(Files()) + " program banks manual");
        for (const auto& entry : fs::recursive_directory_iterator(Files() + "/banks"))
            m_bytes += entry.is_regular_file() ? entry.file_size() : 0;
        WriteScript(m_folder + "/walk.txt", true);
        WriteScript(m_folder + "/open.txt", false);
    }
    ~WizardData()
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    WizardData(const WizardData&) = delete;
    WizardData& operator=(const WizardData&) = delete;

    std::string Files() const { return m_folder + "/files"; }
    std::string Installer() const { return m_folder + "/sample-setup"; }
    const std::string& Folder() const { return m_folder; }
    uint64_t Bytes() const { return m_bytes; }

    // The installer started offscreen on the walk, with every system folder in a fresh sandbox;
    // the walk's transcript goes to standard output when it is kept.
    std::string Command(const std::string& walk, bool transcript) const
    {
        const std::string sandbox = m_folder + "/sandbox";
        fs::remove_all(sandbox);
        for (const char* folder : {"root", "home", "tmp"})
            fs::create_directories(sandbox + "/" + folder);
        return "env -u DISPLAY -u SUDO_UID -u SUDO_GID -u PKEXEC_UID YWINDOW_SYSTEM=offscreen YUI_SCRIPT=" +
               Quote(m_folder + "/" + walk) + " YSYSTEM_ROOT=" + Quote(sandbox + "/root") +
               " HOME=" + Quote(sandbox + "/home") + " TMPDIR=" + Quote(sandbox + "/tmp") +
               " XDG_DATA_HOME=" + Quote(sandbox + "/home/.local/share") +
               " XDG_CONFIG_HOME=" + Quote(sandbox + "/home/.config") + " " + Quote(Installer()) +
               (transcript ? " </dev/null 2>&1 >/dev/null" : " </dev/null >/dev/null 2>&1");
    }

private:
    // The whole way to the success page, or only the opening of the wizard and its way out.
    void WriteScript(const std::string& path, bool install) const
    {
        std::ofstream out(path);
        out << "wait \"YSetupWindow/onstart\"\n";
        if (!install) {
            out << "click \"YSetupWindow/Exit\"\nwait \"Question\"\nadvance 100\nclick \"Question/Button1\"\n"
                   "wait \"YSetupWindow/onabort\"\nadvance 100\nclick \"YSetupWindow/Exit\"\n";
            return;
        }
        out << "click \"YSetupWindow/Next\"\nwait \"YSetupWindow/licence\"\n"
               "click \"YSetupWindow/licence/licenceagree\"\nclick \"YSetupWindow/Next\"\n"
               "wait \"YSetupWindow/configuration\"\nclick \"YSetupWindow/configuration/x64\"\n"
               "click \"YSetupWindow/Next\"\nwait \"YSetupWindow/components\"\nclick \"YSetupWindow/Next\"\n"
               "wait \"YSetupWindow/directories\"\nclick \"YSetupWindow/Next\"\n"
               "wait \"YSetupWindow/onsuccess\" 3600000\nadvance 100\nclick \"YSetupWindow/Exit\"\n";
        // Run as root with nobody to open the readme for, the opener says so in a box.
        if (geteuid() == 0)
            out << "wait \"Information\"\nadvance 100\nkey enter\n";
    }

    std::string m_folder;
    uint64_t m_bytes = 0;
};

WizardData& Data()
{
    static WizardData data;
    return data;
}

void WizardInstall(benchmark::State& state)
{
    WizardData& data = Data();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string command = data.Command("walk.txt", false);
        state.ResumeTiming();
        Run(command);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.Bytes()));
}

void TarExtract(benchmark::State& state)
{
    WizardData& data = Data();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string target = data.Folder() + "/extracted";
        fs::remove_all(target);
        fs::create_directories(target);
        state.ResumeTiming();
        Run("tar -xjf " + Quote(data.Folder() + "/payload.tar.bz2") + " -C " + Quote(target));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.Bytes()));
}

// From the start of the program until the walk reports that the first page is shown.
void WizardFirstPage(benchmark::State& state)
{
    WizardData& data = Data();
    for (auto _ : state) {
        const std::string command = data.Command("open.txt", true);
        const auto started = std::chrono::steady_clock::now();
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            throw std::runtime_error("failed: " + command);
        bool shown = false;
        char line[4096];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            if (!shown && std::string(line).find("line 1: wait") != std::string::npos) {
                shown = true;
                state.SetIterationTime(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
            }
        }
        // The walk leaves the wizard by its Exit, which a person's leaving ends with 2.
        const int status = pclose(pipe);
        if (!shown || !WIFEXITED(status) || WEXITSTATUS(status) != 2)
            throw std::runtime_error("the wizard did not open and close: " + command);
    }
}

BENCHMARK(WizardInstall)->Unit(benchmark::kMillisecond)->Iterations(BenchSmall() ? 1 : 3)->UseRealTime();
BENCHMARK(TarExtract)->Unit(benchmark::kMillisecond)->Iterations(BenchSmall() ? 1 : 3)->UseRealTime();
BENCHMARK(WizardFirstPage)->Unit(benchmark::kMillisecond)->Iterations(BenchSmall() ? 1 : 5)->UseManualTime();

} // namespace
