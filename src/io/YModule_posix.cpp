// The running program's file, as the system reports it.
#include <unistd.h>

#include <string>

#include "io/YModule.h"

YString YGetProgramFilePath()
{
    std::string buffer(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return YString();
    buffer.resize(static_cast<size_t>(length));
    return YString::FromUtf8(buffer);
}
