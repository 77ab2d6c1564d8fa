// A rich-text document: markup parsed into paragraphs of styled runs, table rows and cells, inline
// images and block objects, with the image table its images come from, measured for a width or a
// height and drawn into a rectangle.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "controls/YSTMLItems.h"
#include "core/YList.h"
#include "core/YString.h"
#include "windowing/YTagTable.h"
#include "xml/YAttribute.h"
#include "xml/YMLParser.h"

class YSTML : public YSTMLContainer, public YMLParser<YAttribute, YList<YAttribute, 2>>
{
public:
    using AttributeList = YList<YAttribute, 2>;
    using Attributes = std::vector<const YAttribute*>;

    // Kinds of image-table entries.
    static constexpr int32_t ImageBitmap = 0;
    static constexpr int32_t ImageStdIcon = 1;
    static constexpr int32_t ImageStdBitmap = 2;
    // How deep tag sets may replay one another, and how many tags one parse may replay in all.
    static constexpr int32_t MaxTagSetDepth = 16;
    static constexpr int32_t MaxReplayedTags = 65536;
    // How many table rows may be open inside one another: measuring a row measures its autosized
    // cells twice, so the work doubles with every level.
    static constexpr int32_t MaxOpenRows = 8;

    YSTML();
    // The item tree, the image table's entries (bitmaps shared) and the single-line flag.
    YSTML(const YSTML& other) : YSTML(other, std::unique_lock<std::mutex>(other.m_layoutLock)) {}
    YSTML& operator=(const YSTML&) = delete;
    ~YSTML() override;

    std::unique_ptr<YSTMLItem> Clone() const override;

    // Resets the parse state and reads the markup into the document; malformed markup throws the
    // scanner's error and keeps what was built.
    void Parse(const YString& text);
    void Reset();

    bool OnElement(const YString& name, AttributeList* attributes, bool closing) override;
    bool OnText(const YString& text) override;
    void OnTag(const YString& name, const Attributes& attributes, bool closing);

    // Registers an image under a tag: a bitmap (not owned), or a standard icon or bitmap by number.
    // Throws when the table is full.
    void SetImage(uint32_t tag, YBitmap* bitmap);
    void SetStdImage(uint32_t tag, int32_t kind, int32_t number);
    // The image of the entry with the tag; null when there is none.
    YBitmap* FindImage(uint32_t tag, YDrawer& drawer) const;
    static YBitmap* GetStdIcon(YDrawer& drawer, int32_t number);
    static YBitmap* GetStdBitmap(YDrawer& drawer, int32_t number);

    int32_t GetHeightForWidth(YDrawer& drawer, int32_t width, int32_t* naturalWidth, int32_t fontId);
    int32_t GetWidthForHeight(YDrawer& drawer, int32_t height, int32_t fontId);
    int32_t GetMinimalWidth(YDrawer& drawer, int32_t fontId);
    int32_t GetMinimalHeight(YDrawer& drawer, int32_t fontId);
    using YSTMLContainer::GetMinimalHeight;
    using YSTMLContainer::GetMinimalWidth;
    // Lays the document out in the rectangle and draws it; a colour with alpha 0 asks for the
    // drawer's text colour. Measuring and drawing write the layout into the items, so copies of a
    // content on several threads take turns with one document.
    void DrawInRectangle(YDrawer& drawer, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         int32_t fontId, YColor color, bool inverted);

    bool singleLine = false;

private:
    struct RecordedTag
    {
        YString name;
        std::vector<YAttribute> attributes;
        bool closing = false;
    };
    struct TagSet
    {
        YString name;
        std::vector<RecordedTag> tags;
        bool replaying = false;
    };

    YSTML(const YSTML& other, std::unique_lock<std::mutex> otherLock);
    YSTMLContext MakeContext(YDrawer& drawer, int32_t fontId) const;

    void NewParagraph();
    void StartRun();
    void ApplyRunStyle(YSTMLRun& run) const;
    void AddInlineObject(std::unique_ptr<YSTMLObject> object);
    void SetFontStyle(int32_t font, bool closing);
    void SetColor(int32_t color, bool closing);
    void SetAlpha(const Attributes& attributes, bool closing);
    void SetAlignment(uint8_t alignment, const Attributes& attributes, bool closing);
    void TableRow(const Attributes& attributes);
    void TableCell(const Attributes& attributes);
    void ListItem(const Attributes& attributes);
    // Closing "tr" or "li": the row on top is closed; the container becomes the last cell of the
    // row below, or the document. Nothing when no row is open.
    void CloseRow();
    void AddBlockObject(std::unique_ptr<YSTMLObject> object, const Attributes& attributes,
                        bool endsParagraph);
    void ReplayTagSets(const YString& name, bool closing);

    YTagTable<64> m_images;
    int32_t m_imageKinds[64] = {};
    int32_t m_imageNumbers[64] = {};

    std::vector<int32_t> m_fonts;
    std::vector<int32_t> m_colors;
    std::vector<uint8_t> m_alphas;
    int32_t m_inverse = 0;
    YSTMLContainer* m_container = nullptr;
    YSTMLParagraph* m_paragraph = nullptr;
    std::vector<YSTMLTableRow*> m_rows;
    uint8_t m_alignment = 3;
    std::vector<std::unique_ptr<TagSet>> m_tagSets;
    TagSet* m_defining = nullptr;
    int32_t m_replayDepth = 0;
    int32_t m_replayed = 0;
    mutable std::mutex m_layoutLock;
};
