// Root of the framework's polymorphic objects: owners delete them through the virtual destructor.
#pragma once

class YObject
{
public:
    YObject() = default;
    YObject(const YObject&) = default;
    YObject& operator=(const YObject&) = default;
    virtual ~YObject() = default;
};
