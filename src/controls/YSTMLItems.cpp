// Rich-text items: their attributes, copies, layout and measuring (paragraphs in
// YSTMLLineBreaker.cpp, drawing in YSTMLDraw.cpp).
#include "controls/YSTMLItems.h"

#include <algorithm>

#include "controls/YSTML.h"
#include "core/YEnumNames.h"
#include "windowing/YBitmap.h"
#include "windowing/YDrawer.h"
#include "windowing/YFont.h"
#include "windowing/YGeometry.h"
#include "xml/YAttribute.h"

namespace {

// Reads the attributes of rich-text items, copies them deeply and works out their sizes. Layout
// takes a width and the height still free and stores the resulting height in the item, which
// drawing reads later. Measure answers with a height and a natural width, and the minimal sizes
// are asked for separately; neither stores item heights, but rows write their cells' widths in
// these passes as well. Containers add up their children from top to bottom, rows settle autosized
// and fixed cells first and divide the rest by percentage, and objects answer from their own size.
constexpr int32_t UnboundedWidth = 2147483647;

int64_t Decimal(const YString& value)
{
    return value.ToInt64(10);
}

// Reads hexadecimal digits, so "80" means 128. Only the low eight bits are kept.
uint8_t HexByte(const YString& value)
{
    return static_cast<uint8_t>(value.ToInt64(16));
}

// Attribute names match without regard to case.
bool Is(const YAttribute& attribute, const char* name)
{
    return YString::CompareNoCase(attribute.name, YString(name)) == 0;
}

// "Left"/"Top" 0, "Center" 1, "Right"/"Bottom" 2; anything else 0.
int32_t ReadAlignment(const YString& value, const char* last)
{
    if (YString::CompareNoCase(value, YString("center")) == 0) {
        return 1;
    }
    return YString::CompareNoCase(value, YString(last)) == 0 ? 2 : 0;
}

// Share of a width or height in percent, in 64 bits.
int64_t PercentOf(int64_t extent, int32_t percent)
{
    return extent * percent / 100;
}

// The smallest extent whose share of `percent` is at least `needed`.
int64_t ExtentForShare(int64_t needed, int32_t percent)
{
    // Rounds up, so that PercentOf, which rounds down, still reaches the need: 50 at 30 percent
    // gives 167, whose share is 50, while 166 would give 49. The percentage must be above 0, which
    // the callers check.
    return (needed * 100 + percent - 1) / percent;
}

} // namespace

// A negative font stands for the context's own font. Without a drawer or with an index outside the
// standard fonts the result is null, which callers have to expect.
YFont* YSTMLContext::GetFont(int32_t font) const
{
    const int32_t index = font < 0 ? fontId : font;
    if (drawer == nullptr || index < 0 || index > static_cast<int32_t>(YStdFont::Large4)) {
        return nullptr;
    }
    return drawer->GetFont(static_cast<YStdFont>(index));
}

// A negative index, one past the last standard colour or a missing drawer gives the context's own
// colour, which is how a run without a colour follows the colour given to DrawInRectangle.
YColor YSTMLContext::GetColor(int32_t index) const
{
    if (index < 0 || drawer == nullptr || index > static_cast<int32_t>(YStdColor::Blue)) {
        return color;
    }
    return drawer->GetStdColor(static_cast<YStdColor>(index));
}

// Turns a size into device pixels. It does not treat percentages specially, so callers test
// IsFixed first.
int32_t YSTMLSize::Resolve(const YSTMLContext& context, bool vertical) const
{
    // Without a drawer there is no scale and no metric table: pixels pass through unscaled and a
    // metric counts as 0.
    if (context.drawer == nullptr) {
        return kind == Metric ? 0 : value;
    }
    if (kind == Metric) {
        return context.drawer->GetMetric(metric);
    }
    // Pixel sizes are scaled for the axis they apply to, while a metric above is returned just as
    // the drawer gives it.
    return vertical ? context.drawer->ScaleY(value) : context.drawer->ScaleX(value);
}

// Handles the attributes that all items share and returns true when it took one. The
// ReadAttributes methods ask it first and look at their own names only on false.
bool YSTMLItem::ReadItemAttribute(const YAttribute& attribute)
{
    if (Is(attribute, "invert")) {
        invert = Decimal(attribute.value) != 0 ? 1 : 0;
    } else if (Is(attribute, "fillalpha")) {
        fillAlpha = HexByte(attribute.value);
    } else if (Is(attribute, "fill")) {
        fillColor = YColor::ParseHex(attribute.value);
    } else {
        return false;
    }
    return true;
}

// Container: the children one below the other.

YSTMLContainer::YSTMLContainer(const YSTMLContainer& other) : YSTMLItem(other)
{
    items.reserve(other.items.size());
    // Clone copies each child as its own type, so the copy owns a separate tree and layout written
    // into one does not show in the other.
    for (const auto& item : other.items) {
        items.push_back(item->Clone());
    }
}

std::unique_ptr<YSTMLItem> YSTMLContainer::Clone() const
{
    return std::make_unique<YSTMLContainer>(*this);
}

// Lays the children out below one another, each with the height the ones before it left over.
int32_t YSTMLContainer::Layout(const YSTMLContext& context, int32_t width, int32_t boxHeight)
{
    int64_t sum = 0;
    for (const auto& item : items) {
        sum += item->Layout(context, width, YSaturated(boxHeight - sum));
    }
    // The container is never taller than its box, although the children keep the heights they
    // stored: 60 and 70 in a box of 100 are offered 100 and 40, and the container reports 100. A
    // negative box counts as 0, which also keeps the limits of std::clamp in order.
    height = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::max(boxHeight, 0)));
    return height;
}

// Height is the sum over the children and natural width the widest of them. Unlike Layout it knows
// no box height and leaves the stored height alone.
int32_t YSTMLContainer::Measure(const YSTMLContext& context, int32_t width, int32_t& naturalWidth)
{
    int64_t sum = 0;
    naturalWidth = 0;
    for (const auto& item : items) {
        int32_t natural = 0;
        sum += item->Measure(context, width, natural);
        naturalWidth = std::max(naturalWidth, natural);
    }
    return YSaturated(sum);
}

// The widest child decides, since all children get the same width.
int32_t YSTMLContainer::GetMinimalWidth(const YSTMLContext& context)
{
    int32_t widest = 0;
    for (const auto& item : items) {
        widest = std::max(widest, item->GetMinimalWidth(context));
    }
    return widest;
}

int32_t YSTMLContainer::GetMinimalHeight(const YSTMLContext& context)
{
    int64_t sum = 0;
    for (const auto& item : items) {
        sum += item->GetMinimalHeight(context);
    }
    return YSaturated(sum);
}

bool YSTMLContainer::WrapsLines() const
{
    return std::any_of(items.begin(), items.end(), [](const auto& item) { return item->WrapsLines(); });
}

// Paragraph.

YSTMLRun::YSTMLRun(const YSTMLRun& other)
    : text(other.text), font(other.font), color(other.color), alpha(other.alpha), inverse(other.inverse)
{
    // The inline object is owned by the run, so a copy needs one of its own. Clone returns the
    // base type; the cast relies on an object's Clone giving an object again.
    if (other.object != nullptr) {
        std::unique_ptr<YSTMLItem> copy = other.object->Clone();
        object.reset(static_cast<YSTMLObject*>(copy.release()));
    }
}

YSTMLRun::~YSTMLRun() = default;

std::unique_ptr<YSTMLItem> YSTMLParagraph::Clone() const
{
    return std::make_unique<YSTMLParagraph>(*this);
}

void YSTMLParagraph::ReadAttributes(const std::vector<const YAttribute*>& attributes)
{
    for (const YAttribute* attribute : attributes) {
        if (ReadItemAttribute(*attribute)) {
            continue;
        }
        if (Is(*attribute, "singleline")) {
            // Sets or clears just this bit, so "0" switches single-line off and the other flags
            // survive.
            flags = static_cast<uint8_t>(Decimal(attribute->value) != 0 ? flags | SingleLine
                                                                        : flags & ~SingleLine);
        }
    }
}

// Table cell: a container inset by its padding and border.

std::unique_ptr<YSTMLItem> YSTMLTableCell::Clone() const
{
    return std::make_unique<YSTMLTableCell>(*this);
}

// The shared attributes are tried first. Padding and border are read as decimal numbers but
// borderalpha as hexadecimal, and unknown names are ignored.
void YSTMLTableCell::ReadAttributes(const std::vector<const YAttribute*>& attributes)
{
    for (const YAttribute* attribute : attributes) {
        if (ReadItemAttribute(*attribute)) {
            continue;
        }
        const YString& value = attribute->value;
        if (Is(*attribute, "width")) {
            widthSize = YSTMLObject::ReadSize(value);
        } else if (Is(*attribute, "valign")) {
            verticalAlignment = ReadAlignment(value, "bottom");
        } else if (Is(*attribute, "padding")) {
            padding = static_cast<int16_t>(Decimal(value));
        } else if (Is(*attribute, "autosize")) {
            autosize = Decimal(value) != 0 ? 1 : 0;
        } else if (Is(*attribute, "border")) {
            border = static_cast<int16_t>(Decimal(value));
        } else if (Is(*attribute, "borderalpha")) {
            borderAlpha = HexByte(value);
        }
    }
}

// The children get the room inside the insets. With inset 3, a cell offered 100 by 50 gives them
// 94 by 44, and content 20 high makes the cell 26.
int32_t YSTMLTableCell::Layout(const YSTMLContext& context, int32_t width, int32_t boxHeight)
{
    const int64_t inset = 2 * int64_t{GetInset()};
    const int64_t content =
        YSTMLContainer::Layout(context, YSaturated(width - inset), YSaturated(boxHeight - inset));
    // Replaces the height the container stored just before, which lacked the insets. Drawing takes
    // them off again to align the content, so both must use the same inset.
    height = YSaturated(content + inset);
    return height;
}

int32_t YSTMLTableCell::Measure(const YSTMLContext& context, int32_t width, int32_t& naturalWidth)
{
    const int64_t inset = 2 * int64_t{GetInset()};
    const int64_t content = YSTMLContainer::Measure(context, YSaturated(width - inset), naturalWidth);
    // The reported natural width includes both insets, which MeasureFixedCells and the row's share
    // calculation build on.
    naturalWidth = YSaturated(naturalWidth + inset);
    return YSaturated(content + inset);
}

// A fixed width applies to the content, not to the whole cell: content 40, width 60 and inset 3
// give 66.
int32_t YSTMLTableCell::GetMinimalWidth(const YSTMLContext& context)
{
    int64_t width = YSTMLContainer::GetMinimalWidth(context);
    if (widthSize.IsFixed()) {
        width = std::max<int64_t>(width, widthSize.Resolve(context, false));
    }
    return YSaturated(width + 2 * int64_t{GetInset()});
}

int32_t YSTMLTableCell::GetMinimalHeight(const YSTMLContext& context)
{
    return YSaturated(YSTMLContainer::GetMinimalHeight(context) + 2 * int64_t{GetInset()});
}

// Table row: cells side by side.

YSTMLTableRow::YSTMLTableRow(const YSTMLTableRow& other)
    : YSTMLItem(other), heightSize(other.heightSize), padding(other.padding), borderAlpha(other.borderAlpha),
      border(other.border), cellSpaces(other.cellSpaces)
{
    // Cells are owned by the row and are copied one by one. A field added to the row has to be
    // added to the initialisers above as well, or copies get its default.
    cells.reserve(other.cells.size());
    for (const auto& cell : other.cells) {
        cells.push_back(std::make_unique<YSTMLTableCell>(*cell));
    }
}

std::unique_ptr<YSTMLItem> YSTMLTableRow::Clone() const
{
    return std::make_unique<YSTMLTableRow>(*this);
}

void YSTMLTableRow::ReadAttributes(const std::vector<const YAttribute*>& attributes)
{
    for (const YAttribute* attribute : attributes) {
        if (ReadItemAttribute(*attribute)) {
            continue;
        }
        const YString& value = attribute->value;
        if (Is(*attribute, "height")) {
            heightSize = YSTMLObject::ReadSize(value);
        } else if (Is(*attribute, "padding")) {
            padding = static_cast<int16_t>(Decimal(value));
        } else if (Is(*attribute, "cellspaces")) {
            cellSpaces = static_cast<int16_t>(Decimal(value));
        } else if (Is(*attribute, "border")) {
            border = static_cast<int16_t>(Decimal(value));
        } else if (Is(*attribute, "borderalpha")) {
            borderAlpha = HexByte(value);
        }
    }
}

// Room in the row that belongs to no cell: three cells with cellSpaces 4 and inset 2 need 2 * 4 +
// 2 * 2 = 12.
int64_t YSTMLTableRow::GetSpacing() const noexcept
{
    // Without cells the count of gaps would be -1 and shrink the row, hence the check.
    const int64_t gaps = cells.empty() ? 0 : static_cast<int64_t>(cells.size()) - 1;
    return int64_t{cellSpaces} * gaps + 2 * int64_t{GetInset()};
}

// Divides the percentage left over among the cells that named neither a width nor a share. The
// count must be the number of such cells, as MeasureFixedCells finds it.
void YSTMLTableRow::SharePercent(int32_t count, int32_t remaining)
{
    for (const auto& cell : cells) {
        if (count <= 0) {
            break;
        }
        if (!cell->IsShared() || (cell->widthSize.IsPercent() && cell->widthSize.value != 0)) {
            continue;
        }
        // Dividing by the cells still waiting gives the rounding rest to the later ones: 100 over
        // three cells becomes 33, 33 and 34.
        const int32_t share = remaining / count;
        // The share is written into the cell's own size, so later passes meet it as a given
        // percentage and arrive at the same split.
        cell->widthSize = YSTMLSize{YSTMLSize::Percent, share, 0};
        --count;
        remaining -= share;
    }
}

// Sets computedWidth for the autosized and fixed cells and returns their sum; cells sized by
// percentage have to wait until the rest is known. It also makes sure that the shares are handed
// out.
int32_t YSTMLTableRow::MeasureFixedCells(const YSTMLContext& context)
{
    int64_t fixed = 0;
    int64_t percentSum = 0;
    int32_t unshared = 0;
    for (const auto& cell : cells) {
        const int64_t inset = 2 * int64_t{cell->GetInset()};
        if (cell->autosize != 0) {
            // The measured width already holds the inset; autosized cells get it once more.
            int32_t natural = 0;
            // Measured with no width limit, so text does not wrap and the natural width is that of
            // the longest line.
            cell->Measure(context, UnboundedWidth, natural);
            int64_t width = natural + inset;
            if (cell->widthSize.IsFixed()) {
                // A fixed width is then the least the cell gets.
                width = std::max(width, cell->widthSize.Resolve(context, false) + inset);
            }
            cell->computedWidth = YSaturated(width);
            fixed += cell->computedWidth;
        } else if (cell->widthSize.IsFixed()) {
            cell->computedWidth = YSaturated(cell->widthSize.Resolve(context, false) + inset);
            fixed += cell->computedWidth;
        } else {
            const int32_t percent = cell->widthSize.IsPercent() ? cell->widthSize.value : 0;
            percentSum += percent;
            // A percentage of 0 is treated like no width at all.
            if (percent == 0) {
                ++unshared;
            }
        }
    }
    if (unshared > 0) {
        // Nothing is left to share when the percentages already pass 100.
        SharePercent(unshared, static_cast<int32_t>(std::max<int64_t>(100 - percentSum, 0)));
    }
    return YSaturated(fixed);
}

// Expects the width without insets and gaps, as GetSpacing gives them, and leaves a computedWidth
// in every cell.
void YSTMLTableRow::ComputeCellWidths(const YSTMLContext& context, int32_t available)
{
    // This call must come before the loop, since it also fills in the missing percentages.
    const int64_t rest = int64_t{available} - MeasureFixedCells(context);
    for (const auto& cell : cells) {
        if (cell->IsShared()) {
            const int32_t percent = cell->widthSize.IsPercent() ? cell->widthSize.value : 0;
            // Percentages are of what the fixed cells leave, not of the whole row: with 188
            // available and 88 fixed, a cell of 50 percent gets 50.
            cell->computedWidth = YSaturated(PercentOf(rest, percent));
        }
    }
}

// Settles the widths first, because a cell's height depends on how its text wraps, and then takes
// the tallest cell plus the insets.
int32_t YSTMLTableRow::Layout(const YSTMLContext& context, int32_t width, int32_t boxHeight)
{
    const int64_t inset = 2 * int64_t{GetInset()};
    ComputeCellWidths(context, YSaturated(width - GetSpacing()));
    int32_t tallest = 0;
    for (const auto& cell : cells) {
        tallest =
            std::max(tallest, cell->Layout(context, cell->computedWidth, YSaturated(boxHeight - inset)));
    }
    int64_t result = tallest + inset;
    // A given height can only raise the row above its content. A fixed height is also capped by
    // the box: content 30, height 80 and box 50 give 50.
    if (heightSize.IsPercent()) {
        result = std::max(result, PercentOf(boxHeight, heightSize.value));
    } else if (heightSize.IsFixed()) {
        result = std::max(result, std::min<int64_t>(boxHeight, heightSize.Resolve(context, true)));
    }
    height = YSaturated(result);
    return height;
}

int32_t YSTMLTableRow::Measure(const YSTMLContext& context, int32_t width, int32_t& naturalWidth)
{
    // A fixed height is the answer without measuring the cells, and the minimal width then serves
    // as the natural one.
    if (heightSize.IsFixed()) {
        naturalWidth = GetMinimalWidth(context);
        return heightSize.Resolve(context, true);
    }
    const int64_t base = GetSpacing();
    ComputeCellWidths(context, YSaturated(width - base));
    int32_t tallest = 0;
    int64_t natural = base;
    int64_t widestShare = 0;
    for (const auto& cell : cells) {
        int32_t cellNatural = 0;
        tallest = std::max(tallest, cell->Measure(context, cell->computedWidth, cellNatural));
        // Cells that are not shared count with the width they were just given, insets included.
        if (!cell->IsShared()) {
            natural += cell->computedWidth;
        } else if (cell->widthSize.IsPercent() && cell->widthSize.value > 0) {
            // All shared cells draw on one rest, so it has to suit the neediest and the needs are
            // not added up: 50 at 25 percent asks for 200 and 90 at 75 percent for 120, so the
            // rest must be 200.
            widestShare = std::max(widestShare, ExtentForShare(cellNatural, cell->widthSize.value));
        }
    }
    naturalWidth = YSaturated(natural + widestShare);
    return YSaturated(tallest + 2 * int64_t{GetInset()});
}

// Works like the natural width in Measure but with each shared cell's minimal width. Autosized
// cells still count with their unwrapped width, because MeasureFixedCells never lets them shrink.
int32_t YSTMLTableRow::GetMinimalWidth(const YSTMLContext& context)
{
    int64_t width = MeasureFixedCells(context);
    int64_t widestShare = 0;
    for (const auto& cell : cells) {
        if (cell->IsShared() && cell->widthSize.IsPercent() && cell->widthSize.value > 0) {
            widestShare =
                std::max(widestShare, ExtentForShare(cell->GetMinimalWidth(context), cell->widthSize.value));
        }
    }
    return YSaturated(width + widestShare + GetSpacing());
}

int32_t YSTMLTableRow::GetMinimalHeight(const YSTMLContext& context)
{
    // Only a fixed height counts here; a percentage needs a box, and none is given.
    if (heightSize.IsFixed()) {
        return heightSize.Resolve(context, true);
    }
    int32_t tallest = 0;
    for (const auto& cell : cells) {
        tallest = std::max(tallest, cell->GetMinimalHeight(context));
    }
    return YSaturated(tallest + 2 * int64_t{GetInset()});
}

bool YSTMLTableRow::WrapsLines() const
{
    return std::any_of(cells.begin(), cells.end(), [](const auto& cell) { return cell->WrapsLines(); });
}

// Objects.

YSTMLSize YSTMLObject::ReadSize(const YString& value)
{
    YSTMLSize size;
    if (value.IsEmpty()) {
        return size;
    }
    const YChar first = value.GetChar(0);
    if (first >= u'0' && first <= u'9') {
        size.kind = value.Find(u'%') >= 0 ? YSTMLSize::Percent : YSTMLSize::Pixels;
        // Numbers too large for the field stop at its maximum instead of wrapping round.
        size.value = static_cast<int32_t>(std::clamp<int64_t>(value.ToInt64(10), 0, INT32_MAX));
        return size;
    }
    size.kind = YSTMLSize::Metric;
    size.metric = YParseStyleMetric(value);
    return size;
}

// Hook for the attributes that belong to one kind of object; a kind that has none keeps this empty
// version.
void YSTMLObject::ReadAttribute(const YAttribute&) {}

// Shared attributes are taken first, then size and alignment, and only what is left reaches
// ReadAttribute. A derived class therefore never sees "width", "height", "align" or "valign"
// there.
void YSTMLObject::ReadAttributes(const std::vector<const YAttribute*>& attributes)
{
    for (const YAttribute* attribute : attributes) {
        if (ReadItemAttribute(*attribute)) {
            continue;
        }
        if (Is(*attribute, "width")) {
            widthSize = ReadSize(attribute->value);
        } else if (Is(*attribute, "height")) {
            heightSize = ReadSize(attribute->value);
        } else if (Is(*attribute, "align")) {
            horizontalAlignment = ReadAlignment(attribute->value, "right");
        } else if (Is(*attribute, "valign")) {
            verticalAlignment = ReadAlignment(attribute->value, "bottom");
        } else {
            ReadAttribute(*attribute);
        }
    }
}

// Smallest natural size, one pixel each way, for objects that do not override it.
void YSTMLObject::GetSize(const YSTMLContext&, int32_t& width, int32_t& objectHeight)
{
    width = 1;
    objectHeight = 1;
}

void YSTMLObject::GetGivenSize(const YSTMLContext& context, int32_t& width, int32_t& objectHeight)
{
    GetSize(context, width, objectHeight);
    // A size in pixels or a metric is what the object asks for wherever it stands, an autosized
    // cell included; a percentage depends on the room it is given.
    if (widthSize.IsFixed()) {
        // A given size only enlarges: an image 64 wide with a width of 32 still asks for 64.
        width = std::max(width, widthSize.Resolve(context, false));
    }
    if (heightSize.IsFixed()) {
        objectHeight = std::max(objectHeight, heightSize.Resolve(context, true));
    }
}

int32_t YSTMLObject::Layout(const YSTMLContext& context, int32_t, int32_t)
{
    int32_t width = 0;
    // The height goes straight into the member that drawing reads. The offered width and box are
    // ignored, as an object does not wrap; percentages are applied when it is drawn.
    GetGivenSize(context, width, height);
    return height;
}

int32_t YSTMLObject::Measure(const YSTMLContext& context, int32_t, int32_t& naturalWidth)
{
    int32_t objectHeight = 0;
    GetGivenSize(context, naturalWidth, objectHeight);
    return objectHeight;
}

// The least width equals the natural one, since an object cannot be broken over lines.
int32_t YSTMLObject::GetMinimalWidth(const YSTMLContext& context)
{
    int32_t width = 0;
    int32_t objectHeight = 0;
    GetGivenSize(context, width, objectHeight);
    return width;
}

int32_t YSTMLObject::GetMinimalHeight(const YSTMLContext& context)
{
    int32_t width = 0;
    int32_t objectHeight = 0;
    GetGivenSize(context, width, objectHeight);
    return objectHeight;
}

void YSTMLLine::GetSize(const YSTMLContext&, int32_t& width, int32_t& lineHeight)
{
    // Leaves at least one pixel of line between the side spaces. Thickness 2 with vspace 4 makes
    // the height 10, and DrawObject centres the line in it.
    width = YSaturated(2 * int64_t{hspace} + 1);
    lineHeight = YSaturated(int64_t{thickness} + 2 * int64_t{vspace});
}

void YSTMLLine::ReadAttribute(const YAttribute& attribute)
{
    if (Is(attribute, "size")) {
        thickness = YSaturated(Decimal(attribute.value));
    } else if (Is(attribute, "color")) {
        colorIndex = YParseStdColor(attribute.value);
    } else if (Is(attribute, "alpha")) {
        // Read as a decimal number, unlike the hexadecimal fillalpha and borderalpha.
        alpha = static_cast<uint8_t>(Decimal(attribute.value));
    } else if (Is(attribute, "hspace")) {
        hspace = YSaturated(Decimal(attribute.value));
    } else if (Is(attribute, "vspace")) {
        vspace = YSaturated(Decimal(attribute.value));
    }
}

void YSTMLRectangle::ReadAttribute(const YAttribute& attribute)
{
    if (Is(attribute, "color")) {
        color = YColor::ParseHex(attribute.value);
    } else if (Is(attribute, "bordercolor")) {
        borderColor = YColor::ParseHex(attribute.value);
    }
}

// The numbers are stored as read, in whatever order the attributes come; DrawObject deals with an
// empty or reversed range and with a value outside it.
void YSTMLIndicator::ReadAttribute(const YAttribute& attribute)
{
    if (Is(attribute, "color")) {
        color = YColor::ParseHex(attribute.value);
    } else if (Is(attribute, "bordercolor")) {
        borderColor = YColor::ParseHex(attribute.value);
    } else if (Is(attribute, "value")) {
        value = attribute.value.ToDouble();
    } else if (Is(attribute, "min")) {
        minimum = attribute.value.ToDouble();
    } else if (Is(attribute, "max")) {
        maximum = attribute.value.ToDouble();
    } else if (Is(attribute, "middle")) {
        middle = attribute.value.ToDouble();
    }
}

// Each source sets kind and number together, so if several are given the last one wins. "id" and
// "number" both look in the document's image table, one by a four-character code and the other by
// a plain number.
void YSTMLImage::ReadAttribute(const YAttribute& attribute)
{
    if (Is(attribute, "id")) {
        kind = KindTag;
        number = static_cast<int32_t>(attribute.value.ToFourCC());
    } else if (Is(attribute, "number")) {
        kind = KindTag;
        number = static_cast<int32_t>(Decimal(attribute.value));
    } else if (Is(attribute, "icon")) {
        kind = KindStdIcon;
        number = YParseStdIcon(attribute.value);
    } else if (Is(attribute, "bitmap")) {
        kind = KindStdBitmap;
        number = YParseStdBitmap(attribute.value);
    }
}

// Looks the image up on every call, for measuring and for drawing, so nothing is cached in the
// item. The result can be null and callers check for it.
YBitmap* YSTMLImage::GetImage(const YSTMLContext& context) const
{
    if (context.drawer == nullptr) {
        return nullptr;
    }
    switch (kind) {
    case KindTag:
        // Tagged images live in the document's table, so a context without a document has none;
        // the standard ones need only the drawer.
        return context.document != nullptr
                   ? context.document->FindImage(static_cast<uint32_t>(number), *context.drawer)
                   : nullptr;
    case KindStdIcon:
        return YSTML::GetStdIcon(*context.drawer, number);
    case KindStdBitmap:
        return YSTML::GetStdBitmap(*context.drawer, number);
    default:
        return nullptr;
    }
}

// A missing image measures 0 by 0, but a fixed width or height still reserves its room through
// GetGivenSize.
void YSTMLImage::GetSize(const YSTMLContext& context, int32_t& width, int32_t& imageHeight)
{
    const YBitmap* image = GetImage(context);
    width = image != nullptr ? image->GetWidth() : 0;
    imageHeight = image != nullptr ? image->GetHeight() : 0;
}
