// The global windows object and the window-system interface: creation and deletion through the
// module, the module's services, window classes of two systems, the foreground control and the
// input time-out.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "core/YException.h"
#include "io/YServiceParams.h"
#include "styles/StylesTexts.h"
#include "support/WindowSystemTestSupport.h"
#include "windowing/WindowingTexts.h"

namespace {

using guitest::TestStyle;
using guitest::TestWindow;

// Clears the global pointer whatever a test left in it.
class WindowsObjectTest : public ::testing::Test
{
protected:
    // The body runs after the test's local modules and window systems are gone and before the
    // member display is destroyed, so the pointer is reset while the display still exists and the
    // next test starts from null.
    ~WindowsObjectTest() override { YSetWindows(nullptr); }
    YOffscreenDisplay display;
};

// Each call makes a separate window system on the fixture's display, taken by reference, so one
// test can put several systems on the same display.
std::unique_ptr<YWindowSystemOffscreen> OnDisplay(YOffscreenDisplay& display)
{
    return std::make_unique<YWindowSystemOffscreen>(display);
}

TEST_F(WindowsObjectTest, OnlyTheCreatorDeletesAndASecondCreationKeepsTheFirst)
{
    YWindowsModule creator;
    YWindowsModule other;
    creator.CreateWindows(std::make_unique<TestStyle>(), OnDisplay(display));
    YWindows* first = YGetWindows();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetModule(), &creator);

    // Neither a repeated call by the creator nor a call by another module replaces the object. The
    // second module isn't marked as a creator either, which is why its DeleteWindows below has no
    // effect.
    creator.CreateWindows(std::make_unique<TestStyle>(), OnDisplay(display));
    other.CreateWindows(std::make_unique<TestStyle>(), OnDisplay(display));
    EXPECT_EQ(YGetWindows(), first);
    EXPECT_FALSE(other.CreatedWindows());

    other.DeleteWindows();
    EXPECT_EQ(YGetWindows(), first);
    creator.DeleteWindows();
    EXPECT_EQ(YGetWindows(), nullptr);
    EXPECT_FALSE(creator.CreatedWindows());
}

// A failed creation must leave neither a global object nor a creator mark, so the module has
// nothing to delete afterwards.
TEST_F(WindowsObjectTest, WithoutAStyleOrADefaultStyleFileConstructionFailsClearly)
{
    YWindowsModule module;
    try {
        module.CreateWindows(nullptr, OnDisplay(display));
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(e.GetMessage(), YString(StylesTexts::NoStyleDefinition));
    }
    EXPECT_EQ(YGetWindows(), nullptr);
    EXPECT_FALSE(module.CreatedWindows());
}

// Stores the arguments that CallService passes to the two overrides. The result 77 differs from
// the plain module's 0, so the test can tell that the override's return value came back through
// the service.
class RecordingModule : public YWindowsModule
{
public:
    intptr_t CreateStyle(const YString& name) override
    {
        styleNames.push_back(name);
        return 77;
    }
    void RegisterStyle(bool registered) override { registrations.push_back(registered); }

    std::vector<YString> styleNames;
    std::vector<bool> registrations;
};

TEST_F(WindowsObjectTest, ServicesHandTheHostsWindowsOnAndIgnoreANullObject)
{
    YWindowsModule host;
    host.CreateWindows(std::make_unique<TestStyle>(), OnDisplay(display));
    YWindows* hosts = YGetWindows();

    RecordingModule plugin;
    plugin.Initialize();
    // This only resets the global pointer. The host's object lives on, and its address in hosts is
    // handed to the plug-in below.
    YSetWindows(nullptr);
    YServiceParams none(YServiceValue::Plain, 0);
    EXPECT_EQ(plugin.CallService("YWindowsConfiguration", &none), 0);
    EXPECT_EQ(YGetWindows(), nullptr);
    YServiceParams given(YServiceValue::Plain, reinterpret_cast<intptr_t>(hosts));
    EXPECT_EQ(plugin.CallService("YWindowsConfiguration", &given), 0);
    EXPECT_EQ(YGetWindows(), hosts);
    // No ownership was taken: the plug-in's deletion leaves the host's object.
    plugin.DeleteWindows();
    EXPECT_EQ(YGetWindows(), hosts);

    YServiceParams name(YServiceValue::Plain, reinterpret_cast<intptr_t>("flat"));
    EXPECT_EQ(plugin.CallService("YWindowsCreateStyle", &name), 77);
    // A zero name doesn't suppress the call: CreateStyle still runs, receives an empty string, and
    // its 77 is returned.
    YServiceParams noName(YServiceValue::Plain, 0);
    EXPECT_EQ(plugin.CallService("YWindowsCreateStyle", &noName), 77);
    EXPECT_EQ(plugin.styleNames, (std::vector<YString>{YString("flat"), YString()}));

    // The service turns the number into a flag: 5 arrives as true and 0 as false.
    YServiceParams yes(YServiceValue::Plain, 5);
    YServiceParams no(YServiceValue::Plain, 0);
    EXPECT_EQ(plugin.CallService("YWindowsRegisterStyle", &yes), 0);
    EXPECT_EQ(plugin.CallService("YWindowsRegisterStyle", &no), 0);
    EXPECT_EQ(plugin.registrations, (std::vector<bool>{true, false}));

    // The plain module makes no style.
    YWindowsModule plain;
    plain.Initialize();
    EXPECT_EQ(plain.CallService("YWindowsCreateStyle", &name), 0);
    host.DeleteWindows();
}

TEST_F(WindowsObjectTest, TwoWindowSystemsRegisterTwoClassesAndDeletingOneKeepsTheOther)
{
    auto first = OnDisplay(display);
    auto second = OnDisplay(display);
    ASSERT_NE(first->Initialize(nullptr), 0u);
    ASSERT_NE(second->Initialize(nullptr), 0u);
    // Both names are copied out while the systems exist, because the first one is still needed
    // after its system has been destroyed.
    const YString firstName = first->GetClassName();
    const YString secondName = second->GetClassName();
    char expected[24];
    // The class name ends in the low 32 bits of the system's address as eight uppercase hex
    // digits, so an object at 0x7FFE12345678 gives YWindow12345678. That is 15 characters and the
    // terminator, within the 24 of the buffer.
    std::snprintf(expected, sizeof expected, "YWindow%08X",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(first.get()) & 0xFFFFFFFFu));
    EXPECT_EQ(firstName, YString::FromAnsi(expected));
    EXPECT_NE(firstName, secondName);
    EXPECT_TRUE(display.GetCore().IsClassRegistered(firstName));
    EXPECT_TRUE(display.GetCore().IsClassRegistered(secondName));
    first.reset();
    EXPECT_FALSE(display.GetCore().IsClassRegistered(firstName));
    EXPECT_TRUE(display.GetCore().IsClassRegistered(secondName));
}

// Live resizing is on in a new system. Switching it off changes the kind from 3 to 1, so the kind
// depends on the current setting.
TEST_F(WindowsObjectTest, KindIdentityAndTheDragFrameSwitch)
{
    YWindowSystemOffscreen system(display);
    EXPECT_EQ(system.GetKind(), 3);
    system.SetLiveResizing(false);
    EXPECT_EQ(system.GetKind(), 1);
    const YWindowSystemIdentity identity = system.GetIdentity();
    EXPECT_EQ(identity.version, 0);
    EXPECT_FALSE(identity.name.IsEmpty());
}

// TEST_F builds a class name from the fixture's name and can't take a qualified one, so this empty
// subclass gives the shared fixture a plain name here.
class WindowSystemTest : public guitest::WindowSystemTest
{
};

TEST_F(WindowSystemTest, ForegroundControlIsNoneUnlessAFrameworkWindowIsInFront)
{
    TestWindow window("main");
    guitest::Recorder recorder;
    recorder.Register(Core(), "Plain");
    // A native window of this program that is not a framework window, with user data of its own.
    const YWindowHandle plain = display.CreateWindow("Plain", {0, 0, 49, 49}, "plain", 1234);
    const YWindowHandle foreign = display.AddForeignWindow("Other program", {0, 0, 99, 99});

    struct Case
    {
        const char* name;
        YWindowHandle focus;
        YControl* expected;
    };
    // The plain window's user data is 1234, which is no control's address. A lookup that converted
    // user data without first checking whose window it is would return a bad pointer instead of
    // null.
    const Case cases[] = {
        {"nothing in front", 0, nullptr},
        {"another program's window", foreign, nullptr},
        {"our window of another class", plain, nullptr},
        {"a framework window", Handle(&window), &window},
    };
    for (const Case& c : cases) {
        display.MoveFocus(c.focus);
        EXPECT_EQ(system->GetForegroundControl(), c.expected) << c.name;
    }
}

TEST_F(WindowSystemTest, InputTimeoutRunsOneHundredMillisecondsAcrossTheWrap)
{
    EXPECT_TRUE(windows->IsInputTimeoutOver()) << "no hide yet";
    struct Case
    {
        const char* name;
        uint32_t start;
    };
    // The second start lies 64 ms before the 32-bit clock wraps: after 99 ms it reads 35, after
    // 100 ms 36. Only an unsigned difference between now and the start gives the right elapsed
    // time there.
    for (const Case& c : {Case{"plain", 5000u}, Case{"across the wrap", 0xFFFFFFC0u}}) {
        display.SetClock(c.start);
        // On the second pass the previous time-out is already over, so starting must also clear
        // that state.
        windows->StartInputTimeout();
        EXPECT_FALSE(windows->IsInputTimeoutOver()) << c.name;
        display.AdvanceClock(99);
        EXPECT_FALSE(windows->IsInputTimeoutOver()) << c.name;
        display.AdvanceClock(1);
        EXPECT_TRUE(windows->IsInputTimeoutOver()) << c.name;
        // Over, it stays over even when the clock comes round again.
        display.SetClock(c.start);
        // Elapsed time is 0 again here, so subtraction alone would report a running time-out; the
        // end has to be remembered once reached.
        EXPECT_TRUE(windows->IsInputTimeoutOver()) << c.name;
    }
}

TEST_F(WindowSystemTest, ATopLevelWindowEntersTheListAndLeavesItWithItsNativeWindow)
{
    // Declared outside the block so that the handle can still be checked after the window's
    // destructor has run.
    YWindowHandle handle = 0;
    {
        TestWindow window("listed");
        handle = Handle(&window);
        ASSERT_NE(handle, 0u);
        EXPECT_TRUE(windows->HasWindow(&window));
        // The native window carries the control's address as user data, which links a handle back
        // to its object.
        EXPECT_EQ(Core().GetUserData(handle), reinterpret_cast<intptr_t>(&window));
        EXPECT_EQ(Core().GetClassName(handle), system->GetClassName());
        EXPECT_EQ(windows->GetFirstNativeWindow(), handle);
    }
    EXPECT_TRUE(windows->GetWindowList().empty());
    EXPECT_FALSE(Core().IsWindow(handle));
}

} // namespace
