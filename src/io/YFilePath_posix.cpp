// The process's current folder, read and changed through the C library.
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "io/YFile.h"

YString YFile::GetCurrentDirectory()
{
    // getcwd with no buffer allocates one as long as the folder needs.
    char* raw = getcwd(nullptr, 0);
    if (raw == nullptr) {
        return YString();
    }
    const std::string text(raw);
    std::free(raw);
    // A folder outside the process's root has no absolute name; treat it as unknown.
    if (text.empty() || text[0] != '/') {
        return YString();
    }
    return NormalizeSeparators(YString::FromUtf8(text));
}

void YFile::SetCurrentDirectory(const YString& path)
{
    if (chdir(path.ToStdUtf8().c_str()) != 0) {
        // Ignored: callers that must know test the folder first.
    }
}
