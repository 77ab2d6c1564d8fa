// The fixture of the dialog tests: a windows object with the built-in default style on the
// offscreen display, in a sandbox; the open window of a kind, and clicks and keys on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "controls/YControl.h"
#include "controls/YStatic.h"
#include "core/YDateTime.h"
#include "io/YBuiltinResources.h"
#include "io/YMemoryStream.h"
#include "lists/YEditTextDialog.h"
#include "lists/YMessageDialogWindow.h"
#include "styles/YStyle.h"
#include "support/OffscreenTestSupport.h"
#include "support/SystemSandbox.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "windowing/YBitmap.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YKeyCodes.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

namespace dialogtest {

class DialogTest : public guitest::OffscreenTest
{
protected:
    // Null: the built-in default style.
    explicit DialogTest(std::unique_ptr<YStyle> style = nullptr)
    {
        // What start-up does for the program's module: its resources are the built-in library.
        YRegisterBuiltinResources();
        module.path = YString::FromUtf8(sandbox.Root() + "/setup");
        YMemoryStream builtin;
        builtin.Attach(YGetBuiltinResourcesAddress(), YGetBuiltinResourcesSize());
        module.resources.LoadFromMemory(builtin);
        auto ownSystem = std::make_unique<YWindowSystemOffscreen>(display);
        system = ownSystem.get();
        module.CreateWindows(std::move(style), std::move(ownSystem));
        windows = YGetWindows();
    }
    void SetUp() override { YControl::ResetAutomaticIds(); }

    // The first shown window of the type that the calling thread made, null when none: a step
    // that answers another thread's box runs on that thread's loop.
    template <class T> T* Find()
    {
        for (YControl* window : windows->GetThreadWindowList()) {
            auto* found = dynamic_cast<T*>(window);
            if (found != nullptr && found->IsWindowVisible()) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T> std::function<bool()> Shown()
    {
        return [this] { return Find<T>() != nullptr; };
    }
    // The centre of the control on the screen.
    static YPoint Centre(YControl* control)
    {
        const YControl* window = control->GetWindow();
        return YPoint{window->x + control->originX + control->GetEffectiveWidth() / 2,
                      window->y + control->originY + control->GetEffectiveHeight() / 2};
    }
    // A left click in the middle of the control, once the input pause after a hide is over.
    void Click(YControl* control) { ClickAt(Centre(control)); }
    // Left clicks at a point on the screen, once the input pause after a hide is over; two make a
    // double click.
    void ClickAt(const YPoint& point, int32_t clicks = 1)
    {
        display.AdvanceClock(YWindows::InputTimeout);
        display.MovePointer(point);
        for (int32_t i = 0; i < clicks; ++i) {
            display.PressButton(YOffscreenDisplay::Button::Left, point);
            display.ReleaseButton(YOffscreenDisplay::Button::Left, point);
        }
    }
    void Key(int32_t key, char16_t character = 0)
    {
        display.PressKey(key, character);
        display.ReleaseKey(key);
    }
    // Runs the window modally until it shows, takes its picture with the pointer parked outside,
    // and closes it; false when no picture was taken.
    bool CaptureModal(YControl& window, YBitmap& picture)
    {
        bool captured = false;
        Steps({{"shown", [&window] { return window.IsWindowVisible(); },
                [&] {
                    display.MovePointer(YPoint{0, 0});
                    captured = system->CaptureWindowImage(&window, picture);
                    RequestClose(&window);
                }}});
        window.ShowModal(nullptr);
        return captured;
    }
    // Types the text into the focused control, a key and its character each.
    void TypeText(const std::string& text)
    {
        for (const char c : text) {
            Key(KeyOf(c), static_cast<char16_t>(static_cast<unsigned char>(c)));
        }
    }
    // Letters and digits have their own keys; punctuation a key that no control acts on, so that no
    // character code doubles as a key such as Delete ('.') or Insert ('-').
    static int32_t KeyOf(char c)
    {
        if (c >= 'a' && c <= 'z') {
            return c - 'a' + 'A';
        }
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') {
            return c;
        }
        return 0xBA;
    }
    void RequestClose(YControl* window) { display.RequestClose(system->GetNativeHandle(window)); }
    // Messages, then posted events, once the input pause after a hide is over; then the messages
    // those events caused.
    void Settle()
    {
        display.AdvanceClock(YWindows::InputTimeout);
        display.RunUntilIdle();
        YGlobalEventProcessor().ExecutePendingEvents();
        display.RunUntilIdle();
    }
    // Shown with the owner it was made with, then settled.
    void Open(YControl& window)
    {
        window.Show(YControl::KeepOwner());
        Settle();
    }
    // The direct child of the id; null when none.
    static YControl* Child(YControl* parent, const char* id)
    {
        for (YControl* child : parent->GetChildren()) {
            if (child->GetId().ToStdUtf8() == id) {
                return child;
            }
        }
        return nullptr;
    }
    // Answers the open text prompt with the text and Enter.
    void Answer(const std::string& text)
    {
        YEditTextDialog* prompt = Find<YEditTextDialog>();
        prompt->GetEditor()->SetText(YString::FromUtf8(text));
        Key(YKeyCodes::Return, u'\r');
    }
    // The open message box's text, then a click on its button (0: the first).
    std::string TakeBox(int32_t button = 0)
    {
        YMessageDialogWindow* box = Find<YMessageDialogWindow>();
        const std::string text = box->GetInfo()->GetContent()->text.ToStdUtf8();
        Click(box->GetButton(button));
        return text;
    }
    // The caption of the window that the window stays above, as the display keeps its owner; empty
    // for none.
    std::string StaysAbove(YControl* window)
    {
        const std::optional<YOffscreenDisplay::WindowState> state =
            display.GetWindow(system->GetNativeHandle(window));
        const std::optional<YOffscreenDisplay::WindowState> owner =
            state ? display.GetWindow(state->owner) : std::nullopt;
        return owner ? owner->caption.ToStdUtf8() : "";
    }
    // Neither a text prompt nor a message box is open.
    std::function<bool()> NoPromptOrBox()
    {
        return
            [this] { return Find<YEditTextDialog>() == nullptr && Find<YMessageDialogWindow>() == nullptr; };
    }

    SystemSandbox sandbox;
    YWindowsModule module;
    YWindowSystemOffscreen* system = nullptr;
    YWindows* windows = nullptr;
};

} // namespace dialogtest

namespace dialogtest {

// Local and UTC time that follow the offscreen display's virtual clock, whole seconds from a fixed
// day, so that statistics count virtual time.
class VirtualDateClock : public YClock
{
public:
    static constexpr int64_t Base = 63900000000; // seconds since year 1
    explicit VirtualDateClock(const YOffscreenDisplay& display) : m_display(display) {}
    YDateTime Now() const override { return YDateTime(Base + m_display.Now() / 1000); }
    YDateTime NowUtc() const override { return Now(); }

private:
    const YOffscreenDisplay& m_display;
};

} // namespace dialogtest
