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

    // Without a payload: the file is not the program image as built. Bytes after the image (a
    // payload whose trailer was cut off, or anything appended) or an image cut short mark a damaged
    // installer, not a plain program. A file that is no 64-bit ELF image is never judged damaged.
    bool IsDamaged() const noexcept { return m_damaged; }

private:
    YStdFileStream m_file;
    bool m_damaged = false;
};
