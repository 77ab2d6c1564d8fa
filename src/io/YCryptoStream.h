// A buffering stream with a key: the common face of the cipher streams.
#pragma once

#include <cstdint>

#include "io/YBufferingStream.h"

class YCryptoStream : public YBufferingStream
{
public:
    YCryptoStream(YStream* target, uint8_t flag) : YBufferingStream(target, flag) {}
    ~YCryptoStream() override;

    virtual void SetKeyLength(int32_t bits) = 0;
    virtual void GenerateKey(bool flag) = 0;
    virtual void SaveKey(YStream& target, bool flag) = 0;
    virtual void LoadKey(YStream& source, bool flag) = 0;
    virtual void SetKeyText(const YString& text) = 0;
};
