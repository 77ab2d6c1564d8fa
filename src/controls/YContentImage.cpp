// A bitmap handed to a content to show and to keep.
#include "controls/YContentImage.h"

#include "controls/YContent.h"
#include "windowing/YBitmap.h"

void YSetOwnedImage(YContent& content, std::unique_ptr<YBitmap> bitmap)
{
    YContentData& data = content.Edit();
    YBitmap* image = bitmap.release();
    data.SetAttachment(image, YContentData::AttachmentOwned);
    data.SetImage(image);
}
