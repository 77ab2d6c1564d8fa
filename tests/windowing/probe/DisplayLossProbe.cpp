// A program on the X11 window system of the display that DISPLAY names, installing a file on a
// worker thread while its window waits for messages: the display-loss tests end the display under
// it. Arguments: the file it installs and the file it would install next. It says "shown" and
// "writing" on standard output, a line each, and completes the file once a line arrives on
// standard input.
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "installer/YInstallFileWriter.h"
#include "windowing/probe/ShownX11Window.h"

namespace {

void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void Install(const std::string& path, const std::string& first, const std::string& rest)
{
    YInstallFileWriter file(YString::FromUtf8(path), false);
    file.Write(first.data(), static_cast<int32_t>(first.size()));
    if (!rest.empty()) {
        Say("writing");
        std::string line;
        std::getline(std::cin, line);
        file.Write(rest.data(), static_cast<int32_t>(rest.size()));
    }
    file.Commit();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        return 2;
    }
    ShownX11Window shown{std::string()};
    Say("shown");
    std::thread worker([&] {
        Install(argv[1], std::string(4096, 'a'), std::string(4096, 'b'));
        Install(argv[2], "next", std::string());
    });
    shown.System().RunMessageLoop();
    worker.join();
    return 0;
}
