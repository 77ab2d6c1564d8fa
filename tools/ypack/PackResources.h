// Resource files: built from an index document and a folder, listed and extracted.
#pragma once

#include "core/YString.h"

namespace ypack {

// Every "resource..." element below the index's "resources" names its file by "src", else by
// "id", relative to the folder; "compressed" stores it as zlib. "offset" and "size" are filled
// in. A zlib index through YResourceLibrary::Save, or a plain one on request.
void BuildResourceFile(const YString& indexPath, const YString& folder, const YString& output,
                       bool plainIndex);
void ListResourceFile(const YString& path);
void ExtractResourceFile(const YString& path, const YString& outputFolder);

} // namespace ypack
