// One XML attribute: a name and its value.
#pragma once

#include "core/YString.h"

struct YAttribute
{
    YString name;
    YString value;

    // The sort key of attribute lists.
    const YString& GetName() const noexcept { return name; }
};
