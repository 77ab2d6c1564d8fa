// A stream whose bytes travel to and from its target as upper-case hexadecimal text,
// two characters per byte.
#pragma once

#include "io/YDispatchStream.h"

class YHexaStream : public YDispatchStream
{
public:
    explicit YHexaStream(YStream* target = nullptr) noexcept : YDispatchStream(target) {}
    ~YHexaStream() override;

    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    // Position and size in bytes; a seek takes the target's units (two per byte).
    int64_t GetPosition() override;
    void Truncate() override;
    int64_t GetSize() override;
};
