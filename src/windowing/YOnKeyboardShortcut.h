// The keyboard-shortcut event of a control. Each handler is registered for a key and modifiers;
// posting a key stroke queues it when some handler matches, and executing it runs every matching
// handler with that handler's own user words. Handlers belong to one of two stages: the preview stage
// (before the focused child sees the key) and the unhandled stage (after the tree left it unhandled).
#pragma once

#include <cstdint>

#include "windowing/YEvent.h"
#include "windowing/YSystemEvent.h"

class YControl;

struct YOnKeyboardShortcutParams
{
    YEventProcessor* processor = nullptr;
    YControl* sender = nullptr;
    int32_t key = 0;
    uint8_t modifiers = 0; // without the mouse-button bits
    int32_t x = 0;
    int32_t y = 0;
    uint8_t preview = 0; // the stage that posted: 1 preview, 0 unhandled
    int32_t word1 = 0;   // the running handler's user words
    int32_t word2 = 0;
};

// The handler policy of the shortcut event: a handler runs only for the strokes it matches.
struct YKeyboardShortcut
{
    static constexpr uint8_t MouseButtons =
        YSystemEvent::LeftButton | YSystemEvent::MiddleButton | YSystemEvent::RightButton;

    int32_t key = 0;
    uint8_t modifiers = 0;
    bool subset = false; // the stroke may hold more modifiers than these
    bool preview = false;
    int32_t word1 = 0;
    int32_t word2 = 0;

    // The stroke's modifiers compared exactly as given.
    bool MatchesStroke(int32_t strokeKey, uint8_t strokeModifiers) const noexcept
    {
        if (key != strokeKey)
            return false;
        return subset ? (strokeModifiers & modifiers) == modifiers : strokeModifiers == modifiers;
    }

    template <class Handler> static bool Prepare(const Handler& handler, YOnKeyboardShortcutParams& params)
    {
        params.modifiers &= static_cast<uint8_t>(~MouseButtons);
        if (handler.preview != (params.preview != 0) || !handler.MatchesStroke(params.key, params.modifiers))
            return false;
        params.word1 = handler.word1;
        params.word2 = handler.word2;
        return true;
    }
};

class YOnKeyboardShortcut : public YEvent<YOnKeyboardShortcutParams, YKeyboardShortcut>
{
public:
    using Base = YEvent<YOnKeyboardShortcutParams, YKeyboardShortcut>;
    using Base::Connect;

    // Appends a handler for a key with its modifiers; subset: more modifiers may be held; preview:
    // the handler belongs to the preview stage. The user words reach the handler in its record.
    template <class T, class C, class R>
    requires std::derived_from<T, YEventTarget> && std::derived_from<T, C>
    void Connect(T* target, R (C::*member)(YOnKeyboardShortcutParams&), int32_t key, uint8_t modifiers,
                 bool subset, bool preview, int32_t word1 = 0, int32_t word2 = 0)
    {
        static_assert(sizeof(member) == sizeof(Member));
        Handler handler;
        handler.key = key;
        handler.modifiers = modifiers;
        handler.subset = subset;
        handler.preview = preview;
        handler.word1 = word1;
        handler.word2 = word2;
        handler.target = target;
        std::memcpy(&handler.member, &member, sizeof(Member));
        handler.invoker = &InvokeMember<T, C, R>;
        Base::Connect(handler);
    }

    // Posts the stroke of an input event for the stage (1 preview, 0 unhandled); true when queued.
    bool PostKey(YEventProcessor* processor, YControl* control, const YSystemEvent& event, uint8_t preview)
    {
        YOnKeyboardShortcutParams params;
        params.sender = control;
        params.key = event.key;
        params.modifiers = event.modifiers;
        params.x = event.x;
        params.y = event.y;
        params.preview = preview;
        return Post(processor, params);
    }

    // Queues the record once when some handler matches it. The processor is remembered even when
    // none does, as long as there is a handler at all.
    bool Post(YEventProcessor* processor, YOnKeyboardShortcutParams params)
    {
        YFrameworkLockGuard guard;
        if (m_handlers.empty())
            return false;
        m_processor = processor;
        params.modifiers &= static_cast<uint8_t>(~YKeyboardShortcut::MouseButtons);
        for (const Handler& handler : m_handlers) {
            YOnKeyboardShortcutParams probe = params;
            if (YKeyboardShortcut::Prepare(handler, probe)) {
                QueueLocked(processor, std::move(params));
                return true;
            }
        }
        return false;
    }

    // Whether an unhandled-stage (or preview-stage) handler matches; the modifiers are compared as
    // given, mouse-button bits included, so a held button leaves only subset handlers matching.
    bool HasShortcut(int32_t key, uint8_t modifiers) const { return HasStageShortcut(key, modifiers, false); }
    bool HasPreviewShortcut(int32_t key, uint8_t modifiers) const
    {
        return HasStageShortcut(key, modifiers, true);
    }

private:
    template <class T, class C, class R>
    static void InvokeMember(YEventTarget* target, Member member, YOnKeyboardShortcutParams* params)
    {
        R (C::*original)(YOnKeyboardShortcutParams&);
        std::memcpy(&original, &member, sizeof(Member));
        (static_cast<T*>(target)->*original)(*params);
    }

    bool HasStageShortcut(int32_t key, uint8_t modifiers, bool preview) const
    {
        YFrameworkLockGuard guard;
        for (const Handler& handler : m_handlers)
            if (handler.preview == preview && handler.MatchesStroke(key, modifiers))
                return true;
        return false;
    }
};
