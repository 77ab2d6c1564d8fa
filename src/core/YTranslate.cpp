// Message translation through the optional dictionary.
#include "core/YTranslate.h"

#include <atomic>
#include <memory>

namespace {

// Installed before threads start and removed after they end; atomic only to keep readers clean.
std::atomic<YTranslator*> installedTranslator{nullptr};

} // namespace

int32_t YCompareTranslationEntries(const YTranslationEntry& a, const YTranslationEntry& b)
{
    const int32_t order = YString::CompareNoCase(a.text, b.text);
    if (order != 0) {
        return order;
    }
    return YString::CompareNoCase(a.context, b.context);
}

// Both strings choose the bucket: hashes 0x1234 and 0x00FF give 0x12CB, whose low byte is bucket
// 203. A repeated pair is not rejected and raises the count again.
void YTranslator::Add(const YString& text, const YString& context, const YString& translation)
{
    auto entry = std::make_unique<YTranslationEntry>(text, context, translation);
    // The smart pointer keeps ownership during the insertion, so an exception there frees the
    // entry; release comes only afterwards.
    m_buckets[BucketOf(text, context)].InsertSorted(entry.get(), YCompareTranslationEntries);
    entry.release();
    ++m_count;
}

const YTranslationEntry* YTranslator::Find(const YString& text, const YString& context) const
{
    // The comparison ignores the translation, so the key needs none.
    const YTranslationEntry key(text, context, YString::Empty);
    const YList<YTranslationEntry, 2>& bucket = m_buckets[BucketOf(text, context)];
    const int32_t index = bucket.FindSorted(0, bucket.GetCount() - 1, key, YCompareTranslationEntries);
    return index < 0 ? nullptr : bucket[index];
}

YString YTranslator::Translate(const YString& text, const YString& context) const
{
    const YTranslationEntry* entry = Find(text, context);
    // A found entry wins even when its translation is empty.
    return entry != nullptr ? entry->translation : text;
}

void YTranslator::Clear() noexcept
{
    for (YList<YTranslationEntry, 2>& bucket : m_buckets) {
        bucket.Clear();
    }
    m_count = 0;
    // In other modes the attached object is merely forgotten. Resetting pointer and mode keeps a
    // later Clear, such as the destructor's, from deleting it twice.
    if (m_mode == 2) {
        delete m_attached;
    }
    m_attached = nullptr;
    m_mode = 0;
}

YTranslator* YGetTranslator() noexcept
{
    return installedTranslator.load(std::memory_order_acquire);
}

void YSetTranslator(YTranslator* translator) noexcept
{
    // Release pairs with the acquire in YGetTranslator, so readers see entries added before
    // installation. The previous dictionary is not deleted.
    installedTranslator.store(translator, std::memory_order_release);
}

YString YTranslate(const YString& text, const YString& context)
{
    const YTranslator* translator = YGetTranslator();
    if (translator == nullptr) {
        return text;
    }
    return translator->Translate(text, context);
}

YString YTranslate(const char* text)
{
    return YTranslate(YString(text), YString::Empty);
}
