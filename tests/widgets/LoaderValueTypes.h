// The value type names of the control loader, in the order it registers them, with the class each
// name makes.
#pragma once

#include <iterator>
#include <typeinfo>

#include "core/YEnumNames.h"
#include "xml/YValueEnum.h"
#include "xml/YValueNumber.h"
#include "xml/YValueUnits.h"

namespace loadertest {

// Pairs a type name with the run-time identity of the class it makes, so a created value can be
// checked with typeid against its row. The rows are constant data, and their position counts too,
// as it stands for the order of registration. Two names may share a class, as "int" and "int32"
// do, so a class does not lead back to a single name.
struct ValueType
{
    const char* name;
    // A reference, because type_info cannot be copied; the object it names lives until the program
    // ends.
    const std::type_info& type;
};

inline const ValueType ValueTypes[] = {
    {"int", typeid(YValueInt32)},
    {"int32", typeid(YValueInt32)},
    {"int64", typeid(YValueInt64)},
    {"int16", typeid(YValueInt16)},
    {"float", typeid(YValueFloat)},
    {"double", typeid(YValueDouble)},
    {"stepdouble", typeid(YValueStepDouble)},
    {"percents", typeid(YValuePercents)},
    {"signalgeneratorshape", typeid(YValueSignalGeneratorShape)},
    {"frequency", typeid(YValueFrequency)},
    {"frequencylog", typeid(YValueFrequencyLog)},
    {"frequencylinear", typeid(YValueFrequencyLinear)},
    {"volume", typeid(YValueVolume)},
    {"panorama", typeid(YValuePan)},
    {"pitch", typeid(YValuePitch)},
    {"timems", typeid(YValueTimeMS)},
    {"stdicon", typeid(YValueEnum<YStdIcon>)},
    {"stdbitmap", typeid(YValueEnum<YStdBitmap>)},
    {"stdcursor", typeid(YValueEnum<YStdCursor>)},
    {"stdfont", typeid(YValueEnum<YStdFont>)},
    {"stdcolor", typeid(YValueEnum<YStdColor>)},
    {"horizontalobjectlayout", typeid(YValueEnum<YHorizontalObjectLayout>)},
    {"verticalobjectlayout", typeid(YValueEnum<YVerticalObjectLayout>)},
    {"language", typeid(YValueEnum<YLocale::Language>)},
    {"country", typeid(YValueEnum<YLocale::Country>)},
    {"threadpriority", typeid(YValueEnum<YThreadPriority>)},
    {"controltype", typeid(YValueEnum<YControlType>)},
    {"captiontype", typeid(YValueEnum<YCaptionType>)},
    {"modalvalue", typeid(YValueEnum<YModalValue>)},
    {"checkboxstate", typeid(YValueEnum<YCheckBoxState>)},
};
// The array takes its length from its rows, so adding or dropping one stops the build until this
// number follows.
static_assert(std::size(ValueTypes) == 30);

} // namespace loadertest
