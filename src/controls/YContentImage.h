// Pictures made for a content: the content shows the bitmap and owns it, so that the bitmap lives
// as long as any copy of the content that shows it.
#pragma once

#include <memory>

class YBitmap;
class YContent;

// Makes the content's data unshared, lets go of a bitmap it owned before and shows this one.
void YSetOwnedImage(YContent& content, std::unique_ptr<YBitmap> bitmap);
