// The in-memory form of every XML document: a tree of elements, each with a name, a text,
// attributes kept sorted by name and an ordered list of sub-items. Names of elements and
// attributes compare without regard to case (and with accents folded).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/YList.h"
#include "core/YObject.h"
#include "core/YString.h"
#include "xml/YAttribute.h"
#include "xml/YXmlArena.h"

class YStream;
class YTextWriter;
class YXmlEntityTable;

class YXmlItem
{
public:
    explicit YXmlItem(const YString& name = YString());
    // Deletes an owned attached object, the attributes and the whole sub-tree.
    ~YXmlItem();
    YXmlItem(const YXmlItem&) = delete;
    // Takes the other's name, text, attributes and a copy of its sub-tree; keeps its own place in
    // its tree (parent, siblings, depth) and its attached object.
    YXmlItem& operator=(const YXmlItem& other);

    // The items of a loaded document live in its arena (new (arena) YXmlItem(name)); delete
    // works on either kind.
    static void* operator new(size_t size) { return YXmlRecord::Allocate(size); }
    static void* operator new(size_t size, YXmlArena& arena) { return YXmlRecord::Allocate(size, arena); }
    static void operator delete(void* record) noexcept { YXmlRecord::Free(record); }
    static void operator delete(void* record, YXmlArena&) noexcept { YXmlRecord::Free(record); }

    // The element's name and character content; callers assign them directly.
    YString name;
    YString text;

    YString GetName() const { return name; }
    YString GetText() const { return text; }

    // ---- Structure ------------------------------------------------------------------------------
    YXmlItem* GetParent() const noexcept { return m_parent; }
    YXmlItem* GetNextSibling() const noexcept { return m_next; }
    YXmlItem* GetPreviousSibling() const noexcept { return m_previous; }
    int32_t GetDepth() const noexcept { return m_depth; }
    int32_t GetSubItemCount() const noexcept { return m_subItems.GetCount(); }
    YXmlItem* GetSubItem(int32_t index) const noexcept { return m_subItems[index]; }
    const YList<YXmlItem, 2>& GetSubItems() const noexcept { return m_subItems; }
    int32_t GetAttributeCount() const noexcept { return m_attributes.GetCount(); }
    const YAttribute& GetAttributeAt(int32_t index) const noexcept { return *m_attributes[index]; }
    const YList<YAttribute, 2>& GetAttributes() const noexcept { return m_attributes; }

    // Links a new item (taking ownership) as the last sub-item; gives it.
    YXmlItem* AddSubItem(YXmlItem* item);
    void ClearSubItems();
    // Sets this item's parent and depth and appends copies of the other's sub-items below it.
    void CopyChildrenFrom(const YXmlItem& other, YXmlItem* parent, int32_t depth);
    // Removes the item from its parent and destroys it; an item without a parent is destroyed
    // whole. The item must have been made with new.
    void Delete();

    // ---- Attributes -----------------------------------------------------------------------------
    void SetAttribute(const YString& name, const YString& value);
    // Takes the records out of the list: the whole list when the item has no attributes yet,
    // else appended in their order. The reader hands over parsed attributes this way.
    void TakeAttributes(YList<YAttribute, 2>& attributes);
    void RemoveAttribute(const YString& name);
    // Remembers the attribute found (or none) for GetCachedAttribute.
    bool HasAttribute(const YString& name);
    YString GetCachedAttribute() const;
    YString GetAttribute(const YString& name, const YString& defaultValue) const;
    YString GetRequiredAttribute(const YString& name) const;
    void SetIntAttribute(const YString& name, int32_t value);
    void SetInt64Attribute(const YString& name, int64_t value);
    void SetUInt64Attribute(const YString& name, uint64_t value);
    // Twelve significant digits ("%.12g", exponents of three digits).
    void SetAttributeNumber(const YString& name, double value);
    // Six decimals ("%.6f").
    void SetFloatAttribute(const YString& name, float value);

    // ---- Sub-items (always the first of that name, in list order) ------------------------------
    // Remembers the sub-item found (or none) for GetCachedSubItem.
    bool HasSubItem(const YString& name);
    YXmlItem* GetCachedSubItem() const;
    YXmlItem* FindSubItem(const YString& name) const;
    YXmlItem* GetRequiredSubItem(const YString& name) const;
    YXmlItem* GetOrAddSubItem(const YString& name);
    // The first sub-item of that name whose attribute equals the value (without regard to case).
    YXmlItem* FindSubItemByAttribute(const YString& element, const YString& attribute, const YString& value);
    YXmlItem* GetOrAddSubItemByAttribute(const YString& element, const YString& attribute,
                                         const YString& value);
    // Appends every item below this one with that name, in pre-order; the list does not own them.
    void FindDescendants(const YString& name, YList<YXmlItem*>& found) const;
    void DeleteSubItems(const YString& name);
    // Mixes the other item into this one at random (the shared random state), consuming the
    // other's sub-items that match one of this item's by name.
    void MergeRandomly(YXmlItem& other, bool recurse);

    // ---- Byte content: the text as upper-case hexadecimal, optionally of zlib-deflated bytes ----
    // Replaces the text with the whole source from its start (deflated first with the flag).
    void WriteContent(YStream& source, bool compress);
    void WriteContentFromBuffer(const void* bytes, int32_t count, bool compress);
    // Writes the content into the target at its position and seeks the target back there.
    void ReadContent(YStream& target, bool compressed) const;
    // Deflated content must give count bytes ("Value doesn't have correct format." otherwise);
    // plain content fills what its text holds and leaves the rest of the buffer unchanged.
    void ReadContentToBuffer(void* buffer, int32_t count, bool compressed) const;

    // ---- Attached object ------------------------------------------------------------------------
    // Mode 2: the item owns the object and deletes it. An owned object it replaces is deleted.
    void Attach(YObject* object, int32_t mode) noexcept;
    YObject* GetAttached() const noexcept { return m_attached; }
    int32_t GetAttachmentMode() const noexcept { return m_attachmentMode; }

    // ---- Loading --------------------------------------------------------------------------------
    // Replaces the content with the document read from the stream; false when it holds no markup.
    bool LoadFromStream(YStream& stream);
    void LoadFromFile(const YString& path);
    // zlib-compressed, else plain from the same position.
    void LoadFromStreamZLibOrPlain(YStream& stream);
    void LoadFromFileZLibOrPlain(const YString& path);

    // ---- Saving ---------------------------------------------------------------------------------
    // The declaration naming the encoding, then the tree in the compact or the indented form.
    void SaveToStream(YStream& stream, bool compact, const YString& encoding) const;
    // Replaces the file as a whole: the old file stays whole when the save fails.
    void SaveToFile(const YString& path, bool compact, const YString& encoding) const;
    // The compact form through zlib.
    void SaveToZLibStream(YStream& stream, const YString& encoding) const;
    void SaveToZLibFile(const YString& path, const YString& encoding) const;
    void WriteIndented(YTextWriter& writer, const YXmlEntityTable& entities, int32_t indentation) const;
    void WriteCompact(YTextWriter& writer, const YXmlEntityTable& entities, int32_t depth) const;

private:
    friend class YXmlTreeIterator;

    // Attributes, sub-items, text and the arena go; name, place and attached object stay.
    void ClearContent();
    int32_t AttributePlace(const YString& name) const;
    // Sibling links in list order.
    void RelinkSubItems() noexcept;
    void CopyAttributesFrom(const YXmlItem& other);
    bool IsInsideOf(const YXmlItem& ancestor) const noexcept;
    // Takes the item out of the sub-item list without deleting it; gives it.
    void UnlinkSubItem(int32_t index);

    YXmlItem* m_parent = nullptr;
    YXmlItem* m_next = nullptr;
    YXmlItem* m_previous = nullptr;
    int32_t m_depth = 0;
    // The records of the document this item loaded, all within its own sub-tree; declared before
    // the lists so that it goes after them.
    std::unique_ptr<YXmlArena> m_arena;
    YList<YXmlItem, 2> m_subItems;
    YList<YAttribute, 2> m_attributes;
    YAttribute* m_attributeCache = nullptr;
    YXmlItem* m_subItemCache = nullptr;
    int32_t m_attachmentMode = 0;
    YObject* m_attached = nullptr;
};

// Walks the sub-items of one item whose names equal a name, or begin with it.
class YXmlItemIterator
{
public:
    YXmlItemIterator() = default;
    YXmlItemIterator(YXmlItem* item, const YString& name) { Start(item, name); }

    void Start(YXmlItem* item, const YString& name);
    YXmlItem* Next() { return Step(false); }
    YXmlItem* NextWithPrefix() { return Step(true); }
    // Throws "XML item iterator has not been initialized." when there is none.
    YXmlItem* Current() const;

private:
    YXmlItem* Step(bool prefix);

    YXmlItem* m_item = nullptr;
    YXmlItem* m_current = nullptr;
    YString m_name;
    int32_t m_index = -1;
    bool m_hold = false;
};

// Depth-first walk below a root; the root is current after Reset and is not given by Next.
class YXmlTreeIterator
{
public:
    YXmlTreeIterator() = default;
    explicit YXmlTreeIterator(YXmlItem* root) { Reset(root); }

    void Reset(YXmlItem* root);
    YXmlItem* Next();
    YXmlItem* Current() const;
    // Set before deleting the current item, so that the walk goes on with what follows it.
    void SetRemovalMark() noexcept { m_removal = true; }

private:
    std::vector<std::pair<YXmlItem*, int32_t>> m_stack;
    YXmlItem* m_current = nullptr;
    bool m_removal = false;
    bool m_currentEntered = false; // the current item's own pair is on the stack
};
