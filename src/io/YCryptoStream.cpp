// Anchors the cipher streams' common base.
#include "io/YCryptoStream.h"

YCryptoStream::~YCryptoStream() = default;
