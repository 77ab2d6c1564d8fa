// What a control shows: a text, an image, a text beside or above an image, a rich-text document or a
// custom object, with its colours, font, margins and alignment. YContentData measures and draws
// itself through a drawer; YContent is the shared copy-on-write handle that controls, items and
// captions pass around.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/YEnumNames.h"
#include "core/YObject.h"
#include "core/YString.h"
#include "windowing/YColor.h"
#include "windowing/YGeometry.h"

class YAlphaMask;
class YBaseBitmap;
class YBitmap;
class YContent;
class YDrawer;
class YSTML;
class YXmlItem;

// Custom content: measures and draws itself; the content adds its margins around it.
class YContentObject : public YObject
{
public:
    virtual YContentObject* Clone() = 0;
    virtual void Draw(const YContent& handle, YDrawer& drawer, const YRect& rectangle) = 0;
    virtual void Measure(const YContent& handle, YDrawer& drawer, int32_t& width, int32_t& height) = 0;
    virtual bool WrapsLines(const YContent& handle) = 0;
    virtual int32_t GetWidthForHeight(const YContent& handle, YDrawer& drawer, int32_t height) = 0;
    virtual int32_t GetHeightForWidth(const YContent& handle, YDrawer& drawer, int32_t width,
                                      int32_t* naturalWidth) = 0;
    virtual int32_t GetNaturalWidth(const YContent& handle, YDrawer& drawer) = 0;
    virtual int32_t GetNaturalHeight(const YContent& handle, YDrawer& drawer) = 0;
};

// Moves the rectangle onto a box of the size by alignment bits: 1 keeps the horizontal extent, 2
// puts the box at the right edge, neither centres it; 4 and 8 the same vertically (top, bottom).
void YAlignInRectangle(int32_t bits, YRect& rectangle, int32_t boxWidth, int32_t boxHeight) noexcept;

class YContentData : public YObject
{
public:
    // Flags.
    static constexpr uint16_t HasText = 0x01;
    static constexpr uint16_t HasImage = 0x02;
    static constexpr uint16_t HasObject = 0x04;
    static constexpr uint16_t HasDocument = 0x08;
    static constexpr uint16_t OwnsObject = 0x10;
    static constexpr uint16_t OwnMargins = 0x20;
    // Image kinds.
    static constexpr int32_t ImageBitmap = 0;
    static constexpr int32_t ImageAlphaMask = 1;
    static constexpr int32_t ImageStdIcon = 2;
    static constexpr int32_t ImageStdBitmap = 3;
    static constexpr int32_t ImageCallbackKind = 4;
    // Image positions against the text.
    static constexpr uint32_t ImageRight = 0;
    static constexpr uint32_t ImageLeft = 1;
    static constexpr uint32_t ImageBelow = 2;
    static constexpr uint32_t ImageAbove = 3;
    // The alignment that lets the content fill its rectangle ("left,top").
    static constexpr uint8_t FillAlignment = 5;
    // Attachment modes.
    static constexpr int32_t AttachmentBorrowed = 1;
    static constexpr int32_t AttachmentOwned = 2;

    using TextCallback = std::function<YString(const YContent& handle)>;
    using ImageCallback = std::function<YBitmap*(const YContent& handle)>;
    using DrawCallback = std::function<void(const YContent& handle, YDrawer& drawer, const YRect& rectangle)>;

    YContentData() = default;
    // A deep copy: an owned object is cloned, the document copied; an owned attachment is shared
    // with the copy, so that it outlives every block that shows it and is deleted once.
    YContentData(const YContentData& other);
    YContentData& operator=(const YContentData&) = delete;
    ~YContentData() override;

    // Back to the defaults, except the own text colour, the margins and the alignment.
    void Clear();
    void SetText(const YString& value);
    void SetImage(YBitmap* bitmap);
    void SetAlphaMask(YAlphaMask* mask, int32_t tintColor);
    void SetStandardIcon(int32_t id);
    void SetStandardBitmap(int32_t id);
    void SetImageCallback(ImageCallback callback);
    void SetMargins(int32_t x, int32_t y);
    // Clears, then keeps the markup as the content's document; the text format is 8 afterwards.
    void SetSTML(const YString& markup);
    // Clears and takes over a parsed document.
    void SetSTMLDocument(YSTML* parsed);
    // Replaces the content object (flag 4); owned objects are deleted with the content.
    void SetContentObject(YContentObject* object, bool owned);
    void SetDrawCallback(DrawCallback callback);
    // Replaces the attachment; an owned one is deleted when no block holds it any more.
    void SetAttachment(YObject* object, int32_t mode);
    YObject* GetAttachment() const noexcept { return m_attachment; }
    int32_t GetAttachmentMode() const noexcept { return m_attachmentMode; }
    YContentObject* GetContentObject() const noexcept { return m_object; }
    YSTML* GetDocument() const noexcept { return m_document; }
    // The markup last given to SetSTML.
    const YString& GetMarkup() const noexcept { return m_markup; }

    bool IsEmpty(const YContent& handle) const;
    bool WrapsLines(const YContent& handle) const;
    int32_t GetSpaceBetweenTextAndImage(YDrawer& drawer) const;

    // The size the content takes on its own, margins included.
    void Measure(const YContent& handle, YDrawer& drawer, int32_t& width, int32_t& height) const;
    int32_t GetNaturalWidth(const YContent& handle, YDrawer& drawer) const;
    int32_t GetNaturalHeight(const YContent& handle, YDrawer& drawer) const;
    int32_t GetWidthForHeight(const YContent& handle, YDrawer& drawer, int32_t height) const;
    int32_t GetHeightForWidth(const YContent& handle, YDrawer& drawer, int32_t width,
                              int32_t* naturalWidth) const;
    void Draw(const YContent& handle, YDrawer& drawer, const YRect& rectangle) const;
    // The image fitted into the rectangle: a mask is tinted first, other images drawn with the alpha.
    void DrawImage(YDrawer& drawer, const YRect& rectangle, YBaseBitmap* image, int32_t fit, int32_t alpha,
                   YColorOp op) const;
    // The content attributes of an element; an unknown alignment name throws.
    void ReadFromXml(YXmlItem& item);

    uint16_t flags = 0;
    YString text;
    uint8_t textFormat = 8;
    uint8_t textOpacity = 255;
    // A YStdColor; -1 selects the own text colour.
    int32_t textColorId = 0;
    YColor ownTextColor{};
    TextCallback textCallback;
    // A YStdFont; -1 is the control's own font.
    int32_t fontId = -1;
    uint8_t imageFit = 0;
    uint8_t imageOpacity = 255;
    int32_t tintColorId = 1;
    int32_t imageKind = ImageBitmap;
    // The image source by kind; the bitmap and the mask are not owned.
    YBitmap* bitmap = nullptr;
    YAlphaMask* alphaMask = nullptr;
    int32_t imageId = 0;
    ImageCallback imageCallback;
    uint32_t imagePosition = ImageLeft;
    int32_t spaceBetweenTextAndImage = 0;
    DrawCallback drawCallback;
    // Used with OwnMargins; otherwise the style's content borders apply.
    int16_t marginX = 0;
    int16_t marginY = 0;
    uint8_t alignment = FillAlignment;

private:
    struct Context;
    Context Prepare(const YContent& handle, YDrawer& drawer) const;
    static int32_t WithMargins(int32_t height, const Context& context, int32_t* naturalWidth) noexcept;
    void ReleaseObject() noexcept;
    void ReleaseDocument() noexcept;
    void ReleaseAttachment() noexcept;

    YContentObject* m_object = nullptr;
    YSTML* m_document = nullptr;
    YString m_markup;
    int32_t m_attachmentMode = AttachmentBorrowed;
    YObject* m_attachment = nullptr;
    // Shared by every copy of a block that owns the attachment.
    std::shared_ptr<YObject> m_ownedAttachment;
};

// A handle to one shared YContentData. Copies share the block (the count is interlocked, so handles
// may be copied and released on any thread); Edit makes the block unshared before it is changed.
class YContent
{
public:
    // A new empty block.
    YContent();
    // The null handle.
    YContent(std::nullptr_t) noexcept {}
    YContent(const char* literal, YBitmap* bitmap, uint32_t imagePosition);
    YContent(const YString& text, YStdIcon icon, uint32_t imagePosition);
    YContent(const YString& text, YAlphaMask* mask, int32_t tintColor, uint32_t imagePosition);
    YContent(const YContent& other) noexcept;
    YContent(YContent&& other) noexcept;
    YContent& operator=(const YContent& other) noexcept;
    YContent& operator=(YContent&& other) noexcept;
    ~YContent();

    static YContent FromText(const YString& text, uint8_t textFormat);
    // The text gets a buffer of its own first.
    static YContent FromTextCopy(const YString& text, uint8_t textFormat);
    static YContent FromLiteral(const char* literal, uint8_t textFormat);
    static YContent FromSTML(YSTML* parsed);
    static YContent FromStdIcon(int32_t id, uint8_t imageFit);
    static YContent FromStdBitmap(int32_t id, uint8_t imageFit);
    static YContent FromBitmap(YBitmap* bitmap, uint8_t imageFit);
    static YContent FromAlphaMask(YAlphaMask* mask, int32_t tintColor, uint8_t imageFit);

    bool IsNull() const noexcept { return m_block == nullptr; }
    const YContentData* Get() const noexcept { return m_block != nullptr ? &m_block->data : nullptr; }
    const YContentData* operator->() const noexcept { return Get(); }
    // The block made unshared (a new empty one for the null handle), to change.
    YContentData& Edit();
    // Whether another handle holds the same block.
    bool IsShared() const noexcept;
    bool SharesBlockWith(const YContent& other) const noexcept { return m_block == other.m_block; }

    // The text callback's result when one is set, else the text.
    YString GetText() const;
    // By kind: the bitmap or the mask, the style's icon or bitmap, the callback's bitmap; null when
    // there is none.
    YBaseBitmap* GetImage(YDrawer& drawer) const;
    // Unshares, then reads the content attributes.
    void ReadFromXml(YXmlItem& item);

private:
    struct Block
    {
        std::atomic<int32_t> count{1};
        YContentData data;

        Block() = default;
        explicit Block(const YContentData& source) : data(source) {}
    };

    explicit YContent(Block* block) noexcept : m_block(block) {}
    static YContent WithText(const YString& text, uint8_t textFormat);
    void Release() noexcept;

    Block* m_block = nullptr;
};
