// The item tree: structure, attributes, sub-item searches, random merging and the iterators.
#include "xml/YXmlItem.h"

#include <utility>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YNumberText.h"
#include "core/YRandom.h"
#include "core/YTranslate.h"
#include "xml/XmlTexts.h"

namespace {

// Keeps a tree of named items in which an item owns its sub-items and attributes. Attributes are
// inserted in name order, ignoring case, for the sorted search; sub-items keep the order they were
// added in, are linked to their neighbours and are searched one by one. HasAttribute and
// HasSubItem remember their hit for the matching GetCached call, and code that deletes a
// remembered record drops it from that cache too. The iterators at the end walk one item's
// sub-items or a whole sub-tree and allow for removals on the way.
[[noreturn]] void ThrowMissing(const char* text, const YString& name)
{
    YFormatter formatter(YTranslate(YString(text), YString::Empty));
    formatter << name;
    throw YException(YString::Empty, formatter.ToString(), 0);
}

// Used where calls come in the wrong order, such as reading a cache or an iterator that holds
// nothing.
[[noreturn]] void ThrowUntranslated(const char* text)
{
    throw YException(YString::Empty, YString(text), 0);
}

bool NamesEqual(const YString& a, const YString& b) noexcept
{
    return YString::CompareNoCase(a, b) == 0;
}

} // namespace

YXmlItem::YXmlItem(const YString& name) : name(name) {}

YXmlItem::~YXmlItem()
{
    // Mode 2 means the item owns the attached object; in other modes it only refers to it.
    if (m_attachmentMode == 2 && m_attached != nullptr)
        delete m_attached;
    m_attached = nullptr;
    m_attachmentMode = 0;
}

YXmlItem& YXmlItem::operator=(const YXmlItem& other)
{
    if (&other == this)
        return *this;
    if (other.IsInsideOf(*this)) {
        // The source lives in the sub-tree about to be deleted: copy it out first.
        YXmlItem copy;
        // The local copy has no parent, so it lies outside this item: both nested assignments take
        // the direct path below and the recursion ends.
        copy = other;
        return *this = copy;
    }
    ClearContent();
    name = other.name;
    text = other.text;
    CopyAttributesFrom(other);
    // Passing the item's own parent and depth keeps it at its place in the tree; only its content
    // and name change.
    CopyChildrenFrom(other, m_parent, m_depth);
    return *this;
}

bool YXmlItem::IsInsideOf(const YXmlItem& ancestor) const noexcept
{
    for (const YXmlItem* item = m_parent; item != nullptr; item = item->m_parent) {
        if (item == &ancestor)
            return true;
    }
    return false;
}

void YXmlItem::ClearContent()
{
    // The order counts: deleting a record reads the word in front of it, which for arena records
    // lies in an arena block, so the lists must be emptied before the arena goes.
    m_attributeCache = nullptr;
    m_attributes.Clear();
    ClearSubItems();
    text.Clear();
    m_arena.reset(); // nothing of it is left: its records were all in the content just deleted
}

// Appends in the source's order without searching, so the item must have no attributes yet;
// otherwise names could repeat or fall out of order.
void YXmlItem::CopyAttributesFrom(const YXmlItem& other)
{
    m_attributes.Grow(other.m_attributes.GetCount());
    for (const YAttribute* attribute : other.m_attributes)
        m_attributes.Add(new YAttribute(*attribute));
}

// Takes ownership at once: when the list cannot grow, the item is deleted before the exception
// goes on. The previous neighbour is linked only after the Add, so a failure leaves the existing
// links intact. Sub-items take their depth from their parent when added, so add an item before
// filling it.
YXmlItem* YXmlItem::AddSubItem(YXmlItem* item)
{
    item->m_parent = this;
    item->m_depth = m_depth + 1;
    item->m_next = nullptr;
    item->m_previous = m_subItems.IsEmpty() ? nullptr : m_subItems[m_subItems.GetCount() - 1];
    try {
        m_subItems.Add(item);
    } catch (...) {
        delete item;
        throw;
    }
    if (item->m_previous != nullptr)
        item->m_previous->m_next = item;
    return item;
}

void YXmlItem::ClearSubItems()
{
    m_subItemCache = nullptr;
    m_subItems.Clear();
}

// Rebuilds the neighbour links from the list order, once after a bulk change instead of at each
// step.
void YXmlItem::RelinkSubItems() noexcept
{
    const int32_t count = m_subItems.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        m_subItems[i]->m_previous = i > 0 ? m_subItems[i - 1] : nullptr;
        m_subItems[i]->m_next = i + 1 < count ? m_subItems[i + 1] : nullptr;
    }
}

void YXmlItem::CopyChildrenFrom(const YXmlItem& other, YXmlItem* parent, int32_t depth)
{
    m_parent = parent;
    m_depth = depth;
    m_subItems.Grow(m_subItems.GetCount() + other.m_subItems.GetCount());
    for (const YXmlItem* source : other.m_subItems) {
        auto* copy = new YXmlItem(source->name);
        copy->text = source->text;
        // The copy joins the list before it is filled, so that the tree already owns it if copying
        // its content throws.
        m_subItems.Add(copy);
        copy->CopyAttributesFrom(*source);
        copy->CopyChildrenFrom(*source, this, depth + 1);
    }
    RelinkSubItems();
}

// Takes the item out of the list without deleting it; the caller must do that. The item's own
// parent and neighbour pointers keep their old values.
void YXmlItem::UnlinkSubItem(int32_t index)
{
    YXmlItem* item = m_subItems[index];
    if (item->m_previous != nullptr)
        item->m_previous->m_next = item->m_next;
    if (item->m_next != nullptr)
        item->m_next->m_previous = item->m_previous;
    if (m_subItemCache == item)
        m_subItemCache = nullptr;
    m_subItems.Delete(index, true);
}

// The item must have been made with new, a root included, and must not be touched afterwards. A
// sub-item is unlinked first, or its parent's list would delete it a second time.
void YXmlItem::Delete()
{
    YXmlItem* parent = m_parent;
    if (parent == nullptr) {
        delete this;
        return;
    }
    const YList<YXmlItem, 2>& siblings = parent->m_subItems;
    for (int32_t i = 0; i < siblings.GetCount(); ++i) {
        if (siblings[i] == this) {
            parent->UnlinkSubItem(i);
            break;
        }
    }
    delete this;
}

// ---- Attributes ---------------------------------------------------------------------------------

int32_t YXmlItem::AttributePlace(const YString& attributeName) const
{
    // Binary search for the first attribute whose name does not sort before the given one. For "d"
    // among a, c, e: the middle c is smaller, so low becomes 2; then e is not, so high becomes 2,
    // and "d" goes to index 2. An empty list gives 0.
    int32_t low = 0;
    int32_t high = m_attributes.GetCount();
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (YString::CompareNoCase(m_attributes[middle]->name, attributeName) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void YXmlItem::SetAttribute(const YString& attributeName, const YString& value)
{
    const int32_t index = m_attributes.FindSorted(attributeName);
    if (index >= 0) {
        m_attributes[index]->value = value;
        return;
    }
    // An existing attribute only gets a new value above and keeps its record, so a cached pointer
    // to it stays valid. A new one belongs to this method until Insert has returned.
    auto* attribute = new YAttribute{attributeName, value};
    try {
        m_attributes.Insert(AttributePlace(attributeName), attribute);
    } catch (...) {
        delete attribute;
        throw;
    }
}

// Moves the records over instead of copying them. An item without attributes just trades lists
// with the caller; otherwise the pointers are appended and Clear(true) drops them from the source
// without deleting them, as both lists would else own the same records.
void YXmlItem::TakeAttributes(YList<YAttribute, 2>& attributes)
{
    if (m_attributes.IsEmpty()) {
        std::swap(m_attributes, attributes);
        return;
    }
    m_attributes.Grow(m_attributes.GetCount() + attributes.GetCount());
    for (YAttribute* attribute : attributes)
        m_attributes.Add(attribute);
    attributes.Clear(true);
}

void YXmlItem::RemoveAttribute(const YString& attributeName)
{
    const int32_t index = m_attributes.FindSorted(attributeName);
    if (index < 0)
        return;
    if (m_attributeCache == m_attributes[index])
        m_attributeCache = nullptr;
    m_attributes.Delete(index);
}

// A miss empties the cache too, so GetCachedAttribute then throws instead of giving an older hit.
bool YXmlItem::HasAttribute(const YString& attributeName)
{
    const int32_t index = m_attributes.FindSorted(attributeName);
    m_attributeCache = index >= 0 ? m_attributes[index] : nullptr;
    return m_attributeCache != nullptr;
}

YString YXmlItem::GetCachedAttribute() const
{
    if (m_attributeCache == nullptr)
        ThrowUntranslated(XmlTexts::NoCachedAttribute);
    return m_attributeCache->value;
}

YString YXmlItem::GetAttribute(const YString& attributeName, const YString& defaultValue) const
{
    const int32_t index = m_attributes.FindSorted(attributeName);
    return index >= 0 ? m_attributes[index]->value : defaultValue;
}

YString YXmlItem::GetRequiredAttribute(const YString& attributeName) const
{
    const int32_t index = m_attributes.FindSorted(attributeName);
    if (index < 0)
        ThrowMissing(XmlTexts::RequiredAttributeMissing, attributeName);
    return m_attributes[index]->value;
}

void YXmlItem::SetIntAttribute(const YString& attributeName, int32_t value)
{
    SetAttribute(attributeName, YString::FromInt64(value, 10, 0, u'0'));
}

void YXmlItem::SetInt64Attribute(const YString& attributeName, int64_t value)
{
    SetAttribute(attributeName, YString::FromInt64(value, 10, 0, u'0'));
}

void YXmlItem::SetUInt64Attribute(const YString& attributeName, uint64_t value)
{
    SetAttribute(attributeName, YString::FromUInt64(value, 10, 0, u'0'));
}

void YXmlItem::SetAttributeNumber(const YString& attributeName, double value)
{
    SetAttribute(attributeName, YNumberText::FromDouble(value));
}

void YXmlItem::SetFloatAttribute(const YString& attributeName, float value)
{
    SetAttribute(attributeName, YNumberText::FromFloat(value));
}

// ---- Sub-items ----------------------------------------------------------------------------------

bool YXmlItem::HasSubItem(const YString& subName)
{
    m_subItemCache = FindSubItem(subName);
    return m_subItemCache != nullptr;
}

YXmlItem* YXmlItem::GetCachedSubItem() const
{
    if (m_subItemCache == nullptr)
        ThrowUntranslated(XmlTexts::NoCachedSubItem);
    return m_subItemCache;
}

YXmlItem* YXmlItem::FindSubItem(const YString& subName) const
{
    // Among sub-items of the same name the first one wins.
    for (YXmlItem* item : m_subItems) {
        if (NamesEqual(item->name, subName))
            return item;
    }
    return nullptr;
}

YXmlItem* YXmlItem::GetRequiredSubItem(const YString& subName) const
{
    YXmlItem* item = FindSubItem(subName);
    if (item == nullptr)
        ThrowMissing(XmlTexts::RequiredSubItemMissing, subName);
    return item;
}

YXmlItem* YXmlItem::GetOrAddSubItem(const YString& subName)
{
    YXmlItem* item = FindSubItem(subName);
    return item != nullptr ? item : AddSubItem(new YXmlItem(subName));
}

YXmlItem* YXmlItem::FindSubItemByAttribute(const YString& element, const YString& attribute,
                                           const YString& value)
{
    for (YXmlItem* item : m_subItems) {
        // The order of the conditions matters: HasAttribute sets the item's attribute cache, which
        // the value comparison then reads. As a side effect, the caches of the items tried change.
        // Values are compared without regard to case.
        if (NamesEqual(item->name, element) && item->HasAttribute(attribute) &&
            NamesEqual(item->m_attributeCache->value, value))
            return item;
    }
    return nullptr;
}

YXmlItem* YXmlItem::GetOrAddSubItemByAttribute(const YString& element, const YString& attribute,
                                               const YString& value)
{
    YXmlItem* item = FindSubItemByAttribute(element, attribute, value);
    if (item != nullptr)
        return item;
    item = AddSubItem(new YXmlItem(element));
    item->SetAttribute(attribute, value);
    return item;
}

// Collects matches in document order, a parent before its sub-items, and looks inside matches as
// well. The starting item itself is not tested.
void YXmlItem::FindDescendants(const YString& subName, YList<YXmlItem*>& found) const
{
    for (YXmlItem* item : m_subItems) {
        if (NamesEqual(item->name, subName))
            found.Add(item);
        item->FindDescendants(subName, found);
    }
}

void YXmlItem::DeleteSubItems(const YString& subName)
{
    bool removed = false;
    // Runs from the end so that a deletion does not shift the indexes still to be visited. The
    // neighbour links are stale until the relinking below.
    for (int32_t i = m_subItems.GetCount() - 1; i >= 0; --i) {
        if (NamesEqual(m_subItems[i]->name, subName)) {
            if (m_subItemCache == m_subItems[i])
                m_subItemCache = nullptr;
            m_subItems.Delete(i);
            removed = true;
        }
    }
    if (removed)
        RelinkSubItems();
}

// Mixes another item into this one and uses it up: its matched sub-items are deleted, so the
// caller must not count on its content afterwards. Text and attributes are taken over on one
// random bit each.
void YXmlItem::MergeRandomly(YXmlItem& other, bool recurse)
{
    if (&other == this)
        return;
    if ((YRandomState.Next() & 1) != 0)
        text = other.text;
    for (int32_t i = 0; i < m_subItems.GetCount(); ++i) {
        YXmlItem* mine = m_subItems[i];
        int32_t match = -1;
        for (int32_t j = 0; j < other.m_subItems.GetCount(); ++j) {
            if (NamesEqual(other.m_subItems[j]->name, mine->name)) {
                match = j;
                break;
            }
        }
        if (match < 0)
            continue;
        YXmlItem* theirs = other.m_subItems[match];
        // Of the eight values, 0 keeps this sub-item, 1 replaces it with the other one, and 2 to 7
        // merge the two when recurse is set, else keep it.
        const uint32_t choice = YRandomState.Next() & 7;
        if (choice == 1)
            *mine = *theirs;
        else if (choice >= 2 && recurse)
            mine->MergeRandomly(*theirs, true);
        // Removing the used partner lets the next sub-item of the same name pair with the next one
        // there, and leaves only unmatched ones for the loop below.
        other.UnlinkSubItem(match);
        delete theirs;
    }
    for (const YXmlItem* theirs : other.m_subItems) {
        if ((YRandomState.Next() & 1) == 0)
            continue;
        // An unmatched item comes over with its name, text and attributes but without its
        // sub-items.
        YXmlItem* added = AddSubItem(new YXmlItem(theirs->name));
        added->text = theirs->text;
        added->CopyAttributesFrom(*theirs);
    }
    for (const YAttribute* attribute : other.m_attributes) {
        if ((YRandomState.Next() & 1) != 0)
            SetAttribute(attribute->name, attribute->value);
    }
}

void YXmlItem::Attach(YObject* object, int32_t mode) noexcept
{
    // Attaching the same object again must not delete it, as it is about to be kept.
    if (m_attachmentMode == 2 && m_attached != nullptr && m_attached != object)
        delete m_attached;
    m_attached = object;
    m_attachmentMode = mode;
}

// ---- Iterators ----------------------------------------------------------------------------------

void YXmlItemIterator::Start(YXmlItem* item, const YString& subName)
{
    m_item = item;
    m_current = nullptr;
    m_name = subName;
    // One before the first sub-item, as Step moves forward before it looks.
    m_index = -1;
    m_hold = false;
}

YXmlItem* YXmlItemIterator::Step(bool prefix)
{
    // With m_hold set, the index already stands at the next item to look at, so it is not
    // advanced; the flag lasts for one step.
    if (!m_hold)
        ++m_index;
    m_hold = false;
    const int32_t nameLength = m_name.GetLength();
    while (m_item != nullptr && m_index < m_item->GetSubItemCount()) {
        m_current = m_item->GetSubItem(m_index);
        // With prefix set only the first nameLength characters count, so "ab" also finds "abc".
        const bool matches = prefix ? YString::CompareNoCase(m_current->name, 0, m_name, 0, nameLength) == 0
                                    : YString::CompareNoCase(m_current->name, m_name) == 0;
        if (matches)
            return m_current;
        ++m_index;
    }
    m_current = nullptr;
    return nullptr;
}

YXmlItem* YXmlItemIterator::Current() const
{
    if (m_current == nullptr)
        ThrowUntranslated(XmlTexts::IteratorNotInitialized);
    return m_current;
}

void YXmlTreeIterator::Reset(YXmlItem* root)
{
    m_stack.clear();
    // A pair holds an item and the index of its sub-item visited last. Next does not return the
    // root itself, but Current gives it until the first Next.
    m_stack.emplace_back(root, -1);
    m_current = root;
    m_removal = false;
    m_currentEntered = true;
}

// Walks depth first with its own stack, a parent before its sub-items. For a root holding a and c,
// with b inside a, it gives a, b, c: a is pushed, b is found in it, then a runs out and is popped,
// and the root's index moves on to c.
YXmlItem* YXmlTreeIterator::Next()
{
    while (!m_stack.empty()) {
        const bool removed = m_removal;
        m_removal = false;
        // A removed item's own pair goes; its parent's index already points at what follows.
        if (removed && m_currentEntered) {
            m_stack.pop_back();
            if (m_stack.empty())
                break;
        }
        auto& top = m_stack.back();
        // If a at index 0 is removed, c moves down to 0; leaving the index alone makes c the next
        // item instead of skipping it.
        if (!removed)
            ++top.second;
        if (top.first != nullptr && top.second < top.first->GetSubItemCount()) {
            YXmlItem* item = top.first->GetSubItem(top.second);
            m_current = item;
            // Records whether the item gets a pair on the stack, so that a later removal pops that
            // pair and not its parent's.
            m_currentEntered = item->GetAttributeCount() > 0 || item->GetSubItemCount() > 0;
            if (m_currentEntered)
                m_stack.emplace_back(item, -1);
            return item;
        }
        m_stack.pop_back();
    }
    m_current = nullptr;
    return nullptr;
}

YXmlItem* YXmlTreeIterator::Current() const
{
    if (m_current == nullptr)
        ThrowUntranslated(XmlTexts::IteratorNotInitialized);
    return m_current;
}
