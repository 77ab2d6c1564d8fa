// The web downloader against loopback mirrors: whole downloads, resuming, failing mirrors and
// parts, hostile names, signed indexes and the installer it starts.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InstallerTestSupport.h"
#include "core/YFormatter.h"
#include "core/YRandom.h"
#include "core/YSettings.h"
#include "installer/DownloaderTexts.h"
#include "installer/YDownloadSignature.h"
#include "installer/YProgramLauncher.h"
#include "installer/YWebDownloader.h"
#include "io/IoTexts.h"
#include "io/YMD5Stream.h"
#include "io/YMemoryStream.h"
#include "io/YSocket.h"
#include "support/LoopbackHttpServer.h"
#include "support/SystemSandbox.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;
namespace T = DownloaderTexts;
using loopback::HttpServer;
using loopback::Reply;

YString Y(const std::string& text)
{
    return YString::FromUtf8(text);
}

// Puts one argument into a text pattern, so the expected messages follow DownloaderTexts instead
// of repeating its wording. It handles patterns with a single placeholder.
std::string Fill(const char* pattern, const std::string& argument)
{
    YFormatter formatter{YString(pattern)};
    formatter << Y(argument);
    return formatter.ToString().ToStdUtf8();
}

std::string Md5(const std::string& bytes)
{
    // The hash takes a 32-bit length, so the bytes must stay below 2 GiB; the test products have
    // about a thousand.
    return YMD5Stream::HashBufferToText(bytes.data(), static_cast<int32_t>(bytes.size())).ToStdUtf8();
}

// A file that cannot be opened reads as an empty string, the same as an empty file. Comparing with
// non-empty expected bytes therefore also proves that the file exists.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces a whole existing file. The folder must exist already, because a stream that fails to
// open drops the bytes without an error.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Content-Length is counted from the body that is really sent. A replaced body such as "garbage"
// goes out with length 7 as a complete HTTP answer, so only the digests in the index can show that
// it is wrong.
std::string Ok(const std::string& body)
{
    return "HTTP/1.0 200 OK\nContent-Length: " + std::to_string(body.size()) + "\n\n" + body;
}

const char* const NotFound = "HTTP/1.0 404 Not Found\n\n";

// The path of a request's first line.
std::string RequestPath(const std::string& request)
{
    // For "GET /files/Product/INDEX.ZIP HTTP/1.0" the path starts at 4 and ends before the second
    // space. Without any space, find gives npos, the added 1 wraps it to 0 and the whole request
    // is returned.
    const size_t start = request.find(' ') + 1;
    return request.substr(start, request.find(' ', start) - start);
}

// One product: its files, each cut into parts, and the index that lists them.
struct Product
{
    struct File
    {
        // Goes into the index as the text of the File element and decides where the downloader
        // stores the file, so the tests of bad names change this and leave the id alone.
        std::string name; // below the download folder
        std::string id;   // on the mirrors
        std::string bytes;
        // Must not be 0: Parts steps through the bytes by this amount and would never get to the
        // end.
        size_t partSize;
        std::string listedMd5; // empty: the real digest
    };
    std::vector<std::string> directories;
    std::vector<File> files;

    // Pads to three digits, so 2 becomes "002" and the served name "big.bin.002.zip". The buffer
    // has room for the 20 digits of the largest 64-bit index and its terminator.
    static std::string PartName(size_t index)
    {
        char text[24];
        std::snprintf(text, sizeof text, "%03zu", index);
        return text;
    }

    // Cuts the bytes in order, and substr shortens the last part to what is left: 30 bytes with a
    // part size of 8 give 8, 8, 8 and 6. An empty file has no parts.
    std::vector<std::string> Parts(const File& file) const
    {
        std::vector<std::string> parts;
        for (size_t at = 0; at < file.bytes.size(); at += file.partSize)
            parts.push_back(file.bytes.substr(at, file.partSize));
        return parts;
    }

    // Writes the index as plain XML. Names and ids are inserted without escaping, so they must not
    // contain characters that mean something in XML.
    std::string Index() const
    {
        size_t size = 0;
        for (const File& file : files)
            size += file.bytes.size();
        std::string xml = "<Download Size=\"" + std::to_string(size) + "\">";
        for (const std::string& directory : directories)
            xml += "<Directory>" + directory + "</Directory>";
        for (const File& file : files) {
            // Only the digest of the whole file can be falsified. The part digests below are
            // computed from the real bytes, so with a false listedMd5 every part passes and the
            // file fails once it is complete.
            const std::string md5 = file.listedMd5.empty() ? Md5(file.bytes) : file.listedMd5;
            xml += "<File ID=\"" + file.id + "\" md5=\"" + md5 + "\">" + file.name;
            const std::vector<std::string> parts = Parts(file);
            for (size_t i = 0; i < parts.size(); ++i)
                xml += "<Part md5=\"" + Md5(parts[i]) + "\">" + PartName(i) + "</Part>";
            xml += "</File>";
        }
        return xml + "</Download>";
    }
};

// When run, the script writes "ran" to a file named after itself with ".ran" added, which lets a
// test prove that the installer was executed. Its 30 bytes enter into the part counts and totals
// the tests expect.
const char* const InstallerScript = "#!/bin/sh\necho ran > \"$0.ran\"\n";

// A product with an installer script and a data file in a sub-folder, in small parts.
Product SampleProduct()
{
    Product product;
    product.directories = {"data"};
    // 7 and 26 have no common factor, so the letters repeat every 26 bytes, and each part of 100
    // bytes starts at another place in that cycle. No two of the ten parts are equal, so a part
    // stored in the wrong place shows up when the file is compared.
    std::string data;
    for (int i = 0; i < 1000; ++i)
        data += static_cast<char>('A' + (i * 7) % 26);
    // 30 bytes in parts of 8 make four parts and 1000 bytes in parts of 100 make ten. Many tests
    // rely on these 14 parts, on the total of 1030 bytes and on the installer coming first.
    product.files.push_back({"ProductSetup", "ProductSetup", InstallerScript, 8, ""});
    product.files.push_back({"data/big.bin", "big.bin", data, 100, ""});
    return product;
}

// One mirror: serves the product below "/files/Product/", with faults set per path.
class Mirror
{
public:
    explicit Mirror(const Product& product)
        : m_server([this](size_t, const std::string& r) { return Answer(r); })
    {
        SetProduct(product);
    }

    // Drops what was served before, including replaced files and an added signature, but keeps the
    // stalled names and the reactions. The lock is needed because the server is already running
    // when the constructor calls this.
    void SetProduct(const Product& product)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_files.clear();
        m_files["INDEX.ZIP"] = product.Index();
        for (const Product::File& file : product.files) {
            const std::vector<std::string> parts = product.Parts(file);
            // The served names end in ".zip", but the bytes are the raw parts without compression,
            // just as INDEX.ZIP is the plain XML.
            for (size_t i = 0; i < parts.size(); ++i)
                m_files[file.id + "." + Product::PartName(i) + ".zip"] = parts[i];
        }
    }

    // Name below the product folder: served bytes replaced, or (empty) answered with 404.
    void Replace(const std::string& name, const std::string& bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_files[name] = bytes;
    }
    // Without an entry in m_files, Answer sends NotFound for the name.
    void Remove(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_files.erase(name);
    }
    // Requests for the name get no answer: the connection stays silent.
    void Stall(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stalled.insert(name);
    }
    // Called on the server's thread when a stalled name is asked for.
    void OnStall(std::function<void()> reaction)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_onStall = std::move(reaction);
    }
    // Called on the server's thread with each name served, before its answer goes out.
    void OnServe(std::function<void(const std::string&)> reaction)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_onServe = std::move(reaction);
    }
    // Ask only for names that are being served: operator[] adds an empty entry for an unknown one,
    // and Answer would then serve it as an empty file. The caller gets a copy, so it can change
    // the bytes and pass them to Replace, which takes the lock again.
    std::string Get(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_files[name];
    }

    // Ends before the product folder, because the downloader adds "/Product/" to a mirror's
    // address itself.
    std::string Base() const { return m_server.Url("/files"); }

    // The names asked for, in order.
    std::vector<std::string> Asked() const
    {
        std::vector<std::string> names;
        // Cuts off the 15 characters of "/files/Product/" without comparing them, so this suits
        // only requests below that folder; substr throws std::out_of_range for a shorter path.
        for (const std::string& request : m_server.Requests())
            names.push_back(RequestPath(request).substr(std::string("/files/Product/").size()));
        return names;
    }

    // The names asked for after the first count requests.
    std::vector<std::string> AskedSince(size_t count) const
    {
        const std::vector<std::string> all = Asked();
        // The clamp keeps the start inside the list: a count beyond the number of requests gives
        // an empty result.
        return std::vector<std::string>(
            all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size())), all.end());
    }

private:
    // Runs on the server's thread and holds m_mutex to the end, also while the reactions run. A
    // reaction must therefore not call a Mirror method that locks, since std::mutex cannot be
    // locked twice by one thread. A stalled name is handled before the files, so it stays silent
    // even though its bytes are there.
    Reply Answer(const std::string& request)
    {
        const std::string prefix = "/files/Product/";
        const std::string path = RequestPath(request);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (path.compare(0, prefix.size(), prefix) != 0)
            return {NotFound};
        if (m_stalled.count(path.substr(prefix.size())) != 0) {
            if (m_onStall)
                m_onStall();
            return {"", 0, true};
        }
        // Comes before the lookup, so the reaction also sees names that are about to be answered
        // with 404, and whatever it sets is in place before the client has its answer.
        if (m_onServe)
            m_onServe(path.substr(prefix.size()));
        const auto found = m_files.find(path.substr(prefix.size()));
        return {found == m_files.end() ? std::string(NotFound) : Ok(found->second)};
    }

    // Guards the files, the stalled names and both reactions, which the test changes from its own
    // thread while the server's thread reads them.
    std::mutex m_mutex;
    std::map<std::string, std::string> m_files;
    std::set<std::string> m_stalled;
    std::function<void()> m_onStall;
    std::function<void(const std::string&)> m_onServe;
    // Must stay the last member: its callback uses all the members above, so it has to be built
    // after them and destroyed before them.
    HttpServer m_server;
};

// A base address where nothing listens.
std::string DeadMirror()
{
    std::string base;
    {
        // Binding a real server gives an address with a port that was free. The server is
        // destroyed at the end of the inner block, before the address is returned, so later
        // connections to it fail.
        HttpServer server(loopback::Always({NotFound}));
        base = server.Url("/files");
    }
    return base;
}

// Stands in for the window: it keeps whatever the downloader shows and plays the user. Cancelling
// and killing are timed by the number of SetProgress calls, which makes them happen at an exact
// part rather than at a moment in time.
class RecordingView : public YDownloaderView
{
public:
    void OpenProgress(const YString& title, const YString& infoText) override
    {
        titles.push_back(title.ToStdUtf8());
        infoTexts.push_back(infoText.ToStdUtf8());
    }
    void SetInfoText(const YString& text) override { infoTexts.push_back(text.ToStdUtf8()); }
    void SetRange(int64_t maximum) override { range = maximum; }
    void SetProgress(int64_t value) override
    {
        // The value is kept and counted before the possible throw, so the list also has the call
        // at which the process "dies".
        progress.push_back(value);
        ++progressCalls;
        // Nothing of the downloader runs after this: as if the process had been killed.
        if (killAfter >= 0 && progressCalls > killAfter)
            throw Killed();
    }
    void ResetStatisticsBase(int64_t value) override { statisticsBase = value; }
    void SetStatistics(const YString& text) override { statistics.push_back(text.ToStdUtf8()); }
    bool IsCancelled() override
    {
        // The comparison is strict because the first SetProgress call only shows the starting
        // value: with cancelAfter = 6 the answer becomes true at the seventh call, after six
        // parts. The second condition also needs a KeepAnswering call, so it cannot cancel before
        // the downloader has waited for the network.
        return (cancelAfter >= 0 && progressCalls > cancelAfter) ||
               (cancelWhileWaiting != nullptr && *cancelWhileWaiting && answering > 0);
    }
    void KeepAnswering() override { ++answering; }
    void CloseProgress() override { ++closes; }
    void ShowError(const YString& message) override { errors.push_back(message.ToStdUtf8()); }
    void ShowInformation(const YString& message) override { information.push_back(message.ToStdUtf8()); }
    bool AskQuestion(const YString& question) override
    {
        // The reaction runs after the question is recorded and before the answer is returned. A
        // test can use it to change files between the end of the download and the start of the
        // installer.
        questions.push_back(question.ToStdUtf8());
        if (onQuestion)
            onQuestion();
        return answer;
    }

    // Not derived from std::exception, so a handler for ordinary errors does not catch it and it
    // leaves Run as a sudden end would.
    struct Killed
    {
    };

    // Cancel is confirmed once this many parts are stored; negative: never.
    int cancelAfter = -1;
    // Cancel is confirmed while the network is waited for, once this is set.
    const std::atomic<bool>* cancelWhileWaiting = nullptr;
    // The process dies once this many parts are stored; negative: never.
    int killAfter = -1;
    int answering = 0; // calls while the network was waited for
    bool answer = true;
    std::function<void()> onQuestion;

    std::vector<std::string> titles;
    std::vector<std::string> infoTexts;
    std::vector<std::string> statistics;
    std::vector<std::string> errors;
    std::vector<std::string> information;
    std::vector<std::string> questions;
    std::vector<int64_t> progress;
    // Stays at -1 if the downloader never sets a range, which cannot be mistaken for an empty
    // download.
    int64_t range = -1;
    int64_t statisticsBase = -1;
    int progressCalls = 0; // the first call is the value shown at start
    int closes = 0;
};

// Only notes the paths and runs nothing, so tests can use scripts that must not be executed and
// still check which file was chosen.
class RecordingLauncher : public YProgramLauncher
{
public:
    void Start(const YString& path) override { started.push_back(path.ToStdUtf8()); }
    std::vector<std::string> started;
};

// The mirrors keep their order, and the start mirror that Run can force is an index into it. The
// extra text is put right behind the ID attribute, so it must begin with a space.
std::string Description(const std::vector<std::string>& mirrors, const std::string& extra = "")
{
    std::string xml = "<Description ID=\"Product\"" + extra + ">";
    for (const std::string& mirror : mirrors)
        xml += "<Mirror>" + mirror + "</Mirror>";
    return xml + "</Description>";
}

// A tick value for which the start mirror is the given one of two.
uint32_t TicksForStartMirror(size_t mirror)
{
    // Repeats the downloader's choice, the upper 16 bits of the advanced value modulo the number
    // of mirrors, for two mirrors. The argument must be 0 or 1, as the loop would not end for
    // another value. With a single mirror any result is right, since modulo 1 gives 0.
    for (uint32_t t = 0;; ++t) {
        if (((YRandom32::Advance(t) >> 16) % 2) == mirror)
            return t;
    }
}

// Each test gets its own sandbox, and in it a program path without extension, so the download
// folder is that path with ".download" added. Run can be called several times in one test; the
// folder stays between the calls, which is how resuming is tested.
class WebDownloaderTest : public testing::Test
{
protected:
    WebDownloaderTest() : m_program(m_sandbox.Temp() + "/Product"), m_folder(m_program + ".download")
    {
        // Five seconds to connect and five for reading or writing, so a test that goes wrong ends
        // soon. Tests that need other values set them again after this.
        YSocketStream::SetDefaultTimeouts(5000, 5000);
    }
    ~WebDownloaderTest() override
    {
        // The defaults are shared by the whole process, so without this the short values would
        // carry over to tests that run later.
        YSocketStream::SetDefaultTimeouts(YSettings::SocketConnectTimeoutMilliseconds,
                                          YSettings::SocketIoTimeoutMilliseconds);
    }

    // The first part (the cancel counts the value shown at start too) is "after" 1.
    YWebDownloader::Outcome Run(const std::string& description, RecordingView& view,
                                YProgramLauncher& launcher, int64_t startMirror = -1)
    {
        YWebDownloader downloader(Y(m_program), view, launcher);
        // The pauses are recorded instead of slept through. They are cleared first, so after
        // several runs the list belongs to the last one.
        pauses.clear();
        downloader.SetPause([this](int32_t milliseconds) { pauses.push_back(milliseconds); });
        // A negative value keeps the downloader's own tick source, and then either of two mirrors
        // may be asked first. Tests that depend on the order must pass 0 or 1.
        if (startMirror >= 0) {
            const uint32_t ticks = TicksForStartMirror(static_cast<size_t>(startMirror));
            downloader.SetTickSource([ticks] { return ticks; });
        }
        YMemoryStream stream;
        stream.Write(description.data(), static_cast<int32_t>(description.size()));
        // Writing leaves the position at the end, and the downloader would find nothing to read
        // without going back.
        stream.Seek(0, YStream::FromStart);
        return downloader.Run(stream);
    }

    // Reads the state from disk into a new tree each time, so it shows what a later process would
    // find and not what the downloader had in memory.
    std::unique_ptr<YXmlItem> LoadState() const
    {
        auto state = std::make_unique<YXmlItem>();
        state->LoadFromFileZLibOrPlain(Y(m_folder + "/downloader.dat"));
        return state;
    }

    static std::string FileAttribute(YXmlItem& state, const std::string& id, const char* attribute)
    {
        YXmlItem* file = state.FindSubItemByAttribute("File", "ID", Y(id));
        return file == nullptr ? "<none>" : file->GetAttribute(attribute, "<none>").ToStdUtf8();
    }

    void ExpectDownloaded(const Product& product) const
    {
        for (const Product::File& file : product.files)
            EXPECT_EQ(ReadFile(m_folder + "/" + file.name), file.bytes) << file.name;
    }

    // Declared first because m_program and m_folder are built from its path in the constructor,
    // and members are initialised in the order of declaration.
    SystemSandbox m_sandbox;
    std::string m_program;
    std::string m_folder;
    // The pauses between attempts, in milliseconds.
    std::vector<int32_t> pauses;
};

// The ending expected of errors after which the stored parts are kept and a later run goes on from
// them.
std::string WithResumeHint(const std::string& message)
{
    return std::string(message) + "\n\n" + T::ResumeHint;
}

TEST(YWebDownloaderFolder, FolderIsProgramPathWithoutExtension)
{
    struct Case
    {
        const char* program;
        const char* folder;
    };
    // The dot in "/d/a.b/Product" belongs to a folder and must not be taken for an extension. A
    // program without extension gets ".download" added, since the folder could not have the same
    // path as the program file itself.
    const Case cases[] = {
        {"/d/Downloads/ProductSetup.exe", "/d/Downloads/ProductSetup"},
        {"/d/Downloads/ProductSetup", "/d/Downloads/ProductSetup.download"},
        {"/d/a.b/Product", "/d/a.b/Product.download"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YWebDownloader::GetDownloadFolder(c.program).ToStdUtf8(), c.folder) << c.program;
}

TEST_F(WebDownloaderTest, DownloadsEveryFileAndStartsTheInstaller)
{
    const Product product = SampleProduct();
    Mirror mirror(product);
    RecordingView view;
    // This one really starts the installer, so the test covers the whole way from the index to the
    // running script.
    YSpawnLauncher launcher;
    EXPECT_EQ(Run(Description({mirror.Base()}), view, launcher), YWebDownloader::Outcome::Downloaded);

    // GoogleTest evaluates the streamed text only if the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(view.errors.empty()) << view.errors.front();
    ExpectDownloaded(product);
    ASSERT_EQ(view.questions, std::vector<std::string>{T::RunInstallerQuestion});
    // Has to come before the ".ran" file is read: the script runs in its own process and may not
    // have written it yet.
    EXPECT_EQ(launcher.WaitForLast(), 0);
    EXPECT_EQ(ReadFile(m_folder + "/ProductSetup.ran"), "ran\n");
    EXPECT_NE(fs::status(m_folder + "/ProductSetup").permissions() & fs::perms::owner_exec, fs::perms::none);

    EXPECT_EQ(view.titles, std::vector<std::string>{"Product downloader"});
    EXPECT_EQ(view.infoTexts.front(), T::Connecting);
    // The range is the number of bytes of all files, here 30 + 1000 = 1030, and the last progress
    // value has to reach it exactly.
    EXPECT_EQ(view.range,
              static_cast<int64_t>(product.files[0].bytes.size() + product.files[1].bytes.size()));
    EXPECT_EQ(view.progress.back(), view.range);
    // 4 installer parts and 10 data parts: the statistics after the 4th, 8th and 12th.
    ASSERT_EQ(view.statistics.size(), 3u);
    // rfind with position 0 can match only at the start, so this checks the beginning of the text
    // without tying the test to a measured speed.
    EXPECT_EQ(view.statistics[0].rfind("Speed: ", 0), 0u) << view.statistics[0];
    EXPECT_NE(view.statistics[0].find("\nTotal size: "), std::string::npos) << view.statistics[0];

    const std::unique_ptr<YXmlItem> loaded = LoadState();
    YXmlItem& state = *loaded;
    EXPECT_EQ(FileAttribute(state, "ProductSetup", "Finished"), "1");
    EXPECT_EQ(FileAttribute(state, "big.bin", "Finished"), "1");
    // The state stays in the folder after a complete download; a later run uses it to skip the
    // finished files.
    EXPECT_EQ(state.GetAttribute("Downloaded", "").ToStdUtf8(), std::to_string(view.range));
}

TEST_F(WebDownloaderTest, TheAnswerAndTheNamesDecideWhatStarts)
{
    struct Case
    {
        const char* label;
        const char* installerName;
        bool answer;
        bool asked;
        bool started;
    };
    const Case cases[] = {
        {"yes", "ProductSetup", true, true, true},
        {"no", "ProductSetup", false, true, false},
        {"name without setup", "Product", true, false, false},
        {"name with an extension", "setup.sh", true, false, false},
    };
    for (const Case& c : cases) {
        // The cases share one folder, and the state of the case before would otherwise make the
        // downloader skip the files.
        fs::remove_all(m_folder);
        Product product = SampleProduct();
        // Only the name below the download folder changes. The id stays "ProductSetup", so the
        // mirror serves the same parts in each case and the name alone makes the difference.
        product.files[0].name = c.installerName;
        Mirror mirror(product);
        RecordingView view;
        view.answer = c.answer;
        RecordingLauncher launcher;
        Run(Description({mirror.Base()}), view, launcher);
        EXPECT_TRUE(view.errors.empty()) << c.label;
        EXPECT_EQ(view.questions.size(), c.asked ? 1u : 0u) << c.label;
        // The user sees either the question or the plain message that the download is complete,
        // never both.
        EXPECT_EQ(view.information,
                  c.asked ? std::vector<std::string>{} : std::vector<std::string>{T::Downloaded})
            << c.label;
        EXPECT_EQ(launcher.started, c.started ? std::vector<std::string>{m_folder + "/" + c.installerName}
                                              : std::vector<std::string>{})
            << c.label;
        // Offered or not, a verified installer can be started from a file manager.
        const fs::perms mode = fs::status(m_folder + "/" + c.installerName).permissions();
        // The bit is expected in the "no" case too, where the question was asked but nothing was
        // started. In the two cases without a question it must be clear.
        EXPECT_EQ(mode & fs::perms::owner_exec, c.asked ? fs::perms::owner_exec : fs::perms::none) << c.label;
    }
}

TEST_F(WebDownloaderTest, FirstMirrorDownServesFromTheSecond)
{
    const Product product = SampleProduct();
    Mirror mirror(product);
    RecordingView view;
    RecordingLauncher launcher;
    // The 0 makes the dead mirror the first choice. Without it, the run could begin at the working
    // mirror and would not have to change over.
    Run(Description({DeadMirror(), mirror.Base()}), view, launcher, 0);
    EXPECT_TRUE(view.errors.empty()) << view.errors.front();
    ExpectDownloaded(product);
    EXPECT_EQ(mirror.Asked().front(), "INDEX.ZIP");
    EXPECT_EQ(launcher.started.size(), 1u);
}

TEST_F(WebDownloaderTest, ResumesAfterCancelFromTheStoredPart)
{
    const Product product = SampleProduct();
    Mirror mirror(product);
    RecordingView first;
    first.cancelAfter = 6; // the 4 installer parts and 2 data parts
    RecordingLauncher launcher;
    EXPECT_EQ(Run(Description({mirror.Base()}), first, launcher), YWebDownloader::Outcome::Cancelled);
    EXPECT_TRUE(first.errors.empty());
    EXPECT_EQ(first.information, std::vector<std::string>{T::DownloadStopped});
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_TRUE(first.questions.empty());
    {
        const std::unique_ptr<YXmlItem> loaded = LoadState();
        YXmlItem& state = *loaded;
        EXPECT_EQ(FileAttribute(state, "ProductSetup", "Finished"), "1");
        // The index counts from 0 and names the next part to fetch: 000 and 001 are stored, which
        // makes 200 bytes of this file and 230 of the whole download.
        EXPECT_EQ(FileAttribute(state, "big.bin", "NextPartIndex"), "2");
        EXPECT_EQ(FileAttribute(state, "big.bin", "NextPartSize"), "200");
        EXPECT_EQ(state.GetAttribute("DownloadedTotal", "").ToStdUtf8(),
                  std::to_string(product.files[0].bytes.size() + 200));
    }
    // Bytes written after the last save, as by a process that was killed, are cut.
    std::ofstream(m_folder + "/data/big.bin", std::ios::binary | std::ios::app) << "stray bytes";

    // Requests of both runs end up in one list, so its length is noted here to tell the second
    // run's requests from the first's.
    const size_t asked = mirror.Asked().size();
    RecordingView second;
    Run(Description({mirror.Base()}), second, launcher);
    EXPECT_TRUE(second.errors.empty()) << second.errors.front();
    ExpectDownloaded(product);
    const std::vector<std::string> resumed = mirror.AskedSince(asked);
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(resumed.front(), "big.bin.002.zip"); // no index fetched, no installer part again
    // Ten data parts less the two already stored.
    EXPECT_EQ(resumed.size(), 8u);
    // The bar starts at the 230 bytes already there and not at 0.
    EXPECT_EQ(second.progress.front(), static_cast<int64_t>(product.files[0].bytes.size() + 200));
    EXPECT_EQ(launcher.started.size(), 1u);
}

TEST_F(WebDownloaderTest, AKilledDownloadResumesAtTheFirstMissingPart)
{
    const Product product = SampleProduct();
    Mirror mirror(product);
    RecordingView killed;
    killed.killAfter = 7; // the 4 installer parts and 3 data parts
    RecordingLauncher launcher;
    // The exception is thrown at the eighth SetProgress call, the one for the third data part. The
    // state read below counts that part already, so a part must be recorded before its progress is
    // shown.
    EXPECT_THROW(Run(Description({mirror.Base()}), killed, launcher), RecordingView::Killed);
    {
        const std::unique_ptr<YXmlItem> loaded = LoadState();
        EXPECT_EQ(FileAttribute(*loaded, "big.bin", "NextPartIndex"), "3");
        EXPECT_EQ(FileAttribute(*loaded, "big.bin", "NextPartSize"), "300");
    }
    // What a killed process was writing of its state when it ended.
    const std::string left =
        m_folder + "/downloader.dat.tmp-" + std::to_string(installtest::EndedProcessId()) + "-4";
    WriteFile(left, "half a state");

    const size_t asked = mirror.Asked().size();
    RecordingView second;
    EXPECT_EQ(Run(Description({mirror.Base()}), second, launcher), YWebDownloader::Outcome::Downloaded);
    ExpectDownloaded(product);
    EXPECT_FALSE(fs::exists(left));
    // The verified bytes are not fetched again.
    const std::vector<std::string> resumed = mirror.AskedSince(asked);
    // Parts 003 to 009; neither the index nor an installer part is asked for again.
    ASSERT_EQ(resumed.size(), 7u);
    EXPECT_EQ(resumed.front(), "big.bin.003.zip");
    EXPECT_EQ(second.progress.front(), static_cast<int64_t>(product.files[0].bytes.size() + 300));
}

TEST_F(WebDownloaderTest, CancelWhileTheNetworkIsSilentEndsAtOnce)
{
    struct Case
    {
        const char* label;
        const char* stalled;
        std::vector<std::string> information;
    };
    // Before the index nothing is stored; in the middle of a file the stored parts stay.
    const Case cases[] = {
        {"index", "INDEX.ZIP", {}},
        {"part", "big.bin.004.zip", {T::DownloadStopped}},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_folder);
        // Only a Cancel ends the wait before the test's lifetime.
        YSocketStream::SetDefaultTimeouts(5000, 25000);
        const Product product = SampleProduct();
        Mirror mirror(product);
        // The stalled part is 004, so by then the installer and four data parts are stored, and
        // the user is told that the download was stopped. With the index stalled there is nothing
        // to keep and no message.
        mirror.Stall(c.stalled);
        // The wait that is cancelled is the stalled request's: a slow start must not cancel sooner.
        std::atomic<bool> stalled{false};
        // Set on the server's thread and read by the view on the test's thread, hence the atomic.
        mirror.OnStall([&stalled] { stalled = true; });
        RecordingView view;
        view.cancelWhileWaiting = &stalled;
        RecordingLauncher launcher;
        EXPECT_EQ(Run(Description({mirror.Base()}), view, launcher), YWebDownloader::Outcome::Cancelled)
            << c.label;
        // Shows that the downloader kept calling the view while it waited. Without those calls a
        // window would freeze and a Cancel would go unnoticed until the time-out.
        EXPECT_GT(view.answering, 0) << c.label;
        EXPECT_TRUE(view.errors.empty()) << c.label;
        EXPECT_EQ(view.information, c.information) << c.label;
        // The stalled name is the last one asked for, so the Cancel was not treated as a failed
        // attempt that is tried again.
        EXPECT_EQ(mirror.Asked().back(), c.stalled) << c.label << ": no other attempt";
        EXPECT_TRUE(pauses.empty()) << c.label;
    }
    // Checks what the last case left behind: after a Cancel in the middle of a file, the
    // part-filled file stays for resuming.
    EXPECT_TRUE(fs::exists(m_folder + "/data/big.bin"));
}

TEST_F(WebDownloaderTest, OnlyAnEmptyFolderThisRunMadeIsRemoved)
{
    struct Case
    {
        const char* label;
        bool existedBefore;
        bool remains;
    };
    const Case cases[] = {
        {"made by the run", false, false},
        {"there before", true, true},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_folder);
        if (c.existedBefore)
            fs::create_directories(m_folder);
        RecordingView view;
        RecordingLauncher launcher;
        // With the only mirror dead, the run fails before anything is stored, so the folder is
        // still empty at the end. Whether it goes depends only on who made it.
        EXPECT_EQ(Run(Description({DeadMirror()}), view, launcher), YWebDownloader::Outcome::Failed)
            << c.label;
        EXPECT_EQ(view.errors, std::vector<std::string>{T::NoServer}) << c.label;
        EXPECT_EQ(fs::exists(m_folder), c.remains) << c.label;
    }
}

TEST_F(WebDownloaderTest, CorruptPartIsFetchedAgainFromTheNextMirror)
{
    const Product product = SampleProduct();
    Mirror a(product);
    Mirror b(product);
    a.Replace("big.bin.001.zip", "garbage");
    RecordingView view;
    RecordingLauncher launcher;
    Run(Description({a.Base(), b.Base()}), view, launcher, 0);
    EXPECT_TRUE(view.errors.empty()) << view.errors.front();
    ExpectDownloaded(product);
    // A keeps serving until its bad part; then B, which keeps serving.
    const std::vector<std::string> fromA = a.Asked();
    const std::vector<std::string> fromB = b.Asked();
    // A bad part makes the downloader change the mirror and ask for the same part there; it does
    // not go back to the first mirror for the next one.
    EXPECT_EQ(fromA.back(), "big.bin.001.zip");
    EXPECT_EQ(fromB.front(), "big.bin.001.zip");
    EXPECT_EQ(fromB.back(), "big.bin.009.zip");
    // One index, four installer parts, ten data parts and one part fetched twice: 16 requests over
    // both mirrors.
    EXPECT_EQ(fromA.size() + fromB.size(), 1u + 4u + 10u + 1u);
}

TEST_F(WebDownloaderTest, SilentMirrorTimesOutAndTheNextOneServes)
{
    const Product product = SampleProduct();
    Mirror a(product);
    Mirror b(product);
    a.Stall("big.bin.002.zip");
    // Only the connection to the silent mirror has the short time-out: each connection takes the
    // default when it is made, the next one after this answer and the one after the stall after
    // that. No answer has to beat a clock.
    a.OnServe([](const std::string& name) {
        // Set while part 001 is being answered, so the connection for part 002, the one that
        // stalls, is the first to take the 200 milliseconds.
        if (name == "big.bin.001.zip")
            YSocketStream::SetDefaultTimeouts(5000, 200);
    });
    // The stalled connection already has its short limit, so the default can go back now, before
    // the downloader gives up and connects to the second mirror.
    a.OnStall([] { YSocketStream::SetDefaultTimeouts(5000, 5000); });
    RecordingView view;
    RecordingLauncher launcher;
    Run(Description({a.Base(), b.Base()}), view, launcher, 0);
    EXPECT_TRUE(view.errors.empty()) << view.errors.front();
    ExpectDownloaded(product);
    EXPECT_EQ(b.Asked().front(), "big.bin.002.zip");
}

TEST_F(WebDownloaderTest, FinishedFilesAreSkippedUnlessDeleted)
{
    const Product product = SampleProduct();
    Mirror mirror(product);
    RecordingView first;
    RecordingLauncher launcher;
    Run(Description({mirror.Base()}), first, launcher);
    ASSERT_TRUE(first.errors.empty());
    // The state still says that this file is finished. The second run has to look at the disk as
    // well, or it would report success with a file missing.
    fs::remove(m_folder + "/data/big.bin");
    const size_t asked = mirror.Asked().size();
    RecordingView second;
    Run(Description({mirror.Base()}), second, launcher);
    EXPECT_TRUE(second.errors.empty()) << second.errors.front();
    ExpectDownloaded(product);
    const std::vector<std::string> again = mirror.AskedSince(asked);
    // All ten parts of the deleted file and nothing else: the index comes from the stored state
    // and the installer is still there.
    ASSERT_EQ(again.size(), 10u);
    for (const std::string& name : again)
        EXPECT_EQ(name.rfind("big.bin.", 0), 0u) << name;
}

TEST_F(WebDownloaderTest, PartBadOnEveryMirrorGivesUpAfterTenAttempts)
{
    const Product product = SampleProduct();
    Mirror a(product);
    Mirror b(product);
    a.Replace("big.bin.003.zip", "garbage");
    b.Remove("big.bin.003.zip");
    RecordingView view;
    RecordingLauncher launcher;
    // The run starts at the second mirror, which answers 404 for the part, while the first one
    // sends bytes with the wrong digest. Both kinds of failure count toward the same limit.
    EXPECT_EQ(Run(Description({a.Base(), b.Base()}), view, launcher, 1), YWebDownloader::Outcome::Failed);
    EXPECT_EQ(view.errors,
              std::vector<std::string>{WithResumeHint(Fill(T::PartNotDelivered, "data/big.bin"))});
    // A growing pause before each attempt after the first, a few seconds in all.
    EXPECT_EQ(pauses, (std::vector<int32_t>{100, 200, 300, 400, 500, 600, 700, 800, 900}));
    EXPECT_TRUE(launcher.started.empty());
    size_t attempts = 0;
    // The limit applies to the part and not to each mirror, so the requests to both are added up.
    for (const Mirror* mirror : {&a, &b}) {
        for (const std::string& name : mirror->Asked())
            attempts += name == "big.bin.003.zip" ? 1 : 0;
    }
    EXPECT_EQ(attempts, 10u);
    const std::unique_ptr<YXmlItem> loaded = LoadState();
    YXmlItem& state = *loaded;
    // Parts 000 to 002 remain stored after the failure, which is what the resume hint in the
    // message promises.
    EXPECT_EQ(FileAttribute(state, "big.bin", "NextPartIndex"), "3");
    EXPECT_EQ(FileAttribute(state, "big.bin", "NextPartSize"), "300");
}

TEST_F(WebDownloaderTest, AFailureSaysWhetherAServerAnsweredAtAll)
{
    const std::string notDelivered = WithResumeHint(Fill(T::PartNotDelivered, "data/big.bin"));
    struct Case
    {
        const char* label;
        // Damages the two mirrors as the case asks; the mirrors the description lists.
        std::function<std::vector<std::string>(Mirror& a, Mirror& b)> mirrors;
        std::string error;
    };
    const Case cases[] = {
        {"every mirror down",
         [](Mirror&, Mirror&) {
             // The vector's type is deduced as std::vector<std::string> from its elements, which
             // matches the return type of the member.
             return std::vector{DeadMirror(), DeadMirror()};
         },
         T::NoServer},
        {"no mirror has the index",
         [](Mirror& a, Mirror& b) {
             a.Remove("INDEX.ZIP");
             b.Remove("INDEX.ZIP");
             return std::vector{a.Base(), b.Base()};
         },
         T::IndexNotDelivered},
        {"one mirror down, the other without the index",
         [](Mirror& a, Mirror&) {
             a.Remove("INDEX.ZIP");
             // The dead mirror is asked first, but the other one does answer, if only with 404.
             // One answer is enough for the message about the index instead of the one about no
             // server.
             return std::vector{DeadMirror(), a.Base()};
         },
         T::IndexNotDelivered},
        {"the only mirror up serves a part cut short",
         [](Mirror& a, Mirror&) {
             // Half of a 100-byte part. Because Ok counts the length anew, the answer is a
             // complete one of 50 bytes and not a broken connection, so the mirror counts as
             // having answered.
             a.Replace("big.bin.003.zip", a.Get("big.bin.003.zip").substr(0, 50));
             return std::vector{a.Base(), DeadMirror()};
         },
         notDelivered},
        {"the only mirror serves a part cut short",
         [](Mirror& a, Mirror&) {
             a.Replace("big.bin.003.zip", a.Get("big.bin.003.zip").substr(0, 50));
             return std::vector{a.Base()};
         },
         notDelivered},
        {"every mirror down when the download resumes",
         [this](Mirror& a, Mirror&) {
             RecordingView first;
             // Stores one part and stops, which leaves a state with the index in it. The run being
             // tested then fails while fetching parts, where the message is another one and
             // carries the resume hint.
             first.cancelAfter = 1;
             RecordingLauncher launcher;
             Run(Description({a.Base()}), first, launcher);
             return std::vector{DeadMirror(), DeadMirror()};
         },
         WithResumeHint(T::NoMirrors)},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_folder);
        const Product product = SampleProduct();
        Mirror a(product);
        Mirror b(product);
        // Must come after the folder is cleared: the resume case makes its stored state in this
        // call, and clearing later would delete it.
        const std::vector<std::string> mirrors = c.mirrors(a, b);
        RecordingView view;
        RecordingLauncher launcher;
        EXPECT_EQ(Run(Description(mirrors), view, launcher, 0), YWebDownloader::Outcome::Failed) << c.label;
        EXPECT_EQ(view.errors, std::vector<std::string>{c.error}) << c.label;
    }
}

TEST_F(WebDownloaderTest, WholeFileMismatchIsRetriedABoundedNumberOfTimes)
{
    Product product = SampleProduct();
    // The part digests stay right, so each part is accepted and the mismatch shows only when the
    // file is complete.
    product.files[1].listedMd5 = Md5("something else");
    Mirror mirror(product);
    RecordingView view;
    RecordingLauncher launcher;
    EXPECT_EQ(Run(Description({mirror.Base()}), view, launcher), YWebDownloader::Outcome::Failed);
    ASSERT_EQ(view.errors.size(), 1u);
    // The file starts again from its first part: the message says so, not that it resumes.
    EXPECT_EQ(view.errors[0], Fill(T::FileKeepsFailing, "data/big.bin") + "\n\n" + T::RestartHint);
    EXPECT_TRUE(launcher.started.empty());
    size_t firstPart = 0;
    for (const std::string& name : mirror.Asked())
        firstPart += name == "big.bin.000.zip" ? 1 : 0;
    // Each attempt at the whole file starts with part 000, so the requests for that part count the
    // attempts.
    EXPECT_EQ(firstPart, static_cast<size_t>(YWebDownloader::WholeFileAttempts));
    const std::unique_ptr<YXmlItem> loaded = LoadState();
    YXmlItem& state = *loaded;
    // The position is back at 0 and the file is not marked as finished, so a later run fetches it
    // from the beginning instead of trusting the stored bytes.
    EXPECT_EQ(FileAttribute(state, "big.bin", "NextPartIndex"), "0");
    EXPECT_EQ(FileAttribute(state, "big.bin", "Finished"), "<none>");
}

TEST_F(WebDownloaderTest, HostileNamesAreRefused)
{
    struct Case
    {
        const char* label;
        std::string directory;
        std::string fileName;
    };
    const Case cases[] = {
        {"parent file", "data", "../evil"},
        {"inner parent file", "data", "data/../../evil"},
        {"absolute file", "data", m_sandbox.Temp() + "/evil"},
        {"parent folder", "../evil", "x"},
        {"backslash", "data", "data\\..\\..\\evil"},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_folder);
        Product product = SampleProduct();
        product.directories = {c.directory};
        product.files[1].name = c.fileName;
        Mirror mirror(product);
        RecordingView view;
        RecordingLauncher launcher;
        Run(Description({mirror.Base()}), view, launcher);
        ASSERT_EQ(view.errors.size(), 1u) << c.label;
        // Searched for as a part of the message, because the rest differs with the refused name.
        EXPECT_NE(view.errors[0].find("is not a safe file name"), std::string::npos) << c.label;
        // The download folder lies directly in Temp, so "../evil" and "data/../../evil" both lead
        // to this one path, and the absolute name gives it directly.
        EXPECT_FALSE(fs::exists(m_sandbox.Temp() + "/evil")) << c.label;
        EXPECT_TRUE(launcher.started.empty()) << c.label;
    }
}

TEST_F(WebDownloaderTest, LinksInTheDownloadFolderAreNotWrittenThrough)
{
    const std::string victim = m_sandbox.Path() + "/victim";
    const std::string elsewhere = m_sandbox.Path() + "/elsewhere";
    struct Case
    {
        const char* label;
        std::function<void()> plant;
        std::string error;
    };
    const auto link = [](const std::string& target, const std::string& name) {
        // Captures copies, since the strings passed in are temporaries that are gone when the case
        // is finally run.
        return [target, name] { fs::create_symlink(target, name); };
    };
    const Case cases[] = {
        {"link as part", link(victim, m_folder + "/ProductSetup"),
         Fill(T::LinkInDownloadFolder, m_folder + "/ProductSetup")},
        {"link to nowhere as part", link(m_sandbox.Path() + "/made", m_folder + "/ProductSetup"),
         Fill(T::LinkInDownloadFolder, m_folder + "/ProductSetup")},
        {"link as Directory entry", link(elsewhere, m_folder + "/data"),
         Fill(T::LinkInDownloadFolder, m_folder + "/data")},
        {"link as download folder",
         [&] {
             // The loop has just made a real folder under this name; it has to go before a link
             // can take its place.
             fs::remove_all(m_folder);
             fs::create_symlink(elsewhere, m_folder);
         },
         Fill(T::FolderNotOwn, m_folder)},
    };
    for (const Case& c : cases) {
        // remove_all deletes a link itself and not what it points to, so this clears away the link
        // of the case before without touching its target.
        fs::remove_all(m_folder);
        fs::remove_all(elsewhere);
        fs::create_directories(m_folder);
        fs::create_directories(elsewhere);
        // Written anew for each case, so a change made in one cannot show up as a failure of the
        // next.
        WriteFile(victim, "precious");
        c.plant();
        const Product product = SampleProduct();
        Mirror mirror(product);
        RecordingView view;
        RecordingLauncher launcher;
        Run(Description({mirror.Base()}), view, launcher);
        EXPECT_EQ(view.errors, std::vector<std::string>{c.error}) << c.label;
        EXPECT_EQ(ReadFile(victim), "precious") << c.label;
        EXPECT_TRUE(fs::is_empty(elsewhere)) << c.label;
        // The link to nowhere is the reason for this check: opening it for writing would create
        // its target outside the download folder.
        EXPECT_FALSE(fs::exists(m_sandbox.Path() + "/made")) << c.label;
        EXPECT_TRUE(launcher.started.empty()) << c.label;
    }
}

TEST_F(WebDownloaderTest, OnlyARegularFileIsStarted)
{
    // Sorted before the downloaded installer: a link and a folder with "setup" in their names.
    fs::create_directories(m_folder + "/ASetupFolder");
    // The target is an ordinary file, so a check that follows links would accept "ASetup" as an
    // installer.
    WriteFile(m_sandbox.Path() + "/other", "#!/bin/sh\n");
    fs::create_symlink(m_sandbox.Path() + "/other", m_folder + "/ASetup");
    const Product product = SampleProduct();
    Mirror mirror(product);
    RecordingView view;
    RecordingLauncher launcher;
    Run(Description({mirror.Base()}), view, launcher);
    EXPECT_TRUE(view.errors.empty()) << view.errors.front();
    EXPECT_EQ(launcher.started, std::vector<std::string>{m_folder + "/ProductSetup"});
}

TEST_F(WebDownloaderTest, DamagedStateIsDeletedAndTheIndexFetchedAgain)
{
    const Product product = SampleProduct();
    Mirror mirror(product);
    fs::create_directories(m_folder);
    // The first two bytes are a usual zlib header, but no valid compressed data follows, so the
    // state cannot be loaded.
    WriteFile(m_folder + "/downloader.dat", "\x78\x9c garbage");
    RecordingView view;
    RecordingLauncher launcher;
    Run(Description({mirror.Base()}), view, launcher);
    EXPECT_TRUE(view.errors.empty()) << view.errors.front();
    EXPECT_EQ(mirror.Asked().front(), "INDEX.ZIP");
    ExpectDownloaded(product);
}

TEST_F(WebDownloaderTest, DescriptionFaultsAreShown)
{
    struct Case
    {
        const char* label;
        std::string description;
        std::string error;
    };
    // No server listens here, so a run that got as far as the network would report NoServer. The
    // missing ID and the bad key are reported instead, which shows that those faults take
    // precedence.
    const std::string dead = DeadMirror();
    const Case cases[] = {
        {"no mirror", Description({}), T::NoMirrors},
        {"no ID", "<Description><Mirror>" + dead + "</Mirror></Description>",
         "Could not find required attribute (ID)."},
        {"no mirror answers", Description({dead, dead}), T::NoServer},
        {"bad key", Description({dead}, " publickey=\"abc\""), T::InvalidPublisherKey},
    };
    for (const Case& c : cases) {
        RecordingView view;
        RecordingLauncher launcher;
        EXPECT_EQ(Run(c.description, view, launcher), YWebDownloader::Outcome::Failed) << c.label;
        EXPECT_EQ(view.errors, std::vector<std::string>{c.error}) << c.label;
        EXPECT_FALSE(fs::exists(m_folder)) << c.label << ": the empty folder is not left behind";
    }
}

// Signed indexes: a key pair, the signature served beside the index.
class SignedDownloadTest : public WebDownloaderTest
{
protected:
    // GoogleTest builds a new fixture for each test, so every test has its own key pair.
    SignedDownloadTest() { YDownloadSignature::GenerateKeyPair(m_private, m_public); }

    std::string Signature(const std::string& bytes) const
    {
        // The line break at the end makes it look like a text file; the downloader has to accept
        // the signature with it, and also without it.
        return YDownloadSignature::Sign(m_private, bytes.data(), bytes.size()) + "\n";
    }
    std::string SignedDescription(const std::vector<std::string>& mirrors) const
    {
        return Description(mirrors, " publickey=\"" + m_public + "\"");
    }

    std::string m_private;
    std::string m_public;
};

TEST_F(SignedDownloadTest, OnlyAVerifiedIndexIsUsed)
{
    std::string otherPrivate;
    std::string otherPublic;
    YDownloadSignature::GenerateKeyPair(otherPrivate, otherPublic);
    struct Case
    {
        const char* label;
        std::function<void(Mirror&)> damage;
        bool succeeds;
    };
    const Case cases[] = {
        {"valid", [](Mirror&) {}, true},
        {"missing", [](Mirror& m) { m.Remove("INDEX.ZIP.sig"); }, false},
        {"other key",
         [&](Mirror& m) {
             const std::string index = m.Get("INDEX.ZIP");
             // Correct in form and made for exactly these bytes, but with another private key, so
             // only the check against the key in the description can refuse it.
             m.Replace("INDEX.ZIP.sig", YDownloadSignature::Sign(otherPrivate, index.data(), index.size()));
         },
         false},
        {"index changed", [](Mirror& m) { m.Replace("INDEX.ZIP", m.Get("INDEX.ZIP") + " "); }, false},
        {"not hexadecimal", [](Mirror& m) { m.Replace("INDEX.ZIP.sig", std::string(128, 'g')); }, false},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_folder);
        const Product product = SampleProduct();
        Mirror mirror(product);
        // The right signature is put in place first and then damaged, so each case differs from
        // the valid one in a single point.
        mirror.Replace("INDEX.ZIP.sig", Signature(mirror.Get("INDEX.ZIP")));
        c.damage(mirror);
        RecordingView view;
        RecordingLauncher launcher;
        Run(SignedDescription({mirror.Base()}), view, launcher);
        if (c.succeeds) {
            EXPECT_TRUE(view.errors.empty()) << c.label;
            ExpectDownloaded(product);
            EXPECT_EQ(launcher.started, std::vector<std::string>{m_folder + "/ProductSetup"}) << c.label;
        } else {
            EXPECT_EQ(view.errors, std::vector<std::string>{T::IndexNotSigned}) << c.label;
            EXPECT_TRUE(launcher.started.empty()) << c.label;
            EXPECT_FALSE(fs::exists(m_folder + "/ProductSetup")) << c.label;
            // The search is case-sensitive: "INDEX.ZIP" and "INDEX.ZIP.sig" do not match, while
            // every part name does. It shows that no part was asked for on the strength of a
            // refused index.
            for (const std::string& name : mirror.Asked())
                EXPECT_EQ(name.find(".zip"), std::string::npos) << c.label << ": " << name;
        }
    }
}

TEST_F(SignedDownloadTest, BadSignatureOnTheFirstMirrorFallsBackToTheSecond)
{
    const Product product = SampleProduct();
    Mirror bad(product);
    Mirror good(product);
    // Made with the right key for other bytes, as if the signature of one index were served beside
    // another.
    bad.Replace("INDEX.ZIP.sig", Signature("another index"));
    good.Replace("INDEX.ZIP.sig", Signature(good.Get("INDEX.ZIP")));
    RecordingView view;
    RecordingLauncher launcher;
    // No start mirror is forced, and the result has to be the same whichever of the two is asked
    // first.
    Run(SignedDescription({bad.Base(), good.Base()}), view, launcher);
    EXPECT_TRUE(view.errors.empty()) << view.errors.front();
    ExpectDownloaded(product);
    EXPECT_EQ(launcher.started.size(), 1u);
}

TEST_F(SignedDownloadTest, TamperingAndAnOutageReadDifferently)
{
    const Product product = SampleProduct();
    Mirror bad(product);
    bad.Replace("INDEX.ZIP.sig", Signature("another index"));
    RecordingView view;
    RecordingLauncher launcher;
    // The dead mirror comes first, and the refused signature must still decide the message: an
    // index that fails its check matters more to the user than a server that is down.
    Run(SignedDescription({DeadMirror(), bad.Base()}), view, launcher, 0);
    EXPECT_EQ(view.errors, std::vector<std::string>{T::IndexNotSigned});
    EXPECT_FALSE(fs::exists(m_folder + "/downloader.dat")) << "nothing of the refused index is kept";

    RecordingView outage;
    Run(SignedDescription({DeadMirror(), DeadMirror()}), outage, launcher);
    EXPECT_EQ(outage.errors, std::vector<std::string>{T::NoServer});
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(SignedDownloadTest, OnlyTheListedInstallerWithItsDigestStarts)
{
    struct Case
    {
        const char* label;
        // Runs while the question is open, when the download has been verified but the installer
        // has not been started.
        std::function<void(const std::string& folder)> onQuestion;
        std::vector<std::string> started;
        std::vector<std::string> errors;
    };
    const std::string folder = m_folder;
    const Case cases[] = {
        {"unlisted file first in order", [](const std::string&) {}, {folder + "/ProductSetup"}, {}},
        {"installer changed after the download",
         [](const std::string& f) { WriteFile(f + "/ProductSetup", "#!/bin/sh\necho other\n"); },
         {},
         {T::InstallerNotVerified}},
        {"stored index changed",
         [](const std::string& f) { WriteFile(f + "/INDEX.ZIP", ReadFile(f + "/INDEX.ZIP") + " "); },
         {},
         {T::InstallerNotVerified}},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // Sorted before the real installer; not in the index, so never chosen.
        WriteFile(m_folder + "/AnotherSetup", "#!/bin/sh\n");
        const Product product = SampleProduct();
        Mirror mirror(product);
        mirror.Replace("INDEX.ZIP.sig", Signature(mirror.Get("INDEX.ZIP")));
        RecordingView view;
        view.onQuestion = [&] { c.onQuestion(m_folder); };
        RecordingLauncher launcher;
        Run(SignedDescription({mirror.Base()}), view, launcher);
        // The question comes in every case, because the files are changed only while it is shown.
        // The refusal therefore has to come from a check made after the answer.
        EXPECT_EQ(view.questions.size(), 1u) << c.label;
        EXPECT_EQ(launcher.started, c.started) << c.label;
        EXPECT_EQ(view.errors, c.errors) << c.label;
    }
}

TEST_F(SignedDownloadTest, ResumeChecksTheStoredSignedIndex)
{
    const Product product = SampleProduct();
    Mirror mirror(product);
    mirror.Replace("INDEX.ZIP.sig", Signature(mirror.Get("INDEX.ZIP")));
    RecordingView first;
    // Stops after two installer parts, so there is a state to resume from and no finished file.
    first.cancelAfter = 2;
    RecordingLauncher launcher;
    Run(SignedDescription({mirror.Base()}), first, launcher);
    ASSERT_TRUE(first.errors.empty());
    // A stored copy that no longer verifies makes the state worthless: the index is fetched anew.
    WriteFile(m_folder + "/INDEX.ZIP.sig", std::string(128, '0'));
    const size_t asked = mirror.Asked().size();
    RecordingView second;
    Run(SignedDescription({mirror.Base()}), second, launcher);
    EXPECT_TRUE(second.errors.empty()) << second.errors.front();
    const std::vector<std::string> again = mirror.AskedSince(asked);
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.front(), "INDEX.ZIP");
    ExpectDownloaded(product);
    // The launcher serves both runs; the cancelled one started nothing, so the one start belongs
    // to the second.
    EXPECT_EQ(launcher.started.size(), 1u);
}

TEST(YDownloadSignature, SignaturesVerifyOnlyForTheirKeyAndBytes)
{
    std::string privateKey;
    std::string publicKey;
    YDownloadSignature::GenerateKeyPair(privateKey, publicKey);
    EXPECT_EQ(YDownloadSignature::PublicKeyOf(privateKey), publicKey);
    const std::string data = "index bytes";
    const std::string signature = YDownloadSignature::Sign(privateKey, data.data(), data.size());
    EXPECT_TRUE(YDownloadSignature::IsHexText(signature, YDownloadSignature::SignatureBytes));

    std::string upper = publicKey;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can have.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string flipped = signature;
    // Changes one digit to another hexadecimal digit in any case, so the text keeps its form and
    // only its value is wrong.
    flipped[0] = flipped[0] == '0' ? '1' : '0';
    struct Case
    {
        const char* label;
        std::string key;
        std::string signature;
        std::string data;
        bool valid;
    };
    // A wrong key or signature of any shape gives false from Verify and no exception. The case of
    // the letters in a key does not matter, and the short key lacks one byte, which is two digits.
    const Case cases[] = {
        {"genuine", publicKey, signature, data, true},
        {"upper-case key", upper, signature, data, true},
        {"other bytes", publicKey, signature, data + "!", false},
        {"flipped signature", publicKey, flipped, data, false},
        {"short key", publicKey.substr(2), signature, data, false},
        {"empty signature", publicKey, "", data, false},
        {"key as signature", publicKey, publicKey + publicKey, data, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YDownloadSignature::Verify(c.key, c.signature, c.data.data(), c.data.size()), c.valid)
            << c.label;
    // Signing differs from verifying here: an unusable private key is an error of the caller and
    // is thrown, not returned.
    EXPECT_THROW(YDownloadSignature::Sign("xyz", data.data(), data.size()), std::runtime_error);
}

} // namespace
