// An 8-bit coverage image (0 nothing, 255 full) stored in sectors of 16 x 16 pixels that are
// either uniform or hold their 256 bytes, with the alpha-mask file reader and the row runs of
// nonzero coverage that blits follow.
#pragma once

#include <cstdint>
#include <memory>

#include "core/YList.h"
#include "windowing/YBaseBitmap.h"
#include "windowing/YColor.h"

class YBitmap;
class YRegion;
class YStream;

// One sector: while data is null every pixel has the value uniform; otherwise the 256 bytes are
// its 16 rows of 16 pixels, row by row.
struct YAlphaMaskSector
{
    uint8_t uniform = 0;
    std::unique_ptr<uint8_t[]> data;
};

// A horizontal run of nonzero coverage in one row; both columns are included.
struct YCoverageRun
{
    int32_t row = 0;
    int32_t first = 0;
    int32_t last = 0;

    bool operator==(const YCoverageRun& other) const noexcept = default;
};

class YAlphaMask : public YBaseBitmap
{
public:
    static constexpr int32_t SectorSize = 16;
    static constexpr int32_t SectorBytes = SectorSize * SectorSize;
    // Requests of this many sectors or more are refused as out of memory.
    static constexpr int64_t MaxSectors = int64_t{1} << 29;
    // The last four bytes of a mask file, "MASK".
    static constexpr uint32_t FileTerminator = 0x4B53414D;

    YAlphaMask() noexcept = default;
    ~YAlphaMask() override;

    // Frees every sector and the runs; the mask becomes 0 x 0 with the clip {0, 0, -1, -1}.
    void Clear() noexcept;
    // Clears, then makes every pixel 0 in uniform sectors without data. Negative sizes are refused
    // and leave the mask as it was.
    void SetSize(int32_t width, int32_t height);

    // Reads a mask file from the stream's position and makes it the content. A file whose size
    // is negative or beyond the image cap is refused before anything is allocated.
    void Load(YStream& stream);
    // Load over the caller's bytes, read in place without copying them.
    void LoadFromMemory(const void* data, int32_t size);

    // Pixel (x, y) inside the mask; nothing is checked.
    uint8_t GetCoverage(int32_t x, int32_t y) const noexcept
    {
        const YAlphaMaskSector& sector = m_sectors[SectorIndex(x, y)];
        return sector.data != nullptr ? sector.data[((y & 15) << 4) | (x & 15)] : sector.uniform;
    }
    // A uniform sector gets its bytes only when the value differs from its uniform one; a sector
    // never returns from data to uniform. (x, y) must lie inside the mask.
    void SetCoverage(int32_t x, int32_t y, uint8_t value);

    int32_t GetSectorColumns() const noexcept { return m_sectorColumns; }
    int32_t GetSectorRows() const noexcept { return m_sectorRows; }
    // Row by row, sector column 0 first; null for an empty mask.
    const YAlphaMaskSector* GetSectors() const noexcept { return m_sectors.get(); }

    // Conversions and runs.
    // A bitmap of the mask's size in the colour, whose alpha is coverage * (alpha + 1) >> 8.
    void ToBitmap(YBitmap& bitmap, YColor color) const;
    // Records the runs of nonzero coverage, by row and from left to right.
    void BuildRuns();
    // Null until BuildRuns ran; runs do not follow later changes.
    const YList<YCoverageRun>* GetRuns() const noexcept { return m_runs.get(); }
    // The window shape: {0, 0, width, height} inclusive less every mask pixel whose coverage is
    // below the threshold.
    YRegion ToRegion(uint8_t threshold) const;

private:
    int64_t SectorIndex(int32_t x, int32_t y) const noexcept
    {
        return static_cast<int64_t>(y >> 4) * m_sectorColumns + (x >> 4);
    }

    std::unique_ptr<YAlphaMaskSector[]> m_sectors;
    // Wider than the file's 16-bit fields, so that wide masks cannot wrap them.
    int32_t m_sectorColumns = 0;
    int32_t m_sectorRows = 0;
    std::unique_ptr<YList<YCoverageRun>> m_runs;
};
