// The shared failure of the image and alpha-mask file readers.
#include "windowing/YImageFileError.h"

#include "core/YException.h"
#include "core/YTranslate.h"
#include "windowing/WindowingTexts.h"

void YThrowInvalidFileContents(const char* detail)
{
    const YString message =
        YString::Concat(YTranslate(YString(WindowingTexts::InvalidFileContents), YString::Empty),
                        YTranslate(YString(detail), YString::Empty));
    throw YException(YString::Empty, message, 256);
}
