/*
 * Lays out, measures and draws a piece of content through a drawer, and manages the
 * reference-counted block that holds its settings. Measuring and drawing start with Prepare, which
 * gathers font, margins, text and image into a Context. They then pick one branch by flags: custom
 * object or draw callback first, then document, then text and image. Size questions take the
 * margins off before asking the inner part and add them again to its answer. Handles share a block
 * until Edit copies it, so a change through one handle leaves the others as they were.
 */
#include "controls/YContent.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "controls/YContentDocument.h"
#include "controls/YTextLayout.h"
#include "windowing/YAlphaMask.h"
#include "windowing/YBitmap.h"
#include "windowing/YDrawer.h"
#include "windowing/YFont.h"
#include "xml/YXmlItem.h"

namespace {

// Narrows by saturating: a sum past the 32-bit limit stays at the limit, where a plain cast would
// turn a far right edge into a negative one.
int32_t Clamped(int64_t value) noexcept
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A colour's alpha scaled by an opacity byte.
uint8_t ScaledAlpha(uint32_t opacity, uint32_t alpha) noexcept
{
    // Adding 1 to alpha lets full opacity keep it exact: 255 * (255 + 1) >> 8 is 255, and 255 *
    // (127 + 1) >> 8 is 127. An opacity of 128 on alpha 255 gives 128.
    return static_cast<uint8_t>((opacity * (alpha + 1)) >> 8);
}

} // namespace

void YAlignInRectangle(int32_t bits, YRect& rectangle, int32_t boxWidth, int32_t boxHeight) noexcept
{
    // Without bit 1 the width shrinks to the box. Bit 1 wins when bit 2 is set too.
    if ((bits & 1) == 0) {
        if ((bits & 2) != 0) {
            // Edges are inclusive, hence the + 1. For a rectangle 0..99 and a box 30 wide, left
            // becomes 99 - 30 + 1 = 70, and 70..99 is 30 wide.
            rectangle.left = Clamped(int64_t{rectangle.right} - boxWidth + 1);
        } else {
            // Left has to move first, since right is then counted from the new left. For 0..99 and
            // a box of 30, left is 35 and right is 35 + 30 - 1 = 64.
            rectangle.left = Clamped(rectangle.left + (rectangle.GetWidth() - boxWidth) / 2);
            rectangle.right = Clamped(int64_t{rectangle.left} + boxWidth - 1);
        }
    }
    if ((bits & 4) == 0) {
        if ((bits & 8) != 0) {
            rectangle.top = Clamped(int64_t{rectangle.bottom} - boxHeight + 1);
        } else {
            rectangle.top = Clamped(rectangle.top + (rectangle.GetHeight() - boxHeight) / 2);
            rectangle.bottom = Clamped(int64_t{rectangle.top} + boxHeight - 1);
        }
    }
}

// YContentData.

// What every measuring and drawing operation takes first.
struct YContentData::Context
{
    YFont* font = nullptr;
    int32_t mx = 0;
    int32_t my = 0;
    YString text;
    YBaseBitmap* image = nullptr;
    // The image size stays 0 when there is no image, so the size formulas can start from it
    // without a branch.
    int32_t iw = 0;
    int32_t ih = 0;
    // Filled in only when an image was really found; text alone gets no gap.
    int32_t space = 0;
    bool hasText = false;
    // True when text and image share a row, so widths add up and the larger height counts. False
    // when they are stacked, where it is the other way round.
    bool beside = true;

    YTextLayoutReader Reader() const { return YTextLayoutReader(text, font); }
    // The natural and dependent size methods leave the text out unless this holds. An empty text
    // then adds neither its size nor the gap to the image.
    bool TextShows() const { return hasText && !text.IsEmpty() && font != nullptr; }
};

// Runs afresh for each size question and each Draw, and calls the text and image callbacks again.
// Draw with a non-filling alignment prepares three times: once itself and once in each of the two
// size methods it asks. A callback whose answer changes in between gives a box that does not fit
// what is drawn.
YContentData::Context YContentData::Prepare(const YContent& handle, YDrawer& drawer) const
{
    Context context;
    context.font = drawer.GetFont(static_cast<YStdFont>(fontId));
    if ((flags & OwnMargins) != 0) {
        context.mx = marginX;
        context.my = marginY;
    } else {
        context.mx = drawer.GetMetric(static_cast<int32_t>(YStyleMetric::XBorderInYContent));
        context.my = drawer.GetMetric(static_cast<int32_t>(YStyleMetric::YBorderInYContent));
    }
    context.hasText = (flags & HasText) != 0;
    if (context.hasText) {
        context.text = handle.GetText();
    }
    if ((flags & HasImage) != 0) {
        context.image = handle.GetImage(drawer);
        // HasImage tells that an image was set, not that one exists now. On null the content is
        // laid out as text alone.
        if (context.image != nullptr) {
            context.iw = context.image->GetWidth();
            context.ih = context.image->GetHeight();
            context.space = GetSpaceBetweenTextAndImage(drawer);
        }
    }
    context.beside = imagePosition == ImageRight || imagePosition == ImageLeft;
    return context;
}

// The margins around a height for a width and around the width it gives.
int32_t YContentData::WithMargins(int32_t height, const Context& context, int32_t* naturalWidth) noexcept
{
    // The width behind the pointer must already hold the inner width, because the margins are
    // added to it. With margins of 4 and 3, an inner 100 by 20 becomes 108 by 26.
    if (naturalWidth != nullptr) {
        *naturalWidth += 2 * context.mx;
    }
    return height + 2 * context.my;
}

// The flags are copied as they are, OwnsObject included, which is why an owned object has to be
// cloned below: two blocks holding the same pointer with that flag would both delete it. Bitmap
// and mask pointers are borrowed and simply copied.
YContentData::YContentData(const YContentData& other)
    : YObject(other), flags(other.flags), text(other.text), textFormat(other.textFormat),
      textOpacity(other.textOpacity), textColorId(other.textColorId), ownTextColor(other.ownTextColor),
      textCallback(other.textCallback), fontId(other.fontId), imageFit(other.imageFit),
      imageOpacity(other.imageOpacity), tintColorId(other.tintColorId), imageKind(other.imageKind),
      bitmap(other.bitmap), alphaMask(other.alphaMask), imageId(other.imageId),
      imageCallback(other.imageCallback), imagePosition(other.imagePosition),
      spaceBetweenTextAndImage(other.spaceBetweenTextAndImage), drawCallback(other.drawCallback),
      marginX(other.marginX), marginY(other.marginY), alignment(other.alignment), m_markup(other.m_markup),
      m_attachmentMode(other.m_attachmentMode), m_attachment(other.m_attachment),
      m_ownedAttachment(other.m_ownedAttachment)
{
    if (other.m_object != nullptr) {
        m_object = (other.flags & OwnsObject) != 0 ? other.m_object->Clone() : other.m_object;
    }
    if (other.m_document != nullptr) {
        m_document = YContentDocument::Copy(other.m_document);
    }
}

YContentData::~YContentData()
{
    ReleaseObject();
    ReleaseDocument();
    ReleaseAttachment();
}

// Decides by the OwnsObject flag, so it must run before the flags are changed. The flags
// themselves are left for the caller to set.
void YContentData::ReleaseObject() noexcept
{
    if ((flags & OwnsObject) != 0) {
        delete m_object;
    }
    m_object = nullptr;
}

void YContentData::ReleaseDocument() noexcept
{
    YContentDocument::Delete(m_document);
    m_document = nullptr;
}

// Drops this block's share of an owned attachment. The object itself goes when the last copy
// holding a share lets go.
void YContentData::ReleaseAttachment() noexcept
{
    m_attachment = nullptr;
    m_ownedAttachment.reset();
    m_attachmentMode = AttachmentBorrowed;
}

void YContentData::Clear()
{
    // The releases come before the flags are zeroed. With OwnsObject already gone, an owned object
    // would not be deleted.
    ReleaseObject();
    ReleaseDocument();
    ReleaseAttachment();
    // This also drops OwnMargins: the margin numbers survive, but the style's borders apply until
    // SetMargins is called again.
    flags = 0;
    text = YString();
    textFormat = 8;
    textOpacity = 255;
    textColorId = 0;
    textCallback = nullptr;
    fontId = -1;
    imageFit = 0;
    imageOpacity = 255;
    tintColorId = 1;
    imageKind = ImageBitmap;
    bitmap = nullptr;
    alphaMask = nullptr;
    imageId = 0;
    imageCallback = nullptr;
    imagePosition = ImageLeft;
    spaceBetweenTextAndImage = 0;
    drawCallback = nullptr;
    m_markup = YString();
}

void YContentData::SetText(const YString& value)
{
    flags |= HasText;
    text = value;
    // GetText prefers the callback, so an old one would hide the new text.
    textCallback = nullptr;
}

// The image setters replace one another through imageKind. The source of an earlier kind stays
// stored but is no longer read.
void YContentData::SetImage(YBitmap* image)
{
    imageKind = ImageBitmap;
    bitmap = image;
    flags |= HasImage;
}

void YContentData::SetAlphaMask(YAlphaMask* mask, int32_t tintColor)
{
    imageKind = ImageAlphaMask;
    alphaMask = mask;
    tintColorId = tintColor;
    flags |= HasImage;
}

void YContentData::SetStandardIcon(int32_t id)
{
    imageKind = ImageStdIcon;
    imageId = id;
    flags |= HasImage;
}

void YContentData::SetStandardBitmap(int32_t id)
{
    imageKind = ImageStdBitmap;
    imageId = id;
    flags |= HasImage;
}

void YContentData::SetImageCallback(ImageCallback callback)
{
    imageKind = ImageCallbackKind;
    imageCallback = std::move(callback);
    flags |= HasImage;
}

// Margins are kept in 16 bits, so both values must lie within -32768..32767. Negative ones are not
// filtered out.
void YContentData::SetMargins(int32_t x, int32_t y)
{
    flags |= OwnMargins;
    marginX = static_cast<int16_t>(x);
    marginY = static_cast<int16_t>(y);
}

void YContentData::SetSTML(const YString& markup)
{
    // Read before Clear, which resets the text format. Read afterwards, the caller's single-line
    // choice would be lost to the parser.
    const bool singleLine = (textFormat & YTextLayout::SingleLine) != 0;
    Clear();
    flags |= HasDocument;
    m_markup = markup;
    m_document = YContentDocument::Parse(markup, singleLine);
}

void YContentData::SetSTMLDocument(YSTML* parsed)
{
    Clear();
    flags |= HasDocument;
    m_document = parsed;
}

void YContentData::SetContentObject(YContentObject* object, bool owned)
{
    // Without this case ReleaseObject would delete an owned object and the dead pointer would then
    // be stored again.
    if (object == m_object) {
        // The same object again only changes who owns it.
        flags = static_cast<uint16_t>(owned ? flags | OwnsObject : flags & ~OwnsObject);
        flags |= HasObject;
        return;
    }
    ReleaseObject();
    m_object = object;
    // The old ownership bit is masked out first, so that a borrowed object does not inherit it
    // from an owned predecessor.
    flags = static_cast<uint16_t>((flags & ~OwnsObject) | HasObject | (owned ? OwnsObject : 0));
}

// Shares the HasObject flag with the content object. While a callback is set it takes precedence,
// and a stored object is neither measured nor drawn.
void YContentData::SetDrawCallback(DrawCallback callback)
{
    drawCallback = std::move(callback);
    flags |= HasObject;
}

void YContentData::SetAttachment(YObject* object, int32_t mode)
{
    if (object == m_attachment && object != nullptr) {
        // The object stays; only an owner may hand ownership on.
        if (mode == AttachmentOwned && m_ownedAttachment == nullptr) {
            // Ownership is taken up only when there is none yet. A second, separate shared pointer
            // to the same object would delete it twice.
            m_ownedAttachment.reset(object);
        }
        // Once owned, the attachment stays owned: passing AttachmentBorrowed for the same object
        // does not take the ownership back.
        m_attachmentMode = m_ownedAttachment != nullptr ? AttachmentOwned : mode;
        return;
    }
    ReleaseAttachment();
    m_attachment = object;
    m_attachmentMode = mode;
    if (mode == AttachmentOwned && object != nullptr) {
        m_ownedAttachment.reset(object);
    }
}

bool YContentData::IsEmpty(const YContent& handle) const
{
    // Image, object and document count by their flag alone. Only text is looked at, so a text
    // callback is run here while an image callback is not.
    if ((flags & (HasImage | HasObject | HasDocument)) != 0) {
        return false;
    }
    if ((flags & HasText) == 0) {
        return true;
    }
    return textCallback ? textCallback(handle).IsEmpty() : text.IsEmpty();
}

bool YContentData::WrapsLines(const YContent& handle) const
{
    if ((flags & HasObject) != 0) {
        // A draw callback has no way to tell whether it wraps, so it counts as not wrapping.
        return !drawCallback && m_object != nullptr && m_object->WrapsLines(handle);
    }
    if ((flags & HasDocument) != 0) {
        return YContentDocument::WrapsLines(m_document);
    }
    if ((flags & HasText) != 0) {
        return (textFormat & YTextLayout::SingleLine) == 0;
    }
    return false;
}

int32_t YContentData::GetSpaceBetweenTextAndImage(YDrawer& drawer) const
{
    const YStyleMetric metric = imagePosition == ImageRight || imagePosition == ImageLeft
                                    ? YStyleMetric::XSpaceInYContent
                                    : YStyleMetric::YSpaceInYContent;
    // The style's gap is the lower limit and the content's own value can only widen it: a style
    // gap of 4 with an own value of 2 gives 4, with 10 it gives 10.
    return std::max(drawer.GetMetric(static_cast<int32_t>(metric)), spaceBetweenTextAndImage);
}

void YContentData::Measure(const YContent& handle, YDrawer& drawer, int32_t& width, int32_t& height) const
{
    const Context c = Prepare(handle, drawer);
    width = 0;
    height = 0;
    if ((flags & HasObject) != 0) {
        if (drawCallback) {
            // A callback cannot be asked for a size, so just the vertical margins remain. The
            // return keeps them from being added a second time at the end.
            height = 2 * c.my;
            return;
        }
        if (m_object != nullptr) {
            m_object->Measure(handle, drawer, width, height);
        }
    } else if ((flags & HasDocument) != 0) {
        // The height is settled first, and the width is then the one that belongs to that height.
        height = YContentDocument::GetMinimalHeight(m_document, drawer, fontId);
        width = YContentDocument::GetWidthForHeight(m_document, drawer, height, fontId);
    } else if (c.hasText) {
        int32_t tw = 0;
        int32_t th = 0;
        if (c.font != nullptr) {
            // An empty text still takes the height of one line here, so the content does not
            // collapse while it has nothing to show. The other size methods go by TextShows and
            // leave it out.
            if (c.text.IsEmpty()) {
                th = c.font->GetLineHeight();
            } else {
                YTextLayout::GetExtent(c.Reader(), tw, th);
            }
        }
        if (c.image == nullptr) {
            width = tw;
            height = th;
        } else if (c.beside) {
            // A 16 by 16 image, a gap of 4 and a text of 50 by 13 give 70 by 16 side by side.
            // Stacked, they give 50 by 33.
            width = c.iw + c.space + tw;
            height = std::max(c.ih, th);
        } else {
            width = std::max(c.iw, tw);
            height = c.ih + c.space + th;
        }
    } else if (c.image != nullptr) {
        width = c.iw;
        height = c.ih;
    }
    // Content without width stays at 0 and gets no horizontal margins, whereas the vertical ones
    // are added regardless.
    if (width > 0) {
        width += 2 * c.mx;
    }
    height += 2 * c.my;
}

int32_t YContentData::GetNaturalWidth(const YContent& handle, YDrawer& drawer) const
{
    const Context c = Prepare(handle, drawer);
    if ((flags & HasObject) != 0) {
        return drawCallback || m_object == nullptr ? 0 : m_object->GetNaturalWidth(handle, drawer) + 2 * c.mx;
    }
    if ((flags & HasDocument) != 0) {
        return YContentDocument::GetMinimalWidth(m_document, drawer, fontId) + 2 * c.mx;
    }
    int32_t width = c.iw;
    if (c.TextShows()) {
        const int32_t tw = YTextLayout::GetNaturalWidth(c.Reader(), textFormat);
        if (c.beside) {
            // The gap belongs between two parts, so it counts only when an image is there as well.
            width += tw + (c.image != nullptr ? c.space : 0);
        } else {
            width = std::max(width, tw);
        }
    }
    return width + 2 * c.mx;
}

int32_t YContentData::GetNaturalHeight(const YContent& handle, YDrawer& drawer) const
{
    const Context c = Prepare(handle, drawer);
    if ((flags & HasObject) != 0) {
        return drawCallback || m_object == nullptr ? 0
                                                   : m_object->GetNaturalHeight(handle, drawer) + 2 * c.my;
    }
    if ((flags & HasDocument) != 0) {
        return YContentDocument::GetMinimalHeight(m_document, drawer, fontId) + 2 * c.my;
    }
    int32_t height = c.ih;
    if (c.TextShows()) {
        int32_t tw = 0;
        int32_t th = 0;
        YTextLayout::GetExtent(c.Reader(), tw, th);
        if (!c.beside) {
            // The mirror image of GetNaturalWidth: stacked parts add their heights and the gap,
            // parts in a row take the larger height.
            height += th + (c.image != nullptr ? c.space : 0);
        } else {
            height = std::max(height, th);
        }
    }
    return height + 2 * c.my;
}

int32_t YContentData::GetWidthForHeight(const YContent& handle, YDrawer& drawer, int32_t height) const
{
    const Context c = Prepare(handle, drawer);
    // The given height includes the margins, and the inner part is asked about what is left: 40
    // with a vertical margin of 3 leaves 34.
    const int32_t inner = height - 2 * c.my;
    if ((flags & HasObject) != 0) {
        return drawCallback || m_object == nullptr
                   ? 0
                   : m_object->GetWidthForHeight(handle, drawer, inner) + 2 * c.mx;
    }
    if ((flags & HasDocument) != 0) {
        return YContentDocument::GetWidthForHeight(m_document, drawer, inner, fontId) + 2 * c.mx;
    }
    int32_t width = c.iw;
    if (c.TextShows()) {
        if (c.image == nullptr) {
            width = YTextLayout::GetWidthForHeight(c.Reader(), inner, textFormat);
        } else if (c.beside) {
            width = c.iw + c.space + YTextLayout::GetWidthForHeight(c.Reader(), inner, textFormat);
        } else {
            // Stacked text has only the height that image and gap leave. With an inner height of
            // 60, an image 16 high and a gap of 4, the text must fit into 40.
            width = std::max(c.iw,
                             YTextLayout::GetWidthForHeight(c.Reader(), inner - c.ih - c.space, textFormat));
        }
    }
    return width + 2 * c.mx;
}

// Answers how high the content gets when its text wraps at the given width. If naturalWidth is not
// null, it receives the width really used, margins included.
int32_t YContentData::GetHeightForWidth(const YContent& handle, YDrawer& drawer, int32_t width,
                                        int32_t* naturalWidth) const
{
    const Context c = Prepare(handle, drawer);
    const int32_t inner = width - 2 * c.mx;
    if ((flags & HasObject) != 0) {
        if (drawCallback || m_object == nullptr) {
            // naturalWidth is not written on this path, so a caller that reads it must set it
            // beforehand.
            return 0;
        }
        // The object writes the inner natural width while the argument is evaluated. WithMargins
        // runs after that and can add to it.
        return WithMargins(m_object->GetHeightForWidth(handle, drawer, inner, naturalWidth), c, naturalWidth);
    }
    if ((flags & HasDocument) != 0) {
        return WithMargins(
            YContentDocument::GetHeightForWidth(m_document, drawer, inner, naturalWidth, fontId), c,
            naturalWidth);
    }
    int32_t height = c.ih;
    int32_t outWidth = c.iw;
    if (c.TextShows()) {
        int32_t tw = 0;
        if (c.image == nullptr) {
            height = YTextLayout::GetHeightForWidth(c.Reader(), inner, &tw, textFormat);
            outWidth = tw;
        } else if (c.beside) {
            // The text wraps in what the image leaves: an inner width of 100 with an image of 16
            // and a gap of 4 gives it 80. If it then needs 39 in height, that wins over an image
            // 16 high.
            const int32_t th =
                YTextLayout::GetHeightForWidth(c.Reader(), inner - c.iw - c.space, &tw, textFormat);
            height = std::max(c.ih, th);
            outWidth += tw + c.space;
        } else {
            const int32_t th = YTextLayout::GetHeightForWidth(c.Reader(), inner, &tw, textFormat);
            height = c.ih + c.space + th;
            outWidth = std::max(outWidth, tw);
        }
    }
    if (naturalWidth != nullptr) {
        *naturalWidth = outWidth;
    }
    // Relies on the natural width having been stored just above, since it adds the margins in
    // place.
    return WithMargins(height, c, naturalWidth);
}

void YContentData::Draw(const YContent& handle, YDrawer& drawer, const YRect& rectangle) const
{
    const Context c = Prepare(handle, drawer);
    YColor textColor =
        textColorId == -1 ? ownTextColor : drawer.GetStdColor(static_cast<YStdColor>(textColorId));
    textColor.a = ScaledAlpha(textOpacity, textColor.a);
    // The state metric is used as an alpha and so is brought into a byte's range first. It dims
    // images but not the text: an image opacity of 128 at a state of 128 gives 128 * 129 >> 8 =
    // 64.
    const int32_t stateAlpha = std::clamp(drawer.GetStateMetric(), 0, 255);
    const uint8_t imageAlpha = ScaledAlpha(imageOpacity, static_cast<uint32_t>(stateAlpha));

    YRect area = rectangle;
    if (alignment != FillAlignment) {
        const int32_t areaWidth = Clamped(area.GetWidth());
        const int32_t areaHeight = Clamped(area.GetHeight());
        // The height for the full width comes first, then the width for that height, so wrapped
        // text gets a box no wider than its lines call for. Both sizes include the margins, which
        // is why the margins are taken off after aligning.
        const int32_t boxHeight = GetHeightForWidth(handle, drawer, areaWidth, nullptr);
        const int32_t boxWidth = GetWidthForHeight(handle, drawer, boxHeight);
        // The minimum keeps a box larger than the rectangle from reaching beyond its edges.
        YAlignInRectangle(alignment, area, std::min(boxWidth, areaWidth), std::min(boxHeight, areaHeight));
    }
    // An area of 0..99 by 0..19 with margins of 4 and 2 becomes 4..95 by 2..17.
    area = YRect{Clamped(int64_t{area.left} + c.mx), Clamped(int64_t{area.top} + c.my),
                 Clamped(int64_t{area.right} - c.mx), Clamped(int64_t{area.bottom} - c.my)};
    // Clips to the whole rectangle, not to the area inside the margins. The object lives until
    // Draw returns and so covers each branch below.
    const YClipRectSaver clip(drawer, rectangle, true);

    if ((flags & HasObject) != 0) {
        if (drawCallback) {
            drawCallback(handle, drawer, area);
        } else if (m_object != nullptr) {
            m_object->Draw(handle, drawer, area);
        }
        return;
    }
    if ((flags & HasDocument) != 0) {
        // The document gets the own text colour as it is, without textOpacity, or a
        // default-constructed colour when a standard colour is selected.
        YContentDocument::Draw(m_document, drawer, area, fontId, textColorId == -1 ? ownTextColor : YColor{});
        return;
    }
    if (c.hasText && c.image != nullptr) {
        YRect textArea = area;
        YRect imageArea = area;
        switch (imagePosition) {
        case ImageRight:
            textArea.right = area.right - c.space - c.iw;
            // With inclusive edges, an area 0..99, an image 16 wide and a gap of 4, the image
            // takes 84..99 and the text ends at 79. The columns 80..83 are the gap.
            imageArea.left = area.right - c.iw + 1;
            break;
        case ImageBelow:
            textArea.bottom = area.bottom - c.space - c.ih;
            imageArea.top = area.bottom - c.ih + 1;
            break;
        case ImageAbove:
            imageArea.bottom = area.top + c.ih - 1;
            textArea.top = area.top + c.ih + c.space;
            break;
        // Image on the left: for the same numbers it takes 0..15 and the text starts at 20.
        default:
            imageArea.right = area.left + c.iw - 1;
            textArea.left = area.left + c.iw + c.space;
            break;
        }
        drawer.AlignedTextOut(c.font, textArea, c.text, textFormat, textColor, YColorOp::Alphablend);
        DrawImage(drawer, imageArea, c.image, imageFit, imageAlpha, YColorOp::Alphablend);
    } else if (c.hasText) {
        drawer.AlignedTextOut(c.font, area, c.text, textFormat, textColor, YColorOp::Alphablend);
    } else if (c.image != nullptr) {
        DrawImage(drawer, area, c.image, imageFit, imageAlpha, YColorOp::Alphablend);
    }
}

void YContentData::DrawImage(YDrawer& drawer, const YRect& rectangle, YBaseBitmap* image, int32_t fit,
                             int32_t alpha, YColorOp op) const
{
    // An image without pixels would give a source rectangle whose right edge lies before its left.
    if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0) {
        return;
    }
    const YRect source{0, 0, image->GetWidth() - 1, image->GetHeight() - 1};
    if (imageKind == ImageAlphaMask) {
        YColor tint = drawer.GetStdColor(static_cast<YStdColor>(tintColorId));
        // The opacity goes into the tint, and the tinted bitmap is then drawn at 255. Passing
        // alpha on again would apply it twice.
        tint.a = ScaledAlpha(static_cast<uint32_t>(alpha) & 0xFF, tint.a);
        YBitmap tinted;
        // The cast trusts imageKind, so the image passed in must come from this same content, as
        // it does when Draw hands over what GetImage returned.
        static_cast<YAlphaMask*>(image)->ToBitmap(tinted, tint);
        drawer.DrawBitmapFitted(rectangle, &tinted, source, fit, 255, op);
        return;
    }
    drawer.DrawBitmapFitted(rectangle, static_cast<YBitmap*>(image), source, fit, alpha, op);
}

void YContentData::ReadFromXml(YXmlItem& item)
{
    // Markup rules out text and image attributes. It has to come before the font, because SetSTML
    // clears the content and would reset a font already read.
    if (item.HasAttribute("stml")) {
        SetSTML(item.GetCachedAttribute());
    } else {
        if (item.HasAttribute("text")) {
            SetText(item.GetCachedAttribute());
        }
        // An icon wins over a bitmap, as both share imageId and a content holds one image kind at
        // a time.
        if (item.HasAttribute("icon")) {
            SetStandardIcon(YParseStdIcon(item.GetCachedAttribute()));
        } else if (item.HasAttribute("bitmap")) {
            SetStandardBitmap(YParseStdBitmap(item.GetCachedAttribute()));
        }
    }
    if (item.HasAttribute("font")) {
        fontId = YParseStdFont(item.GetCachedAttribute());
    }
    if (item.HasAttribute("alignment")) {
        // When the name is unknown and parsing throws, what was read above has already been
        // applied, while the margins and the gap have not.
        alignment = static_cast<uint8_t>(YParseAlignment(item.GetCachedAttribute()));
    }
    // Only the numbers: the margins take effect where code switched own margins on.
    if (item.HasAttribute("borderx")) {
        marginX = static_cast<int16_t>(item.GetCachedAttribute().ToInt64());
    }
    if (item.HasAttribute("bordery")) {
        marginY = static_cast<int16_t>(item.GetCachedAttribute().ToInt64());
    }
    if (item.HasAttribute("spacebetweentextandbitmap")) {
        spaceBetweenTextAndImage = static_cast<int32_t>(item.GetCachedAttribute().ToInt64());
    }
}

// YContent.

YContent::YContent() : m_block(new Block) {}

// A new block starts with a count of 1 held by this handle, so it can be filled directly, without
// going through Edit.
YContent::YContent(const char* literal, YBitmap* image, uint32_t imagePosition) : m_block(new Block)
{
    m_block->data.SetText(YString(literal));
    m_block->data.SetImage(image);
    m_block->data.imagePosition = imagePosition;
}

YContent::YContent(const YString& text, YStdIcon icon, uint32_t imagePosition) : m_block(new Block)
{
    m_block->data.SetText(text);
    m_block->data.SetStandardIcon(static_cast<int32_t>(icon));
    m_block->data.imagePosition = imagePosition;
}

YContent::YContent(const YString& text, YAlphaMask* mask, int32_t tintColor, uint32_t imagePosition)
    : m_block(new Block)
{
    m_block->data.SetText(text);
    m_block->data.SetAlphaMask(mask, tintColor);
    m_block->data.imagePosition = imagePosition;
}

YContent::YContent(const YContent& other) noexcept : m_block(other.m_block)
{
    if (m_block != nullptr) {
        // Relaxed order is enough: the other handle already holds a reference, so the block cannot
        // vanish during the increment.
        m_block->count.fetch_add(1, std::memory_order_relaxed);
    }
}

// The source is left as the null handle and the count does not change.
YContent::YContent(YContent&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}

YContent& YContent::operator=(const YContent& other) noexcept
{
    // Taking the new reference first keeps a block assigned to its own handle alive.
    Block* block = other.m_block;
    if (block != nullptr) {
        block->count.fetch_add(1, std::memory_order_relaxed);
    }
    Release();
    m_block = block;
    return *this;
}

YContent& YContent::operator=(YContent&& other) noexcept
{
    // Moving a handle onto itself would otherwise release its block and leave it null.
    if (this != &other) {
        Release();
        m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
}

YContent::~YContent()
{
    Release();
}

void YContent::Release() noexcept
{
    Block* block = std::exchange(m_block, nullptr);
    // fetch_sub returns the count before the decrement, so 1 means this was the last handle. The
    // acquire and release order makes what other threads did with the block visible before it is
    // deleted.
    if (block != nullptr && block->count.fetch_sub(1, std::memory_order_acq_rel) <= 1) {
        delete block;
    }
}

bool YContent::IsShared() const noexcept
{
    // The acquire pairs with the decrement in Release. When this returns false, a former holder on
    // another thread has finished with the block, and Edit may write to it in place.
    return m_block != nullptr && m_block->count.load(std::memory_order_acquire) > 1;
}

// The reference is valid as long as this handle keeps the block. A pointer taken from Get before
// may refer to the old block, so fetch it again after an Edit.
YContentData& YContent::Edit()
{
    if (m_block == nullptr) {
        m_block = new Block;
    } else if (IsShared()) {
        // Other holders may read the block meanwhile, never write it: the copy is consistent.
        Block* copy = new Block(m_block->data);
        // The copy is finished before the old block is let go, so its source stays alive and a
        // throwing copy leaves the handle unchanged. If the other holders have gone in the
        // meantime, this call deletes the old block.
        Release();
        m_block = copy;
    }
    return m_block->data;
}

YContent YContent::WithText(const YString& text, uint8_t textFormat)
{
    YContent content;
    content.m_block->data.SetText(text);
    content.m_block->data.textFormat = textFormat;
    return content;
}

YContent YContent::FromText(const YString& text, uint8_t textFormat)
{
    return WithText(text, textFormat);
}

YContent YContent::FromTextCopy(const YString& text, uint8_t textFormat)
{
    // Converting to UTF-16 and back builds a new string instead of passing on the given one.
    return WithText(YString::FromUtf16(text.ToStdU16()), textFormat);
}

YContent YContent::FromLiteral(const char* literal, uint8_t textFormat)
{
    return WithText(YString(literal), textFormat);
}

// The block takes over the parsed document and deletes it later, so the caller must not delete it.
YContent YContent::FromSTML(YSTML* parsed)
{
    YContent content;
    content.m_block->data.SetSTMLDocument(parsed);
    return content;
}

YContent YContent::FromStdIcon(int32_t id, uint8_t imageFit)
{
    YContent content;
    content.m_block->data.SetStandardIcon(id);
    content.m_block->data.imageFit = imageFit;
    return content;
}

YContent YContent::FromStdBitmap(int32_t id, uint8_t imageFit)
{
    YContent content;
    content.m_block->data.SetStandardBitmap(id);
    content.m_block->data.imageFit = imageFit;
    return content;
}

// The bitmap is borrowed: it must outlive the handles and copied blocks that still show it.
YContent YContent::FromBitmap(YBitmap* image, uint8_t imageFit)
{
    YContent content;
    content.m_block->data.SetImage(image);
    content.m_block->data.imageFit = imageFit;
    return content;
}

YContent YContent::FromAlphaMask(YAlphaMask* mask, int32_t tintColor, uint8_t imageFit)
{
    YContent content;
    content.m_block->data.SetAlphaMask(mask, tintColor);
    content.m_block->data.imageFit = imageFit;
    return content;
}

YString YContent::GetText() const
{
    if (m_block == nullptr) {
        return YString();
    }
    const YContentData& data = m_block->data;
    // The callback receives this handle, so one function can serve many contents and answer from
    // their data, such as the attachment.
    return data.textCallback ? data.textCallback(*this) : data.text;
}

YBaseBitmap* YContent::GetImage(YDrawer& drawer) const
{
    if (m_block == nullptr) {
        return nullptr;
    }
    const YContentData& data = m_block->data;
    // Goes by the kind alone and does not look at HasImage; Prepare checks that flag before
    // asking. A fresh block has the bitmap kind with a null bitmap and so gives null.
    switch (data.imageKind) {
    case YContentData::ImageBitmap:
        return data.bitmap;
    case YContentData::ImageAlphaMask:
        // Returned as the base type, so the caller needs imageKind to know what it holds;
        // DrawImage casts it back that way.
        return data.alphaMask;
    case YContentData::ImageStdIcon:
        return drawer.GetStdIcon(static_cast<YStdIcon>(data.imageId));
    case YContentData::ImageStdBitmap:
        return drawer.GetStdBitmap(static_cast<YStdBitmap>(data.imageId));
    case YContentData::ImageCallbackKind:
        return data.imageCallback ? data.imageCallback(*this) : nullptr;
    default:
        return nullptr;
    }
}

void YContent::ReadFromXml(YXmlItem& item)
{
    // Going through Edit means that handles which shared the block keep the content from before
    // the element was read.
    Edit().ReadFromXml(item);
}
