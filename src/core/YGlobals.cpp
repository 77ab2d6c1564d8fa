// The start-up and exit order of the framework's globals. Most globals here are constant data or
// constant-initialised (the codecs and code pages, the framework lock, the event processor), so
// they are usable before any step runs; the steps below do what needs running code.
#include "core/YGlobals.h"

#include <atomic>
#include <utility>

#include "core/YDateTime.h"
#include "core/YLock.h"
#include "core/YRandom.h"
#include "widgets/YXmlLoader.h"
#include "windowing/YControlInvalidator.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YFont.h"
#include "windowing/YFontEngine.h"
#include "xml/YPianoFrequency.h"

// Constant-initialised: usable before any start-up code has run. Defined here so that every
// program that draws from them also links the start-up steps that seed them.
constinit YRandom32 YRandomState;
constinit YRandom64 YRandomState64;

namespace {

// Defined here, so that every program that uses invalidators also links the step that makes the thread.
std::atomic<YControlInvalidatorThread*> globalInvalidatorThread{nullptr};

struct Registered
{
    const char* name;
    YGlobals::ExitStep step;
};

class Globals
{
public:
    Globals()
    {
        Step("framework lock");
        // Nothing to free: the lock is never destroyed, so the exit steps after this one may
        // still take it. Registered first, it is the last to go.
        YGlobals::RegisterExitStep("framework lock", [] {});

        Step("event processor");
        YGlobals::RegisterExitStep("event processor", [] { YGlobalEventProcessor().Clear(); });

        Step("piano key 60");
        YPianoKey60Frequency();

        Step("random state");
        YSeedRandomState(YTickCount());

        Step("random state 64");
        YSeedRandom(static_cast<int64_t>(YDateTime::Now().ToMicroseconds()));

        Step("system font list");
        // The fonts go before the library that holds their faces.
        YGlobals::RegisterExitStep("system font list", [] {
            YFont::ResetSystemFonts();
            YFontEngine::Release();
        });

        Step("control loader");
        YCreateControlLoader();
        YGlobals::RegisterExitStep("control loader", [] { YDeleteControlLoader(); });

        Step("invalidator thread");
        YCreateControlInvalidatorThread();
        YGlobals::RegisterExitStep("invalidator thread", [] { YDeleteControlInvalidatorThread(); });
    }

    ~Globals()
    {
        while (!m_exitSteps.empty()) {
            const Registered last = m_exitSteps.back();
            m_exitSteps.pop_back();
            if (m_observer != nullptr) {
                m_observer(last.name);
            }
            last.step();
        }
    }

    void Step(const char* name) { m_startup.push_back(name); }

    std::vector<const char*> m_startup;
    std::vector<Registered> m_exitSteps;
    void (*m_observer)(const char*) = nullptr;
};

// Built before every other global of the program and therefore destroyed after all of them.
__attribute__((init_priority(101))) Globals globals;

} // namespace

namespace YGlobals {

const std::vector<const char*>& StartupRecord() noexcept
{
    return globals.m_startup;
}

void RegisterExitStep(const char* name, ExitStep step)
{
    globals.m_exitSteps.push_back({name, step});
}

void SetExitObserver(void (*observer)(const char* name)) noexcept
{
    globals.m_observer = observer;
}

} // namespace YGlobals

YControlInvalidatorThread* YGetControlInvalidatorThread() noexcept
{
    return globalInvalidatorThread.load(std::memory_order_acquire);
}

void YCreateControlInvalidatorThread()
{
    if (YGetControlInvalidatorThread() == nullptr) {
        globalInvalidatorThread.store(new YControlInvalidatorThread, std::memory_order_release);
    }
}

void YDeleteControlInvalidatorThread() noexcept
{
    delete globalInvalidatorThread.exchange(nullptr, std::memory_order_acq_rel);
}
