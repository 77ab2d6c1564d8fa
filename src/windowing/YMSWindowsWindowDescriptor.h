// The native side of one top-level window, kept in the window control's tag table.
#pragma once

#include <cstdint>

#include "core/YObject.h"
#include "windowing/YMessage.h"

class YMSWindowsWindowDescriptor : public YObject
{
public:
    static constexpr uint32_t Tag = 0x44573357;

    YWindowHandle handle = 0;
};
