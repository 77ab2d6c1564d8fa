// Archives: arrays of floats and flags, lists of envelope points, and the storing document.
#include "xml/YXmlArchive.h"

#include <memory>

#include "audio/YEnvelopePoint.h"
#include "xml/XmlTexts.h"

namespace {

// Moves arrays and point lists between memory and an item, in the direction the store flag gives.
// Array elements become numbered attributes: prefix "a", first 1 and loop index 2 give the name
// "a3". On load, ElementText looks for a sub-item of that name before the attribute. Envelope
// points get a sub-item apiece and serialise themselves through a nested archive with the same
// flag. YXmlDocument is a storing archive set on its own root.
YString ArrayName(const YString& prefix, int32_t index)
{
    return YString::Concat(prefix, YString::FromInt64(index));
}

// The text of one array element on load: a sub-item of that name gives its required "value",
// else the item's attribute; found tells whether either exists.
YString ElementText(YXmlItem& item, const YString& name, bool& found)
{
    found = true;
    // HasSubItem and HasAttribute remember what they found and the GetCached calls read it back,
    // so no other search on the item may come between.
    if (item.HasSubItem(name)) {
        return item.GetCachedSubItem()->GetRequiredAttribute(YString(XmlTexts::ValueAttribute));
    }
    if (item.HasAttribute(name)) {
        return item.GetCachedAttribute();
    }
    found = false;
    return YString();
}

} // namespace

void YXmlArchive::SerializeFloatRange(float* values, int32_t count, const YString& prefix,
                                      int32_t first) const
{
    for (int32_t i = 0; i < count; ++i) {
        const YString name = ArrayName(prefix, first + i);
        if (IsStoring()) {
            item->SetFloatAttribute(name, values[i]);
        } else {
            bool found = false;
            values[i] = static_cast<float>(ElementText(*item, name, found).ToDouble());
        }
    }
}

void YXmlArchive::SerializeFloats(float* values, const YString& prefix, int32_t first) const
{
    SerializeFloatRange(values, 32, prefix, first);
}

void YXmlArchive::SerializeFlags(uint8_t* flags, int32_t count, const YString& prefix, int32_t first,
                                 uint8_t defaultFlag) const
{
    for (int32_t i = 0; i < count; ++i) {
        const YString name = ArrayName(prefix, first + i);
        if (IsStoring()) {
            if ((flags[i] != 0) == (defaultFlag != 0)) {
                // On load a missing attribute means the default, so one left from an earlier store
                // must go. With defaultFlag 1, a flag of 5 counts as equal, is not written and
                // loads back as 1.
                item->RemoveAttribute(name);
            } else {
                item->SetIntAttribute(name, flags[i]);
            }
        } else {
            bool found = false;
            const YString text = ElementText(*item, name, found);
            flags[i] = found ? static_cast<uint8_t>(text.ToInt64(10) & 0xFF) : defaultFlag;
        }
    }
}

void YXmlArchive::SerializeEnvelopePoints(YList<YEnvelopePoint, 2>& points, const YString& elementName,
                                          bool clear) const
{
    if (IsStoring()) {
        for (int32_t i = 0; i < points.GetCount(); ++i) {
            YXmlItem* sub = item->AddSubItem(new YXmlItem(elementName));
            points[i]->Serialize(YXmlArchive{store, sub});
        }
        return;
    }
    if (clear) {
        points.Clear();
    }
    YXmlItemIterator iterator(item, elementName);
    while (YXmlItem* sub = iterator.Next()) {
        auto point = std::make_unique<YEnvelopePoint>();
        point->Serialize(YXmlArchive{store, sub});
        // release comes after Add so that the point is still freed when Add throws.
        points.Add(point.get());
        point.release();
    }
}

YXmlDocument::YXmlDocument(const YString& rootName) : m_root(rootName)
{
    // item points into this object; a copied document would still work on the other one's root,
    // hence the deleted copying.
    store = 1;
    item = &m_root;
}

YXmlDocument::~YXmlDocument() = default;

void YXmlDocument::SaveToZLibFile(const YString& path) const
{
    m_root.SaveToZLibFile(path, YString(XmlTexts::DefaultEncoding));
}
