// Checking an install definition before it is packed: what the installer would refuse, or
// would install in the wrong place, is refused here with the line and the element's name.
#pragma once

#include "core/YString.h"

class YXmlItem;

namespace ypack {

// The definition as loaded from the file at the path. Throws std::runtime_error with one line per
// problem ("FILE:LINE: <element>: text") when the document is not closed, has a second root, or
// an element misses a required attribute, is unknown where the installer reads a closed set,
// carries an unknown attribute there, or names a folder macro that does not exist.
void CheckDefinition(const YXmlItem& definition, const YString& path);

} // namespace ypack
