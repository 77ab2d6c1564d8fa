// What the fuzz targets over XML do first: read the input as a document, at most 1 MiB.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/YException.h"
#include "io/YMemoryStream.h"
#include "xml/YXmlItem.h"

// False when the input is too large or not a document; a clear error is the expected answer.
inline bool LoadFuzzXml(const uint8_t* data, size_t size, YXmlItem& item)
{
    if (size > 1 << 20)
        return false;
    YMemoryStream source;
    source.Write(data, static_cast<int32_t>(size));
    source.Seek(0, YStream::FromStart);
    try {
        return item.LoadFromStream(source);
    } catch (const YException&) {
        return false;
    }
}
