// Checking an install definition before it is packed: what the installer would refuse, or
// would install in the wrong place, is refused here with the line and the element's name.
#pragma once

#include <string>

#include "core/YString.h"

class YXmlItem;

namespace ypack {

// The definition as loaded from the file at the path, with its stored files in the folder. Throws
// std::runtime_error with one line per problem ("FILE:LINE: <element>: text") when the document is
// not closed, has a second root, or an element misses a required attribute, is unknown where the
// installer reads a closed set, carries an unknown attribute or value there, names a folder macro
// that does not exist or a folder the installation refuses, or names a stored file that is not in
// the folder or a picture the wizard cannot read.
void CheckDefinition(YXmlItem& definition, const YString& path, const YString& folder);
// For a definition that could not be read (the reader's reason): throws std::runtime_error naming
// the line and the element where the document's form fails, or with the reason alone.
[[noreturn]] void RefuseUnreadableDefinition(const YString& path, const std::string& reason);

} // namespace ypack
