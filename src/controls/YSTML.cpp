// The rich-text document: parse state, the tags and what they build, tag sets, the image table and
// the measuring entry points.
#include "controls/YSTML.h"

#include <algorithm>

#include "core/YEnumNames.h"
#include "windowing/YBitmap.h"
#include "windowing/YDrawer.h"
#include "xml/YMarkupReader.h"

namespace {

bool NameIs(const YString& name, const char* tag)
{
    return YString::CompareNoCase(name, YString(tag)) == 0;
}

// The index of the name in the list, or -1.
template <size_t N> int32_t IndexOf(const YString& name, const char* const (&names)[N])
{
    for (size_t i = 0; i < N; ++i) {
        if (NameIs(name, names[i])) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The position in this list is the font number that OnTag pushes, so "l1" gives 4. Reordering the
// names would change the fonts of existing markup. AlignmentTags works the same way for the
// paragraph alignment.
const char* const FontTags[] = {"normal", "b", "i", "s", "l1", "l2", "l3", "l4"};
// The colour tags and the standard colours they push.
const char* const ColorTags[] = {"cd", "clight", "cdark", "cred", "cgreen", "cblue"};
// Runs parallel to ColorTags and must keep its order and length: "cred" is found at index 3 and
// pushes 5.
constexpr int32_t ColorTagValues[] = {0, 3, 4, 5, 6, 7};
const char* const AlignmentTags[] = {"left", "center", "right", "justify"};

const YAttribute* FindAttribute(const YSTML::Attributes& attributes, const char* name)
{
    for (const YAttribute* attribute : attributes) {
        if (NameIs(attribute->name, name)) {
            return attribute;
        }
    }
    return nullptr;
}

// Pops the top of a parse stack, never its base entry.
template <class T> void PopAboveBase(std::vector<T>& stack)
{
    if (stack.size() > 1) {
        stack.pop_back();
    }
}

} // namespace

YSTML::YSTML()
{
    Reset();
}

// The lock is taken by value so that it lives until the constructor ends, covering both the copy
// of the base and the walk through the other's image table. The parser base starts fresh, since
// parse state is not carried over.
YSTML::YSTML(const YSTML& other, std::unique_lock<std::mutex>)
    : YSTMLContainer(other), YMLParser<YAttribute, AttributeList>(), singleLine(other.singleLine)
{
    for (int32_t i = 0; i < YTagTable<64>::Size; ++i) {
        const auto& entry = other.m_images.GetEntry(i);
        if (entry.tag == YTagTable<64>::FreeTag) {
            continue;
        }
        // The slot in this table can differ from the one in the other, so kind and number are
        // stored under the index that Set returns, not under i.
        const int32_t index = m_images.Set(entry.tag, entry.reference.GetKind(), entry.reference.GetObject());
        m_imageKinds[index] = other.m_imageKinds[i];
        m_imageNumbers[index] = other.m_imageNumbers[i];
    }
    // Needed in a copy too: it points m_container at this document and gives each style stack its
    // base entry.
    Reset();
}

YSTML::~YSTML() = default;

std::unique_ptr<YSTMLItem> YSTML::Clone() const
{
    return std::make_unique<YSTML>(*this);
}

// Puts only the parse state back; images are left alone. Each style stack gets one base entry that
// closing tags never pop, so back() is valid throughout the parse. Alignment 3 is "justify", the
// last entry of AlignmentTags.
void YSTML::Reset()
{
    m_fonts.assign(1, -1);
    m_colors.assign(1, -1);
    m_alphas.assign(1, 255);
    m_inverse = 0;
    m_container = this;
    m_paragraph = nullptr;
    m_rows.clear();
    m_defining = nullptr;
    m_alignment = 3;
    m_tagSets.clear();
    m_replayDepth = 0;
    m_replayed = 0;
}

void YSTML::Parse(const YString& text)
{
    Reset();
    YMarkupReader reader(text);
    YMLParser<YAttribute, AttributeList>::Parse(reader);
}

bool YSTML::OnElement(const YString& name, AttributeList* attributes, bool closing)
{
    // The list comes sorted by name with a repeated name's later copies first: read backwards, the
    // last copy in the text is applied last and wins.
    Attributes list;
    if (attributes != nullptr) {
        list.reserve(static_cast<size_t>(attributes->GetCount()));
        for (int32_t i = attributes->GetCount() - 1; i >= 0; --i) {
            list.push_back((*attributes)[i]);
        }
    }
    OnTag(name, list, closing);
    return false;
}

bool YSTML::OnText(const YString& text)
{
    // There is no container between the opening of a row and its first cell, or between two cells,
    // so text there is dropped.
    if (m_container == nullptr) {
        return false;
    }
    if (m_paragraph == nullptr) {
        NewParagraph();
    }
    YSTMLRun& run = m_paragraph->runs.back();
    // Blanks are trimmed only while the paragraph is still empty. "  Hello" at its start becomes
    // "Hello", but a blank after a style change is kept, as it separates words.
    if (m_paragraph->runs.size() == 1 && run.text.IsEmpty()) {
        YString trimmed(text);
        trimmed.TrimLeft();
        run.text.Append(trimmed);
    } else {
        run.text.Append(text);
    }
    return false;
}

// Requires an open container. The paragraph is created with one styled run, so code that finds
// m_paragraph set can use runs.back() without a check.
void YSTML::NewParagraph()
{
    auto paragraph = std::make_unique<YSTMLParagraph>();
    paragraph->flags = static_cast<uint8_t>(m_alignment | (singleLine ? YSTMLParagraph::SingleLine : 0));
    paragraph->runs.emplace_back();
    ApplyRunStyle(paragraph->runs.back());
    m_paragraph = paragraph.get();
    m_container->items.push_back(std::move(paragraph));
}

void YSTML::ApplyRunStyle(YSTMLRun& run) const
{
    run.font = m_fonts.back();
    run.color = m_colors.back();
    run.alpha = m_alphas.back();
    // The depth is counted, so nested "ci" tags stay inverse until the outer one closes.
    run.inverse = m_inverse > 0 ? 1 : 0;
}

// Makes the last run carry the current style. An empty run is restyled instead of being followed
// by another, so "b" directly followed by "cred" yields one run with both settings. Text already
// present keeps its old style, because a new run is opened after it.
void YSTML::StartRun()
{
    if (m_container == nullptr) {
        return;
    }
    if (m_paragraph == nullptr) {
        NewParagraph();
    } else if (!m_paragraph->runs.back().text.IsEmpty()) {
        m_paragraph->runs.emplace_back();
    }
    ApplyRunStyle(m_paragraph->runs.back());
}

// The caller must have checked that a container is open: without one StartRun creates no paragraph
// and the next line would use a null pointer.
void YSTML::AddInlineObject(std::unique_ptr<YSTMLObject> object)
{
    StartRun();
    YSTMLRun& run = m_paragraph->runs.back();
    // The blank marks the run as used. With empty text, the closing StartRun would pick the same
    // run again and later text would join the object's run.
    run.text = YString(" ");
    run.object = std::move(object);
    StartRun();
}

// A closing tag pops the newest entry whatever its name, so "b", "i", closing "b" leaves "b" in
// force. Colours behave the same way.
void YSTML::SetFontStyle(int32_t font, bool closing)
{
    if (closing) {
        PopAboveBase(m_fonts);
    } else {
        m_fonts.push_back(font);
    }
    StartRun();
}

void YSTML::SetColor(int32_t color, bool closing)
{
    if (closing) {
        PopAboveBase(m_colors);
    } else {
        m_colors.push_back(color);
    }
    StartRun();
}

void YSTML::SetAlpha(const Attributes& attributes, bool closing)
{
    if (closing) {
        PopAboveBase(m_alphas);
    } else {
        const YAttribute* value = FindAttribute(attributes, "value");
        // An opening tag without a value still pushes an entry, so that its closing tag removes
        // this one and not that of an outer "alpha".
        m_alphas.push_back(value != nullptr ? static_cast<uint8_t>(value->value.ToInt64(10)) : 255);
    }
    StartRun();
}

void YSTML::SetAlignment(uint8_t alignment, const Attributes& attributes, bool closing)
{
    // Closing ends the paragraph only. m_alignment stays as it is for the paragraphs that follow,
    // until another alignment tag sets it.
    if (closing) {
        m_paragraph = nullptr;
        return;
    }
    m_alignment = alignment;
    if (m_container != nullptr) {
        NewParagraph();
        m_paragraph->ReadAttributes(attributes);
    }
}

void YSTML::TableRow(const Attributes& attributes)
{
    // A row has nowhere to go inside a row but outside its cells, nor beyond the nesting cap.
    if (m_container == nullptr || static_cast<int32_t>(m_rows.size()) >= MaxOpenRows) {
        return;
    }
    auto row = std::make_unique<YSTMLTableRow>();
    row->ReadAttributes(attributes);
    // m_rows holds plain pointers; the container's items own the rows. Moving the unique_ptr on
    // the next line does not move the row, so the pointer stays valid.
    m_rows.push_back(row.get());
    m_container->items.push_back(std::move(row));
    // Content has to wait for a cell: with no container, text and objects are ignored until
    // TableCell sets one.
    m_container = nullptr;
    m_paragraph = nullptr;
}

// The cell goes to the innermost open row, not to m_container, which is null or an earlier cell at
// this point. A new "td" therefore also ends a cell that was never closed.
void YSTML::TableCell(const Attributes& attributes)
{
    if (m_rows.empty()) {
        return;
    }
    auto cell = std::make_unique<YSTMLTableCell>();
    cell->ReadAttributes(attributes);
    m_container = cell.get();
    m_rows.back()->cells.push_back(std::move(cell));
    m_paragraph = nullptr;
}

// A list item is a table row with two cells, the bullet and the text. It joins m_rows like a "tr",
// so it counts toward the same nesting cap and CloseRow ends it.
void YSTML::ListItem(const Attributes& attributes)
{
    if (m_container == nullptr || static_cast<int32_t>(m_rows.size()) >= MaxOpenRows) {
        return;
    }
    const YAttribute* size = FindAttribute(attributes, "size");
    // No size means 2. Sizes 1 and 2 pick their own bullets and every other number, 0 included,
    // gives the third.
    const int64_t bulletSize = size != nullptr ? size->value.ToInt64(10) : 2;
    const YStdIcon bullet = bulletSize == 1   ? YStdIcon::Bullet1
                            : bulletSize == 2 ? YStdIcon::Bullet2
                                              : YStdIcon::Bullet3;

    auto row = std::make_unique<YSTMLTableRow>();
    auto bulletCell = std::make_unique<YSTMLTableCell>();
    bulletCell->autosize = 1;
    bulletCell->verticalAlignment = 1;
    bulletCell->onNextFirstLine = true;
    auto image = std::make_unique<YSTMLImage>();
    image->kind = YSTMLImage::KindStdIcon;
    image->number = static_cast<int32_t>(bullet);
    bulletCell->items.push_back(std::move(image));
    row->cells.push_back(std::move(bulletCell));
    row->cells.push_back(std::make_unique<YSTMLTableCell>());
    YSTMLTableCell* textCell = row->cells.back().get();

    m_rows.push_back(row.get());
    m_container->items.push_back(std::move(row));
    // The text cell becomes the container at once, so the item's text needs no "td".
    m_container = textCell;
    m_paragraph = nullptr;
}

// Ends the innermost row, whether "tr" or "li" opened it, and returns to the place that row was
// added to: the last cell of the row around it, or the document itself when no row is left open.
void YSTML::CloseRow()
{
    if (m_rows.empty()) {
        return;
    }
    m_rows.pop_back();
    if (m_rows.empty()) {
        m_container = this;
    } else {
        YSTMLTableRow* row = m_rows.back();
        m_container = row->cells.empty() ? nullptr : row->cells.back().get();
    }
    m_paragraph = nullptr;
}

void YSTML::AddBlockObject(std::unique_ptr<YSTMLObject> object, const Attributes& attributes,
                           bool endsParagraph)
{
    if (m_container == nullptr) {
        return;
    }
    object->ReadAttributes(attributes);
    m_container->items.push_back(std::move(object));
    // After a line, the next text starts a new paragraph below it. Rectangles and indicators leave
    // the paragraph open, so following text continues in the paragraph that was begun before them.
    if (endsParagraph) {
        m_paragraph = nullptr;
    }
}

// The order of the tests matters. "tagset" comes first so that a definition can always be ended,
// then recording, so that tags inside a definition are stored and not carried out. Only names that
// match no built-in tag reach the tag sets, so a set named "b" would never be replayed.
void YSTML::OnTag(const YString& name, const Attributes& attributes, bool closing)
{
    if (NameIs(name, "tagset")) {
        if (closing) {
            m_defining = nullptr;
        } else {
            auto set = std::make_unique<TagSet>();
            const YAttribute* setName = FindAttribute(attributes, "name");
            if (setName != nullptr) {
                set->name = setName->value;
            }
            m_defining = set.get();
            m_tagSets.push_back(std::move(set));
        }
        return;
    }
    if (m_defining != nullptr) {
        // Attributes are copied by value, because the set is replayed after this call and must not
        // depend on the caller's list.
        RecordedTag tag;
        tag.name = name;
        tag.closing = closing;
        tag.attributes.reserve(attributes.size());
        for (const YAttribute* attribute : attributes) {
            tag.attributes.push_back(*attribute);
        }
        m_defining->tags.push_back(std::move(tag));
        return;
    }

    int32_t index = IndexOf(name, FontTags);
    if (index >= 0) {
        SetFontStyle(index, closing);
        return;
    }
    index = IndexOf(name, ColorTags);
    if (index >= 0) {
        SetColor(ColorTagValues[index], closing);
        return;
    }
    if (NameIs(name, "ci")) {
        m_inverse += closing ? -1 : 1;
        StartRun();
        return;
    }
    if (NameIs(name, "alpha")) {
        SetAlpha(attributes, closing);
        return;
    }
    index = IndexOf(name, AlignmentTags);
    if (index >= 0) {
        SetAlignment(static_cast<uint8_t>(index), attributes, closing);
        return;
    }
    if (NameIs(name, "p")) {
        if (closing) {
            m_paragraph = nullptr;
        } else if (m_container != nullptr) {
            NewParagraph();
            m_paragraph->ReadAttributes(attributes);
        }
        return;
    }
    if (NameIs(name, "tr")) {
        if (closing) {
            CloseRow();
        } else {
            TableRow(attributes);
        }
        return;
    }
    if (NameIs(name, "td")) {
        if (!closing) {
            TableCell(attributes);
        } else if (!m_rows.empty() && !m_rows.back()->cells.empty()) {
            // Closes the cell but not the row: content is ignored until the next "td" opens a cell
            // or the row ends.
            m_container = nullptr;
            m_paragraph = nullptr;
        }
        return;
    }
    if (NameIs(name, "img")) {
        if (!closing && m_container != nullptr) {
            auto image = std::make_unique<YSTMLImage>();
            image->ReadAttributes(attributes);
            AddInlineObject(std::move(image));
        }
        return;
    }
    if (NameIs(name, "hline")) {
        if (!closing) {
            AddBlockObject(std::make_unique<YSTMLLine>(), attributes, true);
        }
        return;
    }
    if (NameIs(name, "rectangle")) {
        if (!closing) {
            AddBlockObject(std::make_unique<YSTMLRectangle>(), attributes, false);
        }
        return;
    }
    if (NameIs(name, "indicator")) {
        if (!closing) {
            AddBlockObject(std::make_unique<YSTMLIndicator>(), attributes, false);
        }
        return;
    }
    if (NameIs(name, "li")) {
        // A closing "li" without an open row is ignored like any other stray closing tag.
        if (closing) {
            CloseRow();
        } else {
            ListItem(attributes);
        }
        return;
    }
    ReplayTagSets(name, closing);
}

void YSTML::ReplayTagSets(const YString& name, bool closing)
{
    // Sets may use other sets, but a set is not replayed inside its own replay, and depth and the
    // total number of replayed tags are bounded: the markup's size bounds the work.
    if (m_replayDepth >= MaxTagSetDepth) {
        return;
    }
    // All sets with a matching name are replayed, in the order of their definition.
    for (size_t s = 0; s < m_tagSets.size(); ++s) {
        TagSet* set = m_tagSets[s].get();
        if (set->replaying || YString::CompareNoCase(set->name, name) != 0) {
            continue;
        }
        set->replaying = true;
        ++m_replayDepth;
        const int32_t count = static_cast<int32_t>(set->tags.size());
        // m_replayed counts over the whole parse and is cleared only by Reset, so the cap applies
        // to all replays together, not to each set.
        for (int32_t k = 0; k < count && m_replayed < MaxReplayedTags; ++k) {
            // Closing undoes the set backwards. For a set of "b" and "cred", opening replays "b",
            // then "cred"; closing starts at index 1 and closes "cred", then "b". Closing tags
            // recorded in the set have nothing to undo and are skipped.
            const RecordedTag& tag = set->tags[static_cast<size_t>(closing ? count - 1 - k : k)];
            if (closing && tag.closing) {
                continue;
            }
            ++m_replayed;
            Attributes list;
            list.reserve(tag.attributes.size());
            for (const YAttribute& attribute : tag.attributes) {
                list.push_back(&attribute);
            }
            // Can come back to ReplayTagSets for a nested set. The reference to the tag and the
            // attribute pointers stay valid, because "tagset" is never recorded and so no replay
            // can define or extend a set.
            OnTag(tag.name, list, closing || tag.closing);
        }
        --m_replayDepth;
        set->replaying = false;
    }
}

// The kind and number arrays run parallel to the image table and are written with every Set, so a
// reused slot keeps nothing from its former image.
void YSTML::SetImage(uint32_t tag, YBitmap* bitmap)
{
    const int32_t index = m_images.Set(tag, 1, bitmap);
    m_imageKinds[index] = ImageBitmap;
    m_imageNumbers[index] = 0;
}

void YSTML::SetStdImage(uint32_t tag, int32_t kind, int32_t number)
{
    // No bitmap is stored; FindImage asks the drawer for it by number at each lookup.
    const int32_t index = m_images.Set(tag, 1, nullptr);
    m_imageKinds[index] = kind;
    m_imageNumbers[index] = number;
}

YBitmap* YSTML::FindImage(uint32_t tag, YDrawer& drawer) const
{
    const int32_t index = m_images.Find(tag);
    if (index < 0) {
        return nullptr;
    }
    switch (m_imageKinds[index]) {
    case ImageBitmap:
        return static_cast<YBitmap*>(m_images.GetEntry(index).reference.GetObject());
    case ImageStdIcon:
        return GetStdIcon(drawer, m_imageNumbers[index]);
    case ImageStdBitmap:
        return GetStdBitmap(drawer, m_imageNumbers[index]);
    default:
        return nullptr;
    }
}

YBitmap* YSTML::GetStdIcon(YDrawer& drawer, int32_t number)
{
    // The number is checked before the cast to the enumeration. Icons placed after Phone would be
    // refused until this bound is moved; GetStdBitmap has the same kind of bound.
    if (number < 0 || number > static_cast<int32_t>(YStdIcon::Phone)) {
        return nullptr;
    }
    return drawer.GetStdIcon(static_cast<YStdIcon>(number));
}

YBitmap* YSTML::GetStdBitmap(YDrawer& drawer, int32_t number)
{
    if (number < 0 || number > static_cast<int32_t>(YStdBitmap::Exclamation)) {
        return nullptr;
    }
    return drawer.GetStdBitmap(static_cast<YStdBitmap>(number));
}

YSTMLContext YSTML::MakeContext(YDrawer& drawer, int32_t fontId) const
{
    YSTMLContext context;
    context.document = const_cast<YSTML*>(this);
    context.drawer = &drawer;
    // A negative font id, such as the -1 at the base of the font stack, is replaced by font 0
    // here.
    context.fontId = fontId < 0 ? 0 : fontId;
    context.color = drawer.GetStdColor(YStdColor::Text);
    return context;
}

int32_t YSTML::GetHeightForWidth(YDrawer& drawer, int32_t width, int32_t* naturalWidth, int32_t fontId)
{
    // Each of the four measuring methods holds this lock for its whole run. The mutex is not
    // recursive, so they must call the container's methods and Measure, never one another.
    const std::lock_guard<std::mutex> lock(m_layoutLock);
    int32_t natural = 0;
    const int32_t result = Measure(MakeContext(drawer, fontId), width, natural);
    if (naturalWidth != nullptr) {
        *naturalWidth = natural;
    }
    return result;
}

// Searches by halving for a narrow width at which the text is no higher than asked. This relies on
// the height not growing as the width does.
int32_t YSTML::GetWidthForHeight(YDrawer& drawer, int32_t height, int32_t fontId)
{
    const std::lock_guard<std::mutex> lock(m_layoutLock);
    const YSTMLContext context = MakeContext(drawer, fontId);
    // The base class method is named explicitly: the document's own GetMinimalWidth would lock
    // m_layoutLock a second time.
    int32_t low = YSTMLContainer::GetMinimalWidth(context);
    int32_t high = 0;
    // Measured with practically unlimited width, the natural width is the upper bound. It is also
    // the answer when even that width is too high for the request.
    Measure(context, 2147483647, high);
    // With low 100 and high 104, 102 is tried first; if it fits, high becomes 102. If 101 is then
    // too high, low becomes 101 and the answer is 102. The 64-bit sums keep large widths from
    // overflowing.
    while (int64_t{high} - low > 1) {
        const int32_t mid = static_cast<int32_t>((int64_t{low} + high) / 2);
        int32_t natural = 0;
        if (Measure(context, mid, natural) > height) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return high;
}

int32_t YSTML::GetMinimalWidth(YDrawer& drawer, int32_t fontId)
{
    const std::lock_guard<std::mutex> lock(m_layoutLock);
    return YSTMLContainer::GetMinimalWidth(MakeContext(drawer, fontId));
}

int32_t YSTML::GetMinimalHeight(YDrawer& drawer, int32_t fontId)
{
    const std::lock_guard<std::mutex> lock(m_layoutLock);
    return YSTMLContainer::GetMinimalHeight(MakeContext(drawer, fontId));
}
