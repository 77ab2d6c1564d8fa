// The system-font list: the faces of the system's fonts folder, scanned once, sorted by name and
// style, and the lookup by name with its style fallback.
#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/YFile.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YFont.h"
#include "windowing/YFontEngine.h"

namespace {

// The system runs scan and lookups on the GUI thread only, as it does; there is no lock.
struct SystemFonts
{
    YList<YFontDescriptor, 2> list;
    bool scanned = false;
};

// Made on first use and deleted only by the exit step of the globals, never by static destruction:
// that step runs after every other static of the program is gone.
constinit SystemFonts* g_fonts = nullptr;

SystemFonts& Fonts()
{
    if (g_fonts == nullptr) {
        g_fonts = new SystemFonts;
    }
    return *g_fonts;
}

int32_t CompareDescriptors(const YFontDescriptor& a, const YFontDescriptor& b)
{
    return a.Compare(b);
}

[[noreturn]] void ThrowNotFound(const char* text, const YString& name)
{
    YFormatter formatter(YTranslate(YString(text), YString::Empty));
    formatter << name;
    throw YException(YString::Empty, formatter.ToString(), 0);
}

void ScanFile(const YString& path)
{
    FT_Face face = nullptr;
    if (YFontEngine::OpenFace(path.ToStdUtf8().c_str(), face) != 0) {
        return;
    }
    // Bitmap-only faces (strikes of one size) cannot be sized freely: they are left out.
    if (!FT_IS_SCALABLE(face)) {
        YFontEngine::CloseFace(face);
        return;
    }
    auto descriptor = std::make_unique<YFontDescriptor>();
    descriptor->SetPath(path);
    descriptor->ReadFromFace(face);
    YFontEngine::CloseFace(face);
    Fonts().list.Add(descriptor.release());
}

} // namespace

void YFont::ReScanSystemFonts()
{
    YList<YFontDescriptor, 2>& list = Fonts().list;
    try {
        YList<YString> files;
        // The recursive listing never enters symbolic links, so link loops cannot trap the scan.
        YFile::GetFileList(false, true, YString::Empty, YFile::GetSystemPath(14), true, files);
        for (const YString& path : files) {
            ScanFile(path);
        }
    } catch (const YException&) {
        // The descriptors found so far stay.
    } catch (...) {
        YReportUnexpectedException(YString("YFont::ReScanSystemFonts"));
    }
    list.Sort(0, list.GetCount() - 1, CompareDescriptors);
}

YFontDescriptor* YFont::FindSystemFont(const YString& name, bool bold, bool italic, bool anyStyle)
{
    SystemFonts& fonts = Fonts();
    if (!fonts.scanned) {
        fonts.scanned = true;
        ReScanSystemFonts();
    }
    YList<YFontDescriptor, 2>& list = fonts.list;
    int32_t found =
        list.FindSorted(0, list.GetCount() - 1, name, [](const YFontDescriptor& item, const YString& key) {
            return YString::CompareNoCase(item.GetName(), key);
        });
    if (found < 0) {
        ThrowNotFound(WindowingTexts::FontNotFound, name);
    }
    while (found > 0 && YString::CompareNoCase(list[found - 1]->GetName(), name) == 0) {
        --found;
    }
    const int32_t first = found;
    for (int32_t i = first; i < list.GetCount() && YString::CompareNoCase(list[i]->GetName(), name) == 0;
         ++i) {
        if (list[i]->IsBold() == bold && list[i]->IsItalic() == italic) {
            return list[i];
        }
    }
    if (!anyStyle) {
        ThrowNotFound(WindowingTexts::FontNotFoundWithStyles, name);
    }
    return list[first];
}

const YList<YFontDescriptor, 2>& YFont::GetSystemFonts() noexcept
{
    static const YList<YFontDescriptor, 2> none;
    return g_fonts != nullptr ? g_fonts->list : none;
}

void YFont::ResetSystemFonts() noexcept
{
    delete g_fonts;
    g_fonts = nullptr;
}

void YFont::OpenSystemFont(const YString& name, bool bold, bool italic, bool anyStyle)
{
    const YFontDescriptor* descriptor = FindSystemFont(name, bold, italic, anyStyle);
    LoadFromFile(*descriptor);
    SetStyle(bold, italic);
}
