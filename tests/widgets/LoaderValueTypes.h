// The value type names of the control loader, in the order it registers them.
#pragma once

#include <iterator>

namespace loadertest {

inline constexpr const char* ValueTypeNames[] = {
    "int",
    "int32",
    "int64",
    "int16",
    "float",
    "double",
    "stepdouble",
    "percents",
    "signalgeneratorshape",
    "frequency",
    "frequencylog",
    "frequencylinear",
    "volume",
    "panorama",
    "pitch",
    "timems",
    "stdicon",
    "stdbitmap",
    "stdcursor",
    "stdfont",
    "stdcolor",
    "horizontalobjectlayout",
    "verticalobjectlayout",
    "language",
    "country",
    "threadpriority",
    "controltype",
    "captiontype",
    "modalvalue",
    "checkboxstate",
};
static_assert(std::size(ValueTypeNames) == 30);

} // namespace loadertest
