/*
 * Carries repaint requests from other threads to the GUI thread. AddRectangle grows one rectangle
 * per control under m_lock; the thread's Run calls Process on each listed invalidator, which posts
 * an event while that rectangle is not empty; OnInvalidateHandler then empties it and hands the
 * area to the control. Process and the handler let go of m_lock before they post or invalidate. A
 * pass holds m_listLock from start to end, which is what lets Unregister guarantee that no Process
 * call is still running.
 */
#include "windowing/YControlInvalidator.h"

#include <algorithm>

#include "controls/YControl.h"
#include "core/CoreTexts.h"
#include "core/YException.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YWindows.h"

void YStopGuiThread(YThread& thread, const char* place, int32_t bound) noexcept
{
    try {
        thread.RequestStop();
        if (!thread.Wait(bound)) {
            YReportUnexpectedException(YString(place));
        }
    } catch (const YException&) {
        // Nothing of the stop is left to do.
    } catch (...) {
        YReportUnexpectedException(YString(place));
    }
}

// The invalidator.

YControlInvalidator::YControlInvalidator(YControl* control) : m_control(control)
{
    try {
        // The handler is connected before registration, because the thread may call Process as
        // soon as the object is in the list.
        m_event.Connect(this, &YControlInvalidator::OnInvalidateHandler);
        if (YControlInvalidatorThread* thread = YGetControlInvalidatorThread()) {
            thread->Register(this);
        }
    } catch (const YException&) {
    } catch (...) {
        YReportUnexpectedException("YControlInvalidator::YControlInvalidator");
    }
}

YControlInvalidator::~YControlInvalidator()
{
    try {
        // Unregister needs m_listLock, so this waits for a running pass to finish. Without that
        // wait the pass could call Process on a destroyed object.
        if (YControlInvalidatorThread* thread = YGetControlInvalidatorThread()) {
            thread->Unregister(this);
        }
    } catch (const YException&) {
    } catch (...) {
        YReportUnexpectedException("YControlInvalidator::~YControlInvalidator");
    }
}

void YControlInvalidator::AddRectangle(const YRect& rectangle)
{
    if (rectangle.IsEmpty()) {
        return;
    }
    YLockGuard hold(m_lock, -1);
    // The first rectangle is copied, not united: the empty value {0, 0, -1, -1} would drag left
    // and top to 0, turning {20, 5, 29, 14} into {0, 0, 29, 14}.
    if (m_rectangle.IsEmpty()) {
        m_rectangle = rectangle;
        return;
    }
    m_rectangle =
        YRect{std::min(m_rectangle.left, rectangle.left), std::min(m_rectangle.top, rectangle.top),
              std::max(m_rectangle.right, rectangle.right), std::max(m_rectangle.bottom, rectangle.bottom)};
}

YRect YControlInvalidator::GetRectangle()
{
    YLockGuard hold(m_lock, -1);
    return m_rectangle;
}

void YControlInvalidator::Process()
{
    try {
        // Read alone: the post below takes the framework lock, which is never held with this one.
        if (GetRectangle().IsEmpty()) {
            return;
        }
        // The rectangle stays in place until the handler takes it, so a later pass may post again.
        // A record that finds it already taken does nothing.
        m_event.Post(&YGlobalEventProcessor(), YOnNotifyParams{});
        if (YWindows* windows = YGetWindows()) {
            windows->ForceExecuteEvents();
        }
    } catch (const YException&) {
    } catch (...) {
        YReportUnexpectedException("YControlInvalidator::Process");
    }
}

void YControlInvalidator::OnInvalidateHandler(YOnNotifyParams&)
{
    try {
        YControl* control = GetControl();
        // Returning before the rectangle is taken keeps what was collected until a control is set.
        if (control == nullptr) {
            return;
        }
        YRect taken;
        {
            // Copy and reset share one hold of the lock, so a rectangle added meanwhile lands
            // either in this repaint or in the next, and is never lost between the two.
            YLockGuard hold(m_lock, -1);
            taken = m_rectangle;
            m_rectangle = YRect{};
        }
        // Released before the control tree takes its own lock.
        if (!taken.IsEmpty()) {
            control->InvalidateRectangle(taken);
        }
    } catch (const YException&) {
    } catch (...) {
        YReportUnexpectedException("YControlInvalidator::OnInvalidateHandler");
    }
}

// The thread.

YControlInvalidatorThread::~YControlInvalidatorThread()
{
    // The body uses the list, so the system thread ends before the members go.
    YStopGuiThread(*this, "Destroying invalidator thread");
}

void YControlInvalidatorThread::Register(YControlInvalidator* invalidator)
{
    YLockGuard hold(m_listLock, -1);
    m_invalidators.push_back(invalidator);
}

void YControlInvalidatorThread::Unregister(YControlInvalidator* invalidator)
{
    YLockGuard hold(m_listLock, -1);
    const auto found = std::find(m_invalidators.begin(), m_invalidators.end(), invalidator);
    if (found == m_invalidators.end()) {
        throw YException(YString::Empty, YString(CoreTexts::IndexOutOfRange), 0);
    }
    m_invalidators.erase(found);
}

bool YControlInvalidatorThread::IsRegistered(YControlInvalidator* invalidator)
{
    YLockGuard hold(m_listLock, -1);
    return std::find(m_invalidators.begin(), m_invalidators.end(), invalidator) != m_invalidators.end();
}

int32_t YControlInvalidatorThread::Run()
{
    try {
        for (;;) {
            if (IsStopRequested()) {
                return 0;
            }
            {
                // The list lock covers the pass but not the wait below, so invalidators can
                // register and unregister between passes. Process catches its own exceptions, so
                // one failing invalidator does not keep the rest from their turn.
                YLockGuard hold(m_listLock, -1);
                for (YControlInvalidator* invalidator : m_invalidators) {
                    invalidator->Process();
                }
            }
            m_passes.fetch_add(1, std::memory_order_acq_rel);
            WaitForWakeUp(Period);
        }
    } catch (const YException&) {
        return 0;
    } catch (...) {
        YReportUnexpectedException("YControlInvalidatorThread::Thread");
        return 0;
    }
}
