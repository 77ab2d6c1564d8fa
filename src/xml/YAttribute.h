// One XML attribute: a name and its value.
#pragma once

#include <cstddef>

#include "core/YString.h"
#include "xml/YXmlArena.h"

struct YAttribute
{
    YString name;
    YString value;

    // The sort key of attribute lists.
    const YString& GetName() const noexcept { return name; }

    // The records of a loaded document live in its arena (new (arena) YAttribute{...}).
    static void* operator new(size_t size) { return YXmlRecord::Allocate(size); }
    static void* operator new(size_t size, YXmlArena& arena) { return YXmlRecord::Allocate(size, arena); }
    static void operator delete(void* record) noexcept { YXmlRecord::Free(record); }
    static void operator delete(void* record, YXmlArena&) noexcept { YXmlRecord::Free(record); }
};
