// The failure of a tag table without a free entry.
#include "windowing/YTagTable.h"

#include "core/YException.h"
#include "core/YTranslate.h"
#include "windowing/WindowingTexts.h"

void YThrowTagTableFull()
{
    throw YException(YString::Empty, YTranslate(YString(WindowingTexts::TagTableFull), YString::Empty), 0);
}
