/*
 * Stores a number in a control's tag table by wrapping it in a private object type, which reading
 * recognises with dynamic_cast.
 */
#include "controls/YItemTag.h"

#include <memory>

namespace {

// "ITEM"
constexpr uint32_t ItemTag = 0x4D455449u;

class ItemNumber : public YObject
{
public:
    explicit ItemNumber(int32_t number) : value(number) {}
    int32_t value;
};

} // namespace

void YSetItemTag(YControl& control, int32_t value)
{
    control.tags.Remove(ItemTag);
    auto number = std::make_unique<ItemNumber>(value);
    control.tags.Set(ItemTag, YOwnedRef::KindOwned, number.get());
    // The table owns the object once Set returns, so the unique_ptr gives it up here.
    number.release();
}

int32_t YGetItemTag(const YControl& control, int32_t fallback)
{
    const auto* number = dynamic_cast<const ItemNumber*>(control.tags.Get(ItemTag));
    return number != nullptr ? number->value : fallback;
}
