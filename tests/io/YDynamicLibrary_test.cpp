// Plug-in libraries: loading, the initialisation handshake, services and the specified failures.
#include "io/YDynamicLibrary.h"

#include <gtest/gtest.h>

#include "core/YException.h"
#include "core/YLock.h"
#include "core/YMemoryHookTable.h"
#include "io/IoTexts.h"
#include "io/YModule.h"

namespace {

// Returns the message of the YException that the action throws. An exception of another type
// passes through and fails the test by itself.
template <class F> YString FailureOf(F action)
{
    try {
        action();
    } catch (const YException& failure) {
        // Checked for each failure caught here: these errors carry no context and the code 0, so
        // the message alone tells them apart.
        EXPECT_TRUE(failure.GetContext().IsEmpty());
        EXPECT_EQ(failure.GetCode(), 0);
        return failure.GetMessage();
    }
    // Reached when nothing was thrown; the text then turns up in the failed comparison in place of
    // the expected message.
    return "no failure";
}

TEST(YDynamicLibrary, PluginReceivesHooksLockAndPathAndOffersServices)
{
    // Declared before the library, so it is destroyed after it and the host outlives the loaded
    // plug-in.
    YModule host;
    YDynamicLibrary library;
    library.Load(Y_TEST_PLUGIN, &host);
    ASSERT_TRUE(library.IsLoaded());
    ASSERT_NE(library.module, nullptr);
    EXPECT_EQ(library.path, YString::FromUtf8(Y_TEST_PLUGIN));

    // The service doubles its number, 21 to 42. The second call spells the name in capitals, so
    // the lookup must ignore case.
    YServiceParams number(YServiceValue::Plain, 21);
    EXPECT_EQ(library.CallService("TestTwice", &number), 42);
    EXPECT_EQ(library.CallService("TESTTWICE", &number), 42);
    YServiceParams none;
    // Addresses come back as integers. Equality shows that the plug-in works with the host's own
    // hook table and lock, not with a second instance of its own.
    EXPECT_EQ(library.CallService("TestHooks", &none), reinterpret_cast<intptr_t>(&YGetMemoryHookTable()));
    EXPECT_EQ(library.CallService("TestLock", &none), reinterpret_cast<intptr_t>(&YFrameworkLock()));
    EXPECT_EQ(library.CallService("TestAllocate", &none), 1);
    // The parameter carries this string's address and the plug-in writes through it, so the string
    // must outlive each call made with `target`.
    YString received;
    YServiceParams target(YServiceValue::Plain, reinterpret_cast<intptr_t>(&received));
    EXPECT_EQ(library.CallService("TestPath", &target), 0);
    EXPECT_EQ(received, library.path);
    // An unknown service name is answered with -1, not with an exception.
    EXPECT_EQ(library.CallService("NoSuchService", &none), -1);

    // Every module answers "YRegisterAllPlugins", the library's own module included.
    const char text[] = "all";
    YServiceParams plugins(YServiceValue::Plain, reinterpret_cast<intptr_t>(text));
    EXPECT_EQ(library.CallService("yregisterallplugins", &plugins), 0);
    EXPECT_EQ(library.CallService("TestRegistered", &target), 1);
    EXPECT_EQ(received, YString("all"));

    library.Unload();
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.module, nullptr);
}

TEST(YDynamicLibrary, LoadTellsTheGlobalModuleWhenNoHostIsGiven)
{
    YSetModuleInstance(new YModule);
    {
        // The inner scope destroys this library before the global module is released.
        YDynamicLibrary library;
        library.Load(Y_TEST_PLUGIN);
        EXPECT_NE(library.module, nullptr);
    }
    YReleaseModuleInstance();
    // Without any module nobody is told, and the library has no module.
    YDynamicLibrary library;
    library.Load(Y_TEST_PLUGIN);
    EXPECT_EQ(library.module, nullptr);
}

TEST(YDynamicLibrary, LibraryWithoutInitialisationHasNoServices)
{
    YModule host;
    YDynamicLibrary library;
    library.Load(Y_TEST_PLUGIN_BARE, &host);
    EXPECT_EQ(library.module, nullptr);
    auto* answer = reinterpret_cast<int (*)()>(library.GetFunction("YTestBareAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // In a loaded library a missing export yields null; without a loaded library the same call
    // throws.
    EXPECT_EQ(library.GetFunction("YLibraryDLLInitialize"), nullptr);
    YServiceParams none;
    // Without a module even the lookup of a service fails with an exception, unlike the -1 for an
    // unknown name.
    EXPECT_EQ(FailureOf([&] { library.CallService("TestTwice", &none); }),
              YString(IoTexts::LibraryWithoutServices));
}

TEST(YDynamicLibrary, UnloadedLibraryRefusesEveryUse)
{
    YDynamicLibrary library;
    YServiceParams none;
    const YString expected(IoTexts::LibraryNotLoaded);
    EXPECT_EQ(FailureOf([&] { library.CheckLoaded(); }), expected);
    EXPECT_EQ(FailureOf([&] { library.GetFunction("YLibraryDLLInitialize"); }), expected);
    EXPECT_EQ(FailureOf([&] { library.CallService("TestTwice", &none); }), expected);
}

TEST(YDynamicLibrary, MissingFileAndSecondLoadFail)
{
    YModule host;
    YDynamicLibrary missing;
    const YString message = FailureOf([&] { missing.Load("/nonexistent/folder/plugin.so", &host); });
    // Position 0 means that the message begins with this text; whatever follows it is left open.
    EXPECT_EQ(message.FindNoCase("Library \"/nonexistent/folder/plugin.so\" could not be loaded."), 0)
        << message;
    EXPECT_FALSE(missing.IsLoaded());

    YDynamicLibrary library;
    library.Load(Y_TEST_PLUGIN_BARE, &host);
    // The second load is refused even for the same path, and the first one stays in force.
    EXPECT_EQ(FailureOf([&] { library.Load(Y_TEST_PLUGIN_BARE, &host); }),
              YString(IoTexts::LibraryAlreadyLoaded));
    EXPECT_TRUE(library.IsLoaded());
}

} // namespace
