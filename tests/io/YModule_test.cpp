// The module object in-process: named services, the parameter record, initialisation from a given
// program path, global resources, data folders and documentation texts.
#include "io/YModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/YBuiltinResources.h"
#include "io/YFile.h"
#include "io/YMemoryStream.h"
#include "support/SystemSandbox.h"

namespace {

// A module that records plug-in registrations and takes its program path from the test.
class TestModule : public YModule
{
public:
    // The default empty path suits the tests that use a module without calling Initialize.
    explicit TestModule(const YString& programPath = YString()) : m_programPath(programPath) {}

    // Keeps each argument as UTF-8 text in call order, so a test can compare the whole sequence
    // with plain literals.
    void RegisterAllPlugins(const YString& argument) override { registered.push_back(argument.ToStdUtf8()); }

    std::vector<std::string> registered;

protected:
    // Stands in for the lookup of the real program path, so Initialize derives path, name and
    // resource file from what the test passed in.
    YString QueryProgramPath() override { return m_programPath; }

private:
    YString m_programPath;
};

// Makes the module the global instance for the test and releases it at the end.
struct GlobalModule
{
    // Takes a module made with new: the global instance owns it from here on and the release in
    // the destructor deletes it, so a module on the stack must not be passed.
    explicit GlobalModule(TestModule* created) : module(*created) { YSetModuleInstance(created); }
    ~GlobalModule() { YReleaseModuleInstance(); }
    // Refers to the global instance itself and is valid only until that instance is released.
    TestModule& module;
};

// Restores the built-in library record of the process.
struct BuiltinRecord
{
    // Reads the record at construction, so it has to be declared before the test registers another
    // library.
    BuiltinRecord() : address(YGetBuiltinResourcesAddress()), size(YGetBuiltinResourcesSize()) {}
    // Tests declare this before their GlobalModule, so it runs after the module is deleted and no
    // module loses the bytes it borrows.
    ~BuiltinRecord() { YRegisterBuiltinResources(address, size); }
    const void* address;
    int32_t size;
};

// Adds one to the first value, so 41 coming back as 42 shows that both the parameters and the
// result pass through CallService.
intptr_t Echo(YModule&, YServiceParams* params)
{
    return params->values[0].value + 1;
}

// Ignores its parameters; the fixed 200 cannot be mistaken for the 42 that Echo gives in the test
// below.
intptr_t Second(YModule&, YServiceParams*)
{
    return 200;
}

TEST(YModule, CallServiceFindsNamesWithoutRegardToCase)
{
    TestModule module;
    module.RegisterService("YFirst", Echo);
    module.RegisterService("YSecond", Second);
    module.RegisterService("yfirst", Second); // shadowed by the earlier entry
    struct Case
    {
        const char* name;
        intptr_t expected;
    };
    // The three spellings of "YFirst" give 42 and not 200, so the first of two equal names wins.
    // An unknown name, an empty one and a mere prefix such as "YFirs" all give -1.
    const Case cases[] = {
        {"YFirst", 42}, {"YFIRST", 42}, {"yfirst", 42}, {"ysecond", 200},
        {"YThird", -1}, {"", -1},       {"YFirs", -1},
    };
    for (const Case& c : cases) {
        YServiceParams params(YServiceValue::Plain, 41);
        EXPECT_EQ(module.CallService(c.name, &params), c.expected) << c.name;
    }
    // Neither a hit nor a miss may reach RegisterAllPlugins on the way.
    EXPECT_TRUE(module.registered.empty());
}

// Nothing is registered here, yet both calls return 0 instead of -1: the module answers this name
// itself, again without regard to case.
TEST(YModule, RegisterAllPluginsIsAnsweredByEveryModule)
{
    TestModule module;
    // A zero value means no text and has to arrive as an empty string.
    YServiceParams empty(YServiceValue::Plain, 0);
    EXPECT_EQ(module.CallService("yregisterallplugins", &empty), 0);
    const char text[] = "plugins";
    // The text travels as a pointer inside an integer, so the array must stay alive during the
    // call.
    YServiceParams withText(YServiceValue::Plain, reinterpret_cast<intptr_t>(text));
    EXPECT_EQ(module.CallService("YRegisterAllPlugins", &withText), 0);
    EXPECT_EQ(module.registered, (std::vector<std::string>{"", "plugins"}));
}

// Offers three entries more than fit. The surplus is dropped without an error, and equal names are
// not merged: each takes a place until the table is full.
TEST(YModule, ServiceTableHoldsSixtyFourEntries)
{
    TestModule module;
    for (int i = 0; i < YModule::MaxServices + 3; ++i)
        module.RegisterService("YEcho", Echo);
    EXPECT_EQ(module.serviceCount, YModule::MaxServices);
}

// Counts its deletions in a shared log.
class Tracked : public YObject
{
public:
    // Only a reference to the log is kept, so the log must be declared before the objects that
    // write to it.
    Tracked(std::vector<int>& log, int id) : m_log(log), m_id(id) {}
    ~Tracked() override { m_log.push_back(m_id); }

private:
    std::vector<int>& m_log;
    int m_id;
};

TEST(YServiceParams, OwnedValuesAreDeletedFourthFirst)
{
    std::vector<int> log;
    // Lives on the stack and is passed as Plain. If the parameters deleted it, 99 would turn up in
    // the log.
    Tracked plain(log, 99);
    {
        // Fills the four places with kind and value pairs; the objects made with new for places 0,
        // 2 and 3 now belong to params.
        YServiceParams params(YServiceValue::Owned, reinterpret_cast<intptr_t>(new Tracked(log, 1)),
                              YServiceValue::Plain, reinterpret_cast<intptr_t>(&plain), YServiceValue::Owned,
                              reinterpret_cast<intptr_t>(new Tracked(log, 3)), YServiceValue::Owned,
                              reinterpret_cast<intptr_t>(new Tracked(log, 4)));
        EXPECT_TRUE(log.empty());
    }
    // Destruction runs from the last place to the first: 4, then 3, the plain value is skipped,
    // then 1. The local object adds its 99 only after this check.
    EXPECT_EQ(log, (std::vector<int>{4, 3, 1}));
}

TEST(YServiceParams, ReplacingAnOwnedValueDeletesIt)
{
    std::vector<int> log;
    YServiceParams params(YServiceValue::Owned, reinterpret_cast<intptr_t>(new Tracked(log, 1)));
    // Set deletes the old object at once, not when params goes away, so the log already holds 1 on
    // the next line.
    params.Set(0, YServiceValue::Owned, reinterpret_cast<intptr_t>(new Tracked(log, 2)));
    EXPECT_EQ(log, std::vector<int>{1});
    // Changing the kind to Plain releases the owned object too, which adds 2 to the log.
    params.Set(0, YServiceValue::Plain, 5);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_EQ(params.Get(0).value, 5);
    // Places the constructor was given nothing for start out as Empty.
    EXPECT_EQ(params.Get(1).kind, YServiceValue::Empty);
    params.Set(1, YServiceValue::Owned, 0); // a null owned value is nothing to delete
}

TEST(YModule, InitializeTakesPathAndNameFromTheProgramFile)
{
    SystemSandbox sandbox;
    const std::string program = sandbox.Root() + "/Apps/Setup Tool.bin";
    struct Case
    {
        std::string given;
        const char* presetName;
        std::string path;
        const char* name;
    };
    // The relative path is completed with the current directory, and "Setup Tool.bin" gives the
    // name "Setup Tool" without its extension. The last row shows that a name set beforehand is
    // kept.
    const Case cases[] = {
        {program, "", program, "Setup Tool"},
        {"relative/Setup Tool.bin", "", YFile::GetCurrentDirectory().ToStdUtf8() + "/relative/Setup Tool.bin",
         "Setup Tool"},
        {program, "Kept", program, "Kept"},
    };
    for (const Case& c : cases) {
        // Each round gets a new module, released at the end of the round, so no name or path
        // carries over.
        GlobalModule global(new TestModule(SystemSandbox::Y(c.given)));
        // Has to be set before Initialize, which fills in the name only where it is still empty.
        global.module.name = c.presetName;
        global.module.Initialize();
        EXPECT_EQ(global.module.path, SystemSandbox::Y(c.path)) << c.given;
        EXPECT_EQ(global.module.name, YString(c.name)) << c.given;
    }
}

TEST(YModule, GlobalResourcesComeFromTheBuiltinLibraryInPlace)
{
    SystemSandbox sandbox;
    // Declared ahead of the module, so the old record returns only after the module that reads the
    // image in place has gone.
    BuiltinRecord restore;
    YRegisterBuiltinResources();
    const std::string program = sandbox.Root() + "/app";
    // A resource file beside the program is never read while a built-in library exists.
    {
        std::ofstream(program + ".yrf") << "not a resource file";
    }
    GlobalModule global(new TestModule(SystemSandbox::Y(program)));
    global.module.Initialize();
    const YResourceLibrary& resources = global.module.resources;
    EXPECT_TRUE(resources.IsDataBorrowed());
    EXPECT_EQ(resources.GetIndexRoot().GetName(), YString("solution"));
    EXPECT_GE(resources.GetIndexRoot().GetSubItemCount(), 1);
    // A copy would lie elsewhere in memory; a data pointer within the bounds of the image shows
    // that the library works on the original bytes.
    const uint8_t* start = YBuiltinResourceImage;
    EXPECT_GE(resources.GetData(), start);
    EXPECT_LE(resources.GetData(), start + YBuiltinResourceImageSize);
}

TEST(YModule, WithoutBuiltinLibraryTheResourceFileBesideTheProgramLoads)
{
    SystemSandbox sandbox;
    BuiltinRecord restore;
    // A null address with size zero withdraws the built-in library, which sends Initialize to the
    // file.
    YRegisterBuiltinResources(nullptr, 0);
    // The extension is replaced, not extended: "tool.bin" looks for "tool.yrf" beside it.
    const std::string program = sandbox.Root() + "/tool.bin";
    {
        // The attribute marks this library. Had the file not been loaded, the query below would
        // return its default "none" instead of "beside".
        YResourceLibrary library;
        library.GetIndexRoot().name = "solution";
        library.GetIndexRoot().SetAttribute("origin", "beside");
        YMemoryStream stream;
        library.Save(stream);
        std::ofstream out(sandbox.Root() + "/tool.yrf", std::ios::binary);
        // Saving leaves the position at the end, and GetCurrentData depends on the position, so
        // the stream is rewound first. The block then closes the file before a module loads it.
        stream.Seek(0, YStream::FromStart);
        out.write(reinterpret_cast<const char*>(stream.GetCurrentData()), stream.GetSize());
    }
    {
        // The block releases this module before the next one becomes the global instance.
        GlobalModule global(new TestModule(SystemSandbox::Y(program)));
        global.module.Initialize();
        EXPECT_EQ(global.module.resources.GetIndexRoot().GetAttribute("origin", "none"), YString("beside"));
    }
    // Neither library: the resources stay empty and Initialize still completes.
    GlobalModule bare(new TestModule(SystemSandbox::Y(sandbox.Root() + "/other")));
    bare.module.Initialize();
    EXPECT_EQ(bare.module.name, YString("other"));
    EXPECT_EQ(bare.module.resources.GetIndexRoot().GetSubItemCount(), 0);
    EXPECT_EQ(bare.module.resources.GetIndexRoot().GetAttributeCount(), 0);
}

TEST(YModule, DataFoldersLieBelowTheUsersApplicationData)
{
    SystemSandbox sandbox;
    TestModule module;
    module.name = "Setup Tool";
    const std::string base = sandbox.Home() + "/.local/share/Olvenworks";
    // Asking for the path also creates the folder; its last part is the module's name.
    const YString own = module.GetOwnDataPath();
    EXPECT_EQ(own, SystemSandbox::Y(base + "/Setup Tool"));
    EXPECT_TRUE(std::filesystem::is_directory(own.ToStdUtf8()));
    const YString global = YModule::GetGlobalDataPath();
    EXPECT_EQ(global, SystemSandbox::Y(base + "/Data"));
    EXPECT_TRUE(std::filesystem::is_directory(global.ToStdUtf8()));
    // Several missing levels are created in one call.
    EXPECT_EQ(YModule::GetDataPath("Sub/Folder"), SystemSandbox::Y(base + "/Sub/Folder"));
    EXPECT_TRUE(std::filesystem::is_directory(base + "/Sub/Folder"));
}

TEST(YModule, DataFolderThatCannotBeMadeStillComesBack)
{
    SystemSandbox sandbox;
    // A file where the maker's folder would be.
    std::filesystem::create_directories(sandbox.Home() + "/.local/share");
    // The temporary stream closes at once and leaves a regular file, below which no folder can be
    // created.
    std::ofstream(sandbox.Home() + "/.local/share/Olvenworks") << "x";
    // The path comes back as if all were well, so a caller cannot take it as proof that the folder
    // exists.
    EXPECT_EQ(YModule::GetDataPath("Name"),
              SystemSandbox::Y(sandbox.Home() + "/.local/share/Olvenworks/Name"));
    EXPECT_FALSE(std::filesystem::exists(sandbox.Home() + "/.local/share/Olvenworks/Name"));
}

TEST(YModule, DocumentationTextsPresentAndAbsent)
{
    SystemSandbox sandbox;
    const std::string folder = sandbox.Home() + "/.local/share/Olvenworks/Data/Doc";
    std::filesystem::create_directories(folder);
    {
        std::ofstream(folder + "/Intro.txt", std::ios::binary) << "Welcome\nto the tool.";
        std::ofstream nul(folder + "/Nul.txt", std::ios::binary);
        // The explicit length of 3 writes the zero byte as well; output as a C string would end
        // after "a".
        nul.write("a\0b", 3);
    }
    TestModule module;
    struct Case
    {
        const char* name;
        const char* text;
    };
    // A zero byte inside a text is read as a line break, and a missing text gives an empty string
    // instead of an error.
    const Case cases[] = {
        {"Intro", "Welcome\nto the tool."},
        {"Nul", "a\nb"},
        {"Missing", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(module.LoadDocumentation(c.name), YString(c.text)) << c.name;
}

// The documentation texts of the pages come with the built-in library; a file of the data folder
// takes their place.
TEST(YModule, DocumentationTextsFallBackToTheResources)
{
    SystemSandbox sandbox;
    TestModule module;
    YRegisterBuiltinResources();
    YMemoryStream builtin;
    builtin.Attach(YGetBuiltinResourcesAddress(), YGetBuiltinResourcesSize());
    // Initialize is not called here, so the resources are loaded by hand from the registered
    // image.
    module.resources.LoadFromMemory(builtin);
    // A file that cannot be opened gives an empty string. The check for empty text below catches
    // that, so two empty texts cannot pass as equal.
    const auto asset = [](const char* name) {
        std::ifstream in(std::string(Y_FIXTURES_DIR) + "/../../assets/documentation/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (const char* name : {"DTAGS", "DBEGIN", "DEND"}) {
        const std::string text = asset((std::string(name) + ".txt").c_str());
        EXPECT_FALSE(text.empty()) << name;
        EXPECT_EQ(module.LoadDocumentation(name).ToStdUtf8(), text) << name;
    }
    EXPECT_EQ(module.LoadDocumentation("Missing"), YString());

    const std::string folder = sandbox.Home() + "/.local/share/Olvenworks/Data/Doc";
    std::filesystem::create_directories(folder);
    // "DEND" now exists in both places. The same module returned the resource text a moment ago,
    // so the folder must be consulted again on each call.
    std::ofstream(folder + "/DEND.txt", std::ios::binary) << "own end";
    EXPECT_EQ(module.LoadDocumentation("DEND"), YString("own end"));
}

TEST(YModule, ReleaseDeletesTheGlobalInstance)
{
    std::vector<int> log;
    // A local class cannot use the variables of the test body, so the log is handed in by
    // reference.
    class Counted : public YModule
    {
    public:
        explicit Counted(std::vector<int>& log) : m_log(log) {}
        ~Counted() override { m_log.push_back(1); }

    private:
        std::vector<int>& m_log;
    };
    YReleaseModuleInstance(); // nothing to release
    YSetModuleInstance(new Counted(log));
    YReleaseModuleInstance();
    // The pointer has to be reset as well as the object deleted; the single log entry shows that
    // the deletion happened exactly once.
    EXPECT_EQ(YGetModuleInstance(), nullptr);
    EXPECT_EQ(log, std::vector<int>{1});
}

} // namespace
