// The style that answers everything that needs no images: tables of cursors, fonts, standard icons
// and bitmaps, colours, metrics, state factors and per-type sizes and content rendering, which the
// definition reader fills. Ids outside a table answer none, 0 or transparent; a control type
// outside the table acts as "empty".
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "styles/YStyle.h"

class YResourceLibrary;
class YStream;
class YXmlItem;

class YBaseStyle : public YStyle
{
public:
    static constexpr size_t CursorCount = 14;
    static constexpr size_t FontCount = 8;
    static constexpr size_t IconCount = 53;
    static constexpr size_t BitmapCount = 5;
    static constexpr size_t ColorCount = 8;
    static constexpr size_t MetricCount = 27;
    static constexpr size_t ControlTypeCount = 22;

    struct ControlSize
    {
        int32_t x = 0;
        int32_t y = 0;
    };
    struct ContentRendering
    {
        int8_t invert = -1; // -1: the parent's value
        uint8_t textShadowAlpha = 255;
    };

    // Tries of a font size the font refuses, each 0.9 times the one before.
    static constexpr int32_t FontSizeTries = 64;

    YBaseStyle();
    // The resources go before the renderer.
    ~YBaseStyle() override;

    // Reads a style file into a new library and only then replaces the loaded one; the tables wait
    // for the next ParseDefinition.
    void LoadResourceFile(YStream& stream) override;
    // Writes the loaded library, with its definition as it now stands, as a style file.
    void SaveDefinition(YStream& stream) override;
    // Main colours the settings hold, and both size factors, into the definition.
    void LoadSettings(YXmlItem& settings) override;
    // The definition's main colours (required) and the style's size factors into the settings.
    void SaveSettings(YXmlItem& settings) override;
    // Binds the style, loads the default style file when none is loaded, and reads the definition in
    // order: sizes and metrics, icons and bitmaps, fonts, cursors, colours, content rendering. A
    // failure keeps what was read before it.
    void ParseDefinition(YWindows* windows) override;
    // The built-in entry "ystyle" of the program's resources, else "ystyle.yrf" beside the program,
    // else in the current folder; else throws "No style definition has been found.".
    void LoadDefaultResources();
    // The style file's image of that id: a missing one is a transparent 1 x 1 image. With scale, a
    // style sized outside [1, 1.5) resizes it by its factors.
    void LoadImage(YBitmap& bitmap, const YString& id, bool scale);

    YBitmap* GetStdIcon(YStdIcon index, YControl* control, uint8_t state) override;
    YBitmap* GetStdBitmap(YStdBitmap index, YControl* control, uint8_t state) override;
    YFont* GetFont(YStdFont index, YControl* control, uint8_t state) override;
    YCursor* GetCursor(YStdCursor index, YControl* control, uint8_t state) override;
    // With a control: the alpha scaled by the state factors, and the colour turned for inverted
    // controls.
    YColor& GetColor(YColor& out, YStdColor index, YControl* control, uint8_t state) override;
    int32_t GetMetric(int32_t index) override;
    // The factor a state scales opacities by: 1 when enabled, else the disabled factor, times the
    // focused, highlighted and clicked factors of the bits that are set.
    float GetStateFactor(uint8_t state) const noexcept;
    uint8_t GetTextShadowAlpha(YControl* control) override;
    void ApplyCaptionToRectangle(YControl* control, YRect& rectangle) override;
    int32_t AddFrame(YControl* control, bool vertical, int32_t length) override;
    int32_t SubtractFrame(YControl* control, bool vertical, int32_t length) override;
    void GetRectangles(YControl* control, YRect& client, YRect& inner) override;
    bool IsPointInside(YControl* control, int32_t x, int32_t y) override;
    bool IsInCaption(YControl* control, int32_t x, int32_t y) override;
    void GetMinimalContentSize(YControl* control, int32_t& width, int32_t& height) override;
    void GetDefaultControlSize(YControl* control, int32_t& width, int32_t& height) override;
    void GetCaptionExtent(YControl* control, YObject*& record, int32_t& height) override;
    YControl* GetCaptionButtonControl(YControl* control, YObject* captionButton) override;
    int32_t ScaleX(int32_t length) override;
    int32_t ScaleY(int32_t length) override;
    void ContentToControlSize(YControl* control, int32_t width, int32_t height, int32_t& outerWidth,
                              int32_t& outerHeight, bool inner) override;
    // The inverted flag: the first type up the parents that says yes or no decides; none, no.
    void AttachControl(YControl* control) override;
    bool PreviewEvent(YControl* control, YSystemEvent& event) override;
    void DetachControl(YControl* control) override;

    virtual int32_t GetCaptionHeight(int32_t controlType, int32_t captionType, bool windowBorders) = 0;
    virtual void GetFrameSize(int32_t controlType, bool inner, int32_t& x, int32_t& y) = 0;

    // Reads the tables that need no resources from the definition's root, in the order the
    // definition is read: main colours, scaling, control sizes, metrics, colours, content rendering.
    // A missing required item throws; what was read before it keeps its new value.
    void ReadDefinitionTables(const YXmlItem& root);
    // The two halves of it: main colours, scaling, sizes and metrics; then colours and content
    // rendering.
    void ReadSizeTables(const YXmlItem& root);
    void ReadColorTables(const YXmlItem& root);
    // Standard icons and bitmaps from their images, scaled, inverted when the root says so.
    void ReadImageTables(const YXmlItem& root);
    // The eight standard fonts: a system face that opens, else the style file's font.
    void ReadFontTable(const YXmlItem& root);
    // The fourteen cursors with their hot spots and alpha thresholds.
    void ReadCursorTable();
    // The element of a standard font inside "fonts"; a missing "large4" answers "large3" with every
    // length three times as long (scale 3, else 1).
    static const YXmlItem& FindFontElement(const YXmlItem& fonts, YStdFont font, float& scale);
    // The lengths of a font element or face: its "height" and "width" (the defaults when absent)
    // times the scale and the style's factors.
    void ReadFontLengths(const YXmlItem& item, float scale, float defaultHeight, float defaultWidth,
                         float& height, float& width) const;

    // The definition's root attribute of main colour i, "maincolor" and the digit.
    static YString GetMainColorName(size_t index);
    // Runs the configuration window over the owner; whether the style was changed through it.
    uint8_t ShowConfiguration(YControl* owner) override;

    // The loaded style file; throws "Style resources have not been loaded." without one.
    YResourceLibrary& RequireResources();
    bool HasResources() const noexcept { return m_resources != nullptr; }
    void SetResources(std::unique_ptr<YResourceLibrary> resources);
    // The loaded style file taken out; the style has none until one is set or loaded.
    std::unique_ptr<YResourceLibrary> TakeResources() noexcept;

    // The tables, filled by the definition reader.
    std::array<std::unique_ptr<YCursor>, CursorCount> cursors;
    std::array<std::unique_ptr<YFont>, FontCount> fonts;
    std::array<std::unique_ptr<YBitmap>, IconCount> icons;
    // The icons that inverted controls draw (pressed flat buttons, selected selector items).
    std::array<std::unique_ptr<YBitmap>, IconCount> invertedIcons;
    std::array<std::unique_ptr<YBitmap>, BitmapCount> bitmaps;
    std::array<YColor, ColorCount> colors{};
    std::array<int32_t, MetricCount> metrics{};
    float disabledFactor = 1.0f;
    float focusedFactor = 1.0f;
    float highlightedFactor = 1.0f;
    float clickedFactor = 1.0f;
    std::array<YColor, 4> mainColors{};
    YColor iconColor{};
    double resizeX = 1.0;
    double resizeY = 1.0;
    std::array<ControlSize, ControlTypeCount> defaultSizes{};
    std::array<ControlSize, ControlTypeCount> minimalSizes{};
    std::array<ContentRendering, ControlTypeCount> contentRendering{};

protected:
    // The frame of the control: the window-border metrics when it is flagged for them.
    void GetControlFrame(YControl* control, bool inner, int32_t& x, int32_t& y);
    static bool HasCaption(const YControl* control) noexcept;

private:
    std::unique_ptr<YResourceLibrary> m_resources;
};
