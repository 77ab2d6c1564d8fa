// Rich-text documents of content. Markup is kept as text until the markup document is built here;
// until then no document exists, so these measure and draw nothing.
#include "controls/YContentDocument.h"

namespace YContentDocument {

YSTML* Parse(const YString&, bool)
{
    return nullptr;
}

YSTML* Copy(const YSTML*)
{
    return nullptr;
}

void Delete(YSTML*) noexcept {}

bool WrapsLines(YSTML*)
{
    return false;
}

int32_t GetMinimalWidth(YSTML*, YDrawer&, int32_t)
{
    return 0;
}

int32_t GetMinimalHeight(YSTML*, YDrawer&, int32_t)
{
    return 0;
}

int32_t GetWidthForHeight(YSTML*, YDrawer&, int32_t, int32_t)
{
    return 0;
}

int32_t GetHeightForWidth(YSTML*, YDrawer&, int32_t, int32_t*, int32_t)
{
    return 0;
}

void Draw(YSTML*, YDrawer&, const YRect&, int32_t, YColor) {}

} // namespace YContentDocument
