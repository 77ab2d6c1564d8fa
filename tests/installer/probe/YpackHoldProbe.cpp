// The packer held once its output (of "dat", the first of its two files) has taken its name, before
// anything else is done to it: its first argument is a descriptor
// it writes a byte to once held, the rest are the packer's. It goes on when an end (a signal) has
// begun, if that end waits for it; otherwise the end ends it where it stands. With "fail" for the
// descriptor, the checksum's temporary cannot be brought to disk instead; with "noexchange", the
// file system cannot exchange "setup.dat" with its replacement.
#include <cerrno>
#include <string>
#include <thread>
#include <unistd.h>

#include "core/YFileInProgress.h"
#include "io/YFile.h"

#define main YpackMain
#include "main.cpp"
#undef main

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    if (std::string(argv[1]) == "fail") {
        YFile::SetFaultHook([](YFile::FaultPoint point, const YString& path) {
            const bool checksum = path.ToStdUtf8().find("/setup.dat.md5.tmp-") != std::string::npos;
            return point == YFile::FaultPoint::Sync && checksum ? EIO : 0;
        });
        argv[1] = argv[0];
        return YpackMain(argc - 1, argv + 1);
    }
    if (std::string(argv[1]) == "noexchange") {
        YFile::SetFaultHook([](YFile::FaultPoint point, const YString& path) {
            const bool data = path.ToStdUtf8().find("/setup.dat.tmp-") != std::string::npos;
            return point == YFile::FaultPoint::Rename && data ? EINVAL : 0;
        });
        argv[1] = argv[0];
        return YpackMain(argc - 1, argv + 1);
    }
    int held = std::stoi(argv[1]);
    YFile::SetFaultHook([held](YFile::FaultPoint point, const YString& path) mutable {
        // Once "setup.dat" has taken its name, its folder is brought to disk; the checksum's rename
        // comes next. The temporaries were brought to disk before.
        if (point != YFile::FaultPoint::Sync || held < 0 ||
            path.ToStdUtf8().find(".tmp-") != std::string::npos)
            return 0;
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(held, &byte, 1);
        close(held);
        held = -1;
        while (!YFileInProgress::IsEnding())
            std::this_thread::yield();
        // An end that does not wait for this thread ends the process while it stands here.
        if (!YFileInProgress::IsHeldByThisThread()) {
            for (;;)
                pause();
        }
        return 0;
    });
    argv[1] = argv[0];
    return YpackMain(argc - 1, argv + 1);
}
