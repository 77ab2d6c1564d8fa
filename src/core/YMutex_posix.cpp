// YMutex over a robust recursive pthread mutex: an owner that ends while holding it leaves it
// "owner dead", which the next locker repairs and counts as acquired.
#include "core/YMutex.h"

#include <cerrno>
#include <ctime>
#include <new>
#include <pthread.h>

struct YMutex::Handle
{
    pthread_mutex_t mutex;
};

YMutex::YMutex() : m_handle(new (std::nothrow) Handle)
{
    if (m_handle == nullptr) {
        return;
    }
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    if (pthread_mutex_init(&m_handle->mutex, &attributes) != 0) {
        delete m_handle;
        m_handle = nullptr;
    }
    pthread_mutexattr_destroy(&attributes);
}

YMutex::~YMutex()
{
    if (m_handle != nullptr) {
        pthread_mutex_destroy(&m_handle->mutex);
        delete m_handle;
        m_handle = nullptr;
    }
}

namespace {

timespec DeadlineAfter(int32_t milliseconds)
{
    // pthread_mutex_timedlock measures against the real-time clock.
    timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

} // namespace

int32_t YMutex::Lock(int32_t timeout)
{
    if (m_handle == nullptr) {
        return 0;
    }
    int result;
    if (timeout < 0) {
        result = pthread_mutex_lock(&m_handle->mutex);
    } else if (timeout == 0) {
        result = pthread_mutex_trylock(&m_handle->mutex);
    } else {
        const timespec deadline = DeadlineAfter(timeout);
        result = pthread_mutex_timedlock(&m_handle->mutex, &deadline);
    }
    if (result == EOWNERDEAD) {
        // The previous owner ended without releasing: the mutex is ours, as an abandoned one is.
        pthread_mutex_consistent(&m_handle->mutex);
        return 0;
    }
    return result == 0 ? 0 : 1;
}

void YMutex::Unlock()
{
    if (m_handle != nullptr) {
        pthread_mutex_unlock(&m_handle->mutex);
    }
}
