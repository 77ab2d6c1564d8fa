// samplegen: lays out the sample product's files for the packer. The texts and the program come
// from the assets folder as they are; the wizard's two images and the sound banks are drawn here,
// so that nothing binary is kept in the repository.
//   samplegen ASSETS OUTDIR [BANKBYTES]
// BANKBYTES (default 65536) sizes each of the eight banks; the install benchmark asks for large ones.
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int BankCount = 8;

struct Colour
{
    int red, green, blue;
};

void Write(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void PutLE16(std::vector<uint8_t>& out, int value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// An uncompressed 24-bit TGA, top row first: a diagonal blend of two colours with a faint wave
// across it, as the wizard's header and side show it.
std::vector<uint8_t> Tga(int width, int height, Colour from, Colour to)
{
    std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutLE16(out, width);
    PutLE16(out, height);
    out.push_back(24);
    out.push_back(0x20);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double along = double(x + y) / double(width + height - 2);
            const double wave = 0.5 + 0.5 * std::sin(double(x) / 9.0 + double(y) / 23.0);
            const double weight = std::min(1.0, along * 0.85 + wave * 0.15);
            auto mix = [weight](int a, int b) {
                return static_cast<uint8_t>(std::lround(a * (1.0 - weight) + b * weight));
            };
            out.push_back(mix(from.blue, to.blue));
            out.push_back(mix(from.green, to.green));
            out.push_back(mix(from.red, to.red));
        }
    }
    return out;
}

// A looped wave of 16-bit little-endian samples, one pitch for each bank.
std::vector<uint8_t> Bank(int number, size_t bytes)
{
    std::vector<uint8_t> out;
    out.reserve(bytes);
    const double step = 2.0 * M_PI * (110.0 * number) / 44100.0;
    for (size_t i = 0; out.size() + 1 < bytes; ++i) {
        const double value = std::sin(step * double(i)) * 0.6 + std::sin(step * 3.0 * double(i)) * 0.2;
        PutLE16(out, static_cast<int>(std::lround(value * 32767.0)) & 0xFFFF);
    }
    if (out.size() < bytes)
        out.push_back(0);
    return out;
}

void CopyAsset(const fs::path& assets, const std::string& name, const fs::path& target)
{
    fs::create_directories(target.parent_path());
    fs::copy_file(assets / name, target, fs::copy_options::overwrite_existing);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: samplegen ASSETS OUTDIR [BANKBYTES]\n");
        return 2;
    }
    try {
        const fs::path assets = argv[1];
        const fs::path out = argv[2];
        const size_t bankBytes = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 65536;
        fs::remove_all(out);
        CopyAsset(assets, "licence.txt", out / "licence.txt");
        CopyAsset(assets, "readme.txt", out / "program/doc/readme.txt");
        CopyAsset(assets, "manual.txt", out / "manual/manual.txt");
        CopyAsset(assets, "sampler", out / "program/sampler");
        // The packer marks a file it could run as a program to install.
        fs::permissions(out / "program/sampler", fs::perms(0755));
        Write(out / "top.tga", Tga(420, 56, {32, 86, 112}, {118, 52, 96}));
        Write(out / "left.tga", Tga(120, 300, {118, 52, 96}, {214, 178, 104}));
        for (int bank = 1; bank <= BankCount; ++bank)
            Write(out / "banks" / ("bank-" + std::to_string(bank) + ".raw"), Bank(bank, bankBytes));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "samplegen: %s\n", failure.what());
        return 1;
    }
    return 0;
}
