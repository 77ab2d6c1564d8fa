// Documentation pages of the live user interface: the help markup as XHTML, the table of control
// types met during one export, the insert files that frame a page, and the program module whose name
// and data folder pages and screenshots use. The export itself is YControl::ExportDocumentation.
#pragma once

#include <cstdint>

#include "core/YList.h"
#include "core/YString.h"

class YControl;
class YModule;
class YStream;

// The chapter texts of the control types, entered once each: 32 buckets chosen by the name's hash,
// each sorted by name.
class YDocumentationTypes
{
public:
    static constexpr int32_t BucketCount = 32;

    bool Contains(const YString& typeName) const;
    void Insert(const YString& typeName, const YString& text);
    // Bucket 0 to 31, by name within a bucket.
    const YList<YStringPair>& GetBucket(int32_t index) const { return m_buckets[index]; }

private:
    static int32_t BucketOf(const YString& typeName) noexcept;

    YList<YStringPair> m_buckets[BucketCount];
};

// Rewrites the help markup's own tags as XHTML in place, case ignored; other tags stay. Applying it
// twice changes nothing.
void YHelpMarkupToHtml(YString& text);
// Copies the whole file into the stream when it exists.
void YInsertFile(const YString& path, YStream& stream);
// The module that made the windows, else the process's module; null when there is none.
YModule* YDocumentationModule();
// The name with every "Olvenworks " left out, case ignored.
YString YWithoutMakerName(const YString& name);
// The help button with Ctrl, Alt and Shift held: the window's page into an ".htm" file the user
// chooses; nothing when the choice is cancelled.
void YGenerateDocumentation(YControl* window);
