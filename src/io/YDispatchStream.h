// A stream that passes its operations on to a target stream it does not own.
#pragma once

#include "io/YStream.h"

class YDispatchStream : public YStream
{
public:
    explicit YDispatchStream(YStream* target = nullptr) noexcept : m_target(target) {}
    ~YDispatchStream() override;

    YStream* GetTarget() const noexcept { return m_target; }
    void SetTarget(YStream* target) noexcept { m_target = target; }

    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    void Seek(int64_t offset, SeekOrigin origin) override;
    int64_t GetPosition() override;
    void Flush() override;
    bool IsEnd() override;
    void Truncate() override;
    int64_t GetSize() override;
    bool IsOpen() override { return m_target != nullptr; }

protected:
    // The target; without one the operation counts as unsupported.
    YStream& Target(const char* service) const;

private:
    YStream* m_target;
};
