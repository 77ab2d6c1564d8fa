// Rich-text documents of content: parsed from the content's markup, copied with the content, and
// measured and drawn through the document's own operations.
#include "controls/YContentDocument.h"

#include <memory>

#include "controls/YSTML.h"
#include "core/YException.h"

namespace YContentDocument {

// Makes, copies, measures, draws and frees rich-text documents through plain functions, so that
// callers handle only a pointer. Parse and Copy hand out a heap document that the caller owns and
// must pass to Delete once. The other functions forward to the document and answer a null pointer
// themselves: false, 0 or no drawing.
YSTML* Parse(const YString& markup, bool singleLine)
{
    auto document = std::make_unique<YSTML>();
    document->singleLine = singleLine;
    try {
        document->Parse(markup);
    } catch (const YException&) {
        // Malformed markup: the content keeps what was read before the fault.
    }
    // Reached after a YException too, so the result is not null. Any other exception leaves
    // earlier, and the unique_ptr then frees the document.
    return document.release();
}

YSTML* Copy(const YSTML* document)
{
    return document != nullptr ? new YSTML(*document) : nullptr;
}

void Delete(YSTML* document) noexcept
{
    delete document;
}

bool WrapsLines(YSTML* document)
{
    return document != nullptr && document->WrapsLines();
}

int32_t GetMinimalWidth(YSTML* document, YDrawer& drawer, int32_t font)
{
    return document != nullptr ? document->GetMinimalWidth(drawer, font) : 0;
}

int32_t GetMinimalHeight(YSTML* document, YDrawer& drawer, int32_t font)
{
    return document != nullptr ? document->GetMinimalHeight(drawer, font) : 0;
}

int32_t GetWidthForHeight(YSTML* document, YDrawer& drawer, int32_t height, int32_t font)
{
    return document != nullptr ? document->GetWidthForHeight(drawer, height, font) : 0;
}

int32_t GetHeightForWidth(YSTML* document, YDrawer& drawer, int32_t width, int32_t* naturalWidth,
                          int32_t font)
{
    if (document == nullptr) {
        // The out value is written for a null document as well, so a caller that passed a pointer
        // does not read an unset width.
        if (naturalWidth != nullptr) {
            *naturalWidth = 0;
        }
        return 0;
    }
    return document->GetHeightForWidth(drawer, width, naturalWidth, font);
}

void Draw(YSTML* document, YDrawer& drawer, const YRect& rectangle, int32_t font, YColor color)
{
    if (document != nullptr) {
        document->DrawInRectangle(drawer, rectangle.left, rectangle.top, rectangle.right, rectangle.bottom,
                                  font, color, false);
    }
}

} // namespace YContentDocument
