// The default style: the hand-written definition with every image it names drawn, packed into a
// style file, the built-in resource library holding it, the generated sources that carry the
// library, the alpha masks and the window icon into the program, and a contact sheet for review.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windowing/YBitmap.h"

namespace stylegen {

struct DefaultStyleOutput
{
    // "Default.yrf".
    std::vector<uint8_t> styleFile;
    // Root "solution" with the entry "ystyle", the style file compressed.
    std::vector<uint8_t> builtinLibrary;
    // src/io/YBuiltinResourceImage.cpp and src/windowing/YBuiltinArt.cpp.
    std::string builtinSource;
    std::string artSource;
    // Every image with its name.
    YBitmap contactSheet;
};

// The definition in the repository.
std::string DefaultDefinitionPath();

// Reads the definition and makes every output; throws when it names an image that has no art.
void MakeDefaultStyle(const std::string& definitionPath, DefaultStyleOutput& output);

// Writes the outputs into a folder under their file names ("Default.yrf", "YBuiltinResourceImage.cpp",
// "YBuiltinArt.cpp", "contactsheet.png").
void WriteDefaultStyle(const DefaultStyleOutput& output, const std::string& folder);

} // namespace stylegen
