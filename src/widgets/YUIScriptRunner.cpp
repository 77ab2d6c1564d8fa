#include "widgets/YUIScriptRunner.h"

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include "controls/YControl.h"
#include "controls/YStatic.h"
#include "core/YERWLock.h"
#include "core/YFileInProgress.h"
#include "widgets/YButton.h"
#include "widgets/YCheckBox.h"
#include "widgets/YEdit.h"
#include "windowing/YBitmap.h"
#include "windowing/YKeyCodes.h"
#include "windowing/YMessage.h"
#include "windowing/YOffscreenDisplay.h"
#include "windowing/YStepEngine.h"
#include "windowing/YWindows.h"
#include "windowing/YX11Keys.h"

namespace S = YUIScript;

namespace {

constexpr const char* Prefix = S::TranscriptMark;
constexpr int32_t WheelNotch = 120;
// Steps left in the engine after a program that runs no loop took its answers are never looked at
// again: only a walk stuck far longer than any test is ended by the engine's own guard.
constexpr std::chrono::minutes RealTimeGuard{10};
constexpr int32_t VK_BACK = YKeyCodes::Backspace, VK_TAB = YKeyCodes::Tab, VK_RETURN = YKeyCodes::Return,
                  VK_ESCAPE = YKeyCodes::Escape, VK_SPACE = YKeyCodes::Space;

struct Window
{
    YWindowHandle handle = 0;
    YControl* control = nullptr; // null for a window the framework does not know
};

std::string StepName(const S::Step& step)
{
    return "line " + std::to_string(step.line) + ": " + step.source;
}

[[noreturn]] void Refuse(const std::string& reason)
{
    throw std::runtime_error(reason);
}

// A shown window whose id or caption is the name.
Window FindWindow(YOffscreenDisplay& display, const std::string& name)
{
    YWindows* windows = YGetWindows();
    if (windows != nullptr && windows->GetWindowSystem() != nullptr) {
        for (YControl* control : windows->GetWindowList()) {
            const YWindowHandle handle = windows->GetWindowSystem()->GetNativeHandle(control);
            const auto state = display.GetWindow(handle);
            if (state && state->visible &&
                (control->GetId().ToStdUtf8() == name || state->caption.ToStdUtf8() == name)) {
                return {handle, control};
            }
        }
    }
    return {display.FindShownWindow(YString::FromUtf8(name)), nullptr};
}

// The nearest descendant with the id, breadth first.
YControl* FindDescendant(YControl* root, const std::string& id)
{
    std::deque<YControl*> pending(root->GetChildren().begin(), root->GetChildren().end());
    while (!pending.empty()) {
        YControl* control = pending.front();
        pending.pop_front();
        if (control->GetId().ToStdUtf8() == id) {
            return control;
        }
        pending.insert(pending.end(), control->GetChildren().begin(), control->GetChildren().end());
    }
    return nullptr;
}

// The window part of an id path.
std::string WindowOfPath(const std::string& path)
{
    return path.substr(0, path.find('/'));
}

// The control at the id path below the root; null when an id is not found, which is named.
YControl* FollowPath(YControl* root, const std::string& path, std::string& missing)
{
    YControl* control = root;
    size_t start = path.find('/');
    while (start != std::string::npos) {
        const size_t end = path.find('/', start + 1);
        const std::string id = path.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        control = FindDescendant(control, id);
        if (control == nullptr) {
            missing = id;
            return nullptr;
        }
        start = end;
    }
    return control;
}

YControl* FindControl(const Window& window, const std::string& path)
{
    if (window.control == nullptr) {
        Refuse("the window of \"" + path + "\" holds no controls");
    }
    std::string missing;
    YControl* control = FollowPath(window.control, path, missing);
    if (control == nullptr) {
        Refuse("no control \"" + missing + "\" on the path \"" + path + "\"");
    }
    return control;
}

// Whether the window has put its picture on the screen: its thread painted it once.
bool IsPictured(YOffscreenDisplay& display, const Window& window)
{
    const auto state = display.GetWindow(window.handle);
    return state && state->backingBitmap != nullptr;
}

// Whether the window of the name is shown, or for an id path whose window is shown, its control;
// pictured, only once the window is on the screen as well, so that a shot of the screen has it.
bool IsShown(YOffscreenDisplay& display, const std::string& target, bool pictured)
{
    if (const Window window = FindWindow(display, target); window.handle != 0) {
        return !pictured || IsPictured(display, window);
    }
    if (target.find('/') == std::string::npos) {
        return false;
    }
    const Window window = FindWindow(display, WindowOfPath(target));
    if (window.control == nullptr || (pictured && !IsPictured(display, window))) {
        return false;
    }
    YERWLockGuard reading(window.control->GetTreeLock(), YERWLock::ModeRead);
    std::string missing;
    YControl* control = FollowPath(window.control, target, missing);
    return control != nullptr && control->IsShown();
}

// The point a step aims at in the control: its centre or the step's offset from its corner.
YPoint ControlPoint(YControl* control, const S::Step& step)
{
    const YPoint origin = control->GetScreenPosition();
    if (step.hasOffset) {
        return YPoint{origin.x + step.x, origin.y + step.y};
    }
    return YPoint{origin.x + control->GetEffectiveWidth() / 2, origin.y + control->GetEffectiveHeight() / 2};
}

// What keeps the pointer step's target from taking input now; empty when nothing does, or when
// the target is missing, which the step's action names.
std::string InputBlocker(YOffscreenDisplay& display, const S::Step& step)
{
    const bool atWindow = step.kind == S::StepKind::ClickAt;
    const Window window = FindWindow(display, atWindow ? step.target : WindowOfPath(step.target));
    if (window.handle == 0) {
        return {};
    }
    YPoint point;
    if (atWindow) {
        const YRect rect = display.GetWindow(window.handle)->rect;
        point = {rect.left + step.x, rect.top + step.y};
    } else {
        if (window.control == nullptr) {
            return {};
        }
        YERWLockGuard reading(window.control->GetTreeLock(), YERWLock::ModeRead);
        std::string missing;
        YControl* control = FollowPath(window.control, step.target, missing);
        if (control == nullptr) {
            return {};
        }
        if (!control->IsShown()) {
            return "it is hidden";
        }
        if (!control->IsEnabled()) {
            return "it is disabled";
        }
        point = ControlPoint(control, step);
    }
    if (display.WindowFromPoint(point) != window.handle) {
        return "another window covers it";
    }
    // A click that comes too soon after a window was hidden is swallowed.
    YWindows* windows = YGetWindows();
    if (windows != nullptr && !windows->IsInputTimeoutOver()) {
        return "its window does not take input yet";
    }
    return {};
}

// The window a step's action goes to: the focus window's for keys, else the one it names; 0 for
// none.
YWindowHandle StepWindow(YOffscreenDisplay& display, const S::Step& step)
{
    if (step.kind == S::StepKind::Type || step.kind == S::StepKind::Key) {
        return display.GetFocus();
    }
    if (step.target.empty()) {
        return 0;
    }
    return FindWindow(display, step.kind == S::StepKind::ClickAt || step.kind == S::StepKind::Shot
                                   ? step.target
                                   : WindowOfPath(step.target))
        .handle;
}

// Steps that give the program input, whose next step waits until it was handled.
bool IsInput(S::StepKind kind)
{
    switch (kind) {
    case S::StepKind::Click:
    case S::StepKind::Drag:
    case S::StepKind::ClickAt:
    case S::StepKind::Type:
    case S::StepKind::Key:
    case S::StepKind::Wheel:
        return true;
    default:
        return false;
    }
}

YOffscreenDisplay::Button DisplayButton(S::Button button)
{
    switch (button) {
    case S::Button::Right:
        return YOffscreenDisplay::Button::Right;
    case S::Button::Middle:
        return YOffscreenDisplay::Button::Middle;
    default:
        return YOffscreenDisplay::Button::Left;
    }
}

void Click(YOffscreenDisplay& display, S::Button button, const YPoint& point)
{
    display.MovePointer(point);
    const auto pressed = DisplayButton(button);
    for (int i = button == S::Button::Double ? 2 : 1; i > 0; --i) {
        display.PressButton(pressed, point);
        display.ReleaseButton(pressed, point);
    }
}

// The key a character is typed with.
int32_t KeyOfCharacter(char16_t character)
{
    if (character >= u'a' && character <= u'z') {
        return character - u'a' + 'A';
    }
    if ((character >= u'A' && character <= u'Z') || (character >= u'0' && character <= u'9')) {
        return character;
    }
    switch (character) {
    case u' ':
        return VK_SPACE;
    case u'\t':
        return VK_TAB;
    case u'\r':
    case u'\n':
        return VK_RETURN;
    default:
        return VK_PACKET;
    }
}

// The character a key gives with the modifiers, as the system's keyboard gives it; 0 for none.
char16_t CharacterOfKey(int32_t key, uint32_t modifiers)
{
    if ((modifiers & S::Alt) != 0) {
        return 0;
    }
    if (key >= 'A' && key <= 'Z') {
        if ((modifiers & S::Control) != 0) {
            return static_cast<char16_t>(key - 'A' + 1);
        }
        return static_cast<char16_t>((modifiers & S::Shift) != 0 ? key : key - 'A' + 'a');
    }
    if ((modifiers & S::Control) != 0) {
        return 0;
    }
    if (key >= '0' && key <= '9') {
        return static_cast<char16_t>(key);
    }
    switch (key) {
    case VK_BACK:
        return 0x08;
    case VK_TAB:
        return u'\t';
    case VK_RETURN:
        return u'\r';
    case VK_ESCAPE:
        return 0x1B;
    case VK_SPACE:
        return u' ';
    default:
        return 0;
    }
}

struct HeldKey
{
    uint32_t bit;
    int32_t key;
};
constexpr HeldKey Modifiers[] = {{S::Control, VK_CONTROL}, {S::Shift, VK_SHIFT}, {S::Alt, VK_MENU}};

void PressKeys(YOffscreenDisplay& display, int32_t key, uint32_t modifiers)
{
    for (const HeldKey& held : Modifiers) {
        if ((modifiers & held.bit) != 0) {
            display.PressKey(held.key);
        }
    }
    display.PressKey(key, CharacterOfKey(key, modifiers));
}

// After the press was handled: the program reads the modifiers while it handles the key.
void ReleaseKeys(YOffscreenDisplay& display, int32_t key, uint32_t modifiers)
{
    display.ReleaseKey(key);
    for (auto it = std::rbegin(Modifiers); it != std::rend(Modifiers); ++it) {
        if ((modifiers & it->bit) != 0) {
            display.ReleaseKey(it->key);
        }
    }
}

// A point of the virtual screen that no window covers; outside the screen when every corner is
// covered.
YPoint ParkingPoint(YOffscreenDisplay& display)
{
    const YRect screen = display.GetVirtualScreen();
    const YPoint corners[] = {{screen.right, screen.bottom},
                              {screen.left, screen.bottom},
                              {screen.right, screen.top},
                              {screen.left, screen.top}};
    for (const YPoint& corner : corners) {
        if (display.WindowFromPoint(corner) == 0) {
            return corner;
        }
    }
    return {screen.right + 1, screen.bottom + 1};
}

bool MeetsExpectation(YControl* control, const S::Step& step, std::string& found)
{
    switch (step.expectation) {
    case S::Expectation::Text: {
        // An edit's text is what it holds and a static's what it shows, not their captions.
        auto* edit = dynamic_cast<YEdit*>(control);
        auto* shown = dynamic_cast<YStatic*>(control);
        const std::string text = (edit != nullptr    ? edit->GetText()
                                  : shown != nullptr ? shown->GetContent().GetText()
                                                     : control->GetCaption())
                                     .ToStdUtf8();
        found = "\"" + text + "\"";
        return text == step.text;
    }
    case S::Expectation::Enabled:
    case S::Expectation::Disabled:
        found = control->IsEnabled() ? "enabled" : "disabled";
        return control->IsEnabled() == (step.expectation == S::Expectation::Enabled);
    case S::Expectation::Visible:
    case S::Expectation::Hidden:
        found = control->IsShown() ? "visible" : "hidden";
        return control->IsShown() == (step.expectation == S::Expectation::Visible);
    case S::Expectation::Checked:
    case S::Expectation::Unchecked:
    case S::Expectation::Grayed: {
        const int32_t wanted = step.expectation == S::Expectation::Checked     ? YCheckBox::On
                               : step.expectation == S::Expectation::Unchecked ? YCheckBox::Off
                                                                               : YCheckBox::Grayed;
        int32_t state = -1;
        if (auto* box = dynamic_cast<YCheckBox*>(control)) {
            state = box->GetCheckState();
        } else if (auto* button = dynamic_cast<YButton*>(control)) {
            state = button->IsChecked() ? YCheckBox::On : YCheckBox::Off;
        } else {
            break;
        }
        found = state == YCheckBox::On ? "checked" : state == YCheckBox::Off ? "unchecked" : "grayed";
        return state == wanted;
    }
    }
    found = "a control without a checked state";
    return false;
}

} // namespace

YUIScriptRunner::YUIScriptRunner(std::vector<YUIScript::Step> steps, YOffscreenDisplay& display,
                                 Options options)
    : m_steps(std::move(steps)), m_display(display), m_options(std::move(options)),
      m_answered(m_steps.size(), false), m_given(m_steps.size(), false)
{
}

YUIScriptRunner::Request YUIScriptRunner::ReadFromEnvironment(std::vector<YUIScript::Step>& steps,
                                                              Options& options)
{
    const char* script = std::getenv(S::ScriptVariable);
    if (script == nullptr || *script == 0) {
        return Request::None;
    }
    S::Error error;
    if (S::Read(script, steps, error)) {
        if (YScriptedResponder::IsTrustedScript(script)) {
            options.folder = std::filesystem::path(script).parent_path().string();
            return Request::Ready;
        }
        // Run as root, a walk steers the program only from a file no other user may change.
        error = {0, "the script \"" + std::string(script) + "\" may be changed by other users"};
    }
    std::fprintf(stderr, "%s: %s\n", script, S::Describe(error).c_str());
    return Request::Refused;
}

YUIScriptRunner::~YUIScriptRunner()
{
    Finish(0);
}

void YUIScriptRunner::Start()
{
    m_home = std::this_thread::get_id();
    m_engine = std::make_unique<YStepEngine>(m_display.GetCore(), RealTimeGuard);
    m_engine->SetFailureHandler([this](const std::string& failure) {
        Write(std::string(Prefix) + "failed: " + failure);
        End(S::StepFailedCode);
    });
    m_display.GetCore().SetIdleHook(m_engine.get());
    m_previousResponder = YMessageService::SetResponder(this);
    m_started = true;
    HandOut();
}

int YUIScriptRunner::Finish(int result)
{
    if (!m_started) {
        return result;
    }
    m_started = false;
    YMessageService::SetResponder(m_previousResponder);
    m_display.GetCore().SetIdleHook(nullptr);
    m_engine.reset();
    std::lock_guard<std::mutex> hold(m_mutex);
    // Input given is input taken when the program ended with it.
    if (m_cursor < m_steps.size() && m_given[m_cursor]) {
        ++m_cursor;
    }
    if (m_ended) {
        return result;
    }
    // The program's windows went with it: a wait for one to be gone is met.
    while (m_cursor < m_steps.size() && m_steps[m_cursor].kind == S::StepKind::WaitGone) {
        Write(std::string(Prefix) + StepName(m_steps[m_cursor]));
        ++m_cursor;
    }
    if (m_cursor >= m_steps.size()) {
        return result;
    }
    Write(std::string(Prefix) + "failed: " + StepName(m_steps[m_cursor]) +
          ": the program ended before this step");
    return S::StepFailedCode;
}

std::vector<YMessageRequest> YUIScriptRunner::GetRequests() const
{
    return m_forms.GetRequests();
}

void YUIScriptRunner::Write(const std::string& line)
{
    std::fprintf(m_options.transcript, "%s\n", line.c_str());
    std::fflush(m_options.transcript);
}

void YUIScriptRunner::End(int code)
{
    m_ended = true;
    if (m_options.end) {
        m_options.end(code);
        return;
    }
    std::fflush(nullptr);
    // Work under way (an installation's copy) stops and takes back what it wrote first. A step on
    // that work's own thread (its question box) hands the end to a thread of its own and returns:
    // the box answers no as the end begins, and the work goes on to stop.
    YFileInProgress::EndProcessOrHandOver(code, std::chrono::seconds(60));
}

void YUIScriptRunner::HandOut()
{
    YStepEngine::Step next;
    next.realLimit = m_options.realLimit;
    std::thread::id thread = m_home;
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_ended || !m_started) {
            return;
        }
        if (m_cursor >= m_steps.size()) {
            // The walk is over; a program that stays idle from here on never ends by itself.
            auto since = std::make_shared<std::optional<uint32_t>>();
            const uint32_t limit = m_options.idleLimit;
            next.name = "the end of the script";
            next.limit = limit;
            // Work under way is not idleness: the watch waits for the program to become idle.
            next.idleOnly = true;
            next.condition = [this, since, limit] {
                const uint32_t now = m_display.Now();
                if (!*since) {
                    *since = now;
                }
                return now - **since >= limit;
            };
            next.action = [this, limit] {
                Write(std::string(Prefix) + "the script is done and the program stayed idle for " +
                      std::to_string(limit) + " ms");
                End(S::ExhaustedCode);
            };
        } else {
            const size_t index = m_cursor;
            const S::Step& step = m_steps[index];
            next.name = StepName(step);
            next.limit = step.limit;
            switch (step.kind) {
            case S::StepKind::Answer:
                // Forms come when the program asks; this only bounds the wait for one.
                next.condition = [this, index] {
                    std::lock_guard<std::mutex> hold(m_mutex);
                    return bool(m_answered[index]);
                };
                break;
            case S::StepKind::Wait:
            case S::StepKind::WaitGone: {
                const bool shown = step.kind == S::StepKind::Wait;
                next.condition = [this, &step, shown] {
                    return IsShown(m_display, step.target, shown) == shown;
                };
                next.action = [this, index] {
                    Write(std::string(Prefix) + StepName(m_steps[index]));
                    Completed(index);
                };
                break;
            }
            default: {
                // On the thread of the window the step names, else of the focus window.
                const YWindowHandle window = StepWindow(m_display, step);
                if (window != 0) {
                    thread = m_display.GetCore().GetWindowThread(window).value_or(m_home);
                }
                if (step.kind == S::StepKind::Click || step.kind == S::StepKind::Drag ||
                    step.kind == S::StepKind::ClickAt || step.kind == S::StepKind::Wheel) {
                    // Input the program would drop is not given: the step waits until it is taken.
                    auto blocker = std::make_shared<std::string>();
                    next.condition = [this, &step, blocker] {
                        *blocker = InputBlocker(m_display, step);
                        return blocker->empty();
                    };
                    next.why = [&step, blocker] {
                        return "\"" + step.target + "\" takes no input: " + *blocker;
                    };
                    // Input is taken again once a hidden window's time-out is over.
                    next.due = [] {
                        YWindows* windows = YGetWindows();
                        return windows != nullptr ? windows->GetInputDeadline() : std::nullopt;
                    };
                }
                next.action = [this, index, thread] {
                    const S::Step& current = m_steps[index];
                    Write(std::string(Prefix) + StepName(current));
                    if (!IsInput(current.kind)) {
                        RunAction(current);
                        Completed(index);
                        return;
                    }
                    // The window the input goes to, and how often its thread was idle before it.
                    const YWindowHandle window = StepWindow(m_display, current);
                    const uint64_t idles = m_engine->GetIdleCount(thread);
                    RunAction(current);
                    {
                        std::lock_guard<std::mutex> hold(m_mutex);
                        m_given[index] = true;
                    }
                    HandOutSettling(index, thread, window, idles);
                };
            }
            }
        }
    }
    m_engine->AddSteps(thread, thread == m_home ? "main" : "window", {std::move(next)});
}

void YUIScriptRunner::HandOutSettling(size_t index, std::thread::id thread, YWindowHandle window,
                                      uint64_t idles)
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_ended || !m_started) {
            return;
        }
    }
    // The next step sees what the input made of the program: a box that the click closed is gone
    // for it. Looked at from the walk's own thread, which still runs when the input's thread
    // leaves its loop for good, as a worker does once its box is answered.
    YStepEngine::Step settled;
    settled.name = StepName(m_steps[index]);
    settled.limit = m_steps[index].limit;
    settled.realLimit = m_options.realLimit;
    settled.condition = [this, thread, window, idles] {
        if (m_engine->GetIdleCount(thread) > idles || !m_display.GetCore().HasQueue(thread)) {
            return true;
        }
        const auto state = m_display.GetWindow(window);
        return !state || !state->visible;
    };
    settled.why = [] { return std::string("its input was not handled"); };
    settled.action = [this, index] {
        const S::Step& step = m_steps[index];
        if (step.kind == S::StepKind::Key) {
            // The program reads the modifiers while it handles the key: they are let go after it.
            ReleaseKeys(m_display, step.virtualKey, step.modifiers);
        }
        Completed(index);
    };
    m_engine->AddSteps(m_home, "main", {std::move(settled)});
}

void YUIScriptRunner::Completed(size_t index)
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_cursor != index) {
            return;
        }
        m_cursor = index + 1;
    }
    HandOut();
}

void YUIScriptRunner::RunAction(const YUIScript::Step& step)
{
    const auto needWindow = [this](const std::string& name) {
        const Window window = FindWindow(m_display, name);
        if (window.handle == 0) {
            Refuse("no window \"" + name + "\" is shown");
        }
        return window;
    };
    const auto controlPoint = [&] {
        const Window window = needWindow(WindowOfPath(step.target));
        YERWLockGuard reading(window.control != nullptr ? window.control->GetTreeLock() : nullptr,
                              YERWLock::ModeRead);
        return ControlPoint(FindControl(window, step.target), step);
    };
    switch (step.kind) {
    case S::StepKind::Click:
        Click(m_display, step.button, controlPoint());
        break;
    case S::StepKind::Drag: {
        const YPoint from = controlPoint();
        const YPoint to{from.x + step.dx, from.y + step.dy};
        m_display.MovePointer(from);
        m_display.PressButton(YOffscreenDisplay::Button::Left, from);
        m_display.MovePointer({from.x + step.dx / 2, from.y + step.dy / 2});
        m_display.MovePointer(to);
        m_display.ReleaseButton(YOffscreenDisplay::Button::Left, to);
        break;
    }
    case S::StepKind::ClickAt: {
        const Window window = needWindow(step.target);
        const YRect rect = m_display.GetWindow(window.handle)->rect;
        Click(m_display, step.button, {rect.left + step.x, rect.top + step.y});
        break;
    }
    case S::StepKind::Type:
        for (char16_t character : YString::FromUtf8(step.text).ToStdU16()) {
            const int32_t key = KeyOfCharacter(character);
            m_display.PressKey(key, character == u'\n' ? u'\r' : character);
            m_display.ReleaseKey(key);
        }
        break;
    case S::StepKind::Key:
        PressKeys(m_display, step.virtualKey, step.modifiers);
        break;
    case S::StepKind::Wheel: {
        const YPoint point = controlPoint();
        m_display.MovePointer(point);
        m_display.TurnWheel(step.x * WheelNotch, point);
        break;
    }
    case S::StepKind::Expect: {
        const Window window = needWindow(WindowOfPath(step.target));
        YERWLockGuard reading(window.control != nullptr ? window.control->GetTreeLock() : nullptr,
                              YERWLock::ModeRead);
        YControl* control = FindControl(window, step.target);
        std::string found;
        if (!MeetsExpectation(control, step, found)) {
            Refuse("the expectation was not met: found " + found);
        }
        break;
    }
    case S::StepKind::Shot: {
        std::filesystem::path file(step.text);
        if (file.is_relative()) {
            file = std::filesystem::path(m_options.folder) / file;
        }
        std::filesystem::create_directories(file.parent_path());
        if (step.target.empty()) {
            YBitmap screen;
            m_display.CaptureScreen(screen);
            screen.SavePNGFile(YString::FromUtf8(file.string()));
            break;
        }
        const auto state = m_display.GetWindow(needWindow(step.target).handle);
        if (!state || state->backingBitmap == nullptr) {
            Refuse("the window \"" + step.target + "\" has no picture yet");
        }
        state->backingBitmap->SavePNGFile(YString::FromUtf8(file.string()));
        break;
    }
    case S::StepKind::Advance:
        m_display.AdvanceClock(static_cast<uint32_t>(step.x));
        break;
    case S::StepKind::Park:
        m_display.MovePointer(ParkingPoint(m_display));
        break;
    case S::StepKind::Wait:
    case S::StepKind::WaitGone:
    case S::StepKind::Answer:
        break;
    }
}

// Forms.

void YUIScriptRunner::TakeAnswer(bool progress)
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_cursor >= m_steps.size()) {
            return;
        }
        const S::Step& step = m_steps[m_cursor];
        if (step.kind != S::StepKind::Answer || progress != (step.answer == S::AnswerKind::CancelProgress)) {
            return;
        }
        switch (step.answer) {
        case S::AnswerKind::Yes:
            m_forms.QueueAnswer(YAnswerYes);
            break;
        case S::AnswerKind::No:
            m_forms.QueueAnswer(YAnswerNo);
            break;
        case S::AnswerKind::Ok:
            m_forms.QueueAnswer(YAnswerOk);
            break;
        case S::AnswerKind::Cancel:
        case S::AnswerKind::None:
            m_forms.QueueCancel();
            break;
        case S::AnswerKind::Text:
        case S::AnswerKind::Path:
            m_forms.QueueText(YString::FromUtf8(step.text));
            break;
        case S::AnswerKind::Choose:
            m_forms.QueueChoice(step.value);
            break;
        case S::AnswerKind::CancelProgress:
            m_forms.CancelProgressAt(1);
            break;
        }
        Write(std::string(Prefix) + StepName(step));
        m_answered[m_cursor] = true;
        ++m_cursor;
    }
    HandOut();
}

void YUIScriptRunner::WriteForm()
{
    const std::vector<YMessageRequest> requests = m_forms.GetRequests();
    if (!requests.empty()) {
        Write(std::string(Prefix) + "form: " + YScriptedResponder::FormatLogLine(requests.back()));
    }
}

int YUIScriptRunner::ShowMessage(YMessageKind kind, const YString& caption, const YString& text,
                                 int defaultAnswer)
{
    // A responder installed before the walk shows its forms as windows, which the steps drive.
    if (m_previousResponder != nullptr) {
        return m_previousResponder->ShowMessage(kind, caption, text, defaultAnswer);
    }
    std::lock_guard<std::recursive_mutex> hold(m_formMutex);
    TakeAnswer(false);
    const int answer = m_forms.ShowMessage(kind, caption, text, defaultAnswer);
    WriteForm();
    return answer;
}

bool YUIScriptRunner::PromptText(const YString& caption, const YString& prompt, YString& text)
{
    if (m_previousResponder != nullptr) {
        return m_previousResponder->PromptText(caption, prompt, text);
    }
    std::lock_guard<std::recursive_mutex> hold(m_formMutex);
    TakeAnswer(false);
    const bool accepted = m_forms.PromptText(caption, prompt, text);
    WriteForm();
    return accepted;
}

bool YUIScriptRunner::ChooseFolder(const YString& caption, YString& folder, const YString& identifier)
{
    std::lock_guard<std::recursive_mutex> hold(m_formMutex);
    TakeAnswer(false);
    const bool chosen = m_forms.ChooseFolder(caption, folder, identifier);
    WriteForm();
    return chosen;
}

int YUIScriptRunner::ChooseMenuItem(const std::vector<YMessageMenuRow>& rows, int columns)
{
    if (m_previousResponder != nullptr) {
        return m_previousResponder->ChooseMenuItem(rows, columns);
    }
    std::lock_guard<std::recursive_mutex> hold(m_formMutex);
    TakeAnswer(false);
    const int value = m_forms.ChooseMenuItem(rows, columns);
    WriteForm();
    return value;
}

bool YUIScriptRunner::ChooseFile(YFileChoiceMode mode, const YString& identifier, const YString& caption,
                                 const YFileFilterList& filters, YString& path)
{
    std::lock_guard<std::recursive_mutex> hold(m_formMutex);
    TakeAnswer(false);
    const bool chosen = m_forms.ChooseFile(mode, identifier, caption, filters, path);
    WriteForm();
    return chosen;
}

void YUIScriptRunner::BeginProgress(const YString& caption, int levels)
{
    if (m_previousResponder != nullptr) {
        m_previousResponder->BeginProgress(caption, levels);
        return;
    }
    std::lock_guard<std::recursive_mutex> hold(m_formMutex);
    m_forms.BeginProgress(caption, levels);
}

bool YUIScriptRunner::ReportProgress(int level, double position, double range, const YString& text)
{
    if (m_previousResponder != nullptr) {
        return m_previousResponder->ReportProgress(level, position, range, text);
    }
    std::lock_guard<std::recursive_mutex> hold(m_formMutex);
    TakeAnswer(true);
    const bool going = m_forms.ReportProgress(level, position, range, text);
    if (!going) {
        WriteForm();
    }
    return going;
}

void YUIScriptRunner::EndProgress()
{
    if (m_previousResponder != nullptr) {
        m_previousResponder->EndProgress();
        return;
    }
    std::lock_guard<std::recursive_mutex> hold(m_formMutex);
    m_forms.EndProgress();
}
