// Writing containers (stored files, index, digest, tail) and opening a container for reading,
// whether it is a file of its own ("setup.dat") or the payload of a program.
#pragma once

#include <cstdint>
#include <memory>

#include "core/YString.h"
#include "io/YLargeResourceLibrary.h"
#include "io/YSfx.h"

class YStream;
class YXmlItem;

namespace ypack {

// Appends a container to the target: every stored file of the definition (bzip2, read from the
// source folder), then the definition with "filestart" and "filesize" filled in as the bzip2
// index, its MD5 and the tail with flags 7. Gives the container's length.
int64_t WriteContainer(YXmlItem& definition, const YString& sourceFolder, YStream& target);

// A container opened for reading: the payload of a program, else the whole file.
class OpenedContainer
{
public:
    // Throws std::runtime_error with a clear text when the file cannot be read or holds no
    // container.
    explicit OpenedContainer(const YString& path);

    YLargeResourceLibrary& GetLibrary() noexcept { return m_library; }
    bool IsPayload() const noexcept { return m_sfx != nullptr; }

private:
    std::unique_ptr<YSfx> m_sfx;
    YLargeResourceLibrary m_library;
};

} // namespace ypack
