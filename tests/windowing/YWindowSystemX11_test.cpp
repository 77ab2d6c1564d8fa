// The X11 window system on the test program's own Xvfb server: what reaches the screen, what real
// input becomes, and the desktop's protocols.
#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "controls/YWindow.h"
#include "core/YERWLock.h"
#include "core/YException.h"
#include "io/YBuiltinResources.h"
#include "io/YClipboard.h"
#include "io/YFile.h"
#include "io/YMemoryStream.h"
#include "io/YModule.h"
#include "io/YResourceLibrary.h"
#include "styles/YTexturedStyle.h"
#include "support/SystemSandbox.h"
#include "widgets/YButton.h"
#include "widgets/YXmlLoader.h"
#include "windowing/X11TestSupport.h"
#include "windowing/YAlphaMask.h"
#include "windowing/YBuiltinArt.h"
#include "windowing/YCursor.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YX11Keys.h"
#include "xml/XmlTestSupport.h"

#include <X11/Xatom.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

namespace {

using x11test::ColouredWindow;
using x11test::X11Test;

// The answer to a selection request that gives nothing; an owner that converts sets its property.
XEvent RefusalOf(const XSelectionRequestEvent& request)
{
    // The requestor, selection, target and time are copied from the request so that the asking
    // program can match the answer to its question. A property of None is the protocol's refusal.
    // An owner that can convert writes the data first and then puts the request's property here,
    // as DragSource::Serve and the clipboard test's serving thread do.
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    return reply;
}

// Runs each row through both lookups, the one for the key and the one for the character, since a
// symbol may have either, both or neither. Delete has a key and no character, a Latin-1 letter has
// a character and no key.
TEST(X11KeysTest, KeySymbolsBecomeTheVirtualKeyCodesAndCharactersOfTheTable)
{
    // A virtualKey of 0 says that the symbol has no key code in the table, a character of 0 that
    // it types nothing. The name goes into the failure text, as the numbers alone don't tell the
    // row.
    struct Case
    {
        const char* name;
        uint32_t keySym;
        int32_t virtualKey;
        char32_t character;
    };
    // Letters give the capital's key code in both cases while the character keeps its case.
    // Symbols from 0x01000000 up carry a Unicode code point in their low bits: 0x01000416 gives
    // U+0416 and 0x0101F600 gives U+1F600, but 0x0100D800 would be a lone surrogate and so gives
    // 0.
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
protected:
    // The screen's pixels (opaque) against the offscreen rendering's, every one.
    static void ExpectSamePixels(const YBitmap& shown, const YBitmap& expected)
    {
        // The sizes are compared first because the loop below walks both pixel arrays with one
        // flat index, which fits both bitmaps only when their widths and heights agree. A failed
        // ASSERT leaves this helper alone; the calling test goes on.
        ASSERT_EQ(shown.GetWidth(), expected.GetWidth());
        ASSERT_EQ(shown.GetHeight(), expected.GetHeight());
        // The differences are counted and checked once, so that a wholly wrong picture gives one
        // failure and not one for each of the 30000 pixels of a 200 x 150 window.
        int32_t differing = 0;
        for (int32_t i = 0; i < shown.GetWidth() * shown.GetHeight(); ++i) {
            // The expected pixel is made opaque before comparing, because the screen's pixels come
            // with full alpha and the capture's alpha need not be. An expected 0x002060E0 is
            // compared as 0xFF2060E0, so the colour alone decides.
            differing += shown.GetPixels()[i] != (expected.GetPixels()[i] | 0xFF000000u) ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
    }
};

// The window is drawn once by the offscreen system and captured, then shown on the X server twice,
// once for each way of sending pixels to it. Both screens are held against the same capture, so
// the two ways are compared with each other too.
TEST_F(X11ScreenTest, TheWindowOnTheScreenEqualsItsOffscreenRenderingWithAndWithoutSharedMemory)
{
    // Declared outside the block because the capture has to outlive the offscreen module, which
    // the end of the block destroys before Start makes the X11 one.
    YBitmap expected;
    {
        YWindowsModule offscreenModule;
        auto offscreenSystem = std::make_unique<YWindowSystemOffscreen>();
        // The plain pointer is taken before the move, since the module owns the system afterwards
        // and the test still needs the offscreen class's own methods. It is valid as long as
        // offscreenModule lives.
        YWindowSystemOffscreen* offscreen = offscreenSystem.get();
        offscreenModule.CreateWindows(std::make_unique<guitest::TestStyle>(), std::move(offscreenSystem));
        ColouredWindow window("compared");
        window.Show(nullptr);
        offscreen->Activate(&window);
        // The pointer goes far from the window before the capture, as ParkPointer is called in the
        // X11 rounds, so that neither picture depends on a control lying under the pointer.
        offscreen->GetDisplay().MovePointer(YPoint{1270, 1010});
        offscreen->ProcessPendingMessages();
        ASSERT_TRUE(offscreen->CaptureWindowImage(&window, expected));
    }
    // The width is also the row length in the pixel offsets below, so the test stops here if it is
    // not 200.
    ASSERT_EQ(expected.GetWidth(), 200);
    // Blue, red and green controls on grey.
    const uint32_t* pixels = expected.GetPixels();
    // These four samples prove that the capture holds a real picture; two blank pictures would
    // compare equal too. An offset is y * 200 + x, so 20 * 200 + 170 is the pixel at (170, 20),
    // and the mask drops the alpha.
    EXPECT_EQ(pixels[5 * 200 + 5] & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_EQ(pixels[20 * 200 + 20] & 0xFFFFFF, 0x2060E0u);
    EXPECT_EQ(pixels[20 * 200 + 170] & 0xFFFFFF, 0xE04020u);
    EXPECT_EQ(pixels[35 * 200 + 115] & 0xFFFFFF, 0x20A040u);

    // Each round builds the system anew, because the choice of shared memory is made in Start. The
    // trace names the round in the failures of the helpers called from it.
    for (const bool sharedMemory : {true, false}) {
        SCOPED_TRACE(sharedMemory ? "shared memory" : "plain copies");
        Start(sharedMemory);
        {
            ColouredWindow window("compared");
            ParkPointer();
            ShowAndWait(window);
            // Checked apart from the pixels: the picture would be the same if the system had
            // quietly used the other way, and the round would then prove nothing about its own.
            EXPECT_EQ(system->UsesSharedMemory(), sharedMemory);
            ExpectSamePixels(ReadScreen(window), expected);
        }
        // The window is already gone with its block. The idle hook is taken off while the system
        // still exists, then the module goes, and the pointer is cleared because it would refer to
        // a destroyed system until the next Start.
        system->GetCore().SetIdleHook(nullptr);
        module.reset();
        system = nullptr;
    }
}

// The framework's default style from the built-in library, as a windows object without a style of
// its own opens it.
std::unique_ptr<YTexturedStyle> DefaultStyle()
{
    // The library is read straight from the image linked into the program, so no file is needed.
    // The stream and the library are locals, so the style has to hold what it uses later by the
    // time it is returned.
    YMemoryStream memory;
    memory.Attach(YBuiltinResourceImage, YBuiltinResourceImageSize);
    YResourceLibrary library;
    library.LoadFromMemory(memory);
    auto style = std::make_unique<YTexturedStyle>();
    // Loading comes before parsing: the resource named ystyle supplies the content, and
    // ParseDefinition then works on what was loaded.
    style->LoadResourceFile(library.FindResource("ystyle").OpenContent());
    style->ParseDefinition(nullptr);
    return style;
}

// The setup-type dialog of the loader's fixture, of statics, buttons and a panel, with its OK and
// Cancel row.
std::unique_ptr<YWindow> SetupTypeDialog()
{
    // Opened as binary so that the parser gets the file's bytes unchanged, line ends included. The
    // path starts at the fixtures directory given by the build, so the working directory does not
    // matter.
    std::ifstream in(std::string(Y_FIXTURES_DIR) + "/widgets/setup_type.xml", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    YXmlItem document;
    // An EXPECT because this function returns a value, and a fatal ASSERT compiles only in
    // functions returning void. After a failed parse the dialog is still built, and the recorded
    // failure tells why it looks wrong.
    EXPECT_TRUE(xmltest::Parse(document, bytes.str()));
    auto window = std::make_unique<YWindow>(nullptr, YString(), "Setup type", 1);
    window->LoadFromXml(document);
    // The button row is made after the controls of the document, on the same window. Both the
    // offscreen and the X11 rendering call this function, so they have the same controls in the
    // same order.
    YButtonRow::CreateOkCancel(window.get(), true);
    return window;
}

// The same comparison as for the coloured window, but with a dialog loaded from XML and drawn by
// the built-in style, so that textures and text take part as well as plain areas.
TEST_F(X11ScreenTest, ADialogOfTheDefaultStyleOnTheScreenEqualsItsOffscreenRendering)
{
    YBitmap expected;
    // Reading the style or the dialog may throw the framework's exception, whose context and
    // message a test runner would not print by itself. FAIL records both and leaves the test, as
    // there is no picture to compare with.
    try {
        YWindowsModule offscreenModule;
        auto offscreenSystem = std::make_unique<YWindowSystemOffscreen>();
        YWindowSystemOffscreen* offscreen = offscreenSystem.get();
        offscreenModule.CreateWindows(DefaultStyle(), std::move(offscreenSystem));
        std::unique_ptr<YWindow> window = SetupTypeDialog();
        window->Show(nullptr);
        offscreen->Activate(window.get());
        offscreen->GetDisplay().MovePointer(YPoint{1270, 1010});
        offscreen->ProcessPendingMessages();
        ASSERT_TRUE(offscreen->CaptureWindowImage(window.get(), expected));
        // The window is destroyed by hand so that it is gone before the loader's shared state is
        // cleared, and both happen while the offscreen module still exists. Left to the end of the
        // block, the window would go after the clearing.
        window.reset();
        YControl::YXmlLoader::Clear();
    } catch (const YException& e) {
        FAIL() << e.GetContext().ToStdUtf8() << ": " << e.GetMessage().ToStdUtf8();
    }
    // Guards against two empty or tiny pictures passing as equal. The exact size is left open
    // because it follows from the dialog's content and the style.
    ASSERT_GT(expected.GetWidth(), 50);
    ASSERT_GT(expected.GetHeight(), 50);

    for (const bool sharedMemory : {true, false}) {
        SCOPED_TRACE(sharedMemory ? "shared memory" : "plain copies");
        // Each round gets a style of its own, since the style is handed over to Start and goes
        // with the module at the end of the round.
        Start(sharedMemory, DefaultStyle());
        {
            std::unique_ptr<YWindow> window = SetupTypeDialog();
            ParkPointer();
            ShowAndWait(*window);
            ExpectSamePixels(ReadScreen(*window), expected);
        }
        // Here the block has destroyed the window already, so the order is the same as in the
        // offscreen part: window, loader state, idle hook, module.
        YControl::YXmlLoader::Clear();
        system->GetCore().SetIdleHook(nullptr);
        module.reset();
        system = nullptr;
    }
}

// Real input from xdotool becomes the messages the offscreen display injects.
class X11InputTest : public X11Test
{
protected:
    // One message as the log should hold it. The window is not part of it, because ExpectMessages
    // compares that with the handle of the window under test for every entry.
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
        // Waiting for at least as many messages and then asking for exactly as many catches both
        // sides: too few run into the wait's end, and surplus ones that were logged by then fail
        // the size check.
        EXPECT_TRUE(PumpUntil(&window, [&] { return log.Get(ids).size() >= expected.size(); }));
        // The log is copied once and then compared, so that the size check and the indexing below
        // work on the same list. The size must be fatal, because the loop indexes got by the
        // length of expected.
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
    // Key codes without symbols are looked for from the highest down, and each one found takes the
    // next symbol. A code is visited once, so the map read at the start stays good enough although
    // the bindings change meanwhile.
    int first = 0;
    int last = 0;
    XDisplayKeycodes(client, &first, &last);
    int perCode = 0;
    // The map is one flat array with perCode entries for each key code, beginning at the first
    // code. With 8 as the first code and 7 entries each, code 10 has the entries 14 to 20.
    KeySym* map = XGetKeyboardMapping(client, static_cast<KeyCode>(first), last - first + 1, &perCode);
    size_t next = 0;
    for (int code = last; code >= first && next < symbols.size(); --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i) {
            empty = empty && map[(code - first) * perCode + i] == NoSymbol;
        }
        if (empty) {
            // The symbol is bound both without and with Shift, so the key gives the same text
            // whichever of the two states is in force when it is pressed.
            KeySym bound[2] = {symbols[next], symbols[next]};
            XChangeKeyboardMapping(client, code, 2, bound, 1);
            ++next;
        }
    }
    XFree(map);
    // Waits until the server has the new bindings, so that a tool started next already finds the
    // symbols on the keyboard.
    XSync(client, False);
    // Fewer free codes than symbols would make the typed text incomplete, and the calling test
    // would then fail at its messages without showing the cause.
    ASSERT_EQ(next, symbols.size()) << "no spare key codes";
}

// The tool's input is given first and handled afterwards: the events wait on the program's
// connection until ExpectMessages pumps. The test therefore covers the order and the coordinates
// of a whole backlog, not of one event at a time.
TEST_F(X11InputTest, MovesClicksDoubleClicksWheelAndADragOutsideArriveInClientCoordinates)
{
    Start();
    ColouredWindow window("pointer");
    ParkPointer();
    ShowAndWait(window);
    // Showing the window logs messages of its own; they are dropped here so that the list below
    // starts with the first click.
    log.Clear();
    // The window lies at (100, 100). Single clicks are far apart, so none becomes a double click.
    Tool({"mousemove", "150", "160"});
    // The screen point (150, 160) less the window's corner (100, 100) is (50, 60), the client
    // point expected in the first two messages. The press carries the button as held, the release
    // does not.
    Tool({"click", "1"});
    Tool({"mousemove", "180", "160"});
    Tool({"click", "3"});
    Tool({"mousemove", "200", "170"});
    // Two clicks 60 ms apart at one place: the first gives down and up, the second gives a double
    // click in place of its down, and then an up.
    Tool({"click", "--repeat", "2", "--delay", "60", "1"});
    Tool({"mousemove", "220", "200"});
    // X reports a turn of the wheel as a click of button 4 (up) or 5 (down). Each becomes one
    // wheel message with a positive or negative WHEEL_DELTA in the high word, not a pair of press
    // and release.
    Tool({"click", "4"});
    Tool({"click", "5"});
    // A drag that ends outside: the release still reaches the window.
    Tool({"mousemove", "120", "120"});
    // While a button is held, X keeps sending the pointer's events to the window where it was
    // pressed. So the release at (700, 600) arrives with the client point (600, 500), well outside
    // the 200 x 150 window.
    Tool({"mousedown", "1"});
    Tool({"mousemove", "700", "600"});
    Tool({"mouseup", "1"});
    // Moves are left out of the compared list, since their number depends on how the server and
    // the program gather them. What they must end with is checked on its own below.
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
    // Must be fatal, as back() has no meaning on an empty list. The last move is that of the drag,
    // and it gives the same place twice: lParam in client coordinates, point in screen
    // coordinates.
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
    // The first five characters cover a plain letter, one that needs Shift, a digit, the space and
    // a punctuation key. The named keys after them cover control characters, keys that type
    // nothing, the keypad and Alt.
    Tool({"type", "--delay", "20", "aZ1 ,"});
    Tool({"key", "ctrl+b", "Return", "BackSpace", "Delete", "F5", "KP_Add", "alt+x"});
    // Keys for text the keyboard lacks, bound the way typing tools bind them (the tool's own binding
    // lasts only while it types, which a loaded machine may not see in time).
    BindSpareKeys(client, {XK_eacute, 0x01000416});
    // The tool runs while the program pumps, unlike the two calls before it, so the program can
    // take in the changed keyboard mapping and the keys as they come.
    ToolWhilePumping(window, {"type", "--delay", "20", "\u00e9\u0416"});
    const std::set<uint32_t> keys{WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP};
    // Only the message and its code are compared here. The rest of a key message, such as the
    // modifiers in lParam, is checked for a few chosen keys at the end.
    struct Key
    {
        uint32_t id;
        uintptr_t code;
    };
    // A key that types gives three messages: down, the character, up. Delete and F5 type nothing
    // and give two. The character carries the text and the key its code, so small a comes as 'A',
    // u'a', 'A'.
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
    // All differences are gathered into one text, because one lost or extra message shifts
    // everything after it and the whole list shows where the shift begins.
    std::string differences;
    // Runs to the longer of the two lists, so that both surplus messages and absent ones are
    // named; the side that has no entry at an index is shown as a dash.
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
    // Each key carries the modifiers held at it: they were typed long before they were handled.
    struct Held
    {
        uint32_t id;
        uintptr_t code;
        uint8_t state;
    } held[] = {
        {WM_KEYDOWN, 'A', 0}, {WM_KEYDOWN, 0x10, YInputState::Shift},  {WM_KEYDOWN, 'Z', YInputState::Shift},
        {WM_KEYUP, 0x10, 0},  {WM_KEYDOWN, 'B', YInputState::Control}, {WM_CHAR, 0x02, YInputState::Control},
        {WM_KEYUP, 'B', 0},   {WM_SYSKEYDOWN, 'X', YInputState::Alt},  {WM_KEYUP, 'X', 0}};
    // The first message with the given kind and code is taken, which is the wanted one since these
    // pairs occur once each or first at the place meant. For 'B' the modifier differs between down
    // and up, because Control is let go in between.
    for (const Held& h : held) {
        const auto message = std::find_if(
            got.begin(), got.end(), [&](const YMessage& m) { return m.id == h.id && m.wParam == h.code; });
        ASSERT_NE(message, got.end()) << h.id << "/" << h.code;
        // The flag says that lParam carries a state at all, without which a state of 0 could mean
        // either no modifier or nothing recorded. The state itself lies in bits 16 to 23.
        EXPECT_NE(message->lParam & KeyStateCarried, 0) << h.id << "/" << h.code;
        EXPECT_EQ((message->lParam >> 16) & 0xFF, h.state) << h.id << "/" << h.code;
    }
}

// The phrase is 68 UTF-16 units but 200 bytes of UTF-8: two letters of one byte and 66 characters
// of three, 2 + 66 * 3. It arrives as one WM_CHAR for each unit.
TEST_F(X11InputTest, APhraseLongerThanTheLookupBufferComesWholeFromTheInputMethod)
{
    // The built-in input method commits a compose sequence's text at once, as a method for
    // Chinese or Japanese commits a phrase: 200 bytes of UTF-8 here.
    const std::u16string phrase = u"ab" + std::u16string(66, u'\u8a9e');
    const std::string utf8 = YString::FromUtf16(phrase).ToStdUtf8();
    ASSERT_EQ(utf8.size(), 200u);
    SystemSandbox sandbox;
    const std::string compose = sandbox.Path() + "/Compose";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anything reads the file. The line binds the text to F9 followed by F8.
    std::ofstream(compose) << "<F9> <F8> : \"" << utf8 << "\"\n";
    // Read when the program's connection opens its input method.
    sandbox.Set("XCOMPOSEFILE", compose);
    // The order matters: the variable has to be set before this call opens the connection, since
    // the compose file is read then and a later change would have no effect on it.
    Start();
    ColouredWindow window("phrase");
    ParkPointer();
    ShowAndWait(window);
    log.Clear();
    ToolWhilePumping(window, {"key", "--delay", "20", "F9", "F8"});
    // Waits for 68 characters, counted in units of the phrase and not in bytes. Comparing the text
    // afterwards as UTF-8 gives a readable failure.
    EXPECT_TRUE(PumpUntil(&window, [&] { return log.Get({WM_CHAR}).size() >= phrase.size(); }));
    std::u16string typed;
    for (const YMessage& message : log.Get({WM_CHAR})) {
        typed.push_back(static_cast<char16_t>(message.wParam));
    }
    EXPECT_EQ(YString::FromUtf16(typed).ToStdUtf8(), utf8);
}

// The desktop's protocols.
class X11ProtocolTest : public X11Test
{
protected:
    // A plain window of the test client's own, mapped and waiting for its first exposure.
    Window ClientWindow(int x, int y, unsigned width, unsigned height)
    {
        // The events are selected before the window is mapped, because the exposure comes with the
        // mapping and an event that nobody selected is not sent. XWindowEvent then blocks until it
        // arrives, so callers get a window that is on the screen.
        const Window window =
            XCreateSimpleWindow(client, DefaultRootWindow(client), x, y, width, height, 0, 0, 0);
        XSelectInput(client, window, ButtonPressMask | ExposureMask);
        XMapRaised(client, window);
        XEvent event;
        XWindowEvent(client, window, ExposureMask, &event);
        return window;
    }

    // Where the server has the window, inclusive.
    YRect Geometry(Window id)
    {
        // Asks the server and not the framework, so it tells what was really done. The right and
        // bottom edges are inclusive like the framework's: 200 x 150 at (100, 100) gives {100,
        // 100, 299, 249}. The position is relative to the window's parent.
        XWindowAttributes attributes;
        XGetWindowAttributes(client, id, &attributes);
        return YRect{attributes.x, attributes.y, attributes.x + attributes.width - 1,
                     attributes.y + attributes.height - 1};
    }
};

// The request is sent before the modal loop runs and waits on the program's connection. ShowModal
// then has to find it, answer with one WM_CLOSE and return 0; the test has no other way to end the
// loop.
TEST_F(X11ProtocolTest, AWindowDeletionSentByAnotherProgramEndsTheModalLoopWithZero)
{
    Start();
    ColouredWindow window("modal");
    // The window exists on the server before it is shown, so it has an id that another program can
    // send to.
    const Window id = static_cast<Window>(system->GetWindowId(&window));
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = id;
    message.xclient.message_type = XInternAtom(client, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(client, "WM_DELETE_WINDOW", False));
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is how window managers send this message. XSync makes sure that it is queued
    // before the loop starts.
    XSendEvent(client, id, False, NoEventMask, &message);
    XSync(client, False);
    EXPECT_EQ(window.ShowModal(nullptr), 0);
    EXPECT_EQ(log.Get({WM_CLOSE}).size(), 1u);
}

TEST_F(X11ProtocolTest, AClickInTheShapesHoleReachesTheWindowBelow)
{
    Start();
    // The client's window covers the same rectangle as the framework's, so whatever passes through
    // the hole can land on it.
    const Window below = ClientWindow(100, 100, 200, 150);
    ColouredWindow window("shaped");
    // Everything but a 40 x 40 hole at (20, 20).
    YAlphaMask mask;
    mask.SetSize(200, 150);
    for (int32_t y = 0; y < 150; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            // The hole covers x and y from 20 to 59, since the upper bounds are exclusive.
            // Coverage 0 leaves a pixel out of the shape, 255 puts it in.
            mask.SetCoverage(x, y, x >= 20 && x < 60 && y >= 20 && y < 60 ? 0 : 255);
        }
    }
    system->SetRegion(&window, mask);
    ParkPointer();
    ShowAndWait(window);
    log.Clear();
    // (130, 130) is (30, 30) in both windows and lies inside the hole. The press is read on the
    // test's own connection, which blocks until it comes, so a click caught by the shaped window
    // would leave the test waiting.
    Tool({"mousemove", "130", "130"});
    Tool({"click", "1"});
    XEvent event;
    XWindowEvent(client, below, ButtonPressMask, &event);
    EXPECT_EQ(event.xbutton.x, 30);
    // (250, 130) is (150, 30) in the window, outside the hole. Waiting for this second click also
    // gives the first one time to show up wrongly, so exactly one press proves that the hole let
    // it through.
    Tool({"mousemove", "250", "130"});
    Tool({"click", "1"});
    EXPECT_TRUE(PumpUntil(&window, [&] { return !log.Get({WM_LBUTTONUP}).empty(); }));
    const std::vector<YMessage> downs = log.Get({WM_LBUTTONDOWN});
    ASSERT_EQ(downs.size(), 1u) << "the click in the hole did not reach the shaped window";
    EXPECT_EQ(downs[0].lParam, YMakeLParam(150, 30));
    XDestroyWindow(client, below);
}

TEST_F(X11ProtocolTest, ThePointerGoesWhereTheProgramPutsItAndMaximiseCoversTheWorkArea)
{
    Start();
    ColouredWindow window("placed");
    ShowAndWait(window);
    // The position is given in client coordinates, so (30, 40) must become (130, 140) on the
    // screen. It is checked with the server first and then with both of the framework's own
    // answers.
    ASSERT_TRUE(system->SetCursorPosition(&window, 30, 40));
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned mask = 0;
    XQueryPointer(client, DefaultRootWindow(client), &root, &child, &x, &y, &windowX, &windowY, &mask);
    EXPECT_EQ(x, 130);
    EXPECT_EQ(y, 140);
    EXPECT_EQ(system->GetCursorPosition(), (YPoint{130, 140}));
    EXPECT_EQ(system->GetClientCursorPosition(&window), (YPoint{30, 40}));

    // No window manager: the work area is the whole screen.
    const YRect area = system->GetWorkArea(nullptr);
    // The rectangle is inclusive: a 1280 x 1024 screen ends at column 1279 and row 1023.
    EXPECT_EQ(area, (YRect{0, 0, 1279, 1023}));
    const Window id = static_cast<Window>(system->GetWindowId(&window));
    auto geometry = [&] { return Geometry(id); };
    system->Maximize(&window);
    EXPECT_TRUE(system->IsMaximized(&window));
    // The state changes at once in the framework, but the server does the resize on its own time,
    // so the geometry is waited for. The same holds for the restore below.
    EXPECT_TRUE(PumpUntil(&window, [&] { return geometry() == area; })) << "not maximised";
    system->Restore(&window);
    EXPECT_FALSE(system->IsMaximized(&window));
    EXPECT_TRUE(PumpUntil(&window, [&] {
        return geometry() == (YRect{100, 100, 299, 249});
    })) << "not restored";
    // The server's geometry and the framework's must agree again after the restore, or later
    // placements would start from a wrong rectangle.
    EXPECT_EQ(system->GetRectangle(&window), (YRect{100, 100, 299, 249}));
}

// A window manager of the test's own, as much of one as the tests need: it maps and places
// windows as they ask, iconifies a window that asks (WM_CHANGE_STATE) and brings it back when a
// taskbar asks (_NET_ACTIVE_WINDOW), keeping WM_STATE and _NET_WM_STATE_HIDDEN as managers do,
// and maximises a window by its state alone. It works while the test pumps (Serve).
class TestWindowManager
{
public:
    explicit TestWindowManager(const std::string& display) : m_display(XOpenDisplay(display.c_str()))
    {
        // The names and the atoms below are parallel arrays, matched by index. A new name needs
        // its member at the same place in the other list.
        const char* names[] = {"WM_STATE",
                               "WM_CHANGE_STATE",
                               "_NET_ACTIVE_WINDOW",
                               "_NET_WM_STATE",
                               "_NET_WM_STATE_HIDDEN",
                               "_NET_WM_STATE_MAXIMIZED_VERT",
                               "_NET_WM_STATE_MAXIMIZED_HORZ"};
        Atom* atoms[] = {&m_wmState, &m_changeState, &m_activeWindow, &m_netState,
                         &m_hidden,  &m_vertical,    &m_horizontal};
        for (size_t i = 0; i < std::size(names); ++i) {
            *atoms[i] = XInternAtom(m_display, names[i], False);
        }
        // One client at a time may redirect a screen's requests; a second that selects this on the
        // root gets an error. From here on other programs' map and configure requests come to
        // Serve and are not carried out by the server itself.
        XSelectInput(m_display, DefaultRootWindow(m_display),
                     SubstructureRedirectMask | SubstructureNotifyMask);
        // The server has to have the selection before the test makes its window, or the first map
        // request could pass unredirected.
        XSync(m_display, False);
    }
    // Closing the connection also ends the redirection, so the next case can run without a manager
    // or with a new one.
    ~TestWindowManager() { XCloseDisplay(m_display); }
    // The object owns its connection; a copy would close it a second time.
    TestWindowManager(const TestWindowManager&) = delete;
    TestWindowManager& operator=(const TestWindowManager&) = delete;

    void Serve()
    {
        // Handles what has arrived and returns, without waiting for more, so it can be called
        // again and again from a pumping condition. A blocking read here would stop the thread
        // that also has to produce the next request.
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == MapRequest) {
                Normal(event.xmaprequest.window);
            } else if (event.type == ConfigureRequest) {
                const XConfigureRequestEvent& e = event.xconfigurerequest;
                // Grants the request as asked. The value mask says which of the seven values the
                // program set, so the others are ignored by the server.
                XWindowChanges changes{e.x, e.y, e.width, e.height, e.border_width, e.above, e.detail};
                XConfigureWindow(m_display, e.window, static_cast<unsigned>(e.value_mask), &changes);
            } else if (event.type == ClientMessage && event.xclient.message_type == m_changeState &&
                       event.xclient.data.l[0] == IconicState) {
                const Window window = event.xclient.window;
                // The states are written before the window is unmapped, so a program that hears of
                // the unmapping finds itself marked as iconic and hidden, and can tell it from a
                // plain hide.
                WriteState(window, IconicState, true);
                XUnmapWindow(m_display, window);
            } else if (event.type == ClientMessage && event.xclient.message_type == m_activeWindow) {
                // The activation brings an iconic window back through the same path as a first map
                // request: normal state, not hidden, mapped and raised.
                Normal(event.xclient.window);
            }
        }
        XSync(m_display, False);
    }

    // The manager's own maximise, as the window's state tells it.
    void Maximize(Window window)
    {
        // Only the two state atoms change; the window is not resized here. The test waits for the
        // work area's geometry afterwards, so it is the framework that has to size the window on
        // reading its state.
        ChangeNetState(window, m_vertical, true);
        ChangeNetState(window, m_horizontal, true);
        XFlush(m_display);
    }

private:
    void Normal(Window window)
    {
        // State before mapping, the reverse of the iconify above: once the window is viewable, it
        // must no longer be marked as hidden.
        WriteState(window, NormalState, false);
        XMapRaised(m_display, window);
    }

    void WriteState(Window window, long state, bool hidden)
    {
        // WM_STATE has two items, the state and an icon window, none here. Xlib takes items of
        // format 32 as longs even where a long has 64 bits, hence the element type.
        const long values[2] = {state, None};
        XChangeProperty(m_display, window, m_wmState, m_wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values), 2);
        ChangeNetState(window, m_hidden, hidden);
    }

    // Changes one atom of the list and keeps the others, by reading the property, editing the copy
    // and writing it back whole. Hiding a maximised window therefore leaves its two maximised
    // atoms in place, which the steps "MNT" rely on.
    void ChangeNetState(Window window, Atom value, bool on)
    {
        std::vector<Atom> states;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // The length of 64 is counted in 32-bit units, so up to 64 atoms are read. A window
        // without the property yields no usable data and starts from an empty list.
        if (XGetWindowProperty(m_display, window, m_netState, 0, 64, False, XA_ATOM, &type, &format, &count,
                               &after, &data) == Success &&
            data != nullptr && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            states.assign(atoms, atoms + count);
        }
        if (data != nullptr) {
            XFree(data);
        }
        // The atom is removed in either case and added again when switched on, so setting it twice
        // leaves one entry. Switching off the last one writes an empty list.
        std::erase(states, value);
        if (on) {
            states.push_back(value);
        }
        XChangeProperty(m_display, window, m_netState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states.data()),
                        static_cast<int>(states.size()));
    }

    Display* m_display;
    Atom m_wmState = 0;
    Atom m_changeState = 0;
    Atom m_activeWindow = 0;
    Atom m_netState = 0;
    Atom m_hidden = 0;
    Atom m_vertical = 0;
    Atom m_horizontal = 0;
};

// Each case makes a fresh window, plays its steps, waiting after each one, and compares the end
// both in the framework's view and on the server. The traces start at 200 x 150 at (100, 100) and
// end there or at the work area.
TEST_F(X11ProtocolTest, MinimisedAndMaximisedAreWhatTheWindowManagerReportsAndRestoreReturnsToThePlacement)
{
    Start();
    const YRect start{100, 100, 299, 249};
    const YRect area = system->GetWorkArea(nullptr);
    // Steps: N minimise, M maximise, R the framework's restore, T a taskbar's activation, W the
    // manager's own maximise.
    struct Case
    {
        // The last three fields describe the end of the steps, not the states between them. In
        // "MNT" the window ends maximised at the work area although it was minimised on the way.
        const char* name;
        bool manager;
        const char* steps;
        bool minimized;
        bool maximized;
        bool atWorkArea; // else at the start
    };
    const Case cases[] = {
        {"no manager: a minimise does nothing", false, "N", false, false, false},
        {"no manager: minimise, maximise, restore", false, "NMR", false, false, false},
        {"minimised by the manager", true, "N", true, false, false},
        {"minimised, restored by the framework", true, "NR", false, false, false},
        {"minimised, back from the taskbar", true, "NT", false, false, false},
        {"maximised, minimised, back from the taskbar", true, "MNT", false, true, true},
        {"maximised, minimised, back from the taskbar, restored", true, "MNTR", false, false, false},
        {"maximised by the manager, then minimised", true, "WN", true, false, true},
        {"maximised, minimised, restored by the framework", true, "MNR", false, false, false},
        {"minimised, maximised, restored by the framework", true, "NMR", false, false, false},
        {"maximised, minimised, restored twice", true, "MNRR", false, false, false},
    };
    for (const Case& c : cases) {
        // Declared before the window, so it is destroyed after it and still answers requests while
        // the window goes. It also exists before the window is made, so that the first map request
        // is redirected to it.
        std::optional<TestWindowManager> manager;
        if (c.manager) {
            manager.emplace(display);
        }
        ColouredWindow window(c.name);
        const Window id = static_cast<Window>(system->GetWindowId(&window));
        // Serves the manager each time the condition is looked at. Without that a redirected
        // request would lie unanswered, the window would not change and the wait would end in
        // vain.
        auto pumpUntil = [&](const std::function<bool()>& condition) {
            return PumpUntil(&window, [&] {
                if (manager) {
                    manager->Serve();
                }
                return condition();
            });
        };
        // Asks the server, since the framework's own idea of the window is what the test checks.
        // The call's result counts too: attributes of a failed query are not filled in.
        auto viewable = [&] {
            XWindowAttributes attributes;
            return XGetWindowAttributes(client, id, &attributes) && attributes.map_state == IsViewable;
        };
        auto minimized = [&] { return system->IsMinimized(&window); };
        log.Clear();
        window.Show(nullptr);
        system->Activate(&window);
        // Shown, and the focus taken: the window activates itself once more when it hears of it.
        ASSERT_TRUE(pumpUntil([&] { return WasPresentedMapped(&window) && !log.Get({WM_SETFOCUS}).empty(); }))
            << c.name << ": never shown";
        for (const char* step = c.steps; *step != 0; ++step) {
            bool settled = true;
            switch (*step) {
            case 'N':
                log.Clear();
                system->Minimize(&window);
                // Until the program heard all of it: the focus goes last.
                settled = !c.manager || pumpUntil([&] {
                    return minimized() && !viewable() && !log.Get({WM_KILLFOCUS}).empty();
                });
                break;
            case 'M':
                system->Maximize(&window);
                settled = pumpUntil([&] { return Geometry(id) == area; });
                break;
            case 'R':
                system->Restore(&window);
                settled = pumpUntil([&] { return !minimized() && viewable(); });
                break;
            case 'T': {
                // Sent to the root window with both substructure masks, so that the client which
                // redirects requests gets it. The window to be activated is named in the event
                // itself.
                XEvent message{};
                message.xclient.type = ClientMessage;
                message.xclient.window = id;
                message.xclient.message_type = XInternAtom(client, "_NET_ACTIVE_WINDOW", False);
                message.xclient.format = 32;
                message.xclient.data.l[0] = 2; // from a taskbar
                XSendEvent(client, DefaultRootWindow(client), False,
                           SubstructureRedirectMask | SubstructureNotifyMask, &message);
                XFlush(client);
                settled = pumpUntil([&] { return !minimized() && viewable(); });
                break;
            }
            case 'W':
                // Goes to the manager directly, so W may appear only in cases that have one, as in
                // "WN".
                manager->Maximize(id);
                settled = pumpUntil([&] { return Geometry(id) == area; });
                break;
            }
            EXPECT_TRUE(settled) << c.name << ": step " << *step;
        }
        // Compared as a whole: with "MNTR" the restore must lead from the work area back to {100,
        // 100, 299, 249}, the place from before the maximise.
        const YRect expected = c.atWorkArea ? area : start;
        EXPECT_TRUE(pumpUntil([&] {
            return minimized() == c.minimized && system->IsMaximized(&window) == c.maximized &&
                   viewable() == !c.minimized && Geometry(id) == expected;
        })) << c.name;
        // And still once the server and the manager have done what the program asked meanwhile.
        system->TakeErrors();
        if (manager) {
            manager->Serve();
        }
        // Looked at once more without waiting. The wait above ends at the first moment when
        // everything fits, so a state that was right only in passing is caught here.
        EXPECT_EQ(minimized(), c.minimized) << c.name;
        EXPECT_EQ(system->IsMaximized(&window), c.maximized) << c.name;
        EXPECT_EQ(viewable(), !c.minimized) << c.name;
        EXPECT_EQ(Geometry(id), expected) << c.name;
    }
}

TEST_F(X11ProtocolTest, CursorsMadeAndDestroyedInTurnAreEachShownAsThemselvesAndLeaveNothingOnTheServer)
{
    Start();
    int eventBase = 0;
    int errorBase = 0;
    // Both extensions are needed by the test alone: XFixes tells which cursor is on the screen,
    // XRes counts the cursors a connection holds. The event and error bases are required by the
    // calls and not used.
    ASSERT_TRUE(XFixesQueryExtension(client, &eventBase, &errorBase));
    ASSERT_TRUE(XResQueryExtension(client, &eventBase, &errorBase));
    ColouredWindow window("cursors");
    ShowAndWait(window);
    // The cursor of a window is on the screen while the pointer is over it, so the pointer is put
    // inside first.
    ASSERT_TRUE(system->SetCursorPosition(&window, 50, 60));
    const Window id = static_cast<Window>(system->GetWindowId(&window));
    // The X cursors the program's connection holds.
    const Atom cursorType = XInternAtom(client, "CURSOR", False);
    // The server counts resources by client, and any id made by a client names it, so the window's
    // id selects the program's connection. The result is -1 when the query fails, which cannot be
    // mistaken for a count.
    auto cursorsHeld = [&] {
        int count = 0;
        XResType* types = nullptr;
        int held = -1;
        if (XResQueryClientResources(client, id, &count, &types) != 0) {
            held = 0;
            for (int i = 0; i < count; ++i) {
                held += types[i].resource_type == cursorType ? static_cast<int>(types[i].count) : 0;
            }
        }
        if (types != nullptr) {
            XFree(types);
        }
        return held;
    };
    // The cursor on the screen: a pixel in its middle and its hot spot.
    auto shown = [&] {
        std::array<uint32_t, 3> seen{};
        // The pixels are longs in rows of the image's width, so the middle of a 16 x 16 cursor is
        // at 8 * 16 + 8 = 136. Without an image the zeros remain and match none of the cases,
        // which are opaque and have a hot spot.
        if (XFixesCursorImage* image = XFixesGetCursorImage(client)) {
            seen = {static_cast<uint32_t>(image->pixels[8 * image->width + 8]), image->xhot, image->yhot};
            XFree(image);
        }
        return seen;
    };
    const int before = cursorsHeld();
    struct Case
    {
        const char* name;
        uint32_t colour;
        int16_t hotX;
        int16_t hotY;
    };
    // Each case differs from the others in both the colour and the hot spot, so a cursor left over
    // from an earlier round is recognised by either.
    const Case cases[] = {{"red", 0xFFFF0000, 1, 2},
                          {"blue", 0xFF0000FF, 3, 4},
                          {"green", 0xFF00FF00, 5, 6},
                          {"yellow", 0xFFFFFF00, 7, 8}};
    // Each image where the one before it was, as an allocator may hand out a freed block again.
    alignas(YNativeCursor) unsigned char place[sizeof(YNativeCursor)];
    for (const Case& c : cases) {
        YCursor cursor;
        auto* bitmap = new YBitmap(16, 16, false);
        std::fill_n(bitmap->GetPixels(), 16 * 16, c.colour);
        cursor.SetBitmap(bitmap);
        cursor.SetHotSpot(c.hotX, c.hotY);
        auto* image = new (place) YNativeCursor(cursor);
        // Referred to, not owned: it goes by hand below.
        cursor.GetTagTable().Set(YCursor::NativeCursorTag, 1, image);
        // The cursor on the screen is waited for before the count is taken, so the X cursor has
        // been made by then. One more than before means that the previous round's has gone.
        system->SetCursor(&window, &cursor, 0);
        const std::array<uint32_t, 3> expected{c.colour, static_cast<uint32_t>(c.hotX),
                                               static_cast<uint32_t>(c.hotY)};
        EXPECT_TRUE(PumpUntil(&window, [&] { return shown() == expected; }))
            << c.name << " shows " << std::hex << shown()[0];
        EXPECT_EQ(cursorsHeld(), before + 1) << c.name;
        // The tag goes before the image it refers to, so the cursor's table holds no reference to
        // a destroyed object when the cursor itself is destroyed at the end of the round.
        cursor.GetTagTable().Remove(YCursor::NativeCursorTag);
        // The object was placed into the array by hand, so its destructor is called by hand and
        // nothing is freed. The server's cursor must follow, which the wait below checks by the
        // count.
        image->~YNativeCursor();
        EXPECT_TRUE(PumpUntil(&window, [&] { return cursorsHeld() == before; }))
            << c.name << ": its X cursor stayed";
    }
}

TEST_F(X11ProtocolTest, ABorderResizeByAnotherProgramStaysWithinTheWindowsSizes)
{
    Start();
    ColouredWindow window("bounded");
    window.minimalWidth = 150;
    window.minimalHeight = 100;
    window.maximalWidth = 300;
    window.maximalHeight = 250;
    ShowAndWait(window);
    const Window id = static_cast<Window>(system->GetWindowId(&window));
    // A window manager learns the bounds of the sizing message (one more than the sizes).
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(client, id, &hints, &supplied));
    ASSERT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
    // The rectangle serves as four numbers to compare at once: minimum width and height, then
    // maximum width and height. 150 x 100 and 300 x 250 become 151 x 101 and 301 x 251.
    EXPECT_EQ((YRect{hints.min_width, hints.min_height, hints.max_width, hints.max_height}),
              (YRect{151, 101, 301, 251}));

    // One that ignores them, or a program resizing the window directly, is set back.
    struct Case
    {
        const char* name;
        unsigned width;
        unsigned height;
        int32_t expectedWidth;
        int32_t expectedHeight;
    };
    // Width and height are bounded separately: 20 x 200 becomes 151 x 200, with the height left as
    // asked. A size within the bounds must pass unchanged, or a user could not resize at all.
    const Case cases[] = {
        {"narrower and lower than the minimum", 60, 40, 151, 101},
        {"wider and higher than the maximum", 900, 700, 301, 251},
        {"within the bounds", 240, 180, 240, 180},
        {"too narrow only", 20, 200, 151, 200},
    };
    auto size = [&] {
        XWindowAttributes attributes;
        XGetWindowAttributes(client, id, &attributes);
        return std::make_pair(attributes.width, attributes.height);
    };
    for (const Case& c : cases) {
        // With no window manager the server carries this out at once, whatever the hints say, so
        // the window really has the wrong size until the framework answers.
        XResizeWindow(client, id, c.width, c.height);
        XSync(client, False);
        const std::pair<int, int> expected{c.expectedWidth, c.expectedHeight};
        // Both sides have to settle: the window on the server and the control's own width and
        // height. Either alone could be right while the other still has the refused size.
        EXPECT_TRUE(PumpUntil(&window,
                              [&] {
                                  return size() == expected && window.width == c.expectedWidth &&
                                         window.height == c.expectedHeight;
                              }))
            << c.name << ": the window is " << size().first << " x " << size().second << ", the control "
            << window.width << " x " << window.height;
        EXPECT_EQ(system->GetRectangle(&window).GetWidth(), c.expectedWidth) << c.name;
    }
}

// A window manager may answer an earlier request late, with a size the framework has replaced
// since: an answer wider or higher than the work area, told (a synthetic report) or done (a resize),
// leaves the window at the framework's size, on the screen. A size within the work area is taken.
TEST_F(X11ProtocolTest, AManagersLateAnswerBeyondTheWorkAreaLeavesTheWindowOnTheScreen)
{
    Start();
    // The widest width is recorded on every geometry update, because a size that was taken and
    // then put right would leave no trace in the end state.
    class WatchedWindow : public ColouredWindow
    {
    public:
        WatchedWindow() : ColouredWindow("late") {}
        void UpdateGeometry() override
        {
            widest = std::max(widest, width);
            ColouredWindow::UpdateGeometry();
        }
        int32_t widest = 0;
    } window;
    window.minimalWidth = 150;
    window.minimalHeight = 100;
    // The window's own maximum is far above the screen, so it cannot be what turns the late size
    // away; the work area is left as the bound.
    window.maximalWidth = 100000;
    window.maximalHeight = 100000;
    ShowAndWait(window);
    const Window id = static_cast<Window>(system->GetWindowId(&window));
    const int screenWidth = DisplayWidth(client, DefaultScreen(client));
    const int screenHeight = DisplayHeight(client, DefaultScreen(client));
    auto size = [&] {
        XWindowAttributes attributes;
        XGetWindowAttributes(client, id, &attributes);
        return std::make_pair(attributes.width, attributes.height);
    };

    // Told: a manager's synthetic report of a size from before, then a resize within the work area
    // as the marker that everything before it was handled.
    XEvent report{};
    // On a 1280 x 1024 screen the report claims 1372 x 1064. The server's window is not changed by
    // it, as it is an event sent by a client and not a request.
    report.xconfigure.type = ConfigureNotify;
    report.xconfigure.event = id;
    report.xconfigure.window = id;
    report.xconfigure.x = 100;
    report.xconfigure.y = 100;
    report.xconfigure.width = screenWidth + 92;
    report.xconfigure.height = screenHeight + 40;
    XSendEvent(client, id, False, StructureNotifyMask, &report);
    // Events caused by one connection arrive in the order of its requests, so once the program has
    // 240 x 180, it has also handled the report sent before it.
    XResizeWindow(client, id, 240, 180);
    XSync(client, False);
    EXPECT_TRUE(PumpUntil(&window, [&] { return window.width == 240 && window.height == 180; }));
    EXPECT_LE(window.widest, screenWidth) << "the window never took the late size";

    // Done: the window is set back.
    XResizeWindow(client, id, static_cast<unsigned>(screenWidth + 92),
                  static_cast<unsigned>(screenHeight + 40));
    XSync(client, False);
    EXPECT_TRUE(PumpUntil(
        &window,
        [&] { return size() == std::make_pair(240, 180) && window.width == 240 && window.height == 180; }))
        << "the window is " << size().first << " x " << size().second;
    EXPECT_LE(window.widest, screenWidth);
}

// A window manager that holds a new window's requests until it asks to be shown, then grants them in
// order: its answer to the window's first size, wider than the screen, comes after the framework
// gave the window its last one, and must not become the window's size (the manager's own answer is
// a real resize here, reported after the framework's later requests). The window is as high as its
// minimum, as a window fitted to a small screen is, so that bounding the late answer asks for a
// size of its own.
TEST_F(X11ProtocolTest, AManagerGrantingRequestsLateLeavesTheWindowAtItsLastSize)
{
    Start();
    const Window root = DefaultRootWindow(client);
    // Once this client redirects the root's children, the program's requests come to it as events,
    // while its own requests on the same windows are carried out directly.
    XSelectInput(client, root, SubstructureRedirectMask);
    XSync(client, False);
    ColouredWindow window("held");
    window.minimalWidth = 150;
    window.minimalHeight = 180;
    window.maximalWidth = 100000;
    window.maximalHeight = 100000;
    const Window id = static_cast<Window>(system->GetWindowId(&window));
    const int screenWidth = DisplayWidth(client, DefaultScreen(client));
    // Two sizes before the window is shown: first 1372 x 180 on a 1280 screen, then 240 x 180. The
    // manager receives both and grants the first after the framework has already moved on to the
    // second.
    window.ApplySize(screenWidth + 92, 180);
    window.ApplySize(240, 180);
    window.Show(nullptr);

    std::vector<XConfigureRequestEvent> held;
    bool mapped = false;
    // As a manager tells a window it manages where it is and how large (a synthetic report).
    auto report = [&](Window target) {
        // Reads the geometry the server has at this moment and tells it to the window, so the
        // report agrees with the requests granted so far.
        XWindowAttributes attributes;
        XGetWindowAttributes(client, target, &attributes);
        XEvent told{};
        told.xconfigure.type = ConfigureNotify;
        told.xconfigure.event = target;
        told.xconfigure.window = target;
        told.xconfigure.x = attributes.x;
        told.xconfigure.y = attributes.y;
        told.xconfigure.width = attributes.width;
        told.xconfigure.height = attributes.height;
        XSendEvent(client, target, False, StructureNotifyMask, &told);
    };
    // Passes on position and size and drops the other bits of the mask, such as the stacking
    // order, whose values are not copied into changes.
    auto grant = [&](const XConfigureRequestEvent& request) {
        XWindowChanges changes{};
        changes.x = request.x;
        changes.y = request.y;
        changes.width = request.width;
        changes.height = request.height;
        XConfigureWindow(client, request.window,
                         static_cast<unsigned>(request.value_mask) & (CWX | CWY | CWWidth | CWHeight),
                         &changes);
    };
    auto manage = [&] {
        while (XPending(client) > 0) {
            XEvent event;
            XNextEvent(client, &event);
            // A request of the window before its mapping is only kept. The test on mapped matters,
            // because what the framework asks after that must be granted at once, or its
            // correction of a late size would have no effect.
            if (event.type == ConfigureRequest && event.xconfigurerequest.window == id && !mapped) {
                held.push_back(event.xconfigurerequest);
            } else if (event.type == ConfigureRequest) {
                grant(event.xconfigurerequest);
                report(event.xconfigurerequest.window);
            } else if (event.type == MapRequest) {
                if (event.xmaprequest.window == id) {
                    // The order is kept, so the last size asked for is also the last one granted:
                    // 1372 wide first, then 240. All of it happens before the window is mapped.
                    for (const XConfigureRequestEvent& request : held) {
                        grant(request);
                    }
                    mapped = true;
                }
                XMapWindow(client, event.xmaprequest.window);
            }
        }
        XSync(client, False);
    };
    auto size = [&] {
        XWindowAttributes attributes;
        XGetWindowAttributes(client, id, &attributes);
        return std::make_pair(attributes.width, attributes.height);
    };
    ASSERT_TRUE(PumpUntil(&window, [&] {
        manage();
        return mapped;
    }));
    // Proves that the situation arose: with fewer than two held requests there was no earlier size
    // to be granted late, and the checks at the end would pass for nothing.
    EXPECT_GE(held.size(), 2u) << "the manager never held the window's first size";
    // A move of the manager's own, told as managers tell it, marks the end of what the framework heard
    // before it; twice, so that what the framework asked back on hearing the late answer is granted
    // and heard too.
    for (const int left : {300, 310}) {
        manage();
        // The move is not redirected, since it comes from the redirecting client itself. The two
        // positions differ, so the second wait cannot be met by the first report.
        XMoveWindow(client, id, left, 200);
        report(id);
        XSync(client, False);
        EXPECT_TRUE(PumpUntil(&window,
                              [&] {
                                  manage();
                                  return system->GetRectangle(&window).left == left;
                              }))
            << "the move to " << left << " was not heard";
    }
    EXPECT_EQ(size(), std::make_pair(240, 180));
    EXPECT_EQ(window.width, 240);
    EXPECT_EQ(window.height, 180);
    // Gives the redirection back, so that later windows are mapped by the server again and another
    // client can become the manager.
    XSelectInput(client, root, NoEventMask);
    XSync(client, False);
}

// The screen laid out as two monitors side by side, the left one primary and holding the screen's
// output, and a work area published as a window manager with panels publishes it; all of it goes
// again at the end, since the server is shared by the program's tests.
class TwoMonitors
{
public:
    explicit TwoMonitors(Display* display) : m_display(display), m_root(DefaultRootWindow(display))
    {
        XRRScreenResources* resources = XRRGetScreenResources(display, m_root);
        // Without an output the left monitor could not be given one. The object then stays unmade,
        // IsMade tells the test, and the destructor has nothing to undo.
        if (resources == nullptr || resources->noutput == 0) {
            if (resources != nullptr) {
                XRRFreeScreenResources(resources);
            }
            return;
        }
        m_names[0] = XInternAtom(display, "TEST-LEFT", False);
        m_names[1] = XInternAtom(display, "TEST-RIGHT", False);
        for (int i = 0; i < 2; ++i) {
            // The argument is the number of outputs to make room for: one for the left monitor,
            // none for the right. The slot must exist before it is filled below.
            XRRMonitorInfo* monitor = XRRAllocateMonitor(display, i == 0 ? 1 : 0);
            monitor->name = m_names[i];
            monitor->primary = i == 0;
            // The monitors split the 1280 x 1024 screen in halves: columns 0 to 639 and 640 to
            // 1279, each at full height.
            monitor->x = i * 640;
            monitor->y = 0;
            monitor->width = 640;
            monitor->height = 1024;
            monitor->mwidth = 170;
            monitor->mheight = 270;
            if (i == 0) {
                monitor->outputs[0] = resources->outputs[0];
            }
            XRRSetMonitor(display, m_root, monitor);
            XFree(monitor);
        }
        XRRFreeScreenResources(resources);
        // Panels 30 pixels high at the top and the bottom of the whole desktop.
        const long workArea[4] = {0, 30, 1280, 964};
        XChangeProperty(display, m_root, XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(workArea), 4);
        XSync(display, False);
        // Set last, so the destructor removes the monitors and the property only after all of them
        // were asked for.
        m_made = true;
    }
    ~TwoMonitors()
    {
        if (!m_made) {
            return;
        }
        XRRDeleteMonitor(m_display, m_root, m_names[0]);
        XRRDeleteMonitor(m_display, m_root, m_names[1]);
        // The property lies on the root window and would outlive the test's connection, so a later
        // test would find the panels' work area in place of the whole screen.
        XDeleteProperty(m_display, m_root, XInternAtom(m_display, "_NET_WORKAREA", False));
        XSync(m_display, False);
    }
    bool IsMade() const { return m_made; }

private:
    Display* m_display;
    Window m_root;
    Atom m_names[2] = {};
    bool m_made = false;
};

TEST_F(X11ProtocolTest, EachMonitorHasItsPartOfTheWorkAreaAndAWindowMaximisesOverItsOwn)
{
    Start();
    TwoMonitors monitors(client);
    ASSERT_TRUE(monitors.IsMade()) << "the server lists no output";
    // The published area is one rectangle for the whole desktop; each monitor's part is its own
    // rectangle cut with it. Rows 30 to 993 hold for both, the columns are each monitor's own.
    const YRect left{0, 30, 639, 993};
    const YRect right{640, 30, 1279, 993};
    struct Case
    {
        const char* name;
        std::optional<YPoint> point;
        YRect expected;
    };
    // A point outside every monitor goes to the nearest one. The two extreme points check the
    // arithmetic: the distance from INT32_MIN to column 0 is 2147483648, one more than a 32-bit
    // integer holds.
    const Case cases[] = {
        {"no point: the primary monitor", std::nullopt, left},
        {"a point on the right monitor", YPoint{1000, 500}, right},
        {"a point on the left monitor's last column", YPoint{639, 0}, left},
        {"beyond the right edge and above the screen", YPoint{5000, -300}, right},
        {"left of the screen", YPoint{-40, 500}, left},
        {"the least point of all", YPoint{INT32_MIN, INT32_MIN}, left},
        {"the greatest point of all", YPoint{INT32_MAX, INT32_MAX}, right},
    };
    for (const Case& c : cases) {
        // A null pointer is how a caller asks without a point; otherwise the address of the value
        // inside the optional is passed.
        EXPECT_EQ(system->GetWorkArea(c.point ? &*c.point : nullptr), c.expected) << c.name;
    }

    // From column 800 a window 200 wide lies wholly on the right monitor, so the maximise must
    // choose that one and not the primary.
    ColouredWindow window("on the right", {800, 100});
    ShowAndWait(window);
    const Window id = static_cast<Window>(system->GetWindowId(&window));
    auto geometry = [&] { return Geometry(id); };
    system->Maximize(&window);
    EXPECT_TRUE(PumpUntil(&window, [&] { return geometry() == right; })) << "not over the right monitor";
}

// Focus messages name the other window in wParam. The test follows the focus from the first window
// to the second, back again, and then out of the program, and checks both ends of each change.
TEST_F(X11ProtocolTest, AWindowLosingTheFocusLearnsWhichWindowTookIt)
{
    Start();
    ColouredWindow first("first", {100, 100});
    ColouredWindow second("second", {400, 100});
    ShowAndWait(first);
    // Each activation is taken before the next: a window that hears late of its focus takes it
    // back (the window procedure activates a window that gets the focus).
    ASSERT_TRUE(PumpUntil(&first, [&] { return !log.Get({WM_SETFOCUS}).empty(); }));
    ShowAndWait(second);
    const YWindowHandle firstHandle = system->GetNativeHandle(&first);
    const YWindowHandle secondHandle = system->GetNativeHandle(&second);
    // Gathers the other side's handle from each message of one kind that a window got. Several may
    // come, so received asks whether the wanted one is among them and not whether it was the last.
    auto focusMessages = [&](YWindowHandle window, uint32_t id) {
        std::vector<uintptr_t> others;
        for (const YMessage& message : log.Get({id})) {
            if (message.window == window) {
                others.push_back(message.wParam);
            }
        }
        return others;
    };
    auto received = [&](YWindowHandle window, uint32_t id, uintptr_t other) {
        const std::vector<uintptr_t> others = focusMessages(window, id);
        return std::find(others.begin(), others.end(), other) != others.end();
    };
    // The second window must already have taken the focus from the first before the log is
    // cleared, or a late message of this change could be mistaken for one of the next.
    ASSERT_TRUE(PumpUntil(&first, [&] { return received(secondHandle, WM_SETFOCUS, firstHandle); }));
    log.Clear();
    system->Activate(&first);
    EXPECT_TRUE(PumpUntil(&first, [&] { return received(secondHandle, WM_KILLFOCUS, firstHandle); }));
    EXPECT_TRUE(PumpUntil(&first, [&] { return received(firstHandle, WM_SETFOCUS, secondHandle); }));
    EXPECT_EQ(system->GetForegroundControl(), &first);

    // To a window of another program: the other side is none of ours.
    const Window other = ClientWindow(700, 100, 100, 100);
    log.Clear();
    // The focus goes to a window that the framework does not know. The losing window gets 0 for
    // the other side, and no control of the program is in the foreground.
    XSetInputFocus(client, other, RevertToParent, CurrentTime);
    XSync(client, False);
    EXPECT_TRUE(PumpUntil(&first, [&] { return received(firstHandle, WM_KILLFOCUS, 0); }));
    EXPECT_EQ(system->GetForegroundControl(), nullptr);
    XDestroyWindow(client, other);
}

TEST_F(X11ProtocolTest, TheDragFrameInvertsTheScreenOverWindowsAndDrawnAgainLeavesItAsItWas)
{
    Start();
    ColouredWindow window("under the frame");
    ParkPointer();
    ShowAndWait(window);
    const Window root = DefaultRootWindow(client);
    // The screen from (50, 50) to (349, 299), windows included.
    auto screen = [&] {
        std::vector<uint32_t> pixels;
        // The root's image includes the windows shown on it, so the same grab covers the desktop
        // and the framework's window.
        XImage* image = XGetImage(client, root, 50, 50, 300, 250, AllPlanes, ZPixmap);
        if (image == nullptr) {
            ADD_FAILURE() << "no image";
            return pixels;
        }
        for (int y = 0; y < 250; ++y) {
            for (int x = 0; x < 300; ++x) {
                // Only the three colour bytes are kept, since the unused byte of a pixel has no
                // fixed value and would spoil the comparison.
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
            }
        }
        XDestroyImage(image);
        return pixels;
    };
    auto at = [](const std::vector<uint32_t>& pixels, int x, int y) {
        // Takes screen coordinates and turns them into an index of the grab, which begins at (50,
        // 50) and is 300 wide: (80, 90) is 40 * 300 + 30 = 12030.
        return pixels[(y - 50) * 300 + (x - 50)];
    };
    const std::vector<uint32_t> before = screen();
    // Across the window's top left corner: its top edge on the desktop, its bottom edge over the window.
    system->DrawDragFrame(&window, 80, 90, 150, 100, false);
    // Used here for its side effect: the server has carried out the drawing by the time it
    // returns. The grab goes over another connection and could otherwise overtake it.
    system->TakeErrors();
    const std::vector<uint32_t> drawn = screen();
    ASSERT_EQ(drawn.size(), before.size());
    EXPECT_EQ(at(drawn, 80, 90), at(before, 80, 90) ^ 0xFFFFFFu) << "on the desktop";
    // The frame begins at row 90 and is 100 high, so (150, 190) is on its bottom edge, and at (50,
    // 90) within the window. The point (150, 150) lies inside the frame and must stay as it was.
    EXPECT_EQ(at(drawn, 150, 190), at(before, 150, 190) ^ 0xFFFFFFu) << "over the window";
    EXPECT_EQ(at(drawn, 150, 150), at(before, 150, 150)) << "inside the frame";
    system->DrawDragFrame(&window, 80, 90, 150, 100, true);
    system->TakeErrors();
    // Inverting twice gives the first value back, so the second drawing is the removal. The whole
    // grab is compared, which also catches pixels changed beside the frame; EXPECT_TRUE keeps
    // 75000 values out of the message.
    EXPECT_TRUE(screen() == before) << "the frame drawn again left pixels changed";
}

TEST_F(X11ProtocolTest, AWindowEmbeddedInAnotherProgramsWindowMovesWithItAndActivatesItsHost)
{
    Start();
    const Window host = ClientWindow(300, 300, 400, 300);
    ColouredWindow window("embedded", {40, 30});
    ShowAndWait(window);
    const Window id = static_cast<Window>(system->GetWindowId(&window));
    const Window root = DefaultRootWindow(client);
    auto parentOf = [&] {
        Window treeRoot = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        // The parent comes together with a list of children, which the caller has to free when
        // there is one.
        XQueryTree(client, id, &treeRoot, &parent, &children, &count);
        if (children != nullptr) {
            XFree(children);
        }
        return parent;
    };
    auto onScreen = [&] {
        int x = 0;
        int y = 0;
        Window child = 0;
        // Translates the window's own corner into root coordinates, so the answer is the place on
        // the screen whatever the window's parent is. Its attributes would give the place within
        // the host.
        XTranslateCoordinates(client, id, root, 0, 0, &x, &y, &child);
        return YPoint{x, y};
    };

    // The window keeps its (40, 30), which now counts from the host's corner at (300, 300), so it
    // appears at (340, 330). After the host's move to (500, 200) it must be at (540, 230).
    system->AttachToNativeParent(&window, static_cast<YWindowHandle>(host));
    // Its position is now the host's coordinates.
    EXPECT_TRUE(PumpUntil(&window, [&] {
        return parentOf() == host && onScreen() == YPoint{340, 330};
    })) << "not inside the host where it was";
    XMoveWindow(client, host, 500, 200);
    XSync(client, False);
    EXPECT_TRUE(PumpUntil(&window, [&] {
        return onScreen() == YPoint{540, 230};
    })) << "did not move with its host";

    // Activation brings the host forward (here the test stands in for a window manager) and gives
    // the embedded window the focus.
    XSelectInput(client, root, SubstructureRedirectMask);
    XSync(client, False);
    system->Activate(&window);
    std::optional<Window> activated;
    // Both results are waited for together, as they come over different ways: the request for the
    // host as an event to the root's manager, the focus as a state of the server. What was seen of
    // the request is kept between the calls.
    EXPECT_TRUE(PumpUntil(&window, [&] {
        while (XPending(client) > 0) {
            XEvent event;
            XNextEvent(client, &event);
            if (event.type == ClientMessage &&
                event.xclient.message_type == XInternAtom(client, "_NET_ACTIVE_WINDOW", False)) {
                activated = event.xclient.window;
            }
        }
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(client, &focused, &revert);
        return activated.has_value() && focused == id;
    })) << "the host was not activated or the focus is elsewhere";
    XSelectInput(client, root, NoEventMask);
    XSync(client, False);
    // The manager knows top-level windows alone, so the request has to name the host and not the
    // embedded window.
    EXPECT_EQ(activated, std::optional<Window>(host));

    // A parent of 0 undoes the embedding: the root is the parent again and (40, 30) counts from
    // the screen's corner.
    system->AttachToNativeParent(&window, 0);
    EXPECT_TRUE(PumpUntil(&window, [&] {
        return parentOf() == root && onScreen() == YPoint{40, 30};
    })) << "not a top-level window again";
    // Destroyed after the window has left it, because the server destroys a window's children
    // along with it.
    XDestroyWindow(client, host);
}

TEST_F(X11ProtocolTest, DesktopsReadTheIconOfEveryWindowAndTheirClass)
{
    Start();
    // The program's own icon at first: the generated images, one size after the other.
    std::vector<long> generated;
    const std::pair<const uint8_t*, int32_t> images[] = {{YWindowIcon16, YWindowIcon16Size},
                                                         {YWindowIcon32, YWindowIcon32Size},
                                                         {YWindowIcon48, YWindowIcon48Size}};
    // The property's layout is width, height and then the pixels row by row, one image after
    // another, so the expected value is built the same way from the same image data.
    for (const auto& [bytes, size] : images) {
        YMemoryStream stream;
        stream.Attach(bytes, size);
        YBitmap image;
        image.LoadTGA(stream, false);
        generated.push_back(image.GetWidth());
        generated.push_back(image.GetHeight());
        for (int32_t i = 0; i < image.GetWidth() * image.GetHeight(); ++i) {
            generated.push_back(static_cast<long>(image.GetPixels()[i]));
        }
    }
    // Two sizes for each of three images and 256 + 1024 + 2304 pixels make 3590 items, which fit
    // into the 4096 that iconOf asks for.
    ASSERT_EQ(generated.size(), 2u * 3 + 16 * 16 + 32 * 32 + 48 * 48);
    // Straight alpha from transparent to opaque, each pixel its own colour.
    YBitmap icon(16, 16, false);
    std::vector<long> expected{16, 16};
    for (uint32_t i = 0; i < 256; ++i) {
        // Pixel i has alpha i. Pixel 2 is 0x0202060A, whose green and blue are above its alpha,
        // which premultiplied colours cannot be; a conversion on the way to the property would
        // therefore change the values.
        icon.GetPixels()[i] = i << 24 | (i * 0x010305u & 0xFFFFFFu);
        expected.push_back(static_cast<long>(icon.GetPixels()[i]));
    }
    ColouredWindow before("made before the icon");
    const Atom property = XInternAtom(client, "_NET_WM_ICON", False);
    auto iconOf = [&](YControl& window) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::vector<long> values;
        if (XGetWindowProperty(client, static_cast<Window>(system->GetWindowId(&window)), property, 0, 4096,
                               False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
            data != nullptr && format == 32) {
            // Each item a 32-bit value in a long, which Xlib may widen with the sign.
            const auto* longs = reinterpret_cast<const long*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                // A pixel with its top bit set, such as 0xFF0201FB, may come back as a negative
                // long; the mask makes it equal to the expected positive value.
                values.push_back(longs[i] & 0xFFFFFFFFL);
            }
        }
        if (data != nullptr) {
            XFree(data);
        }
        return values;
    };
    EXPECT_TRUE(PumpUntil(&before, [&] { return iconOf(before) == generated; })) << "not the program's icon";
    // The icon is set once between the making of the two windows, so it has to reach one that
    // exists already as well as one made later.
    system->SetWindowIcon(icon);
    ColouredWindow after("made after the icon", {400, 100});
    EXPECT_TRUE(PumpUntil(&before, [&] { return iconOf(before) == expected && iconOf(after) == expected; }))
        << "the icon is not on both windows";

    // The class hint: the program's name, and the application's once it names itself (the
    // framework's maker until then), also on a window made before.
    auto classOf = [&](YControl& window) {
        XClassHint hint{};
        std::pair<std::string, std::string> names;
        if (XGetClassHint(client, static_cast<Window>(system->GetWindowId(&window)), &hint)) {
            // The strings are copied before they are freed; Xlib allocates both for the caller.
            // Without a class hint the pair stays empty.
            names = {hint.res_name, hint.res_class};
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        return names;
    };
    const std::string program = YFile::GetFileNamePart(YGetProgramFilePath()).ToStdUtf8();
    EXPECT_EQ(classOf(after), std::make_pair(program, std::string("Olvenworks")));
    YWindowSystem::SetApplicationClass(YString("Quill Notes"));
    ColouredWindow named("made once named", {400, 300});
    // The window made before the naming gets a new caption after it, while the one made since
    // needs nothing more. Both are then expected to carry the new class.
    before.SetCaption(YString("Quill Notes uninstaller"), before.captionType);
    const auto quill = std::make_pair(program, std::string("Quill Notes"));
    EXPECT_TRUE(PumpUntil(&before, [&] { return classOf(before) == quill && classOf(named) == quill; }))
        << classOf(before).second << ", " << classOf(named).second;
    // The class belongs to the whole program and not to this system object, so it is set back for
    // the tests that run afterwards.
    YWindowSystem::SetApplicationClass(YString());

    // An empty bitmap takes the icon away, from both windows, and does not bring the program's own
    // back.
    system->SetWindowIcon(YBitmap());
    EXPECT_TRUE(PumpUntil(&before, [&] { return iconOf(before).empty() && iconOf(after).empty(); }))
        << "the icon stayed";
}

// A window that records the focus events its tree gets.
class FocusWindow : public ColouredWindow
{
public:
    using ColouredWindow::ColouredWindow;
    bool OnEvent(YSystemEvent& event) override
    {
        // Keeps whether the focus was gained or lost, in the order of arrival. Other events are
        // not recorded.
        if (event.type == YSystemEvent::WindowFocus) {
            focusGained.push_back(event.gained);
        }
        return false;
    }
    std::vector<bool> focusGained;
};

// Both cases lose the focus in the same way; the title of the window that took it decides. For a
// mixer the popup takes the focus back and its tree hears nothing, for another program the tree is
// told of the loss.
TEST_F(X11ProtocolTest, AModalPopupLosingTheFocusToAMixerUnderThePointerStaysActive)
{
    Start();
    struct Case
    {
        const char* name;
        const char* title;
        // Tells whether the popup's tree should get a focus-lost event; the X focus itself is lost
        // for a moment in both cases.
        bool lost;
    };
    const Case cases[] = {
        {"a mixer, its title in capitals", "Audio MIXER", false},
        {"another program", "Editor", true},
    };
    for (const Case& c : cases) {
        FocusWindow popup(c.name);
        ShowAndWait(popup);
        const YWindowHandle handle = system->GetNativeHandle(&popup);
        const Window id = static_cast<Window>(system->GetWindowId(&popup));
        ASSERT_TRUE(PumpUntil(&popup, [&] { return !log.Threads(WM_SETFOCUS, handle).empty(); })) << c.name;
        // The popup's role is set after it has the focus, and then the records are cleared, so
        // what follows is caused by the other window alone.
        popup.shownAsWindow = true;
        popup.modeless = false;
        popup.closeOnDeactivation = true;
        popup.focusGained.clear();
        log.Clear();

        // Another program's window, titled as the case says, takes the focus under the pointer.
        const Window other = ClientWindow(700, 100, 200, 150);
        const std::string title = c.title;
        // The title is written before the focus moves, so it is there to be read when the program
        // hears of the loss. Format 8 counts bytes, hence the string's size.
        XChangeProperty(client, other, XInternAtom(client, "_NET_WM_NAME", False),
                        XInternAtom(client, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
        // The other window covers columns 700 to 899 and rows 100 to 249, so the pointer at (750,
        // 150) is inside it. The case needs both the focus and the pointer there.
        XWarpPointer(client, None, DefaultRootWindow(client), 0, 0, 0, 0, 750, 150);
        XSetInputFocus(client, other, RevertToParent, CurrentTime);
        XSync(client, False);
        // The lost focus must have reached the window procedure first. Otherwise the focus could
        // look regained below simply because the loss had not been handled yet.
        ASSERT_TRUE(PumpUntil(&popup, [&] { return !log.Threads(WM_KILLFOCUS, handle).empty(); })) << c.name;
        if (c.lost) {
            EXPECT_TRUE(PumpUntil(&popup,
                                  [&] {
                                      return std::find(popup.focusGained.begin(), popup.focusGained.end(),
                                                       false) != popup.focusGained.end();
                                  }))
                << c.name << ": no focus-lost event";
        } else {
            Window focused = 0;
            EXPECT_TRUE(PumpUntil(&popup,
                                  [&] {
                                      int revert = 0;
                                      XGetInputFocus(client, &focused, &revert);
                                      return focused == id;
                                  }))
                << c.name << ": not active again";
            // Checked after the focus is back, so the whole way there and back must have passed
            // without telling the tree of a loss.
            EXPECT_EQ(std::find(popup.focusGained.begin(), popup.focusGained.end(), false),
                      popup.focusGained.end())
                << c.name << ": a focus-lost event";
        }
        // The popup's role ends before the other window is destroyed, since that moves the focus
        // once more in the second case while the popup still exists.
        popup.shownAsWindow = false;
        popup.closeOnDeactivation = false;
        XDestroyWindow(client, other);
        XSync(client, False);
    }
}

// A program dragging files onto a window by the drag-and-drop protocol, from a window of its own on
// the test's connection: it offers its list of addresses and records what the target answers.
class DragSource
{
public:
    DragSource(Display* display, std::string list, const char* type = "text/uri-list")
        : m_display(display), m_list(std::move(list))
    {
        // The window is never mapped. It serves as the sender's address in the messages and as
        // owner of the selection through which the target asks for the list.
        m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        m_type = XInternAtom(display, type, False);
        m_selection = XInternAtom(display, "XdndSelection", False);
        m_copy = XInternAtom(display, "XdndActionCopy", False);
        // The ownership has to be in force before the first message goes out, as the target may
        // ask for the list as soon as it hears of the drag; hence the XSync.
        XSetSelectionOwner(display, m_selection, m_window, CurrentTime);
        XSync(display, False);
    }
    ~DragSource() { XDestroyWindow(m_display, m_window); }

    // The protocol version sits in the top byte of the second item, so 5L << 24 announces version
    // 5. Its lowest bit is 0, which says that the offered types follow in the message itself, here
    // just one. Send fills in the first item.
    void Enter(Window target) { Send(target, "XdndEnter", {0, 5L << 24, static_cast<long>(m_type), 0, 0}); }
    void Position(Window target, int x, int y)
    {
        // The position is in screen coordinates, packed with x in the upper and y in the lower 16
        // bits: (150, 150) gives 0x00960096.
        Send(target, "XdndPosition",
             {0, 0, (static_cast<long>(x) << 16) | y, CurrentTime, static_cast<long>(m_copy)});
    }
    void Drop(Window target) { Send(target, "XdndDrop", {0, 0, CurrentTime, 0, 0}); }

    // Answers the target's request for the list and records its messages; never waits.
    void Serve()
    {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == SelectionRequest) {
                const XSelectionRequestEvent& request = event.xselectionrequest;
                XEvent reply = RefusalOf(request);
                // The data is written before the reply names the property, because the target
                // reads it as soon as it gets the reply. A request for another type is answered
                // with the refusal as it stands, so the target does not wait in vain.
                if (request.target == m_type) {
                    XChangeProperty(m_display, request.requestor, request.property, m_type, 8,
                                    PropModeReplace, reinterpret_cast<const unsigned char*>(m_list.data()),
                                    static_cast<int>(m_list.size()));
                    reply.xselection.property = request.property;
                }
                XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
                XFlush(m_display);
            } else if (event.type == ClientMessage) {
                const std::string name = AtomName(event.xclient.message_type);
                if (name == "XdndStatus") {
                    // The lowest bit of the second item says whether the target would take the
                    // drop; in the finishing message below it says whether it did.
                    status = (event.xclient.data.l[1] & 1) != 0;
                } else if (name == "XdndFinished") {
                    finished = (event.xclient.data.l[1] & 1) != 0;
                }
            }
        }
    }

    // Empty until the target has answered, so a test can tell no answer from a refusal.
    std::optional<bool> status;
    std::optional<bool> finished;

private:
    void Send(Window target, const char* type, std::array<long, 5> data)
    {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = target;
        message.xclient.message_type = XInternAtom(m_display, type, False);
        message.xclient.format = 32;
        // The first item of each message is the sender's window, which the target answers to.
        // Callers leave a 0 in this place.
        data[0] = static_cast<long>(m_window);
        for (size_t i = 0; i < data.size(); ++i) {
            message.xclient.data.l[i] = data[i];
        }
        XSendEvent(m_display, target, False, NoEventMask, &message);
        XSync(m_display, False);
    }
    std::string AtomName(Atom atom)
    {
        // The name is allocated by Xlib and has to be freed after the copy. An atom without a name
        // gives an empty string, which matches neither message that Serve looks for.
        char* name = XGetAtomName(m_display, atom);
        std::string text = name != nullptr ? name : "";
        if (name != nullptr) {
            XFree(name);
        }
        return text;
    }

    Display* m_display;
    std::string m_list;
    Window m_window = 0;
    Atom m_type = 0;
    Atom m_selection = 0;
    Atom m_copy = 0;
};

// A window that takes dropped files itself and keeps them.
class DropWindow : public ColouredWindow
{
public:
    using ColouredWindow::ColouredWindow;
    bool OnDropFiles(const std::vector<YString>& files) override
    {
        // The list is replaced and the calls are counted, so a test sees both what came last and
        // whether it came exactly once.
        dropped = files;
        ++drops;
        return true;
    }
    std::vector<YString> dropped;
    int drops = 0;
};

TEST_F(X11ProtocolTest, FilesDraggedFromAnotherProgramArriveWholeAndNormalisedAndOthersAreLeftOut)
{
    Start();
    DropWindow window("drop");
    // Set before the window is shown, as the mark that dragging programs look for is waited for
    // afterwards.
    window.acceptsDroppedFiles = true;
    system->SetCursorPosition(nullptr, 150, 150);
    ShowAndWait(window);
    const Window id = static_cast<Window>(system->GetWindowId(&window));
    // Dragging programs look for the protocol's version on the window.
    const Atom aware = XInternAtom(client, "XdndAware", False);
    auto version = [&] {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // -1 stands for a window without the mark, so the wait below goes on until the version is
        // there and is 5.
        long found = -1;
        if (XGetWindowProperty(client, id, aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr && count == 1) {
            found = *reinterpret_cast<const long*>(data);
        }
        if (data != nullptr) {
            XFree(data);
        }
        return found;
    };
    ASSERT_TRUE(PumpUntil(&window, [&] { return version() == 5; }));

    // Two of the five lines name local files: one with no host and one with localhost. The comment
    // line, the web address and the file on another host are to be left out without spoiling the
    // rest.
    DragSource source(client, "# two files, a web page and a file elsewhere\r\n"
                              "file:///tmp/My%20Files/%C3%A9t%C3%A9%20one.txt\r\n"
                              "http://example.invalid/page.html\r\n"
                              "file://elsewhere.invalid/home/ann/x.txt\r\n"
                              "file://localhost/tmp/second%20folder/B%C3%BCcher/\r\n");
    source.Enter(id);
    source.Position(id, 150, 150);
    ASSERT_TRUE(PumpUntil(&window, [&] {
        source.Serve();
        return source.status.has_value();
    })) << "no answer to the position";
    EXPECT_TRUE(*source.status);
    source.Drop(id);
    // The source has to be served during the wait, since the target asks it for the list after the
    // drop. Both the finishing message and the one call of the window are needed to end it.
    ASSERT_TRUE(PumpUntil(&window, [&] {
        source.Serve();
        return source.finished.has_value() && window.drops == 1;
    })) << "the drop never finished";
    EXPECT_TRUE(*source.finished);
    // The escapes are decoded to UTF-8, %20 to a space, and the second path loses its trailing
    // slash. The last literal is split because the letter c after \xBC would be read as another
    // hex digit.
    const std::vector<YString> expected{YString::FromUtf8("/tmp/My Files/\xC3\xA9t\xC3\xA9 one.txt"),
                                        YString::FromUtf8("/tmp/second folder/B\xC3\xBC"
                                                          "cher")};
    EXPECT_EQ(window.dropped, expected);
}

// Refused for two reasons, by the window or by what is offered. In both cases the target must
// still answer each step, as a source that hears nothing could not end its drag.
TEST_F(X11ProtocolTest, ADragThatTheWindowDoesNotTakeIsRefusedAndNothingIsDropped)
{
    Start();
    struct Case
    {
        const char* name;
        bool accepts;
        const char* type;
    };
    const Case cases[] = {
        {"a window that takes no files", false, "text/uri-list"},
        {"a drag that offers no list of files", true, "text/plain"},
    };
    for (const Case& c : cases) {
        DropWindow window(c.name);
        window.acceptsDroppedFiles = c.accepts;
        system->SetCursorPosition(nullptr, 150, 150);
        ShowAndWait(window);
        log.Clear();
        const Window id = static_cast<Window>(system->GetWindowId(&window));
        DragSource source(client, "file:///tmp/a\r\n", c.type);
        source.Enter(id);
        source.Position(id, 150, 150);
        ASSERT_TRUE(PumpUntil(&window,
                              [&] {
                                  source.Serve();
                                  return source.status.has_value();
                              }))
            << c.name << ": no answer to the position";
        EXPECT_FALSE(*source.status) << c.name;
        // The drop is sent in spite of the refusal, so that the target has to turn it down again:
        // a finishing message that says no, no call of the window and no dropped-files message.
        source.Drop(id);
        ASSERT_TRUE(PumpUntil(&window,
                              [&] {
                                  source.Serve();
                                  return source.finished.has_value();
                              }))
            << c.name << ": the drop never finished";
        EXPECT_FALSE(*source.finished) << c.name;
        EXPECT_EQ(window.drops, 0) << c.name;
        EXPECT_TRUE(log.Get({WM_DROPFILES}).empty()) << c.name;
    }
}

// Threads: each owns its windows on a connection of its own; other threads hand work over.
class X11ThreadsTest : public X11Test
{
protected:
    bool Mapped(YControl* window)
    {
        // The server's view of the window, where IsVisible gives the framework's. Viewable means
        // that the window and all its ancestors are mapped.
        XWindowAttributes attributes;
        return XGetWindowAttributes(client, static_cast<Window>(system->GetWindowId(window)), &attributes) &&
               attributes.map_state == IsViewable;
    }
};

TEST_F(X11ThreadsTest, AWorkerHoldingTheTreeLockShowsInvalidatesAndClosesWithoutWaitingForTheGuiThread)
{
    Start();
    ColouredWindow window("worker calls");
    ShowAndWait(window);
    // Drops the renders of the first showing, so that a count above zero later proves that the
    // window was painted again.
    style->Renderer().Clear();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // The GUI thread's paint waits for this lock; nothing here may wait for the GUI thread.
        YERWLockGuard writing(window.GetTreeLock(), YERWLock::ModeWrite);
        system->Hide(&window);
        window.Invalidate();
        // The lock is held over all three calls and until the thread's function ends. Had one of
        // them waited for the GUI thread while that waits for the lock to paint, neither could go
        // on and done would stay false.
        system->InvalidateRect(&window, YRect{0, 0, 200, 150}, false);
        done = true;
    });
    EXPECT_TRUE(PumpUntil(&window, [&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(PumpUntil(&window, [&] { return !Mapped(&window); })) << "not hidden";
    // Shown from a worker: the owning thread maps the window when it next takes its messages.
    std::thread shower([&] { system->Show(&window); });
    // The worker is joined before the GUI thread pumps again, so Show must have returned without
    // any help from it. The same goes for Close below; the effects on the screen come with the
    // pumping afterwards.
    shower.join();
    EXPECT_TRUE(PumpUntil(&window, [&] { return Mapped(&window) && style->Renderer().Count() > 0; }));
    std::thread closer([&] { window.Close(0); });
    closer.join();
    EXPECT_TRUE(PumpUntil(&window, [&] { return !Mapped(&window); })) << "still on the screen";
    EXPECT_FALSE(system->IsVisible(&window));
}

TEST_F(X11ThreadsTest, AWorkerRunsAModalWindowOfItsOwnWhileTheGuiThreadRunsAnotherAndBothTakeClicks)
{
    Start();
    ColouredWindow gui("gui", {100, 100});
    ShowAndWait(gui);
    // The worker's window is a local of its thread, so its address is published for the GUI thread
    // while the modal loop runs and cleared when that returns. It is atomic because two threads
    // use it.
    std::atomic<YControl*> own{nullptr};
    std::atomic<int32_t> result{-1};
    std::thread::id workerThread;
    std::thread worker([&] {
        ColouredWindow window("worker", {500, 100});
        own = &window;
        result = window.ShowModal(nullptr);
        own = nullptr;
    });
    // Read before the join, since a joined thread object no longer has the id of the thread it
    // ran.
    workerThread = worker.get_id();
    ASSERT_TRUE(PumpUntil(&gui, [&] {
        YControl* window = own.load();
        return window != nullptr && WasPresentedMapped(window);
    }));
    const YWindowHandle guiHandle = system->GetNativeHandle(&gui);
    const YWindowHandle workerHandle = system->GetNativeHandle(own.load());
    // (600, 150) lies in the worker's window, which covers columns 500 to 699, and (150, 150) in
    // the GUI thread's, columns 100 to 299.
    Tool({"mousemove", "600", "150"});
    Tool({"click", "1"});
    Tool({"mousemove", "150", "150"});
    Tool({"click", "1"});
    EXPECT_TRUE(PumpUntil(&gui, [&] {
        return !log.Threads(WM_LBUTTONUP, guiHandle).empty() &&
               !log.Threads(WM_LBUTTONUP, workerHandle).empty();
    }));
    // One press for each window, and handled on the thread that made the window. Comparing whole
    // lists also excludes a second delivery on the other thread.
    EXPECT_EQ(log.Threads(WM_LBUTTONDOWN, guiHandle),
              std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(log.Threads(WM_LBUTTONDOWN, workerHandle), std::vector<std::thread::id>{workerThread});
    // Ends the worker's loop from the GUI thread. The value 5 must come out of ShowModal there,
    // and differs from the -1 that result starts with.
    system->EndModalLoop(own.load(), 5);
    worker.join();
    EXPECT_EQ(result.load(), 5);
}

TEST_F(X11ThreadsTest, AnXErrorOnTheWorkersConnectionReachesTheWorkerAlone)
{
    Start();
    ColouredWindow gui("gui");
    std::string workerErrors;
    std::thread worker([&] {
        ColouredWindow window("worker", {500, 100});
        // No such window to be embedded in.
        system->AttachToNativeParent(&window, 0x3FFFFFF0);
        workerErrors = system->TakeErrors();
    });
    worker.join();
    // The worker wrote the string before it was joined, so it can be read here without a lock. The
    // GUI thread's own list must be empty, or errors would be mixed between connections.
    EXPECT_NE(workerErrors.find("BadWindow"), std::string::npos) << workerErrors;
    EXPECT_EQ(system->TakeErrors(), "");
}

// The desktop's clipboard, read and offered by a client of the test's own.
class X11ClipboardTest : public X11Test
{
protected:
    // The selection converted to the target, as another program reads it (with increments).
    static std::optional<std::string> Read(Display* display, const char* target)
    {
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        // Selected before the conversion is asked for, so that no part of an incremental answer
        // can arrive unnoticed.
        XSelectInput(display, window, PropertyChangeMask);
        const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
        const Atom property = XInternAtom(display, "TEST_DATA", False);
        const Atom incr = XInternAtom(display, "INCR", False);
        XConvertSelection(display, clipboard, XInternAtom(display, target, False), property, window,
                          CurrentTime);
        XEvent event;
        // Skips the property events that come before the answer. The owner writes the property
        // first, so that event is consumed here and the wait for the first real part below cannot
        // be met by it.
        do {
            XNextEvent(display, &event);
        } while (event.type != SelectionNotify);
        if (event.xselection.property == None) {
            XDestroyWindow(display, window);
            return std::nullopt;
        }
        std::string data;
        bool incremental = false;
        for (;;) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* value = nullptr;
            // Reading with deletion is part of the protocol: in an incremental transfer the owner
            // takes the deletion as the sign to send the next part. The length is in 32-bit units,
            // enough for 64 MiB, so one read gets a whole part.
            XGetWindowProperty(display, window, property, 0, 1 << 24, True, AnyPropertyType, &type, &format,
                               &count, &after, &value);
            // A property of this type announces parts and holds a size, not data, so nothing is
            // appended from it.
            if (type == incr) {
                incremental = true;
            } else if (value != nullptr) {
                data.append(reinterpret_cast<const char*>(value), count);
            }
            if (value != nullptr) {
                XFree(value);
            }
            // A plain answer ends after the first read. An incremental one ends with an empty
            // part; the announcement itself is excluded from that test.
            if (!incremental || (type != incr && count == 0)) {
                break;
            }
            do {
                // Deleting the property raises an event as well, which is skipped by asking for a
                // new value.
                XNextEvent(display, &event);
            } while (event.type != PropertyNotify || event.xproperty.state != PropertyNewValue);
        }
        XDestroyWindow(display, window);
        return data;
    }

    // Reads on a thread of its own while the GUI thread serves the selection.
    std::optional<std::string> ReadWhileServing(YControl& window, const char* target)
    {
        std::optional<std::string> data;
        std::atomic<bool> done{false};
        // The reader blocks until it is answered, and the GUI thread has to do the answering while
        // it pumps, so the two cannot be one thread. The reader uses a connection of its own, and
        // its result is looked at after the join.
        std::thread reader([&] {
            Display* display = XOpenDisplay(this->display.c_str());
            data = Read(display, target);
            XCloseDisplay(display);
            done = true;
        });
        EXPECT_TRUE(PumpUntil(&window, [&] { return done.load(); }));
        reader.join();
        return data;
    }
};

TEST_F(X11ClipboardTest, AnotherProgramReadsTheTextAndTheColourThatTheProgramOffers)
{
    Start();
    ColouredWindow window("clipboard");
    YClipboard::SetText(YString::FromUtf8("Gr\u00fc\u00dfe \u0416"));
    EXPECT_EQ(ReadWhileServing(window, "UTF8_STRING"), "Gr\u00fc\u00dfe \u0416");
    // STRING is Latin-1: the two German letters become one byte each, and the Cyrillic one, which
    // it lacks, a question mark. The literal is split because the letter e would be read as part
    // of the hex escape.
    EXPECT_EQ(ReadWhileServing(window, "STRING"), "Gr\xfc\xdf"
                                                  "e ?");
    // Text is on offer and nothing else, so the request for the colour format is refused and not
    // answered with an empty value.
    EXPECT_EQ(ReadWhileServing(window, "OlvenworksColor"), std::nullopt);

    const uint32_t color = YClipboard::RegisterFormat(YString("OlvenworksColor"));
    ASSERT_NE(color, 0u);
    const std::string bytes("\x10\x20\x30\xFF", 4);
    YClipboard::SetData(color, YSharedByteBlock::FromBytes(bytes.data(), 4));
    EXPECT_EQ(ReadWhileServing(window, "OlvenworksColor"), bytes);
    // New data replaces the whole offer, so the text set before is no longer to be had.
    EXPECT_EQ(ReadWhileServing(window, "UTF8_STRING"), std::nullopt);

    // Larger than one request: in increments.
    std::string large(300000, 'x');
    for (size_t i = 0; i < large.size(); ++i) {
        // A pattern that changes from byte to byte, so a lost, doubled or misplaced part shows in
        // the comparison, which a run of equal bytes would hide unless the length changed.
        large[i] = static_cast<char>('a' + i % 26);
    }
    YClipboard::SetData(color, YSharedByteBlock::FromBytes(large.data(), static_cast<int32_t>(large.size())));
    EXPECT_EQ(ReadWhileServing(window, "OlvenworksColor"), large);

    // The program reads its own offer back.
    YSharedByteBlock back;
    // Asked for on the thread that owns the offer and without pumping, so the program must get at
    // its own data without waiting for an answer that only it could give.
    YClipboard::GetData(color, back);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.GetData()), static_cast<size_t>(back.GetSize())),
              large);
    YClipboard::SetText(YString("own"));
    EXPECT_EQ(YClipboard::GetText().ToStdUtf8(), "own");
}

TEST_F(X11ClipboardTest, TheProgramReadsWhatAnotherProgramOffersAlsoInIncrements)
{
    Start();
    const uint32_t color = YClipboard::RegisterFormat(YString("OlvenworksColor"));
    std::string large(200000, 'x');
    for (size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>('A' + i % 26);
    }
    struct Offer
    {
        const char* target;
        std::string data;
    };
    // Text, a small block and one of 200000 bytes under the same format. The last exceeds the
    // serving thread's Part and so comes in increments.
    const std::vector<Offer> offers{{"UTF8_STRING", "Z\u00fcrich \u0416"},
                                    {"OlvenworksColor", "\x01\x02\x03"},
                                    {"OlvenworksColor", large}};
    for (const Offer& offer : offers) {
        SCOPED_TRACE(offer.target);
        // The other program owns the selection and answers on a thread of its own.
        Display* owner = XOpenDisplay(display.c_str());
        const Window window = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 1, 1, 0, 0, 0);
        const Atom clipboard = XInternAtom(owner, "CLIPBOARD", False);
        const Atom target = XInternAtom(owner, offer.target, False);
        const Atom incr = XInternAtom(owner, "INCR", False);
        XSetSelectionOwner(owner, clipboard, window, CurrentTime);
        // The ownership must be in force at the server before the program asks, or the request
        // could go to the previous owner.
        XSync(owner, False);
        std::atomic<bool> stop{false};
        std::thread serving([&] {
            // 200000 bytes go as three parts of 65536 and one of 3392, followed by an empty one
            // that ends the transfer.
            constexpr size_t Part = 65536;
            size_t sent = 0;
            Window requestor = 0;
            Atom property = 0;
            while (!stop) {
                while (XPending(owner) > 0) {
                    XEvent event;
                    XNextEvent(owner, &event);
                    if (event.type == SelectionRequest) {
                        const XSelectionRequestEvent& request = event.xselectionrequest;
                        XEvent reply = RefusalOf(request);
                        if (request.target == target) {
                            if (offer.data.size() > Part) {
                                // The requestor's window belongs to the program under test, but
                                // the owner has to hear when its property is deleted. This is
                                // selected before the announcement is written, so that the first
                                // deletion cannot be missed.
                                XSelectInput(owner, request.requestor, PropertyChangeMask);
                                const long size = static_cast<long>(offer.data.size());
                                XChangeProperty(owner, request.requestor, request.property, incr, 32,
                                                PropModeReplace,
                                                reinterpret_cast<const unsigned char*>(&size), 1);
                                requestor = request.requestor;
                                property = request.property;
                                sent = 0;
                            } else {
                                XChangeProperty(owner, request.requestor, request.property, target, 8,
                                                PropModeReplace,
                                                reinterpret_cast<const unsigned char*>(offer.data.data()),
                                                static_cast<int>(offer.data.size()));
                            }
                            reply.xselection.property = request.property;
                        }
                        XSendEvent(owner, request.requestor, False, NoEventMask, &reply);
                    } else if (event.type == PropertyNotify && event.xproperty.window == requestor &&
                               event.xproperty.atom == property && event.xproperty.state == PropertyDelete) {
                        // After the last byte this is 0, and the empty part written then is the
                        // end mark. The requestor is forgotten after it, so the deletion of that
                        // part starts nothing new.
                        const size_t size = std::min(Part, offer.data.size() - sent);
                        XChangeProperty(owner, requestor, property, target, 8, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(offer.data.data() + sent),
                                        static_cast<int>(size));
                        sent += size;
                        if (size == 0) {
                            requestor = 0;
                        }
                    }
                    XFlush(owner);
                }
                pollfd descriptor{ConnectionNumber(owner), POLLIN, 0};
                // Waits at most 20 ms, so that the loop sees stop soon after it is set. The inner
                // loop has emptied Xlib's own queue first, because events already read from the
                // socket would not wake the poll.
                poll(&descriptor, 1, 20);
            }
        });
        if (std::string(offer.target) == "UTF8_STRING") {
            // The call blocks this thread until the data is there, so the answer has to come from
            // the other one.
            EXPECT_EQ(YClipboard::GetText().ToStdUtf8(), offer.data);
        } else {
            YSharedByteBlock block;
            YClipboard::GetData(color, block);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.GetData()),
                                  static_cast<size_t>(block.GetSize())),
                      offer.data);
        }
        stop = true;
        // The thread must be done with the connection before the window is destroyed and the
        // connection closed.
        serving.join();
        XDestroyWindow(owner, window);
        XCloseDisplay(owner);
    }
}

} // namespace
