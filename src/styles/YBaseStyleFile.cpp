// The base style's style file: loading and saving it, the default style file, the settings kept in
// its definition, and the definition's tables that need the file's resources: icons, bitmaps,
// fonts and cursors.
#include <atomic>
#include <cmath>
#include <map>
#include <memory>

#include "core/YException.h"
#include "core/YSettings.h"
#include "core/YTranslate.h"
#include "io/YFile.h"
#include "io/YModule.h"
#include "io/YResourceLibrary.h"
#include "io/YStdFileStream.h"
#include "styles/StylesTexts.h"
#include "styles/YBaseStyle.h"
#include "styles/YStyleNumbers.h"
#include "windowing/YBitmap.h"
#include "windowing/YCursor.h"
#include "windowing/YFont.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"
#include "xml/YXmlItem.h"

namespace {

const char* const BuiltinEntry = "ystyle";
const char* const FallbackFile = "ystyle.yrf";

int32_t ReadInteger(const YXmlItem& item, const char* name, const char* fallback)
{
    return static_cast<int32_t>(item.GetAttribute(YString(name), YString(fallback)).ToInt64());
}

// Loads the file into the style when it exists; false when it does not.
bool LoadFileIfPresent(YBaseStyle& style, const YString& path)
{
    // A folder that happens to bear the file's name counts as absent, so the search goes on to the
    // next place.
    if (!YFile::Exists(path) || YFile::DirectoryExists(path)) {
        return false;
    }
    YStdFileStream file(path, YStdFileStream::OpenRead);
    // An exception from loading is not turned into false: a file that exists but cannot be loaded
    // ends the search instead of passing to the next place.
    style.LoadResourceFile(file);
    return true;
}

// The fonts are rescanned once per process, before the first face is looked up.
void RescanSystemFontsOnce()
{
    static std::atomic<bool> scanned{false};
    // exchange returns the old value, so just the first caller sees false and scans, even when
    // several threads arrive together. The flag is set before the scan, so a scan that throws is
    // not repeated.
    if (!scanned.exchange(true)) {
        YFont::ReScanSystemFonts();
    }
}

} // namespace

YString YBaseStyle::GetMainColorName(size_t index)
{
    return YString::ConcatLiteral(StylesTexts::MainColorAttributePrefix,
                                  YString::FromInt(static_cast<int32_t>(index)));
}

void YBaseStyle::LoadResourceFile(YStream& stream)
{
    auto library = std::make_unique<YResourceLibrary>();
    library->LoadFromStream(stream);
    SetResources(std::move(library));
}

void YBaseStyle::SaveDefinition(YStream& stream)
{
    RequireResources().Save(stream);
}

void YBaseStyle::LoadSettings(YXmlItem& settings)
{
    // This changes the definition inside the loaded library, not the style's tables. mainColors,
    // resizeX and resizeY follow at the next ParseDefinition, while SaveDefinition would already
    // write the new values.
    YXmlItem& root = RequireResources().GetIndexRoot();
    for (size_t i = 0; i < mainColors.size(); ++i) {
        const YString name = GetMainColorName(i);
        // A colour the settings do not hold keeps the definition's value.
        if (settings.HasAttribute(name)) {
            root.SetAttribute(name, settings.GetAttribute(name, YString()));
        }
    }
    // Unlike the colours, the factors are written in any case: settings without them set the
    // definition back to 1.
    for (const char* name : {"ResizeX", "ResizeY"}) {
        root.SetAttributeNumber(YString(name),
                                settings.GetAttribute(YString(name), YString("1.000000")).ToDouble());
    }
}

void YBaseStyle::SaveSettings(YXmlItem& settings)
{
    // The colours come from the definition and the factors from the style's own members, so
    // factors just taken in by LoadSettings appear here after ParseDefinition has read them. A
    // missing colour throws, with the earlier ones already written to the settings.
    const YXmlItem& root = RequireResources().GetIndexRoot();
    for (size_t i = 0; i < mainColors.size(); ++i) {
        const YString name = GetMainColorName(i);
        settings.SetAttribute(name, root.GetRequiredAttribute(name));
    }
    settings.SetAttributeNumber(YString("ResizeX"), resizeX);
    settings.SetAttributeNumber(YString("ResizeY"), resizeY);
}

void YBaseStyle::LoadDefaultResources()
{
    // The module of the bound windows object is preferred; without one the module instance serves,
    // and that may be null too, hence the tests below.
    YModule* module = m_windows != nullptr && m_windows->GetModule() != nullptr ? m_windows->GetModule()
                                                                                : YGetModuleInstance();
    // Both a missing entry and one that fails to load with a YException lead on to the files;
    // other exception types pass through to the caller.
    try {
        if (module != nullptr) {
            YResource& entry = module->resources.FindResource(YString(BuiltinEntry));
            LoadResourceFile(entry.OpenContent());
            return;
        }
    } catch (const YException&) {
        // The fallback files below.
    }
    const YString programPath = module != nullptr ? module->path : YGetProgramFilePath();
    if (!programPath.IsEmpty() &&
        LoadFileIfPresent(*this,
                          YFile::Combine(YFile::GetDirectoryPart(programPath), YString(FallbackFile)))) {
        return;
    }
    if (LoadFileIfPresent(*this, YFile::Combine(YFile::GetCurrentDirectory(), YString(FallbackFile)))) {
        return;
    }
    throw YException(YString::Empty, YTranslate(YString(StylesTexts::NoStyleDefinition), YString::Empty), 0);
}

void YBaseStyle::ParseDefinition(YWindows* windows)
{
    // The base class goes first because LoadDefaultResources looks in m_windows for the module to
    // search.
    YStyle::ParseDefinition(windows);
    if (!HasResources()) {
        LoadDefaultResources();
    }
    const YXmlItem& root = RequireResources().GetIndexRoot();
    // Sizes lead because they set the factors that the image and font readers use.
    ReadSizeTables(root);
    ReadImageTables(root);
    ReadFontTable(root);
    ReadCursorTable();
    ReadColorTables(root);
}

void YBaseStyle::LoadImage(YBitmap& bitmap, const YString& id, bool scale)
{
    YResource* resource = nullptr;
    try {
        resource = &RequireResources().FindResource(id);
    } catch (const YException&) {
        // Without a loaded library the exception goes on to the caller; with one, it means that
        // this id is missing and the blank image below stands in.
        if (!HasResources()) {
            throw;
        }
    }
    if (resource == nullptr) {
        bitmap.Create(1, 1, true);
        bitmap.Fill(YColor{});
        return;
    }
    bitmap.LoadTGAFromStream(*resource, true);
    const double smaller = std::min(resizeX, resizeY);
    const double larger = std::max(resizeX, resizeY);
    // One factor outside the range is enough, and then both axes are resized: a 32 x 32 image with
    // factors 0.5 and 1 becomes 16 x 32. At 1.25 by 1.25 the image keeps its size, although
    // metrics and fonts still grow by that factor.
    if (scale && (smaller < 1.0 || larger + 1e-20 >= 1.5)) {
        const int32_t width = YStyleTruncate(bitmap.GetWidth() * resizeX);
        const int32_t height = YStyleTruncate(bitmap.GetHeight() * resizeY);
        // No larger than an image file may be.
        if (width > 0 && height > 0 && int64_t{width} * height > YSettings::MaxImagePixels) {
            // The product is compared in 64 bits because, for example, 50000 * 50000 = 2500000000
            // does not fit in int32_t.
            throw YException(YString::Empty,
                             YTranslate(YString(StylesTexts::ScaledImageTooLarge), YString::Empty), 0);
        }
        // Resize reads from one bitmap and writes to another, so the original is copied before its
        // own object becomes the target.
        const YBitmap source(bitmap);
        bitmap.Resize(source, width, height);
    }
}

void YBaseStyle::ReadImageTables(const YXmlItem& root)
{
    const bool invertIcons = ReadInteger(root, "inverticons", "0") != 0;
    for (size_t i = 0; i < IconCount; ++i) {
        auto icon = std::make_unique<YBitmap>();
        LoadImage(*icon, YString::ConcatLiteral("icon", YString(YStdIconNames[i])), true);
        // The inversion precedes the copy below, so the icon for inverted controls starts from the
        // already inverted colours.
        if (invertIcons) {
            icon->InvertColors();
        }
        // Inverted controls (pressed flat buttons, selected selector items) turn the value of their
        // colours over; their icons follow, so a mark reads on the ground as the text beside it does.
        invertedIcons[i] = std::make_unique<YBitmap>(*icon);
        invertedIcons[i]->InvertValues();
        // The move comes last, since the copy above still needs the icon.
        icons[i] = std::move(icon);
    }
    const bool invertBitmaps = ReadInteger(root, "invertbitmaps", "0") != 0;
    for (size_t i = 0; i < BitmapCount; ++i) {
        auto bitmap = std::make_unique<YBitmap>();
        LoadImage(*bitmap, YString::ConcatLiteral("bitmap", YString(YStdBitmapNames[i])), true);
        if (invertBitmaps) {
            bitmap->InvertColors();
        }
        bitmaps[i] = std::move(bitmap);
    }
}

void YBaseStyle::ReadFontTable(const YXmlItem& root)
{
    const YXmlItem& fontsItem = *root.GetRequiredSubItem("fonts");
    // The fonts usually name one face at several sizes: its bytes are copied once and shared.
    std::map<const YResource*, std::shared_ptr<const uint8_t[]>> faceBytes;
    for (size_t i = 0; i < FontCount; ++i) {
        float scale = 1.0f;
        const YXmlItem& element = FindFontElement(fontsItem, static_cast<YStdFont>(i), scale);
        float height = 0.0f;
        float width = 0.0f;
        ReadFontLengths(element, scale, 12.0f * scale, 0.0f, height, width);

        auto font = std::make_unique<YFont>();
        bool opened = false;
        // Faces are tried in document order until one opens; children with other names and faces
        // without a name are passed over.
        for (int32_t f = 0; f < element.GetSubItemCount() && !opened; ++f) {
            const YXmlItem& face = *element.GetSubItem(f);
            if (YString::CompareNoCase(face.GetName(), YString("face")) != 0) {
                continue;
            }
            const YString name = face.GetAttribute(YString("name"), YString());
            if (name.IsEmpty()) {
                continue;
            }
            try {
                RescanSystemFontsOnce();
                font->OpenSystemFont(name, ReadInteger(face, "bold", "0") != 0,
                                     ReadInteger(face, "italic", "0") != 0, false);
                // The face's lengths go into locals and opened is set last, so a YException
                // anywhere in this block leaves the element's lengths untouched for the next face.
                float faceHeight = 0.0f;
                float faceWidth = 0.0f;
                ReadFontLengths(face, scale, height * scale, width * scale, faceHeight, faceWidth);
                height = faceHeight;
                width = faceWidth;
                opened = true;
            } catch (const YException&) {
                // The next face.
            }
        }
        if (!opened) {
            // The "id" is required just when no system face opened; a font that found one may do
            // without it.
            YResource& file = RequireResources().FindResource(element.GetRequiredAttribute("id"));
            YMemoryStream& bytes = file.GetMemoryStream();
            const int32_t size = static_cast<int32_t>(bytes.GetSize());
            // The reference is to the map's own slot, which is empty at the first use of a file;
            // filling it lets later fonts with the same resource skip the copy.
            std::shared_ptr<const uint8_t[]>& shared = faceBytes[&file];
            if (!shared)
                shared = YFont::CopyBytes(bytes.GetSharedBlock().GetData(), size);
            font->LoadFromSharedMemory(shared, size);
            // The element's own "bold" and "italic" apply to the file's font; a system face used
            // those of its "face" item when it was opened.
            font->SetStyle(ReadInteger(element, "bold", "0") != 0, ReadInteger(element, "italic", "0") != 0);
        }
        // A size the font refuses shrinks both lengths; after the last try the font keeps the size it
        // last accepted.
        for (int32_t attempt = 0; attempt < FontSizeTries && (height >= 1.0f || width >= 1.0f); ++attempt) {
            try {
                font->SetSize(height, width);
                break;
            } catch (const YException&) {
                height *= 0.9f;
                width *= 0.9f;
            }
        }
        font->SetCharSpacing(ReadInteger(element, "spacebetweenchars", "0"));
        fonts[i] = std::move(font);
    }
}

void YBaseStyle::ReadCursorTable()
{
    YResourceLibrary& library = RequireResources();
    for (size_t i = 0; i < CursorCount; ++i) {
        YResource& resource =
            library.FindResource(YString::ConcatLiteral("cursor", YString(YStdCursorNames[i])));
        // The hot spot and threshold are attributes of the cursor's own resource element, not of
        // the definition's root. Neither they nor the bitmap are scaled by the style's factors.
        const YXmlItem& element = *resource.GetElement();
        auto bitmap = std::make_unique<YBitmap>();
        bitmap->LoadTGAFromStream(resource, true);
        auto cursor = std::make_unique<YCursor>();
        // release gives up the unique_ptr's ownership, so from here the bitmap is the cursor's to
        // look after.
        cursor->SetBitmap(bitmap.release());
        cursor->SetHotSpot(static_cast<int16_t>(ReadInteger(element, "hotx", "0")),
                           static_cast<int16_t>(ReadInteger(element, "hoty", "0")));
        // The cast keeps eight bits, so the threshold should lie in 0 to 255; 300 would become 44.
        cursor->SetAlphaThreshold(static_cast<uint8_t>(ReadInteger(element, "minalpha", "50")));
        cursors[i] = std::move(cursor);
    }
}
