// The payload that an installer carries appended to its own program file. A 16-byte trailer
// at the very end says whether a payload is there ("YSFXYSFX") and how long it is.
#pragma once

#include <cstdint>
#include <memory>

#include "io/YSizeStream.h"
#include "io/YStdFileStream.h"

class YSfx : public YSizeStream
{
public:
    static constexpr int32_t TrailerSize = 16;
    static constexpr char Magic[9] = "YSFXYSFX";

    // Opens the program file and reads its trailer. With a payload the window shows it (seekable,
    // position 0); without one the window has no source and IsOpen is false.
    explicit YSfx(const YString& programPath);
    ~YSfx() override;

    // The program file without payload and trailer, opened a second time, for reading from start
    // to end (not seekable). Without a payload: the whole file.
    std::unique_ptr<YStream> OpenExecutablePart();

    const YString& GetProgramPath() const noexcept { return m_file.GetName(); }

private:
    YStdFileStream m_file;
};
