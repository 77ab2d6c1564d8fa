// Worker threads: the gate, the stop protocol, the start routine and its catch rules.
#include "core/YThread.h"

#include <chrono>
#include <system_error>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "core/YTranslate.h"

YThread::YThread()
{
    YLockGuard guard(m_threadLock, -1);
    m_stopRequested = false;
}

YThread::~YThread()
{
    YLockGuard guard(m_handleMutex, -1);
    if (!HasSystemThread()) {
        return;
    }
    {
        YLockGuard stopGuard(m_threadLock, -1);
        m_stopRequested = true;
    }
    m_wakeUp.Unlock();
    // A thread that was created but never started would wait at its gate for ever: let it through;
    // it sees the stop flag and ends without running.
    OpenGate();
    Wait(-1);
}

int32_t YThread::Run()
{
    return 0;
}

void YThread::OnFinished() {}

void YThread::CreateSystemThread()
{
    YLockGuard guard(m_handleMutex, -1);
    {
        std::lock_guard<std::mutex> state(m_stateMutex);
        if (m_hasSystemThread) {
            return;
        }
        m_gateOpen = false;
        m_ended = false;
        m_nativeId = 0;
        m_systemExitCode = 0;
    }
    std::thread system;
    try {
        system = std::thread(&YThread::ThreadProc, this);
    } catch (const std::system_error&) {
        throw YException(YString(), YTranslate(YString(CoreTexts::CouldNotCreateSystemThread), YString()), 0);
    }
    std::lock_guard<std::mutex> state(m_stateMutex);
    m_system = std::move(system);
    m_hasSystemThread = true;
}

void YThread::OpenGate()
{
    std::lock_guard<std::mutex> state(m_stateMutex);
    m_gateOpen = true;
    m_stateChanged.notify_all();
}

void YThread::Start()
{
    YLockGuard guard(m_handleMutex, -1);
    {
        YLockGuard stopGuard(m_threadLock, -1);
        m_stopRequested = false;
    }
    CreateSystemThread();
    OpenGate();
}

void YThread::SetPriority(Priority priority)
{
    if (static_cast<int32_t>(priority) < static_cast<int32_t>(Priority::Idle) ||
        static_cast<int32_t>(priority) > static_cast<int32_t>(Priority::Critical)) {
        throw YException(YString(), YTranslate(YString(CoreTexts::CouldNotSetThreadPriority), YString()), 0);
    }
    CreateSystemThread();
    std::unique_lock<std::mutex> state(m_stateMutex);
    m_stateChanged.wait(state, [this] { return m_nativeId != 0; });
    // Holding the state lock keeps a thread that has not ended alive, so its id names no other thread.
    if (!m_ended) {
        LowerNativePriority(m_nativeId, priority);
    }
}

void YThread::RequestStop()
{
    {
        YLockGuard guard(m_threadLock, -1);
        m_stopRequested = true;
    }
    m_wakeUp.Unlock();
}

bool YThread::IsStopRequested()
{
    YLockGuard guard(m_threadLock, -1);
    return m_stopRequested;
}

bool YThread::Wait(int32_t timeout)
{
    {
        std::unique_lock<std::mutex> state(m_stateMutex);
        if (!m_hasSystemThread) {
            return true;
        }
        const auto ended = [this] { return m_ended; };
        if (timeout < 0) {
            m_stateChanged.wait(state, ended);
        } else if (!m_stateChanged.wait_for(state, std::chrono::milliseconds(timeout), ended)) {
            return false;
        }
    }
    ResetHandle();
    return true;
}

void YThread::ResetHandle()
{
    std::thread system;
    {
        std::lock_guard<std::mutex> state(m_stateMutex);
        system = std::move(m_system);
        const bool ended = m_ended;
        m_hasSystemThread = false;
        m_ended = false;
        m_nativeId = 0;
        if (system.joinable() && !ended) {
            system.detach(); // forgotten while it runs: it goes on by itself
        }
    }
    if (system.joinable()) {
        system.join();
    }
    m_exitCode.store(-2, std::memory_order_release);
    YLockGuard guard(m_threadLock, -1);
    m_stopRequested = false;
}

bool YThread::HasSystemThread()
{
    std::lock_guard<std::mutex> state(m_stateMutex);
    return m_hasSystemThread;
}

int32_t YThread::GetSystemExitCode()
{
    std::lock_guard<std::mutex> state(m_stateMutex);
    return m_systemExitCode;
}

void YThread::ThreadProc(YThread* thread)
{
    {
        std::unique_lock<std::mutex> state(thread->m_stateMutex);
        thread->m_nativeId = CurrentNativeId();
        thread->m_stateChanged.notify_all();
        thread->m_stateChanged.wait(state, [thread] { return thread->m_gateOpen; });
    }
    bool deleted = false;
    const int32_t exitCode = thread->RunSteps(deleted);
    // A thread that deleted itself may not be touched again.
    if (!deleted) {
        thread->EndSystemThread(exitCode);
    }
}

int32_t YThread::RunSteps(bool& deleted)
{
    try {
        bool stop;
        {
            YLockGuard guard(m_threadLock, -1);
            stop = m_stopRequested;
        }
        if (stop) {
            return 0;
        }
        int32_t result = -1;
        try {
            result = Run();
            m_exitCode.store(result, std::memory_order_release);
        } catch (const YException&) {
            // The work failed as it reports failures: the exit code keeps its earlier value.
        } catch (...) {
            // Any other failure is reported; the thread still finishes and tells its owner, who would
            // otherwise wait for the finish event for ever.
            YReportUnexpectedException(YString(CoreTexts::ThreadProcPlace));
        }
        OnFinished();
        if (m_eventProcessor != nullptr) {
            YOnThreadNotifyParams params;
            params.sender = this;
            m_finishEvent.Post(m_eventProcessor, params);
            m_eventProcessor->OnEventPosted();
        }
        if (m_deleteWhenDone) {
            {
                std::lock_guard<std::mutex> state(m_stateMutex);
                m_system.detach();
                m_hasSystemThread = false;
            }
            deleted = true;
            delete this;
            return result;
        }
        return result;
    } catch (const YException&) {
        return -1;
    } catch (...) {
        YReportUnexpectedException(YString(CoreTexts::ThreadProcPlace));
        return -1;
    }
}

void YThread::EndSystemThread(int32_t exitCode)
{
    // The last touch of the object: once m_ended is seen, the owner may destroy it.
    std::lock_guard<std::mutex> state(m_stateMutex);
    m_systemExitCode = exitCode;
    m_ended = true;
    m_stateChanged.notify_all();
}

void YSleep(int32_t milliseconds)
{
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}
