// Style files for the style tests, made by the style generator: the bytes of a generated style,
// written to a folder or loaded into a textured style.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StyleGen.h"
#include "io/YMemoryStream.h"
#include "io/YResourceLibrary.h"
#include "styles/YTexturedStyle.h"

namespace styletest {

// The small generated style, made once per process.
inline const std::vector<uint8_t>& SmallStyleBytes()
{
    static const std::vector<uint8_t> bytes = stylegen::MakeStyleFile();
    return bytes;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void LoadBytes(YBaseStyle& style, const std::vector<uint8_t>& bytes)
{
    YMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.Seek(0, YStream::FromStart);
    style.LoadResourceFile(stream);
}

// The style's definition as it was loaded.
inline YXmlItem& Definition(YBaseStyle& style)
{
    return style.RequireResources().GetIndexRoot();
}

// The element at a path of names below the root ("panel/normalcaption"); a missing one throws.
inline YXmlItem& Item(YXmlItem& root, const std::string& path)
{
    YXmlItem* item = &root;
    std::string rest = path;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        item = item->GetRequiredSubItem(YString::FromUtf8(rest.substr(0, slash)));
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
    }
    return *item;
}

} // namespace styletest
