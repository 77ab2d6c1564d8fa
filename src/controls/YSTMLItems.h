// The items of a rich-text document: paragraphs of styled runs with inline objects, table rows of
// cells, and block objects (lines, rectangles, value indicators, images). Each item lays itself out
// in a width, measures itself and draws itself through a drawer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YObject.h"
#include "core/YString.h"
#include "windowing/YColor.h"

class YBitmap;
class YDrawer;
class YFont;
class YSTML;
struct YAttribute;

// What every layout, measuring and drawing call of a document works with.
struct YSTMLContext
{
    YSTML* document = nullptr;
    YDrawer* drawer = nullptr;
    int32_t fontId = 0;
    YColor color{};

    // The run's font (-1: the default font); null when the drawer has none.
    YFont* GetFont(int32_t font) const;
    // The standard colour of the index (-1: the default colour).
    YColor GetColor(int32_t index) const;
};

// A width or height: pixels (0 = natural size), a percentage of the reference extent, or a style
// metric.
struct YSTMLSize
{
    static constexpr int32_t Pixels = 0;
    static constexpr int32_t Percent = 1;
    static constexpr int32_t Metric = 2;

    int32_t kind = Pixels;
    int32_t value = 0;
    int32_t metric = 0;

    // Pixels that are not 0, or a metric.
    bool IsFixed() const noexcept { return (kind == Pixels && value != 0) || kind == Metric; }
    bool IsPercent() const noexcept { return kind == Percent; }
    // Pixels scaled for the axis, or the metric's value.
    int32_t Resolve(const YSTMLContext& context, bool vertical) const;
};

class YSTMLItem : public YObject
{
public:
    YSTMLItem() = default;
    ~YSTMLItem() override = default;

    virtual std::unique_ptr<YSTMLItem> Clone() const = 0;
    virtual int32_t Layout(const YSTMLContext& context, int32_t width, int32_t height) = 0;
    virtual int32_t Measure(const YSTMLContext& context, int32_t width, int32_t& naturalWidth) = 0;
    virtual int32_t GetMinimalWidth(const YSTMLContext& context) = 0;
    virtual int32_t GetMinimalHeight(const YSTMLContext& context) = 0;
    virtual void Draw(const YSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      bool inverted) = 0;
    virtual bool WrapsLines() const { return false; }

    // "invert", "fillalpha" and "fill"; answers whether the attribute was one of them.
    bool ReadItemAttribute(const YAttribute& attribute);
    // Fill, border and inverse video behind the item; answers the inverted flag of its content.
    bool DrawBackground(const YSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        bool inverted, int32_t borders, uint8_t borderAlpha) const;

    int32_t height = 0;
    uint8_t invert = 0;
    uint8_t fillAlpha = 0;
    YColor fillColor{};
};

class YSTMLContainer : public YSTMLItem
{
public:
    YSTMLContainer() = default;
    YSTMLContainer(const YSTMLContainer& other);

    std::unique_ptr<YSTMLItem> Clone() const override;
    int32_t Layout(const YSTMLContext& context, int32_t width, int32_t height) override;
    int32_t Measure(const YSTMLContext& context, int32_t width, int32_t& naturalWidth) override;
    int32_t GetMinimalWidth(const YSTMLContext& context) override;
    int32_t GetMinimalHeight(const YSTMLContext& context) override;
    void Draw(const YSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
              bool inverted) override;
    bool WrapsLines() const override;

    // The children one below the other, each as high as its laid-out height.
    void DrawChildren(const YSTMLContext& context, int32_t left, int32_t top, int32_t right, bool inverted);

    std::vector<std::unique_ptr<YSTMLItem>> items;
};

class YSTMLObject;

struct YSTMLRun
{
    YSTMLRun() = default;
    YSTMLRun(const YSTMLRun& other);
    YSTMLRun& operator=(const YSTMLRun&) = delete;
    ~YSTMLRun();

    std::unique_ptr<YSTMLObject> object;
    YString text;
    int32_t font = -1;
    int32_t color = -1;
    uint8_t alpha = 255;
    uint8_t inverse = 0;
};

class YSTMLParagraph : public YSTMLItem
{
public:
    static constexpr uint8_t AlignmentMask = 0x03;
    static constexpr uint8_t Bottom = 0x04;
    static constexpr uint8_t CenterV = 0x08;
    static constexpr uint8_t SingleLine = 0x10;

    std::unique_ptr<YSTMLItem> Clone() const override;
    int32_t Layout(const YSTMLContext& context, int32_t width, int32_t height) override;
    int32_t Measure(const YSTMLContext& context, int32_t width, int32_t& naturalWidth) override;
    int32_t GetMinimalWidth(const YSTMLContext& context) override;
    int32_t GetMinimalHeight(const YSTMLContext& context) override;
    void Draw(const YSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
              bool inverted) override;
    bool WrapsLines() const override { return (flags & SingleLine) == 0; }

    void ReadAttributes(const std::vector<const YAttribute*>& attributes);
    int32_t GetLongestWordWidth(const YSTMLContext& context);
    // The height of the first run's font; 0 without runs or font.
    int32_t GetFirstFontHeight(const YSTMLContext& context) const;

    std::vector<YSTMLRun> runs;
    uint8_t flags = 0;
};

class YSTMLTableCell : public YSTMLContainer
{
public:
    std::unique_ptr<YSTMLItem> Clone() const override;
    int32_t Layout(const YSTMLContext& context, int32_t width, int32_t height) override;
    int32_t Measure(const YSTMLContext& context, int32_t width, int32_t& naturalWidth) override;
    int32_t GetMinimalWidth(const YSTMLContext& context) override;
    int32_t GetMinimalHeight(const YSTMLContext& context) override;
    void Draw(const YSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
              bool inverted) override;

    void ReadAttributes(const std::vector<const YAttribute*>& attributes);
    // Padding plus border: the inset on each side.
    int32_t GetInset() const noexcept { return int32_t{padding} + border; }
    // Shares a row's width by percentage: neither autosized nor given pixels or a metric.
    bool IsShared() const noexcept { return autosize == 0 && !widthSize.IsFixed(); }

    int32_t computedWidth = 0;
    YSTMLSize widthSize{YSTMLSize::Percent, 0, 0};
    int16_t padding = 2;
    uint8_t borderAlpha = 255;
    int16_t border = 0;
    int32_t verticalAlignment = 0;
    uint8_t autosize = 0;
    // A list item's bullet: centred on the first line of the cell after it, not on the whole row.
    bool onNextFirstLine = false;
};

class YSTMLTableRow : public YSTMLItem
{
public:
    YSTMLTableRow() = default;
    YSTMLTableRow(const YSTMLTableRow& other);

    std::unique_ptr<YSTMLItem> Clone() const override;
    int32_t Layout(const YSTMLContext& context, int32_t width, int32_t height) override;
    int32_t Measure(const YSTMLContext& context, int32_t width, int32_t& naturalWidth) override;
    int32_t GetMinimalWidth(const YSTMLContext& context) override;
    int32_t GetMinimalHeight(const YSTMLContext& context) override;
    void Draw(const YSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
              bool inverted) override;
    bool WrapsLines() const override;

    void ReadAttributes(const std::vector<const YAttribute*>& attributes);
    // Widths of the autosized and fixed cells; shares what is left of 100 % among the cells that
    // have no percentage yet. Answers the sum of the autosized and fixed widths.
    int32_t MeasureFixedCells(const YSTMLContext& context);
    void SharePercent(int32_t count, int32_t remaining);
    void ComputeCellWidths(const YSTMLContext& context, int32_t available);
    int32_t GetInset() const noexcept { return int32_t{padding} + border; }
    // The spaces between the cells and the inset on both sides.
    int64_t GetSpacing() const noexcept;

    std::vector<std::unique_ptr<YSTMLTableCell>> cells;
    YSTMLSize heightSize{};
    int16_t padding = 0;
    uint8_t borderAlpha = 255;
    int16_t border = 0;
    int16_t cellSpaces = 0;
};

class YSTMLObject : public YSTMLItem
{
public:
    std::unique_ptr<YSTMLItem> Clone() const override = 0;
    int32_t Layout(const YSTMLContext& context, int32_t width, int32_t height) override;
    int32_t Measure(const YSTMLContext& context, int32_t width, int32_t& naturalWidth) override;
    int32_t GetMinimalWidth(const YSTMLContext& context) override;
    int32_t GetMinimalHeight(const YSTMLContext& context) override;
    void Draw(const YSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
              bool inverted) override;

    // The natural size; 1 x 1 here.
    virtual void GetSize(const YSTMLContext& context, int32_t& width, int32_t& height);
    // The natural size raised to the fixed width and height the object was given.
    void GetGivenSize(const YSTMLContext& context, int32_t& width, int32_t& height);
    virtual void DrawObject(const YSTMLContext& context, int32_t left, int32_t top, int32_t right,
                            int32_t bottom, bool inverted) = 0;
    // The object's own attributes; the size and alignment ones are read by ReadAttributes.
    virtual void ReadAttribute(const YAttribute& attribute);
    void ReadAttributes(const std::vector<const YAttribute*>& attributes);

    // Empty: natural size; a leading digit: pixels, or a percentage with '%' anywhere; else the
    // name of a style metric.
    static YSTMLSize ReadSize(const YString& value);

    YSTMLSize widthSize{};
    YSTMLSize heightSize{};
    int32_t horizontalAlignment = 0;
    int32_t verticalAlignment = 1;
};

class YSTMLLine : public YSTMLObject
{
public:
    YSTMLLine() { widthSize = YSTMLSize{YSTMLSize::Percent, 100, 0}; }

    std::unique_ptr<YSTMLItem> Clone() const override { return std::make_unique<YSTMLLine>(*this); }
    void GetSize(const YSTMLContext& context, int32_t& width, int32_t& height) override;
    void DrawObject(const YSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    bool inverted) override;
    void ReadAttribute(const YAttribute& attribute) override;

    int32_t thickness = 1;
    int32_t colorIndex = 1;
    uint8_t alpha = 200;
    int32_t hspace = 6;
    int32_t vspace = 6;
};

class YSTMLRectangle : public YSTMLObject
{
public:
    std::unique_ptr<YSTMLItem> Clone() const override { return std::make_unique<YSTMLRectangle>(*this); }
    void DrawObject(const YSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    bool inverted) override;
    void ReadAttribute(const YAttribute& attribute) override;

    YColor color = YColor::FromRGBA(255, 0, 0);
    YColor borderColor{};
};

class YSTMLIndicator : public YSTMLObject
{
public:
    std::unique_ptr<YSTMLItem> Clone() const override { return std::make_unique<YSTMLIndicator>(*this); }
    void DrawObject(const YSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    bool inverted) override;
    void ReadAttribute(const YAttribute& attribute) override;

    YColor color = YColor::FromRGBA(255, 0, 0);
    YColor borderColor = YColor::FromRGBA(0, 0, 0);
    double value = 0;
    double minimum = 0;
    double maximum = 1;
    double middle = 0;
};

class YSTMLImage : public YSTMLObject
{
public:
    static constexpr int32_t KindTag = 0;
    static constexpr int32_t KindStdIcon = 1;
    static constexpr int32_t KindStdBitmap = 2;

    std::unique_ptr<YSTMLItem> Clone() const override { return std::make_unique<YSTMLImage>(*this); }
    void GetSize(const YSTMLContext& context, int32_t& width, int32_t& height) override;
    void DrawObject(const YSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    bool inverted) override;
    void ReadAttribute(const YAttribute& attribute) override;
    // The image-table entry, standard icon or standard bitmap; null when there is none.
    YBitmap* GetImage(const YSTMLContext& context) const;

    int32_t kind = KindTag;
    int32_t number = 0;
};

// The lighter or darker partner of a colour that a pillow fill runs to in its middle.
YColor YSTMLPillowPartner(YColor color);
