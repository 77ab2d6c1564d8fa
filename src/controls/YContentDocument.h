// The rich-text document of a content, as content measures and draws it. Kept apart so that the
// content's code does not depend on the document's: a null document measures and draws nothing.
#pragma once

#include <cstdint>

#include "core/YString.h"
#include "windowing/YColor.h"
#include "windowing/YGeometry.h"

class YDrawer;
class YSTML;

namespace YContentDocument {

// A new document parsed from the markup; null while markup is kept as text only.
YSTML* Parse(const YString& markup, bool singleLine);
YSTML* Copy(const YSTML* document);
void Delete(YSTML* document) noexcept;
bool WrapsLines(YSTML* document);
int32_t GetMinimalWidth(YSTML* document, YDrawer& drawer, int32_t font);
int32_t GetMinimalHeight(YSTML* document, YDrawer& drawer, int32_t font);
int32_t GetWidthForHeight(YSTML* document, YDrawer& drawer, int32_t height, int32_t font);
int32_t GetHeightForWidth(YSTML* document, YDrawer& drawer, int32_t width, int32_t* naturalWidth,
                          int32_t font);
// Not inverted; a colour with alpha 0 lets the document take the style's text colour.
void Draw(YSTML* document, YDrawer& drawer, const YRect& rectangle, int32_t font, YColor color);

} // namespace YContentDocument
