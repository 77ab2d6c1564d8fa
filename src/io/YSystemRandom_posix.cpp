// The system's random source: getrandom, with /dev/urandom where the call is missing.
#include "io/YSystemRandom.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include "core/YException.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"

namespace {

// Fills a buffer in full or throws, so a caller never goes on with a partly filled one. The main
// loop asks getrandom until the count is reached; where the kernel lacks the call, the device file
// supplies the bytes still missing.
[[noreturn]] void ThrowRandomFailed()
{
    throw YException(YString::Empty, YTranslate(YString(IoTexts::SystemRandomFailed), YString::Empty), 0);
}

bool FillFromDevice(uint8_t* bytes, size_t count)
{
    const int file = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    size_t done = 0;
    while (done < count) {
        const ssize_t got = read(file, bytes + done, count - done);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means end of file, where another read would loop for ever; the short count then
        // makes the result false.
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    close(file);
    return done == count;
}

} // namespace

void YSystemRandomFill(void* buffer, size_t count)
{
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t got = getrandom(bytes + done, count - done, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == ENOSYS) {
            // Bytes already delivered are kept: with 10 of 32 done, the device is asked for 22.
            if (!FillFromDevice(bytes + done, count - done))
                ThrowRandomFailed();
            return;
        }
        if (got <= 0)
            ThrowRandomFailed();
        done += static_cast<size_t>(got);
    }
}
