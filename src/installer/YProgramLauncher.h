// Starting the downloaded installer: an interface, so that tests record what would run, and
// the system's launcher that spawns the program directly (no shell, no search path).
#pragma once

#include <cstdint>

#include "core/YString.h"

class YProgramLauncher
{
public:
    virtual ~YProgramLauncher() = default;
    // Starts the program at the absolute path with no arguments, in the current folder, without
    // waiting for it. Failure throws YException DownloaderTexts::CouldNotExecute (code 0).
    virtual void Start(const YString& path) = 0;
};

class YSpawnLauncher : public YProgramLauncher
{
public:
    YSpawnLauncher() = default;
    YSpawnLauncher(const YSpawnLauncher&) = delete;
    YSpawnLauncher& operator=(const YSpawnLauncher&) = delete;

    void Start(const YString& path) override;
    // Waits for the program started last and gives its exit status, or -1 when none was started
    // or it did not end normally.
    int32_t WaitForLast();

private:
    int64_t m_lastProcess = -1;
};
