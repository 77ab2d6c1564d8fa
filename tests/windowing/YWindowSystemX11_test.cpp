// The X11 window system on the test program's own Xvfb server: what reaches the screen, what real
// input becomes, and the desktop's protocols.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/YException.h"
#include "windowing/X11TestSupport.h"
#include "windowing/YAlphaMask.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YX11Keys.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

namespace {

using x11test::ColouredWindow;
using x11test::X11Test;

TEST(X11KeysTest, KeySymbolsBecomeTheVirtualKeyCodesAndCharactersOfTheTable)
{
    struct Case
    {
        const char* name;
        uint32_t keySym;
        int32_t virtualKey;
        char32_t character;
    };
    const Case cases[] = {
        {"small letter", XK_a, 'A', U'a'},
        {"capital letter", XK_Z, 'Z', U'Z'},
        {"digit", XK_7, '7', U'7'},
        {"shifted digit", XK_exclam, '1', U'!'},
        {"return", XK_Return, 0x0D, 0x0D},
        {"backspace", XK_BackSpace, 0x08, 0x08},
        {"tab", XK_Tab, 0x09, 0x09},
        {"shift-tab", XK_ISO_Left_Tab, 0x09, 0x09},
        {"escape", XK_Escape, 0x1B, 0x1B},
        {"space", XK_space, 0x20, U' '},
        {"delete", XK_Delete, 0x2E, 0},
        {"arrows", XK_Left, 0x25, 0},
        {"page down", XK_Next, 0x22, 0},
        {"f1", XK_F1, 0x70, 0},
        {"f10", XK_F10, 0x79, 0},
        {"f24", XK_F24, 0x87, 0},
        {"left shift", XK_Shift_L, 0x10, 0},
        {"right control", XK_Control_R, 0x11, 0},
        {"alt", XK_Alt_L, 0x12, 0},
        {"keypad digit", XK_KP_5, 0x65, U'5'},
        {"keypad operator", XK_KP_Add, 0x6B, U'+'},
        {"keypad without num lock", XK_KP_Home, 0x24, 0},
        {"keypad enter", XK_KP_Enter, 0x0D, 0x0D},
        {"punctuation", XK_comma, 0xBC, U','},
        {"latin-1 letter", XK_eacute, 0, U'\u00E9'},
        {"unicode symbol", 0x01000416, 0, U'\u0416'},
        {"outside the plane", 0x0101F600, 0, U'\U0001F600'},
        {"surrogate symbol", 0x0100D800, 0, 0},
        {"euro", XK_EuroSign, 0, U'\u20AC'},
        {"no symbol", 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YVirtualKeyOfKeySym(c.keySym), c.virtualKey) << c.name;
        EXPECT_EQ(YCharacterOfKeySym(c.keySym), c.character) << c.name;
    }
}

// The screen shows exactly what the offscreen system renders for the same window.
class X11ScreenTest : public X11Test
{
};

TEST_F(X11ScreenTest, TheWindowOnTheScreenEqualsItsOffscreenRenderingWithAndWithoutSharedMemory)
{
    YBitmap expected;
    {
        YWindowsModule offscreenModule;
        auto offscreenSystem = std::make_unique<YWindowSystemOffscreen>();
        YWindowSystemOffscreen* offscreen = offscreenSystem.get();
        offscreenModule.CreateWindows(std::make_unique<guitest::TestStyle>(), std::move(offscreenSystem));
        ColouredWindow window("compared");
        window.Show(nullptr);
        offscreen->Activate(&window);
        offscreen->GetDisplay().MovePointer(YPoint{1270, 1010});
        offscreen->ProcessPendingMessages();
        ASSERT_TRUE(offscreen->CaptureWindowImage(&window, expected));
    }
    ASSERT_EQ(expected.GetWidth(), 200);
    // Blue, red and green controls on grey.
    const uint32_t* pixels = expected.GetPixels();
    EXPECT_EQ(pixels[5 * 200 + 5] & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_EQ(pixels[20 * 200 + 20] & 0xFFFFFF, 0x2060E0u);
    EXPECT_EQ(pixels[20 * 200 + 170] & 0xFFFFFF, 0xE04020u);
    EXPECT_EQ(pixels[35 * 200 + 115] & 0xFFFFFF, 0x20A040u);

    for (const bool sharedMemory : {true, false}) {
        SCOPED_TRACE(sharedMemory ? "shared memory" : "plain copies");
        Start(sharedMemory);
        {
            ColouredWindow window("compared");
            ParkPointer();
            ShowAndWait(window);
            EXPECT_EQ(system->UsesSharedMemory(), sharedMemory);
            const YBitmap shown = ReadScreen(window);
            ASSERT_EQ(shown.GetWidth(), expected.GetWidth());
            ASSERT_EQ(shown.GetHeight(), expected.GetHeight());
            int32_t differing = 0;
            for (int32_t i = 0; i < shown.GetWidth() * shown.GetHeight(); ++i) {
                differing += shown.GetPixels()[i] != (expected.GetPixels()[i] | 0xFF000000u) ? 1 : 0;
            }
            EXPECT_EQ(differing, 0);
        }
        system->GetCore().SetIdleHook(nullptr);
        module.reset();
        system = nullptr;
    }
}

// Real input from xdotool becomes the messages the offscreen display injects.
class X11InputTest : public X11Test
{
protected:
    struct Expected
    {
        uint32_t id;
        uintptr_t wParam;
        intptr_t lParam;
    };

    // Waits until the log holds as many messages of the kinds as expected, then compares them.
    void ExpectMessages(YControl& window, const std::set<uint32_t>& ids,
                        const std::vector<Expected>& expected)
    {
        EXPECT_TRUE(PumpUntil(&window, [&] { return log.Get(ids).size() >= expected.size(); }));
        const std::vector<YMessage> got = log.Get(ids);
        ASSERT_EQ(got.size(), expected.size());
        const YWindowHandle handle = system->GetNativeHandle(&window);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(got[i].window, handle) << "message " << i;
            EXPECT_EQ(got[i].id, expected[i].id) << "message " << i;
            EXPECT_EQ(got[i].wParam, expected[i].wParam) << "message " << i;
            EXPECT_EQ(got[i].lParam, expected[i].lParam) << "message " << i;
        }
    }
};

// Binds each symbol to a key code that has none.
void BindSpareKeys(Display* client, const std::vector<KeySym>& symbols)
{
    int first = 0;
    int last = 0;
    XDisplayKeycodes(client, &first, &last);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(client, static_cast<KeyCode>(first), last - first + 1, &perCode);
    size_t next = 0;
    for (int code = last; code >= first && next < symbols.size(); --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i) {
            empty = empty && map[(code - first) * perCode + i] == NoSymbol;
        }
        if (empty) {
            KeySym bound[2] = {symbols[next], symbols[next]};
            XChangeKeyboardMapping(client, code, 2, bound, 1);
            ++next;
        }
    }
    XFree(map);
    XSync(client, False);
    ASSERT_EQ(next, symbols.size()) << "no spare key codes";
}

TEST_F(X11InputTest, MovesClicksDoubleClicksWheelAndADragOutsideArriveInClientCoordinates)
{
    Start();
    ColouredWindow window("pointer");
    ParkPointer();
    ShowAndWait(window);
    log.Clear();
    // The window lies at (100, 100). Single clicks are far apart, so none becomes a double click.
    Tool({"mousemove", "150", "160"});
    Tool({"click", "1"});
    Tool({"mousemove", "180", "160"});
    Tool({"click", "3"});
    Tool({"mousemove", "200", "170"});
    Tool({"click", "--repeat", "2", "--delay", "60", "1"});
    Tool({"mousemove", "220", "200"});
    Tool({"click", "4"});
    Tool({"click", "5"});
    // A drag that ends outside: the release still reaches the window.
    Tool({"mousemove", "120", "120"});
    Tool({"mousedown", "1"});
    Tool({"mousemove", "700", "600"});
    Tool({"mouseup", "1"});
    const std::set<uint32_t> buttons{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                     WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEWHEEL};
    ExpectMessages(window, buttons,
                   {
                       {WM_LBUTTONDOWN, MK_LBUTTON, YMakeLParam(50, 60)},
                       {WM_LBUTTONUP, 0, YMakeLParam(50, 60)},
                       {WM_RBUTTONDOWN, MK_RBUTTON, YMakeLParam(80, 60)},
                       {WM_RBUTTONUP, 0, YMakeLParam(80, 60)},
                       {WM_LBUTTONDOWN, MK_LBUTTON, YMakeLParam(100, 70)},
                       {WM_LBUTTONUP, 0, YMakeLParam(100, 70)},
                       {WM_LBUTTONDBLCLK, MK_LBUTTON, YMakeLParam(100, 70)},
                       {WM_LBUTTONUP, 0, YMakeLParam(100, 70)},
                       // The wheel carries screen coordinates.
                       {WM_MOUSEWHEEL, YMakeWParam(0, WHEEL_DELTA), YMakeLParam(220, 200)},
                       {WM_MOUSEWHEEL, YMakeWParam(0, -WHEEL_DELTA), YMakeLParam(220, 200)},
                       {WM_LBUTTONDOWN, MK_LBUTTON, YMakeLParam(20, 20)},
                       {WM_LBUTTONUP, 0, YMakeLParam(600, 500)},
                   });
    // The moves: the last one inside, then the drag's outside with the button held.
    const std::vector<YMessage> moves = log.Get({WM_MOUSEMOVE});
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().lParam, YMakeLParam(600, 500));
    EXPECT_EQ(moves.back().wParam, MK_LBUTTON);
    EXPECT_EQ(moves.back().point, (YPoint{700, 600}));
}

TEST_F(X11InputTest, TypedTextGivesTheVirtualKeysAndCharactersOfTheTableKeyByKey)
{
    Start();
    ColouredWindow window("keys");
    ParkPointer();
    ShowAndWait(window);
    log.Clear();
    Tool({"type", "--delay", "20", "aZ1 ,"});
    Tool({"key", "ctrl+b", "Return", "BackSpace", "Delete", "F5", "KP_Add", "alt+x"});
    // Keys for text the keyboard lacks, bound the way typing tools bind them (the tool's own binding
    // lasts only while it types, which a loaded machine may not see in time).
    BindSpareKeys(client, {XK_eacute, 0x01000416});
    ToolWhilePumping(window, {"type", "--delay", "20", "\u00e9\u0416"});
    const std::set<uint32_t> keys{WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP};
    struct Key
    {
        uint32_t id;
        uintptr_t code;
    };
    const std::vector<Key> expected{
        {WM_KEYDOWN, 'A'},
        {WM_CHAR, u'a'},
        {WM_KEYUP, 'A'},
        // The tool lets go of a modifier first.
        {WM_KEYDOWN, 0x10},
        {WM_KEYDOWN, 'Z'},
        {WM_CHAR, u'Z'},
        {WM_KEYUP, 0x10},
        {WM_KEYUP, 'Z'},
        {WM_KEYDOWN, '1'},
        {WM_CHAR, u'1'},
        {WM_KEYUP, '1'},
        {WM_KEYDOWN, 0x20},
        {WM_CHAR, u' '},
        {WM_KEYUP, 0x20},
        {WM_KEYDOWN, 0xBC},
        {WM_CHAR, u','},
        {WM_KEYUP, 0xBC},
        // Control with a letter types its control character.
        {WM_KEYDOWN, 0x11},
        {WM_KEYDOWN, 'B'},
        {WM_CHAR, 0x02},
        {WM_KEYUP, 0x11},
        {WM_KEYUP, 'B'},
        {WM_KEYDOWN, 0x0D},
        {WM_CHAR, 0x0D},
        {WM_KEYUP, 0x0D},
        {WM_KEYDOWN, 0x08},
        {WM_CHAR, 0x08},
        {WM_KEYUP, 0x08},
        {WM_KEYDOWN, 0x2E},
        {WM_KEYUP, 0x2E},
        {WM_KEYDOWN, 0x74},
        {WM_KEYUP, 0x74},
        {WM_KEYDOWN, 0x6B},
        {WM_CHAR, u'+'},
        {WM_KEYUP, 0x6B},
        // Alt makes system keys and types nothing; a key let go after Alt is a plain key again.
        {WM_SYSKEYDOWN, 0x12},
        {WM_SYSKEYDOWN, 'X'},
        {WM_SYSKEYUP, 0x12},
        {WM_KEYUP, 'X'},
        // Text the keyboard has no key for: typed through a key bound for the moment.
        {WM_KEYDOWN, VK_PACKET},
        {WM_CHAR, 0xE9},
        {WM_KEYUP, VK_PACKET},
        {WM_KEYDOWN, VK_PACKET},
        {WM_CHAR, 0x416},
        {WM_KEYUP, VK_PACKET},
    };
    EXPECT_TRUE(PumpUntil(&window, [&] { return log.Get(keys).size() >= expected.size(); }));
    const std::vector<YMessage> got = log.Get(keys);
    std::string differences;
    for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
        const bool same = i < got.size() && i < expected.size() && got[i].id == expected[i].id &&
                          got[i].wParam == expected[i].code;
        if (!same) {
            differences +=
                "at " + std::to_string(i) + ": got " +
                (i < got.size() ? std::to_string(got[i].id) + "/" + std::to_string(got[i].wParam) : "-") +
                " expected " +
                (i < expected.size() ? std::to_string(expected[i].id) + "/" + std::to_string(expected[i].code)
                                     : "-") +
                "\n";
        }
    }
    EXPECT_EQ(differences, "");
}

} // namespace
