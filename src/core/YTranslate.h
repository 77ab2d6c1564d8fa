// Message translation: every user-visible text passes YTranslate, which consults the installed
// dictionary, if any, and otherwise gives the text itself.
#pragma once

#include <cstdint>

#include "core/YList.h"
#include "core/YObject.h"
#include "core/YString.h"

struct YTranslationEntry
{
    YTranslationEntry() = default;
    YTranslationEntry(const YString& text, const YString& context, const YString& translation)
        : text(text), context(context), translation(translation)
    {
    }

    YString text; // the English source
    YString context;
    YString translation;
};

// Orders entries by text, then by context, both without regard to case.
int32_t YCompareTranslationEntries(const YTranslationEntry& a, const YTranslationEntry& b);

// The translation dictionary: 256 buckets of entries kept sorted by text and context.
class YTranslator
{
public:
    static constexpr int32_t BucketCount = 256;

    YTranslator() noexcept = default;
    YTranslator(const YTranslator&) = delete;
    YTranslator& operator=(const YTranslator&) = delete;
    ~YTranslator() { Clear(); }

    static int32_t BucketOf(const YString& text, const YString& context) noexcept
    {
        return (context.Hash() ^ text.Hash()) & (BucketCount - 1);
    }

    // Adds an entry at its sorted place, before an equal one.
    void Add(const YString& text, const YString& context, const YString& translation);
    // The entry for (text, context), or null.
    const YTranslationEntry* Find(const YString& text, const YString& context) const;
    // The translation, or the text itself when the dictionary holds none.
    YString Translate(const YString& text, const YString& context) const;

    int32_t GetCount() const noexcept { return m_count; }
    int32_t GetMode() const noexcept { return m_mode; }
    const YList<YTranslationEntry, 2>& GetBucket(int32_t index) const noexcept { return m_buckets[index]; }
    // An object that the dictionary deletes when the mode is 2.
    void Attach(YObject* object, int32_t mode) noexcept
    {
        m_attached = object;
        m_mode = mode;
    }
    void Clear() noexcept;

private:
    YList<YTranslationEntry, 2> m_buckets[BucketCount];
    int32_t m_count = 0;
    int32_t m_mode = 0;
    YObject* m_attached = nullptr;
};

// The process-wide dictionary; null unless one is installed (the installer owns it).
YTranslator* YGetTranslator() noexcept;
void YSetTranslator(YTranslator* translator) noexcept;

YString YTranslate(const YString& text, const YString& context);
// A fixed text of the program, translated without a context.
YString YTranslate(const char* text);
