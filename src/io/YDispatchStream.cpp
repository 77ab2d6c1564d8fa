// Forwarding of every data operation to the target stream.
#include "io/YDispatchStream.h"

#include "io/IoTexts.h"

// Passes each data operation on to the same method of the current target. Target looks the pointer
// up anew for each call, so SetTarget takes effect with the next operation, and the service name
// given to it serves only the error raised when there is no target.
YDispatchStream::~YDispatchStream() = default;

YStream& YDispatchStream::Target(const char* service) const
{
    // The dereference below relies on ThrowUnsupported not returning.
    if (m_target == nullptr)
        ThrowUnsupported(service);
    return *m_target;
}

void YDispatchStream::Write(const void* data, int32_t count)
{
    Target(IoTexts::ServiceWrite).Write(data, count);
}

int32_t YDispatchStream::Read(void* buffer, int32_t count)
{
    return Target(IoTexts::ServiceRead).Read(buffer, count);
}

void YDispatchStream::Seek(int64_t offset, SeekOrigin origin)
{
    Target(IoTexts::ServiceBackwardSeek).Seek(offset, origin);
}

int64_t YDispatchStream::GetPosition()
{
    return Target(IoTexts::ServiceGetPosition).GetPosition();
}

void YDispatchStream::Flush()
{
    Target(IoTexts::ServiceFlush).Flush();
}

bool YDispatchStream::IsEnd()
{
    return Target(IoTexts::ServiceIsEnd).IsEnd();
}

void YDispatchStream::Truncate()
{
    Target(IoTexts::ServiceTruncate).Truncate();
}

int64_t YDispatchStream::GetSize()
{
    return Target(IoTexts::ServiceGetSize).GetSize();
}
