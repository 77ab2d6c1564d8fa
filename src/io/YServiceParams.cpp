// The parameter record of service calls.
#include "io/YServiceParams.h"

#include "core/YObject.h"

// Fills four tagged slots through Set; the kind stored beside each value decides whether the
// destructor or a later Set deletes it as a YObject.
YServiceParams::YServiceParams(int32_t kind1, intptr_t value1, int32_t kind2, intptr_t value2, int32_t kind3,
                               intptr_t value3, int32_t kind4, intptr_t value4)
{
    Set(0, kind1, value1);
    Set(1, kind2, value2);
    Set(2, kind3, value3);
    Set(3, kind4, value4);
}

YServiceParams::~YServiceParams()
{
    for (int i = ValueCount - 1; i >= 0; --i) {
        if (values[i].kind == YServiceValue::Owned && values[i].value != 0) {
            delete reinterpret_cast<YObject*>(values[i].value);
        }
    }
}

void YServiceParams::Set(int index, int32_t kind, intptr_t value)
{
    YServiceValue& slot = values[index];
    if (slot.kind == YServiceValue::Owned && slot.value != 0) {
        // The held object is deleted before the new value is stored, so the new value must not be
        // the same owned pointer.
        delete reinterpret_cast<YObject*>(slot.value);
    }
    slot.kind = kind;
    slot.value = value;
}

YString YServiceParams::GetFirstText() const
{
    const char* text = reinterpret_cast<const char*>(values[0].value);
    return text != nullptr ? YString::FromAnsi(text) : YString();
}
